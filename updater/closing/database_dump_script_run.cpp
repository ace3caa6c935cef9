#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "closing/closing.h"
#include "core/error.h"
#include "core/file.h"
#include "core/log.h"
#include "core/proc.h"
#include "core/util.h"

namespace {

// Builds above this one read the old database format themselves.
constexpr long kLastBuildNeedingDump = 5873;

// Dumps the database of an old release before the new one replaces its
// server.  Every line ends with a blank.
constexpr const char kScript[] =
    "#!/bin/sh \n"
    "_PGDATA=\"/var/services/pgsql\"; PGDATA=\"`/usr/bin/readlink ${_PGDATA}`\" \n"
    "if [ -f /usr/bren/etc.defaults/rc.sysv/S20pgsql.sh ]; then "
    "PGSQL=\"/usr/bren/etc.defaults/rc.sysv/S20pgsql.sh\"; "
    "else PGSQL=\"/usr/bren/etc.defaults/rc.sysv/pgsql.sh\"; fi \n"
    "\"${PGSQL}\" start \n"
    "/usr/bin/pg_dumpall -U postgres --disable-triggers -f \"${PGDATA}/pgsql-32bit.sql\" "
    "> \"${PGDATA}/pg_upgrade_dump.log\" 2>&1 \n"
    "\"${PGSQL}\" stop \n";

// The script lives in a file of its own, created exclusively with a name
// nobody can guess beforehand: a file planted in /tmp is never what root
// runs.  The path, or "" when it could not be written in full.
std::string ScriptWrite() {
    std::string path = std::string(DB_DUMP_SCRIPT_LEGACY) + ".XXXXXX";
    bren::UniqueFd fd(::mkstemp(path.data()));
    if (!fd) {
        BLOG_ERR("failed to create script for upgrading PostgreSQL [%m]");
        return "";
    }
    bool ok = ::fchmod(fd.get(), 0700) == 0 && bren::WriteAll(fd.get(), kScript, sizeof kScript - 1) &&
              ::close(fd.release()) == 0;
    if (!ok) {
        BLOG_ERR("failed to create script for upgrading PostgreSQL [%m]");
        ::unlink(path.c_str());
        return "";
    }
    return path;
}

bool DumpRun() {
    char szBuild[256] = "";
    if (BLIBCFileGetKeyValue("/etc.defaults/VERSION", "buildnumber", szBuild, sizeof szBuild, 0) <= 0) {
        BLOG_ERR("Failed to get build number");
        return false;
    }
    if (std::strtol(szBuild, nullptr, 10) > kLastBuildNeedingDump) return true;

    const std::string script = ScriptWrite();
    if (script.empty()) return false;
    bren::ScopeExit remove([&] { ::unlink(script.c_str()); });
    if (BLIBCExec("/bin/sh", script.c_str(), nullptr, nullptr, nullptr) == 0) return true;
    BLOG_ERR("failed to dump database" BLIBC_ERR_FMT, BLIBC_ERR_ARGS);
    return false;
}

}  // namespace

void DatabaseDumpScriptRun() {
    bool ok = false;
    try {
        ok = DumpRun();
    } catch (const std::bad_alloc &) {
        BLOG_ERR("out of memory while dumping the database");
    }
    // A script left by an older updater goes too.
    ::unlink(DB_DUMP_SCRIPT_LEGACY);
    if (!ok) BLOG_ERR("Failed to dump pgsql database.");
}
