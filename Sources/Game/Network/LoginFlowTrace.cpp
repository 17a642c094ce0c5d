/*
 * Appends one formatted, time-stamped line per call to a log file of this process and day, if the
 * trace is switched on. The switch and the folder are worked out afresh on each call and the file
 * is opened, flushed and closed again, so no state is kept between calls. When the folder or the
 * file cannot be had, the call writes nothing to the log and reports no error to its caller.
 */
#include "LoginFlowTrace.h"

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
// The folder beside the program, while its path leaves room for the file name.
const size_t kLongestFolderPath = 187;
const int kLongestMessage = 1400;

bool TraceWanted()
{
    // An unset variable gives length 0 and a text too long for the buffer gives the size it would
    // need, so only the single character "1" passes the test.
    char value[8] = {};
    const DWORD length = GetEnvironmentVariableA("TQ_LOGIN_TRACE", value, sizeof value);
    return length == 1 && value[0] == '1';
}

bool TraceFolder(char* pszFolder, size_t uSize)
{
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return false;
    char* slash = std::strrchr(path, '\\');
    if (!slash)
        return false;
    *slash = 0;
    // At the limit, 187 characters, 5 for "\logs" and at most 36 for the file name make 228, which
    // fits MAX_PATH.
    if (std::strlen(path) > kLongestFolderPath)
        return false;
    std::snprintf(pszFolder, uSize, "%s\\logs", path);
    return true;
}
}

void LoginFlowTrace(const char* pszFormat, ...)
{
    const DWORD lastError = GetLastError();
    char folder[MAX_PATH];
    if (pszFormat && TraceWanted() && TraceFolder(folder, sizeof folder))
    {
        char message[kLongestMessage + 1];
        va_list args;
        va_start(args, pszFormat);
        std::vsnprintf(message, sizeof message, pszFormat, args);
        va_end(args);
        // Line breaks inside the message become spaces, so that one call stays one line of the
        // log.
        for (char* c = message; *c; ++c)
            if (*c == '\r' || *c == '\n')
                *c = ' ';

        SYSTEMTIME now;
        GetLocalTime(&now);
        CreateDirectoryA(folder, nullptr);
        char file[MAX_PATH];
        std::snprintf(file, sizeof file, "%s\\ClientLogin_%04u%02u%02u_%lu.log", folder, now.wYear, now.wMonth,
                      now.wDay, GetCurrentProcessId());
        HANDLE handle = CreateFileA(file, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            OutputDebugStringA("LoginFlowTrace: cannot open log next to executable.\n");
        else
        {
            char line[kLongestMessage + 128];
            const int length = std::snprintf(line, sizeof line,
                                             "%04u-%02u-%02u %02u:%02u:%02u.%03u pid=%lu tid=%lu %s\r\n", now.wYear,
                                             now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
                                             now.wMilliseconds, GetCurrentProcessId(), GetCurrentThreadId(), message);
            DWORD written = 0;
            // snprintf returns the length the uncut text would have, so it is capped at what the
            // buffer holds.
            if (length > 0)
                WriteFile(handle, line, static_cast<DWORD>(std::min<size_t>(length, sizeof line - 1)), &written, nullptr);
            FlushFileBuffers(handle);
            CloseHandle(handle);
        }
    }
    SetLastError(lastError);
}
