#pragma once

#include "EngineApi.h"

// Keeping one folder's files in step with another's (not recursive). Both folder texts are
// prefixes that end with a separator.
ENGINE_API void g_DeleteFiles(const char* folderA, const char* folderB);
ENGINE_API void g_UpdateFiles(const char* folderA, const char* folderB);
