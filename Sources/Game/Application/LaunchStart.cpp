/*
 * Turns the launcher's command line into the launch globals, blots the password out of the texts
 * that carried it, and reads the version line beside the program. The reading has to come before
 * the wiping, since a starred word would be hashed as if it were the password. Both count words by
 * the same blanks, so the word starred is the word that was read.
 */
#include "LaunchStart.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "ErrorBox.h"
#include "LaunchGlobals.h"
#include "Md5.h"

namespace
{
const int kWordSize = 256;
const int kDefaultWidth = 1024;
const int kDefaultHeight = 768;
const std::size_t kMaxNameLength = 31;
const std::size_t kMaxPasswordLength = 15;
const char kAutoLoginRefused[] =
    "Tai khoan game co chua [Ky Tu Dac Biet hoac Viet Hoa]\nkhong the su dung auto login!";

void CopyName(char* pszTarget, const char* pszName)
{
    // strncpy writes no terminator when the name fills the whole count, so the next line sets it.
    std::strncpy(pszTarget, pszName, kMaxNameLength);
    pszTarget[kMaxNameLength] = 0;
}

template <typename C>
bool IsBlank(C c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The word of the given index (0 the first) becomes stars of the same length, so that the words
// keep their places and a second wipe of the same text changes nothing more.
template <typename C>
void StarWord(C* p, int nIndex)
{
    // With index 1, "acc pw role" becomes "acc ** role": word 0 is passed over, word 1 is starred
    // and the loop ends there.
    for (int nWord = 0; *p; ++nWord)
    {
        for (; *p && IsBlank(*p); ++p)
        {
        }
        for (; *p && !IsBlank(*p); ++p)
            if (nWord == nIndex)
                *p = C('*');
        if (nWord == nIndex)
            return;
    }
}

// A full command line begins with the program's name, quoted or not.
template <typename C>
void StarPasswordAfterProgram(C* p)
{
    if (!p)
        return;
    // A quoted program path may contain blanks, so it ends at the closing quote and not at the
    // first blank.
    if (*p == C('"'))
    {
        for (++p; *p && *p != C('"'); ++p)
        {
        }
        if (*p)
            ++p;
    }
    else
        for (; *p && !IsBlank(*p); ++p)
        {
        }
    StarWord(p, 1);
}
}

int g_ReadLaunchCommandLine(const char* pszCommandLine)
{
    char szAccount[kWordSize] = {};
    char szPassword[kWordSize] = {};
    char szRole[kWordSize] = {};
    int nStartDelay = 0;
    // The width 255 leaves room for the terminator in each 256-byte word. Words or numbers missing
    // at the end keep the values they had before the call.
    std::sscanf(pszCommandLine ? pszCommandLine : "", "%255s %255s %255s %d %d %d %d", szAccount, szPassword,
                szRole, &g_b3DMode, &g_nScreenWidth, &g_nScreenHeight, &nStartDelay);

    char szKeptPassword[kMaxPasswordLength + 1] = {};
    // One overlong word drops all three, so a shortened name is never paired with the password.
    if (std::strlen(szAccount) <= kMaxNameLength && std::strlen(szPassword) <= kMaxPasswordLength &&
        std::strlen(szRole) <= kMaxNameLength)
    {
        CopyName(g_AccountName, szAccount);
        CopyName(g_RoleName, szRole);
        std::memcpy(szKeptPassword, szPassword, sizeof szKeptPassword - 1);
    }
    SecureZeroMemory(szPassword, sizeof szPassword);

    // One bad side replaces both: 1280 x 0 becomes 1024 x 768.
    if (g_nScreenWidth <= 0 || g_nScreenHeight <= 0)
    {
        g_nScreenWidth = kDefaultWidth;
        g_nScreenHeight = kDefaultHeight;
    }

    // The launcher's placeholder words for "no account".
    if (g_AccountName[0] == '1' && szKeptPassword[0] == '2' && g_RoleName[0] == '3')
    {
        g_AccountName[0] = 0;
        g_RoleName[0] = 0;
    }
    else
    {
        if (szKeptPassword[0])
            ZNT_StringToMD5String(g_PasswordMD5, szKeptPassword);
        if (g_AccountName[0] && g_PasswordMD5[0])
        {
            g_bAutoLogin = 1;
            // A refused name only takes the flag back; the account and the hash stay filled in.
            if (!g_IsAccountNameText(g_AccountName))
            {
                g_bAutoLogin = 0;
                g_pfnAppMessageBox(kAutoLoginRefused, APP_BOX_CAPTION, MB_OK | MB_ICONQUESTION);
            }
        }
    }
    SecureZeroMemory(szKeptPassword, sizeof szKeptPassword);
    return nStartDelay;
}

void g_StarLaunchPassword(char* pszCommandLine)
{
    StarPasswordAfterProgram(pszCommandLine);
}

void g_StarLaunchPassword(wchar_t* pszCommandLine)
{
    StarPasswordAfterProgram(pszCommandLine);
}

void g_WipeLaunchPassword(char* pszArguments)
{
    if (pszArguments)
        StarWord(pszArguments, 1);
    g_StarLaunchPassword(GetCommandLineA());
    g_StarLaunchPassword(GetCommandLineW());
}

void g_LoadClientVersion(const char* pszProgramPath)
{
    const std::size_t uLength = pszProgramPath ? std::strlen(pszProgramPath) : 0;
    // At most 259 characters pass; even with the 13 of the file name and the terminator that makes
    // 273, within the 276 of the buffer.
    if (uLength < 1 || uLength > MAX_PATH - 1)
        return;
    char szFile[MAX_PATH + 16];
    std::strcpy(szFile, pszProgramPath);
    char* pSlash = std::strrchr(szFile, '\\');
    // Either kind of slash may separate the folders, and the later one marks where the program's
    // name starts.
    if (char* pOther = std::strrchr(szFile, '/'); pOther && (!pSlash || pOther > pSlash))
        pSlash = pOther;
    char* pName = pSlash ? pSlash + 1 : szFile;
    std::strcpy(pName, "_version.json");
    FILE* pFile = std::fopen(szFile, "rb");
    if (!pFile)
        return;
    char szLine[sizeof g_ClientVersion] = {};
    // Takes at most 31 characters, so a longer first line is cut.
    if (std::fgets(szLine, sizeof szLine, pFile))
    {
        szLine[std::strcspn(szLine, "\r\n")] = 0;
        std::memcpy(g_ClientVersion, szLine, sizeof g_ClientVersion);
    }
    std::fclose(pFile);
}
