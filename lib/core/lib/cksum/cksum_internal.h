// Shared pieces of the checksum-list check: the field reader of list and
// tool lines, and the check of an open list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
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

// One entry line of a list, its fields as written.
struct Entry {
    std::string cksum;     // the tool's first field
    std::string size;      // the tool's second field
    std::string name;      // relative to the directory
    std::string position;  // size + sample offset
    std::string value;     // the sample's value
};

// What the trailer must repeat of the entries checked before it.
struct Sums {
    int64_t sizes = 0;
    int64_t positions = 0;
    int64_t values = 0;
};

// Checks the entries of the open list fp against szDir; the body of
// BLIBCCksumCheckDir, apart so that a failing stream can be handed in.
int CheckListStream(FILE *fp, const char *szDir, int fTrailerRequired);

// Reads the open list fp line by line, hands each entry to check (which
// adds it to the sums, or gives the code that ends the list) and checks the
// trailer against the sums: the result of the whole list.
using EntryCheck = std::function<int(const Entry &, Sums *)>;
int ReadListStream(FILE *fp, int fTrailerRequired, const EntryCheck &check);

// The first line of the open temporary file fp against the two texts; the
// body of BLIBCCksumTmpMatch.
int TmpMatchStream(FILE *fp, const char *szCksum, const char *szSize);

}  // namespace bren::cksum
