/*
 * Lays out and draws one text tip with an optional picture, kept in a static state that the
 * methods share. ShowObjectDesc clears the old tip, queries and encodes the new text, and has
 * LayOut turn the measured lines into a stored box. Paint draws from that box until the display
 * time is over or Cancel hides the tip. LoadIni can change the font and the indent, so it lays out
 * again from the stored anchor.
 */
#include "KPopupDescWnd.h"

#include <cstdio>
#include <cstring>

#include "AppShells.h"
#include "GameDataCodes.h"
#include "KImageDrawRecord.h"
#include "KIniFile.h"
#include "PopupMenu.h"
#include "TipCommon.h"
#include "UiClock.h"
#include "WndManager.h"
#include "iRepresentShell.h"

namespace
{
const int kMinWidthUnits = 26;
const std::uint32_t kTextColor = 0xFFFFFFFF;

struct KPopupDescState
{
    int nX, nY, nWidth, nHeight;
    int nIndent, nFont;
    int nAnchorX, nAnchorY, nLines, nWidest;
    std::uint32_t uBgColor, uTextColor;
    KImageDrawRecord Border;   // read with the layout, not drawn
    KWndWindow* pOwner;
    int nOwnerValue;
    char szText[TIP_TITLE_SIZE];
    int nTextLen;
    bool bHasPicture, bNoBackground, bFollowCursor, bShown;
    unsigned int uShowMs, uShownAt;
    KImageDrawRecord Picture;
    int nMinWidth, nMinHeight;
};

constexpr KPopupDescState InitialState()
{
    KPopupDescState state{};
    state.nFont = 12;
    state.uTextColor = kTextColor;
    state.Border.colour = state.Picture.colour = 0xFF000000;
    return state;
}

KPopupDescState s_Desc = InitialState();

// The description's text query: the UI's trade and sale states show the item's details.
int TextCode()
{
    const int nStatus = g_pfnUiStatus ? g_pfnUiStatus() : 0;
    return nStatus == 0 ? GDC_OBJECT_TIP : nStatus == 5 ? GDC_OBJECT_FULL_TIP_B : GDC_OBJECT_FULL_TIP;
}

void LayOut(int x, int y)
{
    const int F = s_Desc.nFont;
    // The widest line comes back in units of half a font size, so font 12 makes a unit 6 pixels
    // wide.
    s_Desc.nLines = g_MeasureTipText(s_Desc.szText, s_Desc.nTextLen, F, &s_Desc.nWidest);
    if (!s_Desc.bFollowCursor && s_Desc.nWidest < kMinWidthUnits)
        s_Desc.nWidest = kMinWidthUnits;
    // With font 12, an indent of 4 and no picture, a widest line of 30 units gives 30 * 12 / 2 + 8
    // = 188 pixels.
    s_Desc.nWidth = s_Desc.nMinWidth + s_Desc.nWidest * F / 2 + 2 * s_Desc.nIndent;
    // Three lines of font 12 need 3 * 13 + 5 = 44 pixels; nMinHeight can make the box taller.
    const int nHeight = s_Desc.nLines * (F + 1) + 5;
    s_Desc.nHeight = nHeight > s_Desc.nMinHeight ? nHeight : s_Desc.nMinHeight;
    s_Desc.nX = s_Desc.bFollowCursor ? x + 16 : x;
    s_Desc.nY = s_Desc.bFollowCursor ? y + 8 : y;
    s_Desc.bShown = true;
}
}

void KPopupDescWnd::ShowObjectDesc(KWndWindow* pOwner, int nOwnerValue, unsigned int uGenre, int nId, int nParam, int x,
                                   int y, int nShowMs, bool bNoBackground)
{
    // Cancel also zeroes the minimum size left by the last picture, which LayOut would otherwise
    // add to a tip that has none.
    Cancel();
    if (!g_pCoreShell)
        return;
    static char s_szTexts[GDC_TIP_TEXT_SIZE];
    g_QueryObjectTexts(TextCode(), uGenre, nId, nParam, s_szTexts);
    s_Desc.nAnchorX = x;
    s_Desc.nAnchorY = y;
    // A negative time is stored as 0, and Paint then skips the time check.
    s_Desc.uShowMs = nShowMs > 0 ? static_cast<unsigned int>(nShowMs) : 0;
    s_Desc.pOwner = pOwner;
    s_Desc.nOwnerValue = nOwnerValue;
    s_Desc.bNoBackground = bNoBackground;
    s_Desc.bFollowCursor = false;
    s_Desc.uShownAt = g_GetUiTickCount();

    KImageInfo info;
    if (g_QueryObjectPicture(uGenre, nId, nParam, s_Desc.Picture, info))
    {
        // A picture of 64 x 64 reserves 32 pixels of width beside the text and a minimum height of
        // 16.
        s_Desc.nMinWidth = info.width / 2;
        s_Desc.nMinHeight = info.height / 4;
        s_Desc.bHasPicture = true;
    }
    s_Desc.nTextLen = g_EncodeTipText(s_szTexts, TIP_TITLE_SIZE, s_Desc.szText, TIP_TITLE_SIZE);
    // With no text bShown stays false, so a picture fetched above is not drawn; it is held until
    // the next Cancel.
    if (s_Desc.nTextLen == 0)
        return;
    s_Desc.uTextColor = kTextColor;
    LayOut(x, y);
}

void KPopupDescWnd::Cancel()
{
    s_Desc.bShown = false;
    s_Desc.pOwner = nullptr;
    s_Desc.nOwnerValue = 0;
    // The zero length keeps LoadIni from laying out a cancelled tip, which would set bShown again.
    s_Desc.nTextLen = 0;
    if (!s_Desc.bHasPicture)
        return;
    s_Desc.Picture.Reset();
    s_Desc.bHasPicture = false;
    s_Desc.nMinWidth = s_Desc.nMinHeight = 0;
}

bool KPopupDescWnd::IsOwner(KWndWindow* pWnd, int nValue)
{
    // The owner stays recorded when the display time ends, as Paint clears just bShown. After
    // Cancel, a null window with value 0 matches.
    return pWnd == s_Desc.pOwner && nValue == s_Desc.nOwnerValue;
}

void KPopupDescWnd::LoadIni(const char* pszSchemeFolder)
{
    char szFile[260];
    KIniFile ini;
    if (!pszSchemeFolder || std::snprintf(szFile, sizeof(szFile), "%s\\%s", pszSchemeFolder, g_szPopupSkinFile) <= 0 ||
        !ini.Load(szFile))
        return;
    g_ReadTipLayout(ini, s_Desc.nFont, s_Desc.nIndent, s_Desc.Border);
    s_Desc.uBgColor = g_ReadTipBackground(ini, "TitleBgColor");
    if (s_Desc.nTextLen > 0)
        LayOut(s_Desc.nAnchorX, s_Desc.nAnchorY);
}

void KPopupDescWnd::Paint()
{
    if (!s_Desc.bShown || !g_pRepresentShell)
        return;
    const bool bLast = s_Desc.uShowMs && g_CheckInterval(s_Desc.uShowMs, &s_Desc.uShownAt);
    const int F = s_Desc.nFont, I = s_Desc.nIndent;
    const KTipBox box = g_TipBox(s_Desc.nX, s_Desc.nWidth, 0);
    // The box starts 5 pixels above nY, which puts the first text line exactly on nY.
    const int nTop = s_Desc.nY - 5;
    if (!s_Desc.bNoBackground)
        g_FillTipRect(box.nLeft, nTop, box.nRight, nTop + s_Desc.nHeight, s_Desc.uBgColor);
    KTextOutParam param = {};
    param.y = nTop + 5;
    param.z = TEXT_Z_SCREEN;
    param.colour = s_Desc.uTextColor;
    // The middle of the part to the right of the picture: a width of 188 with 32 reserved gives
    // 110, halfway between 32 and 188.
    const int nCentre = box.nLeft + (s_Desc.nWidth + s_Desc.nMinWidth) / 2;
    for (int nPos = 0, nNext; nPos < s_Desc.nTextLen; nPos = nNext)
    {
        const int nLength = g_TipLineAt(s_Desc.szText, s_Desc.nTextLen, nPos, &nNext);
        int nWide = 0;
        g_MeasureTipText(s_Desc.szText + nPos, nLength, F, &nWide);
        // nWide * F / 4 is half the line's width in pixels: 20 units of font 12 start 60 pixels
        // left of the centre.
        param.x = s_Desc.bNoBackground ? box.nLeft + I + s_Desc.nMinWidth : nCentre - nWide * F / 4;
        param.firstLine = 0;
        param.lineLimit = 1;
        if (nLength > 0)
            g_pRepresentShell->DrawEncodedText(F, &param, s_Desc.szText + nPos, nLength, 0);
        param.y += F + 1;
    }
    if (s_Desc.bHasPicture)
    {
        s_Desc.Picture.NextFrame(false);
        g_DrawTipPicture(s_Desc.Picture, s_Desc.nX - s_Desc.nMinWidth / 2,
                         s_Desc.nY - s_Desc.nHeight / 2 - s_Desc.nMinHeight);
    }
    if (bLast)
        s_Desc.bShown = false;
}
