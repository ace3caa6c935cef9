#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/file.h"
#include "core/log.h"
#include "core/proc.h"
#include "core/util.h"
#include "ha/internal.h"
#include "hapeer/hapeer.h"
#include "hapeer/hapeer_internal.h"
#include "hook/hook.h"

namespace {

// The peer writes its reply here; about ten seconds in all.
constexpr int kPolls = 42;
constexpr useconds_t kPollPause = 250000;

bool RemoteName(std::string *pName) {
    const char *szTool = updater::hapeer::PackageInstalled() ? HA_BRENHA_USR_LOCAL : HA_BUILTIN_BRENHA;
    if (!updater::hapeer::ToolLine(szTool, "--remote-name", 1023, pName)) return false;
    if (pName->back() == '\n') pName->pop_back();
    return !pName->empty();
}

bool ResponseWait(const char *szPath) {
    for (int i = 0; i < kPolls; ++i) {
        if (i > 0) usleep(kPollPause);
        if (BLIBCFileIsRegular(szPath)) return true;
    }
    return false;
}

// Only root's own answer, which nobody else could have written, is the
// peer's.
FILE *ResponseOpen(const char *szPath) {
    bren::UniqueFile fp(bren::FopenRegularNoFollow(szPath, "r"));
    struct stat st;
    if (!fp || ::fstat(fileno(fp.get()), &st) != 0 || st.st_uid != 0 || (st.st_mode & (S_IWGRP | S_IWOTH))) {
        return nullptr;
    }
    return fp.release();
}

// An answer left from an earlier request under this pid would be taken for
// the peer's.
bool ResponseClear(const char *szPath) {
    bren::UniqueFd dir(bren::ha::StateDirOpen());
    if (!dir) return false;
    const char *name = std::strrchr(szPath, '/') + 1;
    return ::unlinkat(dir.get(), name, 0) == 0 || errno == ENOENT;
}

int ResponseCheck(const char *szPath) {
    bren::UniqueFile fp(ResponseOpen(szPath));
    if (!fp) {
        BLOG_ERR("Can't open remote response file: %s", szPath);
        return 0;
    }
    char *szReply = nullptr;
    if (ProcessOutputRead(fp.get(), &szReply) == 0) {
        BLOG_ERR("Can't read remote response: %s", szPath);
        return 0;
    }
    bool fSuccess = false;
    const bool found = updater::hapeer::JsonBool(szReply, nullptr, "success", &fSuccess);
    std::free(szReply);
    if (!found || !fSuccess) {
        BLOG_ERR("WebAPI failure: %s", szPath);
        return 0;
    }
    return 1;
}

int Command(int fEnable) {
    std::string name;
    if (!RemoteName(&name)) {
        BLOG_ERR("Failed to get remote host name");
        BLOG_ERR("Failed to get remote hostname");
        return 0;
    }
    char szCmd[HAPEER_CMD_MAX];
    if (HaCmdFormat(szCmd, sizeof szCmd,
                    "API_REQ %8d--exec api=BREN.Core.Hardware.SpectreMeltdown method=set version=1 "
                    "enable_spectre_meltdown_mitigation=%s",
                    static_cast<int>(getpid()), fEnable ? "true" : "false") == -1) {
        BLOG_ERR("Buffer too small");
        return 0;
    }
    char szResponse[HAPEER_CMD_MAX];
    if (HaCmdFormat(szResponse, sizeof szResponse, HAPEER_WEBAPI_RETURN_FMT, static_cast<int>(getpid())) == -1) {
        BLOG_ERR("Buffer too small");
        return 0;
    }
    if (!ResponseClear(szResponse)) {
        BLOG_ERR("Failed to clear remote response file: %s", szResponse);
        return 0;
    }
    const char *szCrmNode = updater::hapeer::PackageInstalled() ? HA_CRM_NODE_USR_LOCAL : HA_CRM_NODE_USR;
    if (updater::hapeer::NotStarted(BLIBCExec(szCrmNode, "--node", name.c_str(), "--mesg", szCmd))) {
        BLOG_ERR("Command failure");
        return 0;
    }
    if (!ResponseWait(szResponse)) {
        BLOG_ERR("No response: %s", szResponse);
        return 0;
    }
    return ResponseCheck(szResponse);
}

}  // namespace

int HaRemoteCommand(int fEnable) {
    try {
        return Command(fEnable);
    } catch (const std::bad_alloc &) {
        BLOG_ERR("out of memory while sending the KPTI request");
        return 0;
    }
}
