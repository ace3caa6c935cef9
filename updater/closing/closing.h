// The steps that close a full upgrade.
#pragma once

#include <cstddef>

int PatchFileList(const char *szDir, char (*rgszName)[256], size_t cbTable, int *pCount);
int MigrationBackup(const char *szPatchDir);
void FirmwareDownload(const char *szPatchDir);
void SasToolCopy(const char *szPatchDir, const char *szTargetVolume);
void DatabaseDumpScriptRun();
void RestartReasonReset();
int RootFsFlush();
