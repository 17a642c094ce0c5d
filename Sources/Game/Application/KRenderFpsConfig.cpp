/*
 * Holds the three paint limits in a record backed by an ini file and checks each against the table
 * kFpsKeys. The first g_GetRenderFpsConfig call finds the file and loads the process's record,
 * while SetPath points a record at another file. Both end in Reload, which leaves only values in
 * range; Save writes nFps as it stands.
 */
#include "KRenderFpsConfig.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace
{
// Both bounds are inclusive, and nDefault must lie between them because Reload falls back to it
// unchecked.
struct KFpsKey
{
    const char* pszKey;
    int         nDefault;
    int         nLow;
    int         nHigh;
};
// In the order of RENDER_FPS_KIND.
const KFpsKey kFpsKeys[RFK_COUNT] = {
    {"MinimizedFPS", 0, 0, 30},
    {"BackgroundFPS", 9, 1, 144},
    {"TargetFPS", 60, 9, 144},
};
const char kRenderSection[] = "Render";
const char kConfigName[] = "config.ini";

bool IsKind(int nKind)
{
    return nKind >= 0 && nKind < RFK_COUNT;
}

void ProgramConfigPath(char* pszPath)
{
    pszPath[0] = 0;
    char szModule[RENDER_FPS_PATH_SIZE];
    // A path that does not fit is cut and reported with the full buffer size, so that length
    // counts as failure.
    const DWORD uLength = GetModuleFileNameA(nullptr, szModule, sizeof szModule);
    if (uLength == 0 || uLength >= sizeof szModule)
        return;
    char* pSlash = std::strrchr(szModule, '\\');
    // The name takes 11 bytes with its terminator, so a folder of up to 249 characters, backslash
    // included, fits in 260.
    if (!pSlash || std::size_t(pSlash + 1 - szModule) + sizeof kConfigName > sizeof szModule)
        return;
    std::strcpy(pSlash + 1, kConfigName);
    std::strcpy(pszPath, szModule);
}
}

const char* g_RenderFpsKey(int nKind)
{
    return IsKind(nKind) ? kFpsKeys[nKind].pszKey : "";
}

bool g_IsRenderFpsInRange(int nKind, int nValue)
{
    return IsKind(nKind) && nValue >= kFpsKeys[nKind].nLow && nValue <= kFpsKeys[nKind].nHigh;
}

int g_RenderFpsDefault(int nKind)
{
    return IsKind(nKind) ? kFpsKeys[nKind].nDefault : 0;
}

void KRenderFpsConfig::Reload()
{
    for (int i = 0; i < RFK_COUNT; ++i)
    {
        int nValue = kFpsKeys[i].nDefault;
        if (szPath[0])
            nValue = int(GetPrivateProfileIntA(kRenderSection, kFpsKeys[i].pszKey, kFpsKeys[i].nDefault, szPath));
        // Text that is no number reads as 0, so "abc" for BackgroundFPS falls below 1 and becomes
        // 9.
        nFps[i] = g_IsRenderFpsInRange(i, nValue) ? nValue : kFpsKeys[i].nDefault;
    }
}

bool KRenderFpsConfig::Save() const
{
    if (!szPath[0])
        return false;
    bool bWritten = true;
    for (int i = 0; i < RFK_COUNT; ++i)
    {
        char szValue[16];
        std::snprintf(szValue, sizeof szValue, "%d", nFps[i]);
        // One failed key does not stop the others from being written.
        if (!WritePrivateProfileStringA(kRenderSection, kFpsKeys[i].pszKey, szValue, szPath))
            bWritten = false;
    }
    return bWritten;
}

void KRenderFpsConfig::SetPath(const char* pszPath)
{
    szPath[0] = 0;
    if (pszPath && std::strlen(pszPath) < sizeof szPath)
        std::strcpy(szPath, pszPath);
    Reload();
}

KRenderFpsConfig* g_GetRenderFpsConfig()
{
    // The initialiser runs once, at the first call; the record is static, so the pointer stays
    // valid for the process's life.
    static KRenderFpsConfig* s_pConfig = [] {
        static KRenderFpsConfig config = {};
        ProgramConfigPath(config.szPath);
        config.Reload();
        return &config;
    }();
    return s_pConfig;
}
