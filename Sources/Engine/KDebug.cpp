/*
 * Formats error messages and log lines and hands them to receivers that can be replaced at run
 * time. The hook and the sink are atomics, so they can be swapped while other threads report.
 */
#include "KDebug.h"

#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace
{
std::atomic<KMessageBoxHook> s_messageBoxHook{nullptr};
std::atomic<KDebugLogSink>   s_debugLogSink{nullptr};

const char kErrorCaption[] = "ERROR";
}

KMessageBoxHook g_SetMessageBoxHook(KMessageBoxHook hook)
{
    // The previous hook is returned so that a caller can put it back; null brings back the system
    // message box.
    return s_messageBoxHook.exchange(hook);
}

KDebugLogSink g_SetDebugLogSink(KDebugLogSink sink)
{
    return s_debugLogSink.exchange(sink);
}

void g_MessageBox(const char* format, ...)
{
    // Longer text is cut to 255 characters and its terminator.
    char text[256] = "";
    if (format)
    {
        va_list args;
        va_start(args, format);
        vsnprintf(text, sizeof(text), format, args);
        va_end(args);
    }
    const unsigned int style = MB_OK;
    if (KMessageBoxHook hook = s_messageBoxHook.load())
        hook(kErrorCaption, text, style);
    else
        MessageBoxA(nullptr, text, kErrorCaption, style);
}

void g_AssertFailed(const char* file, int line)
{
    g_MessageBox("Assert failed in %s, line = %i", file ? file : "", line);
    exit(1);
}

void g_DebugLog(const char* format, ...)
{
    // One load serves both the test and the call, so a swap in between cannot leave a null sink to
    // call.
    KDebugLogSink sink = s_debugLogSink.load();
    if (!sink || !format)
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    sink(text);
}
