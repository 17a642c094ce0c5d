/*
 * Holds, lays out and paints a single tooltip, whose whole state sits in the file-wide s_Tip.
 * Setup followed by SetTitleText makes a plain text tip, while ShowObjectTip queries the core for
 * texts, picture, lock and stars. Both ways end in LayOut, which measures the texts, fixes size
 * and position and alone sets bShown. Paint then draws from the stored values: the title box
 * first, the sections stacked beneath it, the border and the picture last. Cancel hides the tip
 * and drops the picture together with the space LayOut reserved for it.
 */
#include "KMouseOverWnd.h"

#include <cstdio>
#include <cstring>

#include "AppShells.h"
#include "GameDataCodes.h"
#include "KImageDrawRecord.h"
#include "KIniFile.h"
#include "KUiObject.h"
#include "TipCommon.h"
#include "UiDrawing.h"
#include "UiLayout.h"
#include "WndManager.h"
#include "iRepresentShell.h"

namespace
{
const int kMaxStars = 20;
const int kStarStep = 21;          // pixels between the star icons
const int kStarRowHeight = 22;
const int kLockInset = 21;
const int kPictureTitleFont = 14;  // the first title line beside an object's picture
const int kMinWidthUnits = 26;     // half-font units of a tip placed near the cursor
const int kMaxPictureSide = 200;   // larger pictures show their middle 120 x 180
const std::uint32_t kObjectTextColor = 0xFFFFFFFF;
const std::uint32_t kPictureFrameColor = 0x0000FFFF;
constexpr char kLockSprite[] = "\\spr\\pxkw\\icon\\lock.spr";

// Texts are encoded bytes with a length; a length of 0 alone marks a text as empty, and its old
// bytes stay in the buffer.
struct KMouseOverState
{
    int nTileWidth, nTileHeight, nIndent, nFont;
    int nX, nY, nWidth, nHeight, nExtraHeight;
    // nMinWidth is the strip reserved for the picture and is added to the text's width; nMinHeight
    // is a true lower bound.
    int nAnchorX, nAnchorY, nMinWidth, nMinHeight;
    int nTitleLines, nPropLines, nDescLines, nWidest;
    std::uint32_t uTitleBg, uTitleColor, uPropBg, uPropColor, uDescBg, uDescColor;
    KImageDrawRecord Border;
    KImageDrawRecord Lock;
    KWndWindow* pOwner;
    int nOwnerValue;
    char szTitle[TIP_TITLE_SIZE];
    int nTitleLen;
    char szProp[TIP_PROPERTY_SIZE];
    int nPropLen;
    char szDesc[TIP_DESCRIPTION_SIZE];
    int nDescLen;
    bool bShowBorder, bHasPicture, bFollowCursor, bLeftAligned, bLockShown, bShown;
    int nStars;
    KImageDrawRecord Stars[2];   // the full star and the half star
    KImageDrawRecord Picture;
    // The picture's size in the tip, and how far its drawing position moves left and up so that
    // the middle of a large one lies at the frame.
    int nPicWidth, nPicHeight, nPicOffsetX, nPicOffsetY;
};

// The name is copied by a loop because the function is constexpr; the zeroed rest of the array
// terminates it.
constexpr KMouseOverState InitialState()
{
    KMouseOverState state{};
    state.nFont = 12;
    state.bShowBorder = true;
    state.Border.colour = state.Lock.colour = state.Stars[0].colour = state.Stars[1].colour = state.Picture.colour =
        0xFF000000;
    state.Lock.imageType = state.Stars[0].imageType = state.Stars[1].imageType = IMAGE_TYPE_SPRITE;
    state.Lock.cacheIndex = -1;
    for (int n = 0; kLockSprite[n]; ++n)
        state.Lock.name[n] = kLockSprite[n];
    return state;
}

KMouseOverState s_Tip = InitialState();

// The star sprite's number for a star count.
int StarSprite(int nStars)
{
    static const struct
    {
        int nFrom, nSprite;
    } kTable[] = {{20, 10}, {18, 9}, {14, 7}, {12, 6}, {10, 5}, {1, 1}};
    // Rows run from high to low and the first one reached wins: 19 stars take the row from 18 and
    // give 9, 17 give 7, 9 give 1. A count below 1 falls through to 0.
    for (const auto& row : kTable)
        if (nStars >= row.nFrom)
            return row.nSprite;
    return 0;
}

void SetStarSprite(KImageDrawRecord& record, int nSprite, const char* pszSuffix)
{
    char szName[sizeof(record.name)];
    std::snprintf(szName, sizeof(szName), "\\spr\\item\\equip\\itemtips\\%02d%s.spr", nSprite, pszSuffix);
    // The same sprite keeps its record, so its animation runs on instead of starting again with
    // each tip.
    if (std::strcmp(szName, record.name) == 0)
        return;
    record.Reset();
    std::memcpy(record.name, szName, sizeof(szName));
    record.imageType = IMAGE_TYPE_SPRITE;
    record.cacheIndex = -1;
}

void ClearTexts()
{
    s_Tip.nTitleLen = s_Tip.nPropLen = s_Tip.nDescLen = 0;
    s_Tip.nStars = 0;
}

bool IsSkillGenre(unsigned int uGenre)
{
    return uGenre == UOG_SKILL_LISTED || uGenre == UOG_SKILL_HELD || uGenre == UOG_SKILL_HAND;
}

// The text query of the UI status: the trade and sale states show the item's details.
int TextCode()
{
    // Without the status callback the state counts as 0, which selects the ordinary tip text.
    const int nStatus = g_pfnUiStatus ? g_pfnUiStatus() : 0;
    if (nStatus == 5)
        return GDC_OBJECT_FULL_TIP_B;
    return (nStatus >= 1 && nStatus <= 4) || nStatus == 6 ? GDC_OBJECT_FULL_TIP : GDC_OBJECT_TIP;
}

// When the object has no picture, the size, offsets and flags stay as they are, so the caller must
// have run Cancel before to have them cleared.
void TakePicture(unsigned int uGenre, int nId, int nParam)
{
    KImageInfo info;
    if (!g_QueryObjectPicture(uGenre, nId, nParam, s_Tip.Picture, info))
        return;
    if (info.width <= kMaxPictureSide && info.height <= kMaxPictureSide)
    {
        s_Tip.nPicWidth = info.width;
        s_Tip.nPicHeight = info.height;
    }
    else
    {
        s_Tip.nPicWidth = 120;
        s_Tip.nPicHeight = 180;
        // A 300 x 400 picture gets offsets 90 and 110. A side shorter than the window gives a
        // negative offset, which centres it: width 100 gives -10.
        s_Tip.nPicOffsetX = info.width / 2 - 60;
        s_Tip.nPicOffsetY = info.height / 2 - 90;
    }
    s_Tip.bHasPicture = true;
    s_Tip.bShowBorder = true;
}
}

void KMouseOverWnd::Setup(KWndWindow* pOwner, int nOwnerValue, int x, int y, bool bShowBorder, bool bFollowCursor,
                          bool bLeftAligned)
{
    s_Tip.pOwner = pOwner;
    s_Tip.nOwnerValue = nOwnerValue;
    // The point is kept because SetTitleText and LoadIni lay the tip out again without being given
    // one.
    s_Tip.nAnchorX = x;
    s_Tip.nAnchorY = y;
    s_Tip.bShowBorder = bShowBorder;
    s_Tip.bFollowCursor = bFollowCursor;
    s_Tip.bLeftAligned = bLeftAligned;
    ClearTexts();
    s_Tip.nExtraHeight = 0;
    s_Tip.bShown = false;
}

void KMouseOverWnd::SetTitleText(const char* pText, int nLength, unsigned int uColor, int nExtraHeight)
{
    // The text is counted, not terminated, so a length equal to the buffer size is still accepted.
    if (!pText || nLength < 1 || nLength > TIP_TITLE_SIZE)
    {
        s_Tip.nTitleLen = 0;
        s_Tip.nStars = 0;
    }
    else
    {
        std::memcpy(s_Tip.szTitle, pText, static_cast<size_t>(nLength));
        s_Tip.nTitleLen = nLength;
        s_Tip.uTitleColor = uColor;
        s_Tip.nExtraHeight = nExtraHeight;
    }
    // This also runs for a refused text: if no lines are left, LayOut keeps the tip hidden.
    LayOut(s_Tip.nAnchorX, s_Tip.nAnchorY);
}

void KMouseOverWnd::ShowObjectTip(KWndWindow* pOwner, int nOwnerValue, unsigned int uGenre, int nId, int nParam, int x,
                                  int y, bool bLeftAligned)
{
    // Clears the former picture and its reserved space, which LayOut would otherwise keep. Without
    // a core the old tip simply disappears.
    Cancel();
    if (!g_pCoreShell)
        return;
    // One buffer in three fixed parts: the title at 0, the properties at TIP_TITLE_SIZE and the
    // description after both. The encoding calls below rely on these offsets.
    static char s_szTexts[GDC_TIP_TEXT_SIZE];
    g_QueryObjectTexts(TextCode(), uGenre, nId, nParam, s_szTexts);
    s_Tip.nAnchorX = x;
    s_Tip.nAnchorY = y;
    s_Tip.pOwner = pOwner;
    s_Tip.nOwnerValue = nOwnerValue;
    s_Tip.bLeftAligned = bLeftAligned;
    s_Tip.bShowBorder = s_Tip.bFollowCursor = false;

    if (nId < 1500 || IsSkillGenre(uGenre))
    {
        TakePicture(uGenre, nId, nParam);
        s_Tip.bLockShown = g_QueryObject(GDC_ITEM_PARAM, uGenre, nId, nParam, 0) != 0;
    }
    int nStars = g_QueryObject(GDC_LUCK_SUM, uGenre, nId, nParam, 0);
    // Clamped to 0 to 20, which limits the row to ten icons.
    s_Tip.nStars = nStars < 0 ? 0 : nStars > kMaxStars ? kMaxStars : nStars;
    if (s_Tip.nStars > 0)
    {
        SetStarSprite(s_Tip.Stars[0], StarSprite(s_Tip.nStars), "");
        SetStarSprite(s_Tip.Stars[1], StarSprite(s_Tip.nStars), "_2");
    }

    s_Tip.nTitleLen = g_EncodeTipText(s_szTexts, TIP_TITLE_SIZE, s_Tip.szTitle, TIP_TITLE_SIZE);
    // PaintTitle draws the stars after the first title line, so without a title there is no place
    // for them.
    if (s_Tip.nTitleLen == 0)
        s_Tip.nStars = 0;
    s_Tip.nPropLen = g_EncodeTipText(s_szTexts + TIP_TITLE_SIZE, TIP_PROPERTY_SIZE, s_Tip.szProp, TIP_PROPERTY_SIZE);
    s_Tip.nDescLen = g_EncodeTipText(s_szTexts + TIP_TITLE_SIZE + TIP_PROPERTY_SIZE, TIP_DESCRIPTION_SIZE,
                                     s_Tip.szDesc, TIP_DESCRIPTION_SIZE);
    s_Tip.uTitleColor = s_Tip.uPropColor = s_Tip.uDescColor = kObjectTextColor;
    LayOut(x, y);
}

void KMouseOverWnd::Cancel()
{
    s_Tip.bShown = false;
    s_Tip.pOwner = nullptr;
    s_Tip.nOwnerValue = 0;
    ClearTexts();
    s_Tip.bLockShown = false;
    // Without a picture the sizes below are already 0, since only a picture makes LayOut raise
    // them.
    if (!s_Tip.bHasPicture)
        return;
    s_Tip.Picture.Reset();
    s_Tip.bHasPicture = false;
    s_Tip.nPicWidth = s_Tip.nPicHeight = s_Tip.nPicOffsetX = s_Tip.nPicOffsetY = 0;
    s_Tip.nMinWidth = s_Tip.nMinHeight = 0;
}

void KMouseOverWnd::CancelIfOwner(KWndWindow* pWnd)
{
    // The null test matters because a cancelled tip has a null owner, which a null window would
    // match.
    if (pWnd && pWnd == s_Tip.pOwner)
        Cancel();
}

bool KMouseOverWnd::IsOwner(KWndWindow* pWnd, int nValue)
{
    // After Cancel the owner is null and the value 0, so that pair matches a tip nobody holds.
    return pWnd == s_Tip.pOwner && nValue == s_Tip.nOwnerValue;
}

void KMouseOverWnd::FollowCursor(int x, int y)
{
    if (!s_Tip.bShown || !s_Tip.bFollowCursor)
        return;
    // The same offset as in LayOut, so the tip does not jump at the first cursor move.
    s_Tip.nX = x + 16;
    s_Tip.nY = y + 8;
}

void KMouseOverWnd::LoadIni(const char* pszSchemeFolder)
{
    char szFile[260];
    KIniFile ini;
    if (pszSchemeFolder && std::snprintf(szFile, sizeof(szFile), "%s\\MouseOver.ini", pszSchemeFolder) > 0 &&
        ini.Load(szFile))
    {
        ini.GetInteger("MouseOverWnd", "ImgWidth", 0, &s_Tip.nTileWidth);
        ini.GetInteger("MouseOverWnd", "ImgHeight", 0, &s_Tip.nTileHeight);
        // Negative sizes become 0. A tile width of 0 switches the border off in Paint; the tile
        // height moves the box down when the border is shown.
        s_Tip.nTileWidth = s_Tip.nTileWidth < 0 ? 0 : s_Tip.nTileWidth;
        s_Tip.nTileHeight = s_Tip.nTileHeight < 0 ? 0 : s_Tip.nTileHeight;
        g_ReadTipLayout(ini, s_Tip.nFont, s_Tip.nIndent, s_Tip.Border);
        s_Tip.uTitleBg = g_ReadTipBackground(ini, "TitleBgColor");
        s_Tip.uPropBg = g_ReadTipBackground(ini, "PropBgColor");
        s_Tip.uDescBg = g_ReadTipBackground(ini, "DescBgColor");
    }
    // Font and indent may have changed, so the sizes are computed anew; a cancelled tip has no
    // text and stays hidden.
    LayOut(s_Tip.nAnchorX, s_Tip.nAnchorY);
}

void KMouseOverWnd::LayOut(int x, int y)
{
    // Hidden until the end is reached, so an early return never leaves a half-computed tip on the
    // screen.
    s_Tip.bShown = false;
    if (!g_pRepresentShell)
        return;
    const int F = s_Tip.nFont, I = s_Tip.nIndent;
    int nTitleWide, nPropWide, nDescWide;
    // Widths are counted in half-font units: at font 12 a width of 30 makes 180 pixels.
    s_Tip.nTitleLines = g_MeasureTipText(s_Tip.szTitle, s_Tip.nTitleLen, F, &nTitleWide);
    s_Tip.nPropLines = g_MeasureTipText(s_Tip.szProp, s_Tip.nPropLen, F, &nPropWide);
    s_Tip.nDescLines = g_MeasureTipText(s_Tip.szDesc, s_Tip.nDescLen, F, &nDescWide);
    if (s_Tip.nPropLen > 0)
        nPropWide += 3;
    int M = nTitleWide > nPropWide ? nTitleWide : nPropWide;
    M = nDescWide > M ? nDescWide : M;
    s_Tip.nWidest = M;
    int nNext = 0;
    // The length of the first title line, one more when the next line's start is not beyond the
    // end of the text; it sets the least width beside a picture.
    const int d = s_Tip.nTitleLen > 0 ? g_TipLineAt(s_Tip.szTitle, s_Tip.nTitleLen, 0, &nNext) +
                                            (nNext <= s_Tip.nTitleLen ? 1 : 0)
                                      : 0;
    const int nLines = s_Tip.nTitleLines + s_Tip.nPropLines + s_Tip.nDescLines;
    if (nLines == 0)
        return;
    if (!s_Tip.bFollowCursor && M < kMinWidthUnits)
        M = kMinWidthUnits;
    // Raised once per picture: a width of 120 makes it 128, and later layouts leave that alone
    // because it is no longer below 120.
    if (s_Tip.nMinWidth < s_Tip.nPicWidth)
        s_Tip.nMinWidth = s_Tip.nPicWidth + 8;
    if (s_Tip.nMinHeight < s_Tip.nPicHeight)
        s_Tip.nMinHeight = s_Tip.nPicHeight + 12;

    const int nFrame = 2 * I + 10;
    // Font 12, 26 units, indent 5 and a picture 120 wide give 156 + 20 + 128 = 304 pixels.
    int nWidth = F * M / 2 + nFrame + s_Tip.nMinWidth;
    int nHeight = nLines * (F + 2) + 4;
    const bool bTitle = s_Tip.nTitleLen > 0;
    if (s_Tip.bHasPicture && bTitle)
    {
        // The first line beside a picture is drawn in font 14, so it is reckoned at 7 pixels a
        // unit whatever the tip's own font.
        const int nAtLeast = nFrame + s_Tip.nMinWidth + 7 * d;
        nWidth = nWidth > nAtLeast ? nWidth : nAtLeast;
        nHeight = nLines * (F + 2) + 16;
    }
    if (bTitle && s_Tip.nStars > 0)
    {
        // Five stars need three icons: 3 * 21 - 3 = 60 pixels, as the last icon needs no gap after
        // it.
        const int nAtLeast = (s_Tip.nStars + 1) / 2 * kStarStep - 3 + nFrame + s_Tip.nMinWidth;
        nWidth = nWidth > nAtLeast ? nWidth : nAtLeast;
        nHeight += kStarRowHeight;
    }
    nHeight += s_Tip.nExtraHeight;
    s_Tip.nWidth = nWidth;
    s_Tip.nHeight = nHeight > s_Tip.nMinHeight ? nHeight : s_Tip.nMinHeight;
    // The size is settled before the position because g_AdjustPopupPosition takes it.
    if (s_Tip.bFollowCursor)
    {
        s_Tip.nX = x + 16;
        s_Tip.nY = y + 8;
    }
    else
        g_AdjustPopupPosition(&s_Tip.nX, &s_Tip.nY, s_Tip.nWidth, s_Tip.nHeight, false, false);
    s_Tip.bShown = true;
}

void KMouseOverWnd::Paint()
{
    if (!s_Tip.bShown || !g_pRepresentShell)
        return;
    const KTipBox box = g_TipBox(s_Tip.nX, s_Tip.nWidth, 10);
    const int nTop = s_Tip.nY - 5 + (s_Tip.bShowBorder ? s_Tip.nTileHeight : 0);
    const int nBoxBottom = nTop + s_Tip.nHeight;
    if (s_Tip.nTitleLen > 0)
    {
        g_FillTipRect(box.nLeft, nTop, box.nRight, nBoxBottom, s_Tip.uTitleBg);
        PaintTitle(box.nLeft, nTop, box.bFlipped, box.bAtScreenEdge);
    }
    if (s_Tip.bLockShown)
        g_DrawTipPicture(s_Tip.Lock, box.nRight - kLockInset, nBoxBottom - kLockInset);
    // Each section returns its bottom, which becomes the next one's top and at last the place of
    // the lower border.
    int nBottom = nBoxBottom;
    if (s_Tip.nPropLen > 0)
        nBottom = PaintSection(s_Tip.szProp, s_Tip.nPropLen, s_Tip.nPropLines, s_Tip.uPropBg, s_Tip.uPropColor,
                               box.nLeft, box.nRight, nBottom, true);
    if (s_Tip.nDescLen > 0)
        nBottom = PaintSection(s_Tip.szDesc, s_Tip.nDescLen, s_Tip.nDescLines, s_Tip.uDescBg, s_Tip.uDescColor,
                               box.nLeft, box.nRight, nBottom, false);
    // The width test also guards the loop, which would never end with a step of 0.
    if (s_Tip.bShowBorder && s_Tip.nTileWidth > 0)
    {
        for (int x = box.nLeft; x < box.nLeft + s_Tip.nWidth; x += s_Tip.nTileWidth)
        {
            g_DrawTipPicture(s_Tip.Border, x, s_Tip.nY);
            g_DrawTipPicture(s_Tip.Border, x, nBottom);
        }
    }
    if (s_Tip.bHasPicture)
    {
        s_Tip.Picture.NextFrame(false);
        // Subtracting the offsets brings the middle part of a large picture, not its corner, to
        // the frame: the frame starts at +2 and +12, the part at +4 and +14.
        g_DrawTipPicture(s_Tip.Picture, s_Tip.nX - s_Tip.nPicOffsetX + 4, s_Tip.nY - s_Tip.nPicOffsetY + 14);
        KDrawLine frame = {s_Tip.nX + 2, s_Tip.nY + 12, 0, s_Tip.nX + 4 + s_Tip.nPicWidth,
                           s_Tip.nY + 14 + s_Tip.nPicHeight, 0, kPictureFrameColor};
        g_pRepresentShell->DrawPrimitives(1, &frame, DRAW_GENRE_RECT_FRAME, true);
    }
}

// The title line by line, centred in the part of the box beside the picture, or at the indent.
void KMouseOverWnd::PaintTitle(int nLeft, int nTop, bool bFlipped, bool bAtScreenEdge)
{
    const int F = s_Tip.nFont, I = s_Tip.nIndent, H = s_Tip.nMinWidth;
    // The centre between the picture's strip and the right edge: width 304 and strip 128 give 216.
    const int C = (s_Tip.nWidth + H) / 2;
    const int x = s_Tip.nX;
    KTextOutParam param = {};
    param.y = nTop + 8;
    param.z = TEXT_Z_SCREEN;
    param.colour = s_Tip.uTitleColor;
    // The loop relies on g_TipLineAt moving nNext beyond nPos; otherwise it would not end.
    for (int nPos = 0, nNext, nLine = 0; nPos < s_Tip.nTitleLen; nPos = nNext, ++nLine)
    {
        const int nLength = g_TipLineAt(s_Tip.szTitle, s_Tip.nTitleLen, nPos, &nNext);
        int nWide = 0;
        g_MeasureTipText(s_Tip.szTitle + nPos, nLength, F, &nWide);
        // Half the line's width in pixels: 20 units at font 12 are 120 pixels, so L is 60.
        const int L = nWide * F / 4;
        if (!bFlipped)
            param.x = s_Tip.bLeftAligned ? x + I + H : x + C - L;
        else if (bAtScreenEdge)
            param.x = s_Tip.bLeftAligned ? x + I + H : C - L;
        else
            param.x = s_Tip.bLeftAligned ? nLeft + I - H : x - C - 10 - L;
        param.firstLine = 0;
        param.lineLimit = 1;
        const int nFont = nLine == 0 && s_Tip.bHasPicture ? kPictureTitleFont : F;
        // An empty line draws nothing but still takes its height.
        if (nLength > 0)
            g_pRepresentShell->DrawEncodedText(nFont, &param, s_Tip.szTitle + nPos, nLength, 0);
        param.y += F + 2;
        // The stars push the remaining lines down by the same row height that LayOut added to the
        // box.
        if (nLine == 0 && s_Tip.nStars > 0)
        {
            PaintStars(nLeft, param.y);
            param.y += kStarRowHeight;
        }
    }
}

// Full stars for every two levels, the last one a half star for an odd count.
void KMouseOverWnd::PaintStars(int nLeft, int y)
{
    const int nIcons = (s_Tip.nStars + 1) / 2;
    const int H = s_Tip.nMinWidth;
    // The + 3 leaves out the gap after the last icon, so that the visible row is centred beside
    // the picture.
    const int x = s_Tip.bLeftAligned ? nLeft + s_Tip.nIndent + H
                                     : nLeft + (s_Tip.nWidth + H - nIcons * kStarStep + 3) / 2;
    // Stepped once per paint, outside the loop, and both of them even when the count is even and
    // no half star is drawn.
    s_Tip.Stars[0].NextFrame(false);
    s_Tip.Stars[1].NextFrame(false);
    for (int n = 0; n < nIcons; ++n)
    {
        // Five stars give three icons, the third a half one; four give two full ones.
        const bool bHalf = n == nIcons - 1 && (s_Tip.nStars & 1);
        g_DrawTipPicture(s_Tip.Stars[bHalf ? 1 : 0], x + n * kStarStep, y);
    }
}

// A section below the box: its background, and its text at the indent (the properties with their
// values right-aligned). Returns the section's bottom.
int KMouseOverWnd::PaintSection(const char* pText, int nLength, int nLines, unsigned int uBg, unsigned int uColor,
                                int nLeft, int nRight, int nTop, bool bTabbed)
{
    const int F = s_Tip.nFont, I = s_Tip.nIndent;
    // The background takes F + 1 pixels a line, one less than a title line: four lines at font 12
    // make 52.
    const int nBottom = nTop + (F + 1) * nLines;
    g_FillTipRect(nLeft, nTop, nRight, nBottom, uBg);
    KTextOutParam param = {};
    param.x = nLeft + I;
    param.y = nTop + 5;
    param.z = TEXT_Z_SCREEN;
    param.lineLimit = static_cast<std::int16_t>(nLines);
    param.colour = uColor;
    if (bTabbed)
        g_DrawTabbedEncodedText(pText, nLength, s_Tip.nWidth - 2 * I, F, &param);
    else
        g_pRepresentShell->DrawEncodedText(F, &param, pText, nLength, 0);
    return nBottom;
}
