#pragma once

#include "EngineApi.h"

class KFile;

// Writes part1 and then part2 into "<name>.<process id>.tmp" and moves that over the file, so that a
// reader never sees half a file. 1 when the file now holds both parts; 0 otherwise, and then the file
// is as it was and no temporary file is left.
ENGINE_API int g_WriteFileViaTemp(const char* fileName, const void* part1, unsigned long length1,
                                  const void* part2, unsigned long length2);

// Tests make a write fail part-way through this seam; null restores KFile::Write.
typedef unsigned long (*KFileWriteHook)(KFile* file, const void* buffer, unsigned long count);
ENGINE_API KFileWriteHook g_SetWriteFileViaTempHook(KFileWriteHook hook);
