#include "drive_bundle/drive_bundle_internal.h"

#include <fcntl.h>
#include <json-c/json.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/util.h"
#include "hw/disk.h"

#define CALLER_LOG(fmt, ...) syslog(LOG_ERR, "%s:%d " fmt, szFile, line __VA_OPT__(, ) __VA_ARGS__)

namespace bren::bundle {

int KindDrop(BRENDiskInfoList *pNode, int kind, const char *szFile, int line) {
    const char *szPath = pNode->pInfo->szPath;
    if (kind == BREN_DRIVE_BUNDLE_SSD) {
        const int rc = BRENSsdBundleIsBundleSsd(szPath);
        if (rc < 0) CALLER_LOG("Failed to check if %s is bundle ssd", szPath);
        return rc == 1 ? 0 : 1;
    }
    if (kind == BREN_DRIVE_BUNDLE_BREN) {
        const int rc = BRENDiskIsBren(szPath);
        if (rc < 0) CALLER_LOG("Failed to check if %s is bundle drive", szPath);
        return rc == 1 ? 0 : 1;
    }
    return 0;
}

namespace {

// The whole file behind fd.
bool TextRead(int fd, std::string *pText) {
    char buf[8192];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        pText->append(buf, static_cast<size_t>(n));
    }
}

// The copy lies in /tmp, where anyone may plant a file under its name: it is
// trusted only when root wrote it and neither group nor others could have
// changed it since.  false when there is no such copy.
bool TrustedCopyRead(const char *szCopy, std::string *pText, bool *pReadOk) {
    bren::UniqueFd fd(bren::OpenRegularNoFollow(szCopy, O_RDONLY));
    if (!fd) return false;
    struct stat st;
    if (fstat(fd.get(), &st) != 0 || st.st_uid != 0 || (st.st_mode & (S_IWGRP | S_IWOTH))) return false;
    *pReadOk = TextRead(fd.get(), pText);
    return true;
}

bool DbRead(const char *szDb, std::string *pText) {
    bren::UniqueFd fd(open(szDb, O_RDONLY | O_CLOEXEC));
    return fd && TextRead(fd.get(), pText);
}

// The copy is replaced whole, in its final mode, over whatever held the
// name (a link is replaced, never followed).  A failure leaves no temporary
// file.
bool CopyWrite(json_object *pRoot, const char *szCopy) {
    const char *szText = json_object_to_json_string_ext(pRoot, JSON_C_TO_STRING_PLAIN);
    if (!szText) return false;
    return bren::FileReplace(
               szCopy, [szText](FILE *fp) { return std::fputs(szText, fp) >= 0; },
               {.setMode = true, .mode = 0644}) == bren::ReplaceStep::Done;
}

}  // namespace

json_object *DbRootParse(const char *szText, size_t cbText) {
    if (!szText || cbText > static_cast<size_t>(INT_MAX)) return nullptr;
    json_tokener *pTok = json_tokener_new();
    if (!pTok) return nullptr;
    json_object *pRoot = json_tokener_parse_ex(pTok, szText, static_cast<int>(cbText));
    json_tokener_free(pTok);
    if (pRoot && !json_object_is_type(pRoot, json_type_object)) {
        json_object_put(pRoot);
        return nullptr;
    }
    return pRoot;
}

json_object *DbEntryLoad(const char *szModel, const char *szCopy, const char *szDb, const char *szFile, int line) {
    std::string text;
    bool readOk = false;
    const bool haveCopy = TrustedCopyRead(szCopy, &text, &readOk);
    if (!haveCopy) readOk = DbRead(szDb, &text);
    const char *szFrom = haveCopy ? szCopy : szDb;
    json_object *pRoot = readOk ? DbRootParse(text.data(), text.size()) : nullptr;
    if (!pRoot) {
        CALLER_LOG("Failed to load DB %s", szFrom);
        return nullptr;
    }
    if (!haveCopy && !CopyWrite(pRoot, szCopy)) CALLER_LOG("Failed to write db to %s", szCopy);
    json_object *pEntry = nullptr;
    if (!json_object_object_get_ex(pRoot, szModel, &pEntry) || !pEntry) {
        CALLER_LOG("%s not exits in cache and disk", szModel);
        json_object_put(pRoot);
        return nullptr;
    }
    json_object_get(pEntry);
    json_object_put(pRoot);
    return pEntry;
}

namespace {

bool IntGet(json_object *pObj, const char *szKey, int32_t *pValue, const char *szWhere, const char *szFile, int line) {
    json_object *pVal = nullptr;
    if (!json_object_object_get_ex(pObj, szKey, &pVal) || !pVal) {
        CALLER_LOG("Failed to get %s in %s", szKey, szWhere);
        return false;
    }
    *pValue = json_object_get_int(pVal);
    return true;
}

bool SmartAttrsBuild(json_object *pEntry, BRENDriveAttribute *pAttr, const char *szFile, int line) {
    json_object *pArr = nullptr;
    if (!json_object_object_get_ex(pEntry, "bundle_smart_attrs", &pArr) ||
        !json_object_is_type(pArr, json_type_array)) {
        CALLER_LOG("Failed to get %s from db", "bundle_smart_attrs");
        return false;
    }
    const size_t n = json_object_array_length(pArr);
    if (n == 0) return true;
    pAttr->pSmartAttrs = static_cast<BRENDriveSmartAttr *>(std::calloc(n, sizeof(BRENDriveSmartAttr)));
    if (!pAttr->pSmartAttrs) {
        CALLER_LOG("Failed to calloc %zu", n * sizeof(BRENDriveSmartAttr));
        return false;
    }
    pAttr->cSmartAttrs = static_cast<int32_t>(n);
    for (size_t i = 0; i < n; ++i) {
        json_object *pItem = json_object_array_get_idx(pArr, i);
        json_object *pId = nullptr;
        json_object *pMask = nullptr;
        json_object *pShift = nullptr;
        if (!json_object_object_get_ex(pItem, "id", &pId) || !pId) {
            CALLER_LOG("Failed to get %s", "id");
            return false;
        }
        if (!json_object_object_get_ex(pItem, "mask", &pMask) || !pMask) {
            CALLER_LOG("Failed to get %s", "mask");
            return false;
        }
        if (!json_object_object_get_ex(pItem, "shift", &pShift) || !pShift) {
            CALLER_LOG("Failed to get %s", "shift");
            return false;
        }
        pAttr->pSmartAttrs[i].id = json_object_get_int(pId);
        const char *szMask = json_object_get_string(pMask);
        pAttr->pSmartAttrs[i].mask = szMask ? std::strtoul(szMask, nullptr, 0) : 0;
        pAttr->pSmartAttrs[i].shift = json_object_get_int(pShift);
    }
    return true;
}

}  // namespace

BRENDriveAttribute *AttributeBuild(json_object *pEntry, const char *szDevice, const char *szFile, int line) {
    auto *pAttr = static_cast<BRENDriveAttribute *>(std::calloc(1, sizeof(BRENDriveAttribute)));
    if (!pAttr) {
        CALLER_LOG("calloc failed to alloc %zu", sizeof(BRENDriveAttribute));
        return nullptr;
    }
    const bool ok = json_object_is_type(pEntry, json_type_object) &&
                    IntGet(pEntry, "is_bundle", &pAttr->isBundle, szDevice, szFile, line) &&
                    IntGet(pEntry, "bundle_reserve_1", &pAttr->bundleReserve1, szDevice, szFile, line) &&
                    IntGet(pEntry, "bad_block_cnt_thr", &pAttr->badBlockCntThr, szDevice, szFile, line) &&
                    SmartAttrsBuild(pEntry, pAttr, szFile, line) &&
                    IntGet(pEntry, "avg_erase_count", &pAttr->avgEraseCount, szDevice, szFile, line) &&
                    IntGet(pEntry, "power_on_hour", &pAttr->powerOnHour, szDevice, szFile, line) &&
                    IntGet(pEntry, "later_bad_block_count", &pAttr->laterBadBlockCount, szDevice, szFile, line);
    if (!ok) {
        BRENDriveAttributeFree(pAttr);
        return nullptr;
    }
    return pAttr;
}

}  // namespace bren::bundle
