// Shared pieces of the boot-partition update: places of the boot files and
// the shell runner of its file commands.
#pragma once

#include <string>

namespace updater::boot {

// Old boot images, on the target volume, until the upgrade has succeeded or
// been rolled back.
inline constexpr const char kBackupFolder[] = "brenb@ckup";
// The boot partition's rebuilt checksum list.
inline constexpr const char kListTmp[] = "/tmp/checksum.bren.tmp";

// szName on the mounted boot partition.
std::string MountPath(const char *szName);
// The backup folder of the target volume, or szName inside it.
std::string BackupPath(const char *szName = nullptr);
// lstat: a dangling symlink exists too.
bool Exists(const char *szPath);

// Runs the command line through /bin/sh: -1 when the shell did not start,
// else its exit status (128 + the signal when it was killed).
int Shell(const char *szCommand);

}  // namespace updater::boot
