#include "core/file.h"
#include "core/hash.h"
#include "core/list.h"
#include "core/util.h"
#include "hw/ebox.h"

namespace {

// Whether the first line of the key holds an empty value.  The value reader
// answers 0 alike for a missing key and an empty value; the key list tells
// them apart.
bool EmptyValuePresent(const char *szFile, const char *szKey) {
    SzList *pKeys = BLIBCSzListAlloc(512);
    SzHash *pHash = BLIBCSzHashAlloc(512);
    bren::ScopeExit release([&] {
        BLIBCSzListFree(pKeys);
        BLIBCSzHashFree(pHash);
    });
    if (!pKeys || !pHash || BLIBCSzListPush(&pKeys, szKey) < 0) return false;
    if (BLIBCFileGetKeys(szFile, pKeys, &pHash, "=") <= 0) return false;
    const char *szValue = BLIBCSzHashGetValue(pHash, szKey);
    return szValue && szValue[0] == '\0';
}

}  // namespace

int BRENEBoxHostInfoKeyGet(const char *szKey, const char *szFile, char *szBuf, int cbBuf) {
    if (!szKey || !szFile || !szBuf || cbBuf <= 0) return 0;
    const int n = BLIBCFileGetKeyValue(szFile, szKey, szBuf, cbBuf, 0);
    if (n > 0) return 1;
    if (n < 0 || !EmptyValuePresent(szFile, szKey)) return 0;
    szBuf[0] = '\0';
    return 1;
}
