// Shared pieces of the checksum-list check: the field reader of list and
// tool lines, and the check of an open list.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace bren::cksum {

// Written for each entry with what describes it and read back by the match.
inline constexpr const char kTmpPath[] = "/tmp/cksum.tmp";
// List lines and the tool's output are read in lines of this size.
inline constexpr size_t kLineSize = 512;

// Reads the next field at *pp: blanks and tabs before it are skipped; it ends
// at a blank, a tab, a newline or the end of the text, or after `limit`
// characters (the rest starts the next field).  false when the text ends
// before the field begins.
bool NextField(const char **pp, size_t limit, std::string *field);

// Checks the entries of the open list fp against szDir; the body of
// BLIBCCksumCheckDir, apart so that a failing stream can be handed in.
int CheckListStream(FILE *fp, const char *szDir, int fTrailerRequired);

}  // namespace bren::cksum
