/*
 * Reads the tip boxes' layout, gets an object's texts and picture from the core and the renderer,
 * and encodes, measures and places what is to be drawn. Text goes through g_EncodeTipText first,
 * because g_MeasureTipText and g_TipLineAt work on encoded bytes and explicit lengths, not on
 * terminated strings. The object queries all pass through g_QueryObject, which answers 0 while
 * there is no core. The two drawing functions at the end need g_pRepresentShell to be set before
 * they are called.
 */
#include "TipCommon.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "AppShells.h"
#include "EncodedText.h"
#include "GameDataCodes.h"
#include "KImageDrawRecord.h"
#include "KIniFile.h"
#include "KUiObject.h"
#include "LaunchGlobals.h"
#include "UiClock.h"
#include "UiLayout.h"
#include "iCoreShell.h"

namespace
{
const std::uint32_t kTipBackgroundLevel = 0x0A000000;
const int kMinTipFont = 8;
const int kFlipGap = 10;
}

void g_ReadTipLayout(KIniFile& ini, int& nFont, int& nIndent, KImageDrawRecord& border)
{
    ini.GetInteger("MouseOverWnd", "Indent", 0, &nIndent);
    ini.GetInteger("MouseOverWnd", "Font", 0, &nFont);
    // A missing key reads as 0, so it too ends up as the smallest font, 8.
    nFont = nFont < kMinTipFont ? kMinTipFont : nFont;
    int nType = 0, nFrame = 0;
    ini.GetInteger("Main", "ImgType", 0, &nType);
    ini.GetInteger("Main", "Frame", 0, &nFrame);
    border.Reset();
    ini.GetString("Main", "Image", "", border.name, sizeof(border.name));
    border.imageType = static_cast<std::int16_t>(nType == 1 ? IMAGE_TYPE_BITMAP16 : IMAGE_TYPE_SPRITE);
    border.renderStyle = static_cast<std::uint8_t>(nType == 1 ? RENDER_STYLE_COPY : RENDER_STYLE_ALPHA);
    border.frame = static_cast<std::int16_t>(nFrame);
    border.cacheIndex = -1;
}

std::uint32_t g_ReadTipBackground(KIniFile& ini, const char* pszKey)
{
    char szValue[64];
    ini.GetString("Main", pszKey, "0, 0, 0", szValue, sizeof(szValue));
    // The parser puts 0xFF in the top byte of an "r,g,b" text. The mask removes it to make room
    // for the level: "255, 0, 0" parses to 0xFFFF0000 and comes back as 0x0AFF0000.
    return (g_ParseColorString(szValue) & 0x00FFFFFF) | kTipBackgroundLevel;
}

int g_QueryObject(unsigned int uCode, unsigned int uGenre, int nId, int nParam, std::intptr_t p1)
{
    if (!g_pCoreShell)
        return 0;
    KUiObject object = {};
    object.nGenre = static_cast<int>(uGenre);
    object.nId = nId;
    object.nFramePos = nParam;
    return g_pCoreShell->GetGameData(uCode, &object, p1, 0);
}

bool g_QueryObjectTexts(int nCode, unsigned int uGenre, int nId, int nParam, char* pBuffer)
{
    // Cleared before the core is tested, so a caller that ignores a false result finds empty text
    // and not the previous object's.
    std::memset(pBuffer, 0, GDC_TIP_TEXT_SIZE);
    if (!g_pCoreShell)
        return false;
    // The query's result is not passed on: true means only that a core was asked, and the texts
    // may still be empty.
    g_QueryObject(static_cast<unsigned int>(nCode), uGenre, nId, nParam, reinterpret_cast<std::intptr_t>(pBuffer));
    pBuffer[GDC_TIP_TEXT_SIZE - 1] = 0;
    return true;
}

bool g_QueryObjectPicture(unsigned int uGenre, int nId, int nParam, KImageDrawRecord& picture, KImageInfo& info)
{
    char szName[GDC_IMAGE_NAME_SIZE] = {};
    if (g_QueryObject(GDC_OBJECT_IMAGE, uGenre, nId, nParam, reinterpret_cast<std::intptr_t>(szName)) != 1)
        return false;
    szName[sizeof(szName) - 1] = 0;
    info = {};
    if (!g_pRepresentShell || !g_pRepresentShell->GetImageInfo(szName, &info, IMAGE_TYPE_SPRITE))
        return false;
    picture.Reset();
    std::snprintf(picture.name, sizeof(picture.name), "%s", szName);
    picture.imageType = IMAGE_TYPE_SPRITE;
    picture.cacheIndex = -1;
    picture.nFrameCount = info.frameCount;
    picture.nInterval = TIP_PICTURE_INTERVAL;
    picture.uLastStep = g_GetUiTickCount();
    return true;
}

int g_EncodeTipText(const char* pSource, int nSourceSize, char* pOut, int nMax)
{
    const int nLength = static_cast<int>(strnlen(pSource, static_cast<size_t>(nSourceSize)));
    if (nLength == 0)
        return 0;
    // TEncodeText rewrites its buffer in place, so it works on a copy and the caller's source
    // stays as it was. The copy has exactly nLength bytes, which relies on the encoded form being
    // no longer than the source.
    std::vector<unsigned char> text(pSource, pSource + nLength);
    const int nEncoded = TEncodeText(text.data(), nLength, nullptr);
    if (nEncoded < 1 || nEncoded > nMax)
        return 0;
    std::memcpy(pOut, text.data(), static_cast<size_t>(nEncoded));
    return nEncoded;
}

int g_MeasureTipText(const char* pText, int nLength, int nFont, int* pnWidest)
{
    *pnWidest = 0;
    if (nLength <= 0)
        return 0;
    return TGetEncodedTextLineCount(reinterpret_cast<const unsigned char*>(pText), nLength, 0, pnWidest, nFont, 0, 0,
                                    0);
}

int g_TipLineAt(const char* pText, int nLength, int nPos, int* pnNext)
{
    // Code 10 is the line break. With nLength 12 and a break at 5, a call at 0 returns 5 and sets
    // the next start to 6; a call at 6 finds no break, returns 6 and sets 13, which is past the
    // end and can stop the caller's loop.
    int nEnd = TFindSpecialCtrlInEncodedText(reinterpret_cast<const unsigned char*>(pText), nLength, nPos, 10, 0);
    nEnd = nEnd < 0 ? nLength : nEnd;
    *pnNext = nEnd + 1;
    return nEnd - nPos;
}

KTipBox g_TipBox(int x, int nWidth, int nMargin)
{
    KTipBox box = {x, x + nWidth, false, false};
    // On a display 800 wide with nWidth 200 and nMargin 0, x = 600 still fits exactly, while x =
    // 650 passes the edge by 50 and flips to 440..640, ten pixels short of the point.
    if (x + nWidth - g_nScreenWidth <= nMargin)
        return box;
    box.bFlipped = true;
    box.nLeft = x - nWidth - kFlipGap;
    box.nRight = x - kFlipGap;
    if (box.nLeft < 0)
    {
        box.nLeft = 0;
        box.nRight = nWidth;
        box.bAtScreenEdge = true;
    }
    return box;
}

void g_FillTipRect(int nLeft, int nTop, int nRight, int nBottom, std::uint32_t uColour)
{
    KDrawLine rect = {nLeft, nTop, 0, nRight, nBottom, 0, uColour};
    g_pRepresentShell->DrawPrimitives(1, &rect, DRAW_GENRE_FILL_RECT, true);
}

void g_DrawTipPicture(KImageDrawRecord& record, int x, int y)
{
    record.x = x;
    record.y = y;
    g_pRepresentShell->DrawPrimitives(1, &record, DRAW_GENRE_PICTURE, true);
}
