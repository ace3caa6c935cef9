#include "ccc/ccc_internal.h"
#include "ha/ccc.h"

int CCCCheckCompatibleVersion() {
    int build = 0;
    int smallFix = 0;
    int vernum = 0;
    int critnum = 0;
    if (CCCGetVersionNumber(&build, &smallFix) != 0 || CCCGetCompatibilityRecord(&vernum, &critnum) != 0) return 1;
    if (build < vernum) return 2;
    if (build > vernum) return 0;
    return smallFix < critnum ? 2 : 0;
}
