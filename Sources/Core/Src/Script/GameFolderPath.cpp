/*
 * Judges a path purely as text, without touching the disk. g_IsGameFolderPath turns away the forms
 * that are wrong as a whole first, then gathers characters into a part and tests that part at each
 * separator and once more at the terminating zero.
 */
#include "GameFolderPath.h"

#include <cstring>
#include <string>

namespace
{
bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
    return text;
}

// "CON", "nul.mp3", "COM1 .wav": Windows opens the device whatever the folder or ending.
bool IsDeviceName(const std::string& part)
{
    // Without a dot, find gives npos and substr keeps the whole part.
    std::string base = Upper(part.substr(0, part.find('.')));
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
    for (const char* device : kDevices)
        if (base == device)
            return true;
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
           base[3] >= '0' && base[3] <= '9';
}

// Windows drops trailing dots and spaces of a part, so ". ." and "..." climb like "..".
bool ClimbsOut(const std::string& part)
{
    size_t dots = 0;
    for (char c : part)
    {
        if (c == '.')
            ++dots;
        else if (c != ' ')
            return false;
    }
    return dots >= 2;
}
}

bool g_IsGameFolderPath(const char* pszPath)
{
    if (!pszPath || !pszPath[0] || strchr(pszPath, ':'))
        return false;
    // Index 1 exists, at worst as the terminating zero, because the first character was tested
    // above.
    if (IsSeparator(pszPath[0]) && IsSeparator(pszPath[1]))
        return false;
    std::string part;
    for (const char* p = pszPath;; ++p)
    {
        if (*p && !IsSeparator(*p))
        {
            // Where char is signed, bytes from 128 up would be negative and count as control
            // characters without the cast.
            if (static_cast<unsigned char>(*p) < 32)
                return false;
            part += *p;
            continue;
        }
        // A leading, doubled or trailing separator leaves an empty part, which passes.
        if (ClimbsOut(part) || (!part.empty() && IsDeviceName(part)))
            return false;
        part.clear();
        if (!*p)
            return true;
    }
}
