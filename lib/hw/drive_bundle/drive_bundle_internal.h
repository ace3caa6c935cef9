// Shared steps of the drive bundle functions.
#pragma once

#include <cstddef>

struct json_object;

#include "hw/drive_bundle.h"

namespace bren::bundle {

// The shared steps below log under the file and line of the public function
// that called them.

// The drop test of one bundle kind (after the base classification).
int KindDrop(BRENDiskInfoList *pNode, int kind, const char *szFile = __builtin_FILE(), int line = __builtin_LINE());

// The database's text as a JSON object (released by the caller), or null
// when it holds no object.
json_object *DbRootParse(const char *szText, size_t cbText);

// A model's entry in the database held in the file szCopy, or, when that is
// no regular file of root's that only root can write, in szDb, which then
// replaces szCopy (never through a link).  Null when the model is absent or a
// file cannot be read.
json_object *DbEntryLoad(const char *szModel, const char *szCopy, const char *szDb,
                         const char *szFile = __builtin_FILE(), int line = __builtin_LINE());

// The record built from one model's entry; null on any failure.
BRENDriveAttribute *AttributeBuild(json_object *pEntry, const char *szDevice,
                                   const char *szFile = __builtin_FILE(), int line = __builtin_LINE());

}  // namespace bren::bundle
