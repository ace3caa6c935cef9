#pragma once

#include <cstddef>

namespace bren::ha::conf {

// One key of ha.conf and its field in HAConfInfo.  Indexed keys fill an
// array of 12 fields of `width` bytes each, starting at `offset`.
struct KeyField {
    const char *key;
    size_t offset;
    size_t width;
};

// Conf types 0..40, in type order.
const KeyField &Key(int type);

bool IsIndexed(int type);
// Every type but corosync_key may be copied into the cache.
bool IsCached(int type);

// Logs the text of EINVAL, the library's word for a refused argument.
void LogInvalid(int line);

// Resolves a type (virtual ones through the host direction) and builds
// its key, logging either failure.  false on failure.
bool ResolveKey(int type, int index, int *pRealType, char *szKey);

// A value goes into one line of ha.conf: a line break in it would end the
// line and forge the keys after it.
bool ValueFitsLine(const char *szValue);

// The conf type of an interface field for an interface kind (bond kinds
// use the bond keys).
int InterfaceType(int kind, int field);

}  // namespace bren::ha::conf
