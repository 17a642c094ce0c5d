/*
 * Turns colour texts from layout files into packed numbers, recognises the two supported display
 * sizes and places pop-ups. The colour readers all end in g_ParseColorString, whose top byte is
 * opaque alpha; the levelled variants replace that byte with a transparency level, where a higher
 * number means more transparent, so the two kinds of value must not be mixed.
 */
#include "UiLayout.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "KIniFile.h"
#include "LaunchGlobals.h"
#include "WndManager.h"

namespace
{
const int kColorPartMax = 15;
const int kCursorGap = 32;   // what a pop-up below the cursor keeps clear of

// The part of at most 15 characters that starts at psz, cut at the next comma; its length, or -1
// when no comma comes within the part.
int PartBeforeComma(const char* psz)
{
    // The bound is inclusive, so a comma at index 15, after a full part of 15 characters, is still
    // found.
    for (int n = 0; n <= kColorPartMax && psz[n]; ++n)
        if (psz[n] == ',')
            return n;
    return -1;
}

unsigned int Byte(const char* psz)
{
    // atoi skips leading blanks, so "0, 0, 0" reads like "0,0,0". The mask wraps larger values:
    // 300 becomes 44.
    return static_cast<unsigned int>(std::atoi(psz)) & 0xFF;
}

bool ScreenIs(int w, int h)
{
    return (g_nScreenWidth == w && g_nScreenHeight == h) || (g_nScreenWidth == w - 10 && g_nScreenHeight == h - 10);
}
}

unsigned int g_ParseColorString(const char* psz)
{
    if (!psz)
        return 0;
    const int nRed = PartBeforeComma(psz);
    if (nRed < 0)
        return static_cast<unsigned int>(std::atoi(psz));
    unsigned int uColor = 0xFF000000 | Byte(psz) << 16;
    const char* pszGreen = psz + nRed + 1;
    const int nGreen = PartBeforeComma(pszGreen);
    // Green counts only when a second comma follows, so "10,20" gives 0xFF0A0000.
    if (nGreen < 0)
        return uColor;
    uColor |= Byte(pszGreen) << 8;
    const char* pszBlue = pszGreen + nGreen + 1;
    if (std::strlen(pszBlue) <= static_cast<size_t>(kColorPartMax))
        uColor |= Byte(pszBlue);
    return uColor;
}

unsigned int g_AlphaToLevel(int nAlpha)
{
    // Eight opacity steps share one level: 255 gives 0, 128 gives 15 and 0 gives 31.
    return (nAlpha >= 0 && nAlpha <= 255) ? static_cast<unsigned int>(255 - nAlpha) / 8 : 22;
}

unsigned int g_LevelledColor(const char* pszColor, int nAlpha)
{
    return (g_ParseColorString(pszColor) & 0xFFFFFF) | g_AlphaToLevel(nAlpha) << 24;
}

unsigned int g_ReadLevelledColor(KIniFile* pIni, const char* pszSection, const char* pszKey,
                                 const char* pszAlphaKey, int nMaxLen, unsigned int uNone)
{
    char szColor[256] = "";
    // The size passed on includes the terminator, hence the + 1, and is capped at the local
    // buffer.
    const int nSize = nMaxLen + 1 < int(sizeof(szColor)) ? nMaxLen + 1 : int(sizeof(szColor));
    if (!pIni->GetString(pszSection, pszKey, "", szColor, nSize) || !szColor[0])
        return uNone;
    int nAlpha = 128;
    pIni->GetInteger(pszSection, pszAlphaKey, 128, &nAlpha);
    return g_LevelledColor(szColor, nAlpha);
}

unsigned int g_ReadColor(KIniFile* pIni, const char* pszSection, const char* pszKey, const char* pszDefault)
{
    char szColor[16] = "";
    pIni->GetString(pszSection, pszKey, pszDefault, szColor, sizeof(szColor));
    return g_ParseColorString(szColor);
}

const char* g_ColorToString(unsigned int uColor)
{
    // Twelve bytes hold the longest result, "255,255,255", with its terminator.
    static char s_szColor[12];
    std::snprintf(s_szColor, sizeof(s_szColor), "%u,%u,%u", (uColor >> 16) & 0xFF, (uColor >> 8) & 0xFF,
                  uColor & 0xFF);
    return s_szColor;
}

bool g_IsScreen1024x768()
{
    return ScreenIs(1024, 768);
}

bool g_IsScreen800x600()
{
    return ScreenIs(800, 600);
}

void g_AdjustPopupPosition(int* px, int* py, int nWidth, int nHeight, bool bAtGivenPoint, bool bNoGap)
{
    if (!px || !py)
        return;
    if (!bAtGivenPoint)
        g_GetCursorPos(px, py);
    int nScreenWidth = 0, nScreenHeight = 0;
    g_GetScreenSize(&nScreenWidth, &nScreenHeight);

    *px -= nWidth / 2;
    // The right edge is corrected before the left, so a pop-up wider than the screen starts at 0
    // and overhangs on the right. The vertical correction below keeps the same order.
    if (*px + nWidth > nScreenWidth)
        *px = nScreenWidth - nWidth;
    if (*px < 0)
        *px = 0;

    // Below the point the gap uses up 32 pixels, so the dividing line moves up by half of that. On
    // a screen 600 high it is 284, where 284 pixels are left on either side; without the gap it is
    // 300.
    const int nMiddle = bNoGap ? nScreenHeight / 2 : (nScreenHeight - kCursorGap) / 2;
    if (*py > nMiddle)
        *py -= nHeight;
    else if (!bNoGap)
        *py += kCursorGap;
    if (*py + nHeight > nScreenHeight)
        *py = nScreenHeight - nHeight;
    if (*py < 0)
        *py = 0;
}
