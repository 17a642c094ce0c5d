#pragma once

#include "EngineApi.h"

// The game folder (root path) and the current file path, and the names formed from them.
// Output buffers are the caller's and hold 260 characters; a formed text longer than 259
// characters is refused (an empty output, or an unchanged setting).
ENGINE_API void g_SetRootPath(const char* path);
ENGINE_API void g_GetRootPath(char* out);
ENGINE_API void g_SetFilePath(const char* path);
ENGINE_API void g_GetFilePath(char* out);
ENGINE_API void g_GetFullPath(char* out, const char* name);
ENGINE_API void g_GetHalfPath(char* out, const char* name);
ENGINE_API void g_GetPackPath(char* out, const char* name);
ENGINE_API void g_GetDiskPath(char* out, const char* name);
ENGINE_API void g_UnitePathAndName(const char* folder, const char* name, char* out);
ENGINE_API void g_CreatePath(const char* path);
ENGINE_API void g_ExtractFileName(char* out, const char* path);
ENGINE_API void g_ExtractFilePath(char* out, const char* path);
ENGINE_API void g_ChangeFileExt(char* path, const char* ext);
// 1 for an element of an open package or an existing disk file (not a folder).
ENGINE_API int  g_FileExists(const char* name);
