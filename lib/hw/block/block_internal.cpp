#include "block/block_internal.h"

#include <cstring>

namespace bren::block {

const char *SkipDevPrefix(const char *szPath) {
    return std::strncmp(szPath, "/dev/", 5) == 0 ? szPath + 5 : szPath;
}

}  // namespace bren::block
