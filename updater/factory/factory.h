// Factory partition and BIOS.
#pragma once

int FactoryUpgradeNeeded();
int FactoryPartitionUpdate(int *pfSpecial);
int BiosUpdate();
int ProcValueWrite(const char *szPath, const char *szText);
