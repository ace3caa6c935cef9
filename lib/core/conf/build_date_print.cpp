#include <cstdio>

#include "core/conf.h"

void BLIBCBuildDatePrint() {
    std::printf("%s%s%s", "VKS system upgrade tool, built ", __DATE__,
                "\nCopyright (c) VKS. All rights reserved.\n\n");
}
