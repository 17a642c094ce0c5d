/*
 * Formats a diagnostic line and sends it to standard output and to a log file named after the
 * process. The switch functions only report whether logging is wanted; g_RenderDiagWrite does not
 * check them. The file is opened and closed for each line, and a failure there drops only the file
 * copy.
 */
#include "RenderDiag.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "EngineSettings.h"

int g_RenderDiagSwitchValue(const char* value)
{
    // Only the exact text "1" counts; "01" and "1 " do not.
    return value && strcmp(value, "1") == 0;
}

int g_RenderDiagReadSwitch()
{
    // At most 8 bytes: a value that does not fit is longer than "1" and so cannot switch the log on.
    char value[8];
    if (!g_ReadEngineSetting(kSettingClientDiag, value, sizeof(value)))
        return 0;
    return g_RenderDiagSwitchValue(value);
}

namespace
{
void AppendToLogFile(const char* line)
{
    wchar_t folder[MAX_PATH];
    DWORD length = GetTempPathW(MAX_PATH, folder);
    // Zero means failure, and a length beyond 259 means the folder did not fit the buffer.
    if (length < 1 || length > 259)
        return;
    wchar_t path[MAX_PATH + 32];
    swprintf(path, sizeof(path) / sizeof(path[0]), L"%lsTQ-render-%lu.log", folder,
             static_cast<unsigned long>(GetCurrentProcessId()));
    if (FILE* file = _wfopen(path, L"ab"))
    {
        fputs(line, file);
        fclose(file);
    }
}
}

void g_RenderDiagWrite(const char* format, ...)
{
    // Taken first, since the output calls below may change the last error.
    DWORD lastError = GetLastError();
    char text[1024] = "";
    if (format)
    {
        va_list args;
        va_start(args, format);
        vsnprintf(text, sizeof(text), format, args);
        va_end(args);
    }
    char line[1100];
    // Text is cut at 1023 characters, so the prefix and newline still fit in 1100 bytes.
    snprintf(line, sizeof(line), "[TQ-RENDER %lu] %s\n", static_cast<unsigned long>(GetTickCount()), text);
    fputs(line, stdout);
    fflush(stdout);
    AppendToLogFile(line);
    SetLastError(lastError);
}
