#pragma once

#include "EngineApi.h"

// Fatal reports and the (silent) debug log of the engine.
ENGINE_API void g_AssertFailed(const char* file, int line);
ENGINE_API void g_MessageBox(const char* format, ...);
ENGINE_API void g_DebugLog(const char* format, ...);

ENGINE_API void g_DDError(int code);
ENGINE_API void g_DIError(int code);
ENGINE_API void g_DSError(int code);

// Seams for programs that must never block on a modal box (tests, unattended runs) and for
// reading the debug log, which is dropped unless a sink is set.
typedef void (*KMessageBoxHook)(const char* caption, const char* text, unsigned int style);
typedef void (*KDebugLogSink)(const char* line);
ENGINE_API KMessageBoxHook g_SetMessageBoxHook(KMessageBoxHook hook);
ENGINE_API KDebugLogSink   g_SetDebugLogSink(KDebugLogSink sink);

#define KASSERT(x) ((x) ? (void)0 : g_AssertFailed(__FILE__, __LINE__))
