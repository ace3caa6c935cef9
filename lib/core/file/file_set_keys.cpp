/*
 * Applies a table of pairs to set, and an optional table of keys to delete, to a file in one pass.
 * MoveLine handles the old lines and takes the keys it has dealt with out of the caller's tables,
 * so what pSet still holds afterwards is what AppendRest must add. The output goes to a
 * Replacement, whose Commit puts it in the old file's place or creates a missing file. The result
 * counts the lines dropped, replaced and added; after a failure the tables may already have lost
 * keys.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "core/error.h"
#include "core/file.h"
#include "core/log.h"
#include "core/str.h"
#include "core/util.h"
#include "file/file_internal.h"

namespace {

// One line of the old file: dropped when pDel names its key, replaced by
// the new pair when pSet does (the key leaves the table, so a later
// duplicate stays as written), otherwise copied.
bool MoveLine(bren::file::Replacement &out, const char *szLine, size_t cbLine, SzHash *pSet, SzHash *pDel,
              const char *szFormat, int *pCount) {
    // The key is looked for in a trimmed copy, so "  # a=1" counts as a comment here although its
    // "#" is not in column 1. Comments, blank lines and lines without "=" leave the key empty and
    // are copied from szLine unchanged.
    std::string trimmed(szLine, cbLine);
    trimmed.resize(static_cast<size_t>(BLIBCStrTrimSpace(trimmed.data(), nullptr)));
    std::string key;
    if (!trimmed.empty() && trimmed[0] != ';' && trimmed[0] != '#' && trimmed.find('=') != std::string::npos) {
        char *cursor = trimmed.data();
        char *field = BLIBCStrSepNonEmpty(&cursor, "=");
        if (field && cursor) key = bren::file::TrimmedKey(field);
    }
    // Deletion is tried before replacement. With k in both tables and one k line in the file, that
    // line is dropped here, k stays in pSet, and AppendRest writes it at the end, which adds 2 to
    // the count.
    if (!key.empty() && pDel && BLIBCSzHashGetValue(pDel, key.c_str())) {
        if (!BLIBCSzHashRemoveKey(pDel, key.c_str())) {
            BLOG_ERR("BLIBCSzHashRemoveKey() szKey=%s", key.c_str());
            return false;
        }
        ++*pCount;
        return true;
    }
    if (const char *value = key.empty() ? nullptr : BLIBCSzHashGetValue(pSet, key.c_str())) {
        // The key is printed trimmed and unquoted, so blanks around it in the old line are lost.
        if (!out.Print(szFormat, key.c_str(), value)) {
            BLIBC_SET_ERR(BLIBC_ERR_WRITE);
            return false;
        }
        if (!BLIBCSzHashRemoveKey(pSet, key.c_str())) {
            BLOG_ERR("BLIBCSzHashRemoveKey() szKey=%s", key.c_str());
            return false;
        }
        ++*pCount;
        return true;
    }
    if (!out.Write(szLine, cbLine)) {
        BLIBC_SET_ERR(BLIBC_ERR_WRITE);
        return false;
    }
    return true;
}

// Pairs that no line of the file held go at the end, in slot order.
bool AppendRest(bren::file::Replacement &out, const SzHash *pSet, const char *szFormat, int *pCount) {
    SzList *pKeys = BLIBCSzListAlloc(1024);
    if (!pKeys) return false;
    bren::ScopeExit freeKeys([&] { BLIBCSzListFree(pKeys); });
    // The keys are copied to a list first; pSet itself is not changed here, so appended pairs are
    // still in it when the caller gets it back.
    if (BLIBCSzHashEnumKey(pSet, &pKeys) < 0) {
        BLOG_ERR("BLIBCSzHashEnumKey() failed!");
        return false;
    }
    // The old last line may lack its line feed; the first new pair must not
    // be glued onto it.
    if (!out.AtLineStart() && !out.Write("\n", 1)) {
        BLIBC_SET_ERR(BLIBC_ERR_WRITE);
        return false;
    }
    for (int i = 0; i < pKeys->nItem; ++i) {
        const char *key = pKeys->rgszItem[i];
        if (*key == '\0') continue;
        if (!out.Print(szFormat, key, BLIBCSzHashGetValue(pSet, key))) {
            BLIBC_SET_ERR(BLIBC_ERR_WRITE);
            return false;
        }
        ++*pCount;
    }
    return true;
}

}  // namespace

int BLIBCFileSetKeys(const char *szFile, SzHash *pSet, SzHash *pDel, const char *szFormat) {
    if (!szFile || !pSet) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    const char *format = szFormat ? szFormat : "%s=%s\n";
    if (!bren::file::FormatIsSafe(format)) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    bren::UniqueFile in(bren::file::OpenForRewrite(szFile));
    // These values serve a file that does not exist yet; an old file's own owner and mode override
    // them below. The two id calls cannot fail, so errno still tells why the open did when it is
    // tested for ENOENT.
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    mode_t mode = 0644;
    if (in) {
        struct stat st;
        if (int code = bren::file::OldFileStat(in.get(), &st)) {
            BLIBC_SET_ERR(code);
            return -1;
        }
        uid = st.st_uid;
        gid = st.st_gid;
        mode = st.st_mode;
    } else if (errno != ENOENT) {
        // An unreadable file would be replaced by one holding only pSet.
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return -1;
    }
    try {
        bren::file::Replacement out;
        if (int code = out.Create(szFile)) {
            BLIBC_SET_ERR(code);
            return -1;
        }
        int count = 0;
        if (in) {
            bren::file::LineReader reader(in.get());
            while (reader.Next()) {
                if (!MoveLine(out, reader.Line(), reader.Length(), pSet, pDel, format, &count)) {
                    BLOG_ERR("BLIBILineKeyMoveHash2File() failed! szBuf=%s, szFormat=%s", reader.Line(), format);
                    return -1;
                }
            }
            if (reader.Failed()) {
                BLIBC_SET_ERR(BLIBC_ERR_WRITE);
                return -1;
            }
        }
        // An empty pSet skips this step, and a last line without a line feed then stays that way.
        if (pSet->nItem > 0 && !AppendRest(out, pSet, format, &count)) return -1;
        if (int code = out.Commit(uid, gid, mode)) {
            if (code == BLIBC_ERR_RENAME) BLOG_ERR("file set keys rename fail %d [%m]", errno);
            BLIBC_SET_ERR(code);
            return -1;
        }
        return count;
    } catch (const std::bad_alloc &) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return -1;
    }
}
