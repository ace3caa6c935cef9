#pragma once

#include <cstddef>

#include "core/volume.h"

inline constexpr const char kVolumeTable[] = "/run/brenstorage/volumetab";

// Reads the table file szPath into rows as BRENVolumeTableEnum does, whose
// checked arguments and existing file it takes.
int VolumeTableRead(const char *szPath, VOLTAB_ROW **ppList, const VOLTAB_FILTER *pFilter);

// Word codes of the table's columns.  VolumeLocationCode gives -1 for a word
// outside the four locations.
int VolumeStatusCode(const char *szWord);
int VolumeTaskCode(const char *szWord);
int VolumeLocationCode(const char *szWord);
int VolumeContainerCode(const char *szWord);

// Copies szSrc into szDst of cbDst bytes, cut to cbDst - 1 characters.
void VolumeCopyCut(char *szDst, size_t cbDst, const char *szSrc);
