/*
 * Turns an error code into an exception whose message is the system's text, or a numbered line
 * when there is none.
 */
#include "CWin32Exception.h"

#include <winsock2.h>
#include <windows.h>

#include <cstdio>

namespace Tessnet::Win32
{
CWin32Exception::CWin32Exception(const char* location, unsigned long error)
    : CException(location, ErrorText(error).c_str()), m_error(error)
{
}

std::string CWin32Exception::ErrorText(unsigned long error)
{
    char text[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                  0, text, sizeof(text), nullptr);
    // System texts end in a line break; trimming may leave length 0, which then falls through to
    // the numbered text.
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' '))
        --length;
    if (length > 0)
        return std::string(text, length);
    // Some systems have no texts for the WinSock codes; the number still tells a maintainer enough.
    std::snprintf(text, sizeof(text), error >= WSABASEERR ? "Windows Sockets error %lu" : "System error %lu", error);
    return text;
}
}
