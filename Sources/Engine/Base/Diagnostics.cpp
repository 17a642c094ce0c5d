/*
 * Formats engine reports and passes them to a message box or a log sink. g_AssertFailed goes
 * through g_MessageBox, which prefers an installed hook to ShowMessage; g_DebugLog writes only to
 * its sink. Both callbacks sit in atomics, so they can be swapped while other threads report.
 */
#include "Diagnostics.h"

#if defined(_WIN32)
#include <windows.h>
#endif

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace
{
std::atomic<KMessageBoxHook> s_messageBoxHook{nullptr};
std::atomic<KDebugLogSink>   s_debugLogSink{nullptr};

const char kErrorCaption[] = "ERROR";

// The build machine's tools, which compile this file too, have no message box: the text goes to
// standard error there.
void ShowMessage(const char* text)
{
#if defined(_WIN32)
    MessageBoxA(nullptr, text, kErrorCaption, MB_OK);
#else
    fprintf(stderr, "%s: %s\n", kErrorCaption, text);
#endif
}
}

KMessageBoxHook g_SetMessageBoxHook(KMessageBoxHook hook)
{
    // The previous hook is returned so that a caller can put it back.
    return s_messageBoxHook.exchange(hook);
}

KDebugLogSink g_SetDebugLogSink(KDebugLogSink sink)
{
    return s_debugLogSink.exchange(sink);
}

void g_MessageBox(const char* format, ...)
{
    // Longer texts are cut to 255 characters plus the terminator.
    char text[256] = "";
    if (format)
    {
        va_list args;
        va_start(args, format);
        vsnprintf(text, sizeof(text), format, args);
        va_end(args);
    }
    const unsigned int style = 0;   // MB_OK
    if (KMessageBoxHook hook = s_messageBoxHook.load())
        hook(kErrorCaption, text, style);
    else
        ShowMessage(text);
}

void g_AssertFailed(const char* file, int line)
{
    g_MessageBox("Assert failed in %s, line = %i", file ? file : "", line);
    // Reached once the box is closed or the hook returns.
    exit(1);
}

void g_DebugLog(const char* format, ...)
{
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
