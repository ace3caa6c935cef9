// Key=value configuration files ("key=value" lines, optional "[section]"
// headers, ";" or "#" in column 1 for comments) and small directory and
// file helpers.
#pragma once

#include <cstdio>

#include "core/hash.h"
#include "core/list.h"

// BLIBCFileGetKeyValue: take the last occurrence of the key.
enum : int { BLIBC_FILE_KEY_LAST = 0x1 };

// BLIBCFileLineMatch (and BLIBCFileEnumDir, which passes its flags on).
enum : int {
    BLIBC_FILE_MATCH_PREFIX = 0x2,    // the line begins with the pattern
    BLIBC_FILE_MATCH_SUFFIX = 0x4,    // the line ends with it
    BLIBC_FILE_MATCH_UPPER = 0x400,   // compare after UTF-8 upper-casing
};

// BLIBCFileEnumDir: neither bit takes both kinds.
enum : int {
    BLIBC_FILE_ENUM_DIR = 0x40,
    BLIBC_FILE_ENUM_REG = 0x80,
};

int BLIBCFileGetKeyValue(const char *szFile, const char *szKey, char *szValue, int cbValue, int flags);
int BLIBCFileCheckKeyValue(const char *szFile, const char *szKey, const char *szValue, int resultIfAbsent);
int BLIBCFileSetKeyValue(const char *szFile, const char *szKey, const char *szValue, const char *szFormat);
int BLIBCFileEnumSection(const char *szFile, SzList **ppList);
int BLIBCFileGetKeys(const char *szFile, const SzList *pKeys, SzHash **ppHash, const char *szSep);
int BLIBCFileGetPair(const char *szFile, SzHash **ppHash);
int BLIBCFileGetSection(const char *szFile, const char *szSection, SzHash **ppHash);
int BLIBCFileGetSectionValue(const char *szFile, const char *szSection, const char *szKey, char *szValue,
                             int cbValue);
int BLIBCFileSetKeys(const char *szFile, SzHash *pSet, SzHash *pDel, const char *szFormat);
int BLIBCFileSetPair(const char *szFile, const SzHash *pHash, const char *szFormat);
int BLIBCFileCheckFormat(const char *szFormat);
int BLIBCFileLineKeyMatch(char *szLine, const char *szKey);
int BLIBCFileIsSectionLine(const char *szLine, int cbLine);
int BLIBCFileSectionNameGet(const char *szLine, int cbLine, char *szBuf, int cbBuf);
int BLIBCFileMatchSection(const char *szLine, int cbLine, const char *szSection);
int BLIBCFileLineMatch(const char *szLine, const char *szPattern, int flags);
int BLIBCFileIsRegular(const char *szPath);

int BLIBCFileTouch(const char *szPath);
int BLIBCFileCheckDir(const char *szPath);
int BLIBCFileEnumDir(const char *szDir, const char *szPattern, SzList **ppList, int flags);
int BLIBCFileReadLines(const char *szPath, SzList **ppList);

namespace bren {

// BLIBCFileGetKeyValue and BLIBCFileGetSection over a stream the caller has
// opened, for a file that must be opened with more care than a plain open
// (a name in /tmp that anyone can plant).  Same results; the stream stays
// open.
int FileGetKeyValueFrom(FILE *fp, const char *szKey, char *szValue, int cbValue, int flags);
int FileGetSectionFrom(FILE *fp, const char *szSection, SzHash **ppHash);
// BLIBCFileGetKeys likewise.
int FileGetKeysFrom(FILE *fp, const SzList *pKeys, SzHash **ppHash, const char *szSep);

}  // namespace bren
