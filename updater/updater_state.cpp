#include "updater.h"

char g_szTargetVolume[32] = UPDATER_DEFAULT_VOLUME;
char g_szPatchDir[256] = "";
char g_szLang[8] = UPDATER_DEFAULT_LANG;
char g_szProgramPath[1024] = "";
int g_fGroupUpdate = 0;
int g_fNetInstall = 0;
int g_fEmmcBoot = 0;
