// Small text routines for cutting configuration lines and command output.
// A null destination, or one equal to the text, changes the text in place;
// a destination that starts inside the text is refused.
#pragma once

#include "core/list.h"

int BLIBCStrTok(const char *szText, const char *szSep, SzList **ppList);
char *BLIBCStrSepNonEmpty(char **pszCursor, const char *szSep);
int BLIBCStrSep(const char *szText, const char *szSep, SzList **ppList);
int BLIBCStrSepPair(const char *szText, SzList **ppList);
int BLIBCStrTrimSpace(char *szText, char *szDest);
int BLIBCStrTrim(char *szText, char *szDest, const char *szSet);
char *BLIBCStrCaseLower(char *szText, int reserved, char *szDest, int cbDest);
int BLIBCStrReplace(char *szText, const char *szOld, const char *szNew, char *szDest, int cbSize);
