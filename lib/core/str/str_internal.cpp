#include "str/str_internal.h"

#include <cstring>
#include <string>

namespace bren::str {

bool DestInsideText(const char *szText, const char *szDest) {
    return szDest > szText && szDest <= szText + std::strlen(szText);
}

namespace {

// strchr also finds the terminating zero; the zero is never a blank here.
bool InSet(const char *szSet, char c) { return c != '\0' && std::strchr(szSet, c) != nullptr; }

}  // namespace

int TrimInto(char *szText, char *szDest, const char *szSet, bool unquote) {
    char *out = szDest ? szDest : szText;
    const char *begin = szText;
    while (InSet(szSet, *begin)) ++begin;
    if (*begin == '\0') {
        out[0] = '\0';
        return 0;
    }
    const char *end = begin + std::strlen(begin);
    while (end > begin && InSet(szSet, end[-1])) --end;
    size_t len = static_cast<size_t>(end - begin);
    if (unquote && len > 1 && begin[0] == '"' && end[-1] == '"') {
        ++begin;
        len -= 2;
    }
    std::memmove(out, begin, len);
    out[len] = '\0';
    return static_cast<int>(len);
}

}  // namespace bren::str

namespace bren::str {

int PushFields(const char *szText, const char *szSep, SzList **ppList,
               char *(*split)(char **, const char *)) {
    std::string copy(szText);
    char *cursor = copy.data();
    int count = 0;
    while (char *field = split(&cursor, szSep)) {
        if (BLIBCSzListPush(ppList, field) < 0) return -1;
        ++count;
    }
    return count;
}

}  // namespace bren::str
