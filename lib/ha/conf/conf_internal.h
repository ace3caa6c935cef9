#pragma once

#include <cstddef>

#include "core/util.h"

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

// The cache "/tmp/.ha.conf" lies in world-writable /tmp.  It is believed
// only as root's own regular file of one link that neither group nor others
// may write; anything else under its name is removed.  Trusted: *pFp reads
// it.  Absent: there is none (any more).  Stuck: something that cannot be
// removed holds the name, so no cache may be read or written.
enum class CacheState { Trusted, Absent, Stuck };
CacheState CacheOpen(bren::UniqueFile *pFp);

// Sets one key in the cache (quoted: the `key="value"` form, else
// key=value), replacing its old line: a trusted cache keeps its other
// lines, anything else is replaced by a cache of that key alone.  The new
// cache is made under a temporary name and renamed into place, root's and
// 0644.  1 written, 0 nothing written because the name is stuck, -1 failure.
int CacheSetKey(const char *szKey, const char *szValue, bool quoted);

// The conf type of an interface field for an interface kind (bond kinds
// use the bond keys).
int InterfaceType(int kind, int field);

}  // namespace bren::ha::conf
