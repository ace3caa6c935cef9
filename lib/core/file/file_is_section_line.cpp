/*
 * Recognises a section header: "[" in column 1 and "]" as the last character before trailing white
 * space.
 */
#include <cctype>
#include <cstring>

#include "core/file.h"

int BLIBCFileIsSectionLine(const char *szLine, int cbLine) {
    if (!szLine || cbLine <= 0 || szLine[0] != '[') return 0;
    int last = static_cast<int>(strnlen(szLine, static_cast<size_t>(cbLine))) - 1;
    while (last > 0 && std::isspace(static_cast<unsigned char>(szLine[last]))) --last;
    return last > 0 && szLine[last] == ']' ? 1 : 0;
}
