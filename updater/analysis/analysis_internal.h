// Shared internals of the upgrade analysis.
#pragma once

#include <cstdint>

#include "analysis/analysis.h"

namespace updater::analysis {

// Release-description files under a system's root directory.
inline constexpr const char kSysVersionFile[] = "/etc.defaults/VERSION";
inline constexpr const char kSysInfoFile[] = "/etc.defaults/breninfo.conf";
inline constexpr const char kPatchVersionFile[] = "VERSION";

// Room the system partition keeps beyond what the archive needs, in KiB.
inline constexpr uint64_t kSystemPartitionReserveKiB = 10240;

// Shows a refusal to the user as `extramsg` of the message file; the
// file's other keys stay.  A failed write is only logged.
void ExtraMsgSet(const char *szMessage);

// The readers of the two release descriptions, from the files themselves:
// SysVersionRead and PatchVersionRead name the files and hand them here.
// szRoot is only shown in the log line of an implausible version.
int SysVersionFilesRead(const char *szRoot, const char *szInfo, const char *szVersion, SysVersionInfo *pSys,
                        int *pErr);
int PatchVersionFileRead(const char *szPath, PatchVersionInfo *pPatch, int *pErr);

// A patch description that can be read: a non-empty regular file that its
// owner may read.
bool PatchVersionFileUsable(const char *szPath);

// The platform identity, compared without regard to letter case over at
// most 128 characters.
bool SameUnique(const char *szSys, const char *szPatch);

// Room on the internal volumes for the package images (2 x their size):
// 0, or UPDT_ERR_NO_SPACE with the message for the user when no internal
// volume has it.
int CheckPackageSize(uint64_t cbPackageKiB);

}  // namespace updater::analysis
