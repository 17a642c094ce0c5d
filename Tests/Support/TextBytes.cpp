/*
 * Converts UTF-8 test literals into TCVN3 or GBK bytes. A loss is reported with ADD_FAILURE, which
 * does not stop the test, so the caller goes on with whatever was converted.
 */
#include "TextBytes.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "Tcvn3.h"

namespace tq
{
std::string Tcvn3(const std::string& utf8)
{
    std::string out;
    size_t badAt = 0;
    if (!tcvn3::FromUtf8(utf8, out, badAt))
        ADD_FAILURE() << "no TCVN3 for the character at byte " << badAt << " of \"" << utf8 << "\"";
    return out;
}

std::string Gbk(const std::string& utf8)
{
    // Each conversion runs twice, first for the size, then into the buffer: u8"名称" is 6 bytes, 2
    // wide characters, 4 GBK bytes. Broken UTF-8 gives size 0, which the check below tells from an
    // empty text.
    int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring text(wide, L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), &text[0], wide);
    BOOL lost = FALSE;
    int size = WideCharToMultiByte(936, 0, text.data(), wide, nullptr, 0, nullptr, &lost);
    std::string out(size, '\0');
    WideCharToMultiByte(936, 0, text.data(), wide, &out[0], size, nullptr, &lost);
    if (lost || (wide == 0 && !utf8.empty()))
        ADD_FAILURE() << "no GBK for \"" << utf8 << "\"";
    return out;
}
}
