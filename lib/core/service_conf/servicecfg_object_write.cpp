#include <libgen.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

#include "core/error.h"
#include "core/fs.h"
#include "core/log.h"
#include "core/service.h"
#include "core/util.h"
#include "service_conf/service_conf_internal.h"

namespace {

// The directory part of szPath, or "" when there is none to derive.
std::string DirectoryOf(const char *szPath) {
    std::string copy(szPath);
    std::string dir(::dirname(copy.data()));
    if (dir.empty() || dir == "." ) return "";
    return dir;
}

int Write(const char *szPath, json_object *pObj) {
    const std::string dir = DirectoryOf(szPath);
    if (dir.empty()) {
        BLOG_ERR("faild to get dir path [%s]", szPath);
        return -1;
    }
    if (BRENFSMkdirP(dir.c_str(), nullptr, 1, 0, 0, 0755) != 0 && errno != EEXIST) {
        BLOG_ERR("BRENFSMkdirP(%s) failed. " BLIBC_ERR_FMT " (%m)", dir.c_str(), BLIBC_ERR_ARGS);
        return -1;
    }

    bren::FileReplacement out;
    if (!out.Create(szPath)) {
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return -1;
    }
    // A failed write leaves nothing behind; the live file is untouched.
    if (json_object_to_fd(fileno(out.Stream()), pObj, JSON_C_TO_STRING_PRETTY) != 0) {
        BLIBC_SET_ERR(BLIBC_ERR_WRITE);
        return -1;
    }
    // The file takes its final mode and reaches the disk before it replaces
    // the live one: readers never see it 0600, and a power loss never leaves
    // an empty configuration.
    switch (out.Commit({.setMode = true, .mode = 0644})) {
    case bren::ReplaceStep::Done: break;
    case bren::ReplaceStep::Mode: BLOG_ERR("Fail to chmod [%s]. errno=%m", out.TempPath().c_str()); return -1;
    case bren::ReplaceStep::Rename: BLIBC_SET_ERR(BLIBC_ERR_RENAME); return -1;
    default: BLIBC_SET_ERR(BLIBC_ERR_WRITE); return -1;
    }
    return 0;
}

}  // namespace

int BRENServiceCfgObjectWrite(const char *szPath, json_object *pObj) {
    BLIBC_CHECK_ARG_LOG(((void *)0) != szPath, -1);
    BLIBC_CHECK_ARG_LOG(NULL != pObj, -1);
    try {
        return Write(szPath, pObj);
    } catch (const std::bad_alloc &) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return -1;
    }
}
