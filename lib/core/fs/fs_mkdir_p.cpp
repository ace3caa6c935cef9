/*
 * Creates a directory together with its missing parents. BRENFSMkdirP cuts its copy of the path at
 * one slash after another and gives each prefix to MakeOne, stopping at the first failure.
 * Directories that already exist keep their mode and owner.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string>

#include "core/error.h"
#include "core/fs.h"
#include "core/log.h"

namespace {

bool IsDir(const char *path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

struct Owner {
    bool change;
    uid_t uid;
    gid_t gid;
};

// Makes one directory; an existing directory is left as it is.  0, or -1
// with errno and the last-error record.
int MakeOne(const char *path, bool last, bool replace, mode_t mode, const Owner &owner) {
    struct stat st;
    if (::stat(path, &st) == 0) {
        if (S_ISDIR(st.st_mode)) return 0;
        if (!replace) {
            if (last) {
                errno = EEXIST;
                BLIBC_SET_ERR(BLIBC_ERR_NOT_DIR);
            } else {
                errno = ENOTDIR;
                BLIBC_SET_ERR(BLIBC_ERR_PATH_COMPONENT);
            }
            return -1;
        }
        // With replace set, whatever is in the way is unlinked, for a parent component as well as
        // for the last one.
        if (::unlink(path) != 0) {
            BLIBC_SET_ERR(BLIBC_ERR_MKDIR);
            return -1;
        }
    }
    if (::mkdir(path, mode) != 0) {
        // Another process may have made it in the meantime.
        if (errno == EEXIST && IsDir(path)) return 0;
        BLIBC_SET_ERR(BLIBC_ERR_MKDIR);
        return -1;
    }
    // A failed chown is ignored, and the directory still counts as made.
    if (owner.change) (void)::chown(path, owner.uid, owner.gid);
    return 0;
}

}  // namespace

int BRENFSMkdirP(const char *szPath, const char **pszEnd, int bReplace, uid_t uid, gid_t gid,
                 int mode) {
    BLIBC_CHECK_ARG_LOG(((void *)0) != szPath, -1);
    BLIBC_CHECK_ARG_LOG(0 != *szPath, -1);

    std::string path;
    try {
        path = szPath;
    } catch (const std::bad_alloc &) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return -1;
    }

    const bool exactMode = mode != -1;
    const mode_t dirMode = exactMode ? static_cast<mode_t>(mode) : 0777;
    // mkdir masks its mode with the umask, so an explicit mode needs a umask of 0 to take effect
    // in full. The umask belongs to the whole process and is restored before the return. A mode of
    // -1 means 0777 under the current umask.
    const mode_t oldMask = exactMode ? ::umask(0) : 0;

    Owner owner{false, uid, gid};
    if (uid != static_cast<uid_t>(-1) || gid != static_cast<gid_t>(-1)) {
        owner.change = true;
        if (uid == static_cast<uid_t>(-1)) owner.uid = ::geteuid();
        if (gid == static_cast<gid_t>(-1)) owner.gid = ::getegid();
    }

    int result = 0;
    size_t pos = path[0] == '/' ? 1 : 0;
    for (;; ++pos) {
        const char c = path[pos];
        if (c != '/' && c != '\0') continue;
        // One trailing slash does not add a component: "/a/b/" makes "/a" at pos 2 and "/a/b" at
        // pos 4, already as the last.
        const bool last = c == '\0' || path[pos + 1] == '\0';
        if (pos > 0) {
            path[pos] = '\0';
            result = MakeOne(path.c_str(), last, bReplace != 0, dirMode, owner);
            path[pos] = c;
        }
        if (result != 0 || last) break;
    }
    // Points into the caller's string just behind the last component tried, which after a failure
    // is the one that failed.
    if (pszEnd) *pszEnd = szPath + pos;

    if (exactMode) {
        const int saved = errno;
        ::umask(oldMask);
        errno = saved;
    }
    return result;
}
