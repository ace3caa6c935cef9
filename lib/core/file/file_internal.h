#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <string>

#include "core/hash.h"
#include "core/list.h"
#include "core/util.h"

namespace bren::file {

// ";" or "#" in column 1.  Only the key readers and LineMatch use this
// rule; the writers and the section reader have rules of their own.
bool IsCommentLine(const char *szLine);

// Lines of any length, each with its line feed (the last may lack one).
class LineReader {
public:
    explicit LineReader(FILE *fp) : fp_(fp) {}
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;
    ~LineReader();

    // false at the end of the file or on a failure (then Failed()).
    bool Next();
    char *Line() const { return buf_; }
    size_t Length() const { return len_; }
    bool Failed() const { return failed_; }

private:
    FILE *fp_;
    char *buf_ = nullptr;
    size_t cap_ = 0;
    size_t len_ = 0;
    bool failed_ = false;
};

// A pair line as the key readers see it: not a comment, and its first
// non-empty "="-separated field (the key as written) followed by "=".  The
// line is cut in place; *ppKeyField is that field, *ppValue the rest of the
// line.  Allocates nothing.
bool MatchKey(char *szLine, const char *szKey, char **ppKeyField, char **ppValue);

// The field trimmed and unquoted.  Throws std::bad_alloc.
std::string TrimmedKey(const char *szField);

// Splits a line with BLIBCStrSepPair and stores the pair: 1 stored, 0 the
// line is no pair, -1 the store failed.
int StorePair(const char *szLine, SzList **ppWork, SzHash **ppHash);

// Formats printed with (key, value): exactly two "%s" and otherwise only
// "%%", so no conversion can read past the two arguments.
bool FormatIsSafe(const char *szFormat);

// The old file before a rewrite ("r").  nullptr with errno; ENOENT alone
// means the file does not exist.
FILE *OpenForRewrite(const char *szPath);
// The old file's status before a rewrite: 0, BLIBC_ERR_STAT, or
// BLIBC_ERR_OPEN for a directory, which is never rewritten.
int OldFileStat(FILE *fp, struct stat *pSt);
// Creates or truncates szPath for writing ("w", mode 0666 before the
// umask).  exclusive: the file must not exist yet in a shared directory.
FILE *OpenForWrite(const char *szPath, bool exclusive);

// Atomic replacement of a file: a temporary "<file>.XXXXXX" beside it,
// written, synced, given the old owner and mode and renamed over it.  The
// temporary name never outlives the object unless it was renamed.
class Replacement {
public:
    // 0 or BLIBC_ERR_OPEN.
    int Create(const char *szFile);
    bool Write(const char *data, size_t len);
    bool Print(const char *szFormat, const char *szKey, const char *szValue);
    // Nothing written yet, or the last byte written is a line feed.
    bool AtLineStart() const { return atLineStart_; }
    // 0, BLIBC_ERR_WRITE, or BLIBC_ERR_RENAME with errno from rename.
    int Commit(uid_t uid, gid_t gid, mode_t mode);

private:
    bren::FileReplacement out_;
    bool atLineStart_ = true;
};

}  // namespace bren::file
