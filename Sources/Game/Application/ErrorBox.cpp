/*
 * Turns the code and source of a failed start into one message box. Error_Box finds a text for the
 * code, has Error_FormatText fill it in, shows it through the replaceable function pointer and
 * clears the error.
 */
#include "ErrorBox.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ClientDiagnostics.h"
#include "KIniFile.h"
#include "StartupError.h"

const char APP_BOX_CAPTION[] = "Sarnoth";

namespace
{
int ShowBox(const char* pszText, const char* pszCaption, unsigned uStyle)
{
    return MessageBoxA(nullptr, pszText, pszCaption, uStyle);
}

const char kErrorFile[] = "\\UI\\ErrorMsg.ini";
const char kSection[] = "Strings";
const char kFallbackText[] = "Error Unknow (%d - %s)";
const int  kTextSize = 512;
const int  kNoRendererCode = 5;
}

int (*g_pfnAppMessageBox)(const char* pszText, const char* pszCaption, unsigned uStyle) = &ShowBox;

void Error_FormatText(const char* pszText, int nCode, const char* pszSource, char* pszOut, int nSize)
{
    if (!pszOut || nSize <= 0)
        return;
    std::string result;
    bool bCodeDone = false;
    bool bSourceDone = false;
    // The text is filled by hand because it comes from a file, and printf would read missing
    // arguments for a stray specifier. One pass means inserted text is not scanned again. With
    // code 7, "A~%d %d" becomes A, a line break and "7 %d".
    for (const char* p = pszText ? pszText : ""; *p; ++p)
    {
        if (*p == '~')
            result += '\n';
        else if (p[0] == '%' && p[1] == 'd' && !bCodeDone)
        {
            result += std::to_string(nCode);
            bCodeDone = true;
            ++p;
        }
        else if (p[0] == '%' && p[1] == 's' && !bSourceDone)
        {
            result += pszSource ? pszSource : "";
            bSourceDone = true;
            ++p;
        }
        else
            result += *p;
    }
    // nSize is at least 1 here, so the subtraction cannot go below zero; a size of 1 gives an
    // empty string.
    const std::size_t uLength = result.size() < std::size_t(nSize - 1) ? result.size() : std::size_t(nSize - 1);
    std::memcpy(pszOut, result.data(), uLength);
    pszOut[uLength] = 0;
}

void Error_Box()
{
    if (g_nErrorCode == 0)
    {
        g_szErrorSource[0] = 0;
        return;
    }
    if (g_nErrorCode == kNoRendererCode)
    {
        // Without any renderer the program ends silently; the log keeps the reason.
        g_DiagPrint("Error_Box code=%d source=%s: no renderer could be created", g_nErrorCode, g_szErrorSource);
        return;
    }
    KIniFile messages;
    const int bLoaded = messages.Load(kErrorFile);
    char szKey[16];
    std::snprintf(szKey, sizeof szKey, "%d", g_nErrorCode);
    char szText[kTextSize] = {};
    // The code itself is the key, then "Unknown", then the built-in text; each later one is used
    // only while the text is still empty.
    messages.GetString(kSection, szKey, "", szText, sizeof szText);
    if (!szText[0])
        messages.GetString(kSection, "Unknown", "", szText, sizeof szText);
    if (!szText[0])
        std::strcpy(szText, kFallbackText);
    char szShown[kTextSize];
    Error_FormatText(szText, g_nErrorCode, g_szErrorSource, szShown, sizeof szShown);
    g_pfnAppMessageBox(szShown, APP_BOX_CAPTION, MB_OK | MB_ICONERROR);
    g_nErrorCode = 0;
    // A file that failed to load is not written back.
    if (bLoaded)
        messages.Save(kErrorFile);
    g_szErrorSource[0] = 0;
}
