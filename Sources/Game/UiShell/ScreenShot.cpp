/*
 * Saves the screen to a time-stamped file and reports the outcome as a system message. The folder
 * is shared state: it is set by g_SetScreenShotDir, or chosen on the desktop by the first save
 * that finds it empty. A save then builds a free file name, asks the renderer to write it and
 * checks that the file exists. An empty returned path means that no shot was confirmed.
 */
#include "ScreenShot.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include <windows.h>
#include <shlobj.h>

#include "AppShells.h"
#include "FilePath.h"
#include "KUiSystemMessage.h"
#include "NetHooks.h"
#include "Tcvn3Text.h"
#include "iRepresentShell.h"

namespace
{
const int kFolderSize = 260;
const int kNameSize = 256;
const int kLeastNameRoom = 128;
// The desktop's screenshot folder; its last two characters are GBK bytes.
const char kDesktopFolder[] = "\\Halvek\xBD\xD8\xCD\xBC\\";
constexpr KTcvn3Text kSaved(u8"File lưu tại %s");
constexpr KTcvn3Text kNotSaved(u8"Không lưu được file %s");

char s_szFolder[kFolderSize] = "";

// When the conversion fails, the caller's structure stays untouched; g_SaveScreenShot passes a
// zeroed one.
void LocalTime(struct tm* pTime)
{
    const std::time_t now = std::time(nullptr);
    const struct tm* pLocal = std::localtime(&now);
    if (pLocal)
        *pTime = *pLocal;
}

bool SelectDesktopFolder()
{
    char szDesktop[MAX_PATH] = "";
    if (!SHGetSpecialFolderPathA(nullptr, szDesktop, CSIDL_DESKTOPDIRECTORY, FALSE))
        return false;
    const int nWritten = std::snprintf(s_szFolder, sizeof s_szFolder, "%s%s", szDesktop, kDesktopFolder);
    // A path that was cut would name another folder, so it is dropped and the folder counts as
    // unset again.
    if (nWritten <= 0 || nWritten >= kFolderSize)
    {
        s_szFolder[0] = 0;
        return false;
    }
    return true;
}

void Tell(const char* pszFormat, const char* pszPath)
{
    if (!g_NetHooks.pfnAddSystemMessage)
        return;
    KUiSystemMessage message = {};
    std::snprintf(message.szText, sizeof message.szText, pszFormat, pszPath);
    g_NetHooks.pfnAddSystemMessage(&message, nullptr);
}

bool Exists(const char* pszPath)
{
    return GetFileAttributesA(pszPath) != INVALID_FILE_ATTRIBUTES;
}
}

void (*g_pfnScreenShotTime)(struct tm* pTime) = &LocalTime;

bool g_SetScreenShotDir(const char* pszFolder)
{
    const size_t nLength = pszFolder ? std::strlen(pszFolder) : 0;
    if (nLength == 0 || nLength >= static_cast<size_t>(kFolderSize))
        return SelectDesktopFolder();
    std::snprintf(s_szFolder, sizeof s_szFolder, "%s", pszFolder);
    // The backslash and the new terminator need two places, so 258 characters is the longest
    // folder that gets one added.
    if (s_szFolder[nLength - 1] != '\\' && nLength + 1 < static_cast<size_t>(kFolderSize))
    {
        s_szFolder[nLength] = '\\';
        s_szFolder[nLength + 1] = 0;
    }
    return true;
}

const char* g_GetScreenShotDir()
{
    return s_szFolder;
}

const char* g_SaveScreenShot(bool bJpeg, int nQuality)
{
    // The buffer is shared by successive calls, so a returned path holds until the next one. It is
    // emptied first so that the early returns below give an empty path.
    static char s_szPath[kNameSize + 16];
    s_szPath[0] = 0;
    if (!s_szFolder[0] && !SelectDesktopFolder())
        return s_szPath;
    const size_t nFolder = std::strlen(s_szFolder);
    // The name must have 128 of the 256 characters, so a folder longer than 128 gives no shot and
    // no message.
    if (nFolder + kLeastNameRoom > static_cast<size_t>(kNameSize) || !g_pRepresentShell)
        return s_szPath;
    struct tm now = {};
    g_pfnScreenShotTime(&now);
    char szStamp[64];
    if (!std::strftime(szStamp, sizeof szStamp, "%Y-%m-%d_%H-%M-%S", &now))
        return s_szPath;
    g_CreatePath(s_szFolder);
    // A second shot within the same second gets a number of its own instead of replacing the first.
    const char* pszExtension = bJpeg ? ".jpg" : ".bmp";
    char szPath[sizeof s_szPath];
    std::snprintf(szPath, sizeof szPath, "%s%s%s", s_szFolder, szStamp, pszExtension);
    // Tries _2 up to _999. If the last name is taken too, the check after the loop gives up rather
    // than overwrite a file.
    for (int n = 2; Exists(szPath) && n < 1000; ++n)
        std::snprintf(szPath, sizeof szPath, "%s%s_%d%s", s_szFolder, szStamp, n, pszExtension);
    if (Exists(szPath))
        return s_szPath;
    // The renderer's success alone is not enough; the file must also be found on disk.
    if (!g_pRepresentShell->SaveScreenshot(szPath, bJpeg ? 1 : 0, nQuality) || !Exists(szPath))
    {
        Tell(kNotSaved.c_str(), szPath);
        return s_szPath;
    }
    std::memcpy(s_szPath, szPath, sizeof szPath);
    Tell(kSaved.c_str(), s_szPath);
    return s_szPath;
}
