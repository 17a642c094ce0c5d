#pragma once

#include "EngineApi.h"

// The engine's settings are environment variables of the process; each is read once, on first use,
// and kept for the life of the process (the render diagnostics switch once in each source file that
// reports).
//   TQ_CLIENT_DIAG    "1" turns on the rate-limited render diagnostics log
//   TQ_RENDER_PROBE   "1", with the diagnostics on, paints a probe square on every presented frame
//   TQ_GDI_PRESENT    "0" presents through DirectDraw only; unset or anything else presents with GDI
//   TQ_QR_SPRITE_KEY  the key of the QR sprite files, 64 hexadecimal digits; there is no built-in key
//   TQ_PROCESSOR_LEVEL "sse2" or "avx2" holds the pixel routines at that level, whatever the processor
//                     offers (tests run the narrower paths with it); read by ProcessorLevel.cpp
constexpr char kSettingClientDiag[]  = "TQ_CLIENT_DIAG";
constexpr char kSettingRenderProbe[] = "TQ_RENDER_PROBE";
constexpr char kSettingGdiPresent[]  = "TQ_GDI_PRESENT";
constexpr char kSettingQrSpriteKey[] = "TQ_QR_SPRITE_KEY";
constexpr char kSettingProcessorLevel[] = "TQ_PROCESSOR_LEVEL";

// The setting's value into value, a buffer of size bytes: its length, or 0 with value empty when
// the setting is unset or too long for the buffer.
ENGINE_API unsigned long g_ReadEngineSetting(const char* name, char* value, unsigned long size);

// The two presentation switches of the canvas.
ENGINE_API int g_RenderProbeSetting();   // TQ_RENDER_PROBE is exactly "1"
ENGINE_API int g_GdiPresentSetting();    // TQ_GDI_PRESENT is not exactly "0"
