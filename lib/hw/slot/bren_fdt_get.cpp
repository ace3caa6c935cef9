#include <libfdt.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "core/log.h"
#include "hw/slot.h"

int BRENFdtNameGet(char *szBuf, int cbBuf, const void *pFdt, int offset) {
    if (!szBuf || cbBuf < 1 || !pFdt || offset < 0) {
        BLOG_ERR("Bad parameter\n");
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    int len = 0;
    const char *szName = fdt_get_name(pFdt, offset, &len);
    if (!szName || len < 0) {
        BLOG_ERR("Fail to get fdt name\n");
        return -1;
    }
    if (cbBuf <= len) {
        BLOG_ERR("Target buffer does not have enough space for fdt name\n");
        return -1;
    }
    std::memcpy(szBuf, szName, static_cast<size_t>(len));
    szBuf[len] = '\0';
    return 0;
}

int BRENFdtSlotNumGet(int32_t *pNum, const char *szNodeName) {
    if (!pNum || !szNodeName) {
        BLOG_ERR("Bad parameter\n");
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    const char *szAt = std::strchr(szNodeName, '@');
    if (!szAt) {
        BLOG_ERR("%s does not contain slot number.\n", szNodeName);
        return -1;
    }
    const long num = std::strtol(szAt + 1, nullptr, 0);
    // A number that does not fit the slot field would name another slot.
    if (num == 0 || num == LONG_MAX || num < INT32_MIN || num > INT32_MAX) {
        BLOG_ERR("Failed to read slot number of %s.\n", szNodeName);
        return -1;
    }
    *pNum = static_cast<int32_t>(num);
    return 0;
}

int BRENFdtPropStrGet(char *szBuf, int cbBuf, const void *pFdt, int offset, const char *szProp) {
    if (!szBuf || cbBuf < 1 || !pFdt || offset < 0 || !szProp) {
        BLOG_ERR("Bad parameter\n");
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    int len = 0;
    const void *pValue = fdt_getprop(pFdt, offset, szProp, &len);
    if (!pValue && len == -FDT_ERR_NOTFOUND) return -2;
    // libfdt's whole-blob check lets a property whose length field reads as
    // -1 through; its value is no text.
    if (!pValue || len < 0) {
        BLOG_ERR("Fail to get fdt property of %s\n", szProp);
        return -1;
    }
    // A string property carries its own terminating zero: it is not part of
    // the text the buffer must hold.
    const char *pBytes = static_cast<const char *>(pValue);
    if (len > 0 && pBytes[len - 1] == '\0') --len;
    if (cbBuf <= len) {
        BLOG_ERR("Target buffer does not have enough space for property of %s\n", szProp);
        return -1;
    }
    std::memcpy(szBuf, pBytes, static_cast<size_t>(len));
    szBuf[len] = '\0';
    return 0;
}

int BRENFdtPropU32Get(int32_t *pValue, int index, const void *pFdt, int offset, const char *szProp) {
    if (!pValue || index < 0 || !pFdt || offset < 0 || !szProp) {
        BLOG_ERR("Bad parameter\n");
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    int len = 0;
    const void *pProp = fdt_getprop(pFdt, offset, szProp, &len);
    if (!pProp) {
        if (len == -FDT_ERR_NOTFOUND) return -2;
        BLOG_ERR("Fail to get fdt property of %s\n", szProp);
        return -1;
    }
    if (static_cast<long>(len) < (static_cast<long>(index) + 1) * 4) {
        BLOG_ERR("Fail to get fdt property of %s\n", szProp);
        return -1;
    }
    fdt32_t cell;
    std::memcpy(&cell, static_cast<const char *>(pProp) + static_cast<size_t>(index) * 4, sizeof cell);
    *pValue = static_cast<int32_t>(fdt32_to_cpu(cell));
    return 0;
}
