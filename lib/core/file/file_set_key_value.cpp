/*
 * Sets one key in a file of pairs. The old file is read line by line into a Replacement: the first
 * matching line is reprinted through the format, later matches are dropped and other lines are
 * copied unchanged. Commit then renames the result over the old file. A failure before that leaves
 * the old file in place, whereas a missing file is written directly by WriteNew.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string>

#include "core/error.h"
#include "core/file.h"
#include "core/util.h"
#include "file/file_internal.h"

namespace {

// A missing file is written in place: there is nothing to lose.
int WriteNew(const char *szFile, const char *szKey, const char *szValue, const char *szFormat) {
    bren::UniqueFile fp(bren::file::OpenForWrite(szFile, true));
    if (!fp) {
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return -1;
    }
    // The flush must precede fsync, which sees only what has left the stream's buffer. release()
    // hands the stream to fclose, so it is not closed a second time on return.
    if (std::fprintf(fp.get(), szFormat, szKey, szValue) < 0 || std::fflush(fp.get()) != 0 ||
        ::fsync(fileno(fp.get())) != 0 || std::fclose(fp.release()) != 0) {
        BLIBC_SET_ERR(BLIBC_ERR_WRITE);
        return -1;
    }
    return 1;
}

}  // namespace

int BLIBCFileSetKeyValue(const char *szFile, const char *szKey, const char *szValue, const char *szFormat) {
    if (!szKey || !szValue || !szFile) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    if (!szFormat) szFormat = "%s=%s\n";
    if (!bren::file::FormatIsSafe(szFormat)) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    bren::UniqueFile in(bren::file::OpenForRewrite(szFile));
    if (!in) {
        // Only a file that does not exist may be written afresh; one that
        // merely cannot be read would be truncated.
        if (errno == ENOENT) return WriteNew(szFile, szKey, szValue, szFormat);
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return -1;
    }
    struct stat st;
    if (int code = bren::file::OldFileStat(in.get(), &st)) {
        BLIBC_SET_ERR(code);
        return -1;
    }
    try {
        bren::file::Replacement out;
        if (int code = out.Create(szFile)) {
            BLIBC_SET_ERR(code);
            return -1;
        }
        bren::file::LineReader reader(in.get());
        bool replaced = false;
        while (reader.Next()) {
            // MatchKey cuts the text it is given, so it works on a copy and the reader's line
            // stays whole for the plain Write below.
            std::string copy(reader.Line(), reader.Length());
            char *keyField;
            char *value;
            if (bren::file::MatchKey(copy.data(), szKey, &keyField, &value)) {
                // The first occurrence takes the new value; later ones go.
                if (replaced) continue;
                replaced = true;
                // The key is printed as the file had it, blanks included: " k =1" set to 2 becomes
                // " k =2" with the default format.
                if (!out.Print(szFormat, keyField, szValue)) {
                    BLIBC_SET_ERR(BLIBC_ERR_WRITE);
                    return -1;
                }
                continue;
            }
            if (!out.Write(reader.Line(), reader.Length())) {
                BLIBC_SET_ERR(BLIBC_ERR_WRITE);
                return -1;
            }
        }
        if (reader.Failed()) {
            BLIBC_SET_ERR(BLIBC_ERR_WRITE);
            return -1;
        }
        if (!replaced) {
            // A last line without a line feed is ended first, so the new pair starts on a line of
            // its own.
            if ((!out.AtLineStart() && !out.Write("\n", 1)) || !out.Print(szFormat, szKey, szValue)) {
                BLIBC_SET_ERR(BLIBC_ERR_WRITE);
                return -1;
            }
        }
        if (int code = out.Commit(st.st_uid, st.st_gid, st.st_mode)) {
            BLIBC_SET_ERR(code);
            return -1;
        }
        return 1;
    } catch (const std::bad_alloc &) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return -1;
    }
}
