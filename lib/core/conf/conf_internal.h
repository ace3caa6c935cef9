#pragma once

#include <cstddef>
#include <initializer_list>

// 1 when szKey of the defaults file, read into a zeroed buffer of cbValue
// bytes, is exactly one of words (case-sensitive, whole string); 0 when it
// is not, is absent, or does not fit.
int ConfDefaultsValueIs(const char *szKey, size_t cbValue, std::initializer_list<const char *> words);

// The answer that a pair of marker files under /tmp holds: 1 when szYes
// exists, else 0 when szNo exists, else the key (szKey of szFile "yes" in
// any case), which is then left in the matching marker for later processes.
// *pszUntouched is the marker that could not be created, or nullptr.
int ConfMarkedKeyIsYes(const char *szYes, const char *szNo, const char *szFile, const char *szKey,
                       const char **pszUntouched);
