// Shared internals of the placement steps.
#pragma once

#include <cstdio>
#include <string>

namespace updater::place {

// Runs szCommand through /bin/sh: its exit status, or -1 when the shell did
// not start or the command ended by a signal.
int ShellStatus(const char *szCommand);

// The last line that the checksum tool printed on fp, without its newline
// (empty when it printed none).  A line that holds a NUL byte is no text
// line: false, and *pLine is left empty.
bool CksumLastLineRead(FILE *fp, std::string *pLine);

}  // namespace updater::place
