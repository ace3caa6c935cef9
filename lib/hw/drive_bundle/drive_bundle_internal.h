// Shared steps of the drive bundle functions.
#pragma once

struct json_object;

#include "hw/drive_bundle.h"

namespace bren::bundle {

// The drop test of one bundle kind (after the base classification).
int KindDrop(BRENDiskInfoList *pNode, int kind);

// A model's entry in the database held in the file szCopy, or, when that is
// not a regular file, in szDb, which is then copied to szCopy (never through
// a link).  Null when the model is absent or a file cannot be read.
json_object *DbEntryLoad(const char *szModel, const char *szCopy, const char *szDb);

// The record built from one model's entry; null on any failure.
BRENDriveAttribute *AttributeBuild(json_object *pEntry, const char *szDevice);

}  // namespace bren::bundle
