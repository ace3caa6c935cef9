/*
 * Releases one file system record; a null pointer is ignored.
 */
#include <cstdlib>

#include "core/fs.h"

void BRENFSInfoFree(FS_INFO *pFSInfo) { std::free(pFSInfo); }
