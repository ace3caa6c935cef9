#pragma once

#include "core/list.h"

namespace bren::str {

// A destination that starts above the text's first byte and not beyond its
// terminating zero would be overwritten while it is read.
bool DestInsideText(const char *szText, const char *szDest);

// Drops the bytes of szSet from both ends (and, with unquote, then one pair
// of enclosing double quotes) into szDest, or in place when szDest is null.
// Returns the length of the result.
int TrimInto(char *szText, char *szDest, const char *szSet, bool unquote);

// Pushes each field that split yields from a copy of szText onto *ppList.
// Returns the number pushed, or -1 when a push fails; std::bad_alloc from
// the copy is left to the caller.
int PushFields(const char *szText, const char *szSep, SzList **ppList,
               char *(*split)(char **, const char *));

}  // namespace bren::str
