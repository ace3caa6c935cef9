// The steps that close a full upgrade.
#pragma once

#include <cstddef>

// Where the patch is kept on the installed system for a later system
// migration (under the mounted root); `updater -a` verifies it.
#define MIGRATION_PATCH_DIR "/.bren/patch"
// The checksum lines of the copied files, gathered before they are copied
// into the migration copy.
#define MIGRATION_RECOVER_LIST "/tmp/checksum.bren.recover"
// Name left by older releases of the database dump script.
#define DB_DUMP_SCRIPT_LEGACY "/tmp/.@DDPGDUMP.sh"
// The mark that services carry in their "custom" list during an upgrade.
#define RESTART_REASON_MARK "vks-upgrade"

// The names of the patch files kept for a system migration, in rows of 256
// bytes.  0; -1 missing argument; -5 directory cannot be opened; -7 table
// full.
int PatchFileList(const char *szDir, char (*rgszName)[256], size_t cbTable, int *pCount);
// Copies the patch (the working directory) with its checksum lines to the
// installed system.  0 backed up, non-zero failed.
int MigrationBackup(const char *szPatchDir);
void FirmwareDownload(const char *szPatchDir);
void SasToolCopy(const char *szPatchDir, const char *szTargetVolume);
// Prepares a database dump for installed builds up to 5873.
void DatabaseDumpScriptRun();
// A failed upgrade on installed build 7135 takes the upgrade mark off the
// package services.
void RestartReasonReset();
int RootFsFlush();
