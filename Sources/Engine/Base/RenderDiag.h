#pragma once

#include <windows.h>

#include "EngineApi.h"

// Render diagnostics: with TQ_CLIENT_DIAG set to "1", lines "[TQ-RENDER tick] text" go to standard
// output and to "TQ-render-<pid>.log" in the temporary folder.

// 1 when the value of TQ_CLIENT_DIAG (null when unset) turns the render log on.
ENGINE_API int  g_RenderDiagSwitchValue(const char* value);
// Reads TQ_CLIENT_DIAG now (at most 8 bytes) and applies g_RenderDiagSwitchValue.
ENGINE_API int  g_RenderDiagReadSwitch();
// Writes one line unconditionally; keeps the caller's last-error value.
ENGINE_API void g_RenderDiagWrite(const char* format, ...);

namespace
{
// Each source file reads the switch once, on first use, and keeps it for the life of the process.
inline bool RenderDiagOn()
{
    static const bool s_bOn = g_RenderDiagReadSwitch() != 0;
    return s_bOn;
}
}

// A message site: at most one line every 5000 ms from the place it is written.
#define TQ_RENDER_DIAG(...)                                                   \
    do                                                                        \
    {                                                                         \
        static bool          s_bDiagFirst = true;                             \
        static unsigned long s_uDiagLast  = 0;                                \
        if (RenderDiagOn())                                                   \
        {                                                                     \
            unsigned long uDiagNow = GetTickCount();                          \
            if (s_bDiagFirst || uDiagNow - s_uDiagLast > 4999)                \
            {                                                                 \
                s_bDiagFirst = false;                                         \
                s_uDiagLast  = uDiagNow;                                      \
                g_RenderDiagWrite(__VA_ARGS__);                               \
            }                                                                 \
        }                                                                     \
    } while (0)
