/*
 * Draws two-column property text and the animated frame around an item, both through
 * g_pRepresentShell. The text function borrows the caller's KTextOutParam, moving its position for
 * each part and restoring it at the end. The frame function keeps no state of its own: each call
 * advances the caller's counters by one paint, so the speed follows the number of calls and not
 * the clock. KBorder turns the stored position and side into pixels, and Blend supplies the
 * colours.
 */
#include "UiDrawing.h"

#include <cmath>
#include <vector>

#include "AppShells.h"
#include "EncodedText.h"
#include "iRepresentShell.h"

namespace
{
const unsigned char kLineBreak = 10;
const unsigned char kTab = 9;

// The colours of one kind of quality frame: frame start, frame end, trail start, trail end.
struct KFrameColours
{
    unsigned char rgb[4][3];
};

const KFrameColours kFrameColours[8] = {
    {{{100, 78, 107}, {66, 48, 74}, {189, 40, 255}, {49, 24, 66}}},
    {{{97, 83, 29}, {56, 48, 16}, {243, 194, 70}, {56, 48, 16}}},
    {{{107, 103, 107}, {74, 73, 74}, {247, 243, 247}, {74, 77, 74}}},
    {{{61, 32, 0}, {74, 73, 74}, {222, 107, 0}, {41, 21, 0}}},
    {{{100, 100, 255}, {50, 50, 128}, {100, 100, 255}, {25, 25, 64}}},
    {{{100, 78, 107}, {66, 48, 74}, {189, 40, 255}, {49, 24, 66}}},
    {{{97, 63, 0}, {56, 36, 0}, {255, 165, 0}, {56, 36, 0}}},
    {{{97, 83, 29}, {56, 48, 16}, {243, 194, 70}, {56, 48, 16}}},
};
const int kFrameSteps = 8;
const int kLightStep = 30;    // the light moves one pixel each time this adds up to 50
const int kLightPixel = 50;

// Step nStep of nSteps from start toward end, opaque.
std::uint32_t Blend(const unsigned char* start, const unsigned char* end, int nSteps, int nStep)
{
    std::uint32_t uColour = 0xFF000000;
    for (int n = 0; n < 3; ++n)
    {
        // Dividing as float keeps the small steps: from 100 to 66 in 8 steps, step 1 gives 95.75,
        // which is floored to 95. The shift puts the first part in bits 16-23 and the last in bits
        // 0-7.
        const float f = start[n] - (start[n] - end[n]) / static_cast<float>(nSteps) * nStep;
        uColour |= (static_cast<std::uint32_t>(std::floor(f)) & 0xFF) << (16 - 8 * n);
    }
    return uColour;
}

// The border of the quality frame, walked clockwise by the light: side 0 the top (rightwards),
// 1 the right (downwards), 2 the bottom (leftwards), 3 the left (upwards).
struct KBorder
{
    int L, T, R, B;

    // Keeps the head on its side; past a corner it goes on along the next side.
    void Keep(int& nHead, std::uint8_t& bySide, int x, int y) const
    {
        // The head is an x on sides 0 and 2 and a y on sides 1 and 3, so turning a corner replaces
        // the coordinate. For an item at (10, 20) of 32 by 32, the border is 9, 19, 42, 52; a head
        // reaching 42 on the top becomes 20 on side 1, the pixel just below the corner.
        switch (bySide)
        {
        case 0:
            nHead = nHead < L ? L : nHead;
            if (nHead >= R)
                nHead = y, bySide = 1;
            break;
        case 1:
            nHead = nHead < T ? T : nHead;
            if (nHead >= B)
                nHead = R - 1, bySide = 2;
            break;
        case 2:
            nHead = nHead > R ? R : nHead;
            if (nHead <= L)
                nHead = B - 1, bySide = 3;
            break;
        default:
            nHead = nHead > B ? B : nHead;
            if (nHead <= T)
                nHead = x, bySide = 0;
            break;
        }
    }

    KDrawPoint At(int nHead, int nSide) const
    {
        switch (nSide)
        {
        case 0:
            return {nHead, T, 0, 0};
        case 1:
            return {R, nHead, 0, 0};
        case 2:
            return {nHead, B, 0, 0};
        default:
            return {L, nHead, 0, 0};
        }
    }

    // One pixel back along the border, counter-clockwise, round the corners.
    void StepBack(KDrawPoint& point, int& nSide) const
    {
        // A corner pixel is visited once, as the end of the side being left; the step after it
        // already lies one pixel along the next side. From (L, T) on the top the walk goes to (L,
        // T + 1) on the left.
        switch (nSide)
        {
        case 0:
            if (point.x > L)
                --point.x;
            else
                ++point.y, nSide = 3;
            break;
        case 1:
            if (point.y > T)
                --point.y;
            else
                --point.x, nSide = 0;
            break;
        case 2:
            if (point.x < R)
                ++point.x;
            else
                --point.y, nSide = 1;
            break;
        default:
            if (point.y < B)
                ++point.y;
            else
                ++point.x, nSide = 2;
            break;
        }
    }
};

void DrawPart(const char* pText, int nLength, int nFontSize, KTextOutParam* pParam)
{
    // An empty part is skipped, so a blank line draws nothing but still takes up its row.
    if (nLength > 0)
        g_pRepresentShell->DrawEncodedText(nFontSize, pParam, pText, nLength, 0);
}
}

int g_DrawTabbedEncodedText(const char* pText, int nLength, int nRightOffset, int nFontSize, KTextOutParam* pParam)
{
    if (!pText || !pParam || nLength < 0 || !g_pRepresentShell || nFontSize <= 0)
        return 0;
    const unsigned char* pBytes = reinterpret_cast<const unsigned char*>(pText);
    const int x = pParam->x, y = pParam->y;
    // The caller's limit is saved here because the param is then set to one line, as each part is
    // drawn by its own call.
    const int nLinesToDraw = pParam->lineLimit;
    pParam->firstLine = 0;
    pParam->lineLimit = 1;
    int nLines = 0;
    for (int nPos = 0; nLines < nLinesToDraw && nPos < nLength; ++nLines)
    {
        int nEnd = TFindSpecialCtrlInEncodedText(pBytes, nLength, nPos, kLineBreak, 0);
        nEnd = nEnd < 0 ? nLength : nEnd;
        // The search stops at nEnd, not nLength, so that a tab in a later line does not split this
        // one.
        const int nTab = TFindSpecialCtrlInEncodedText(pBytes, nEnd, nPos, kTab, 0);
        DrawPart(pText + nPos, (nTab < 0 ? nEnd : nTab) - nPos, nFontSize, pParam);
        if (nTab >= 0 && nEnd > nTab + 1)
        {
            int nWidth = 0;
            TGetEncodedTextLineCount(pBytes + nTab + 1, nEnd - nTab - 1, 0, &nWidth, nFontSize, 0, 0, 0);
            // The measured width is in half-font units. With x 100, offset 200, font 12 and width
            // 6, the part is 36 pixels wide and starts at 264, so it ends at 300.
            pParam->x = x + nRightOffset - nWidth * nFontSize / 2;
            DrawPart(pText + nTab + 1, nEnd - nTab - 1, nFontSize, pParam);
            pParam->x = x;
        }
        nPos = nEnd + 1;
        pParam->y += nFontSize + 1;
    }
    pParam->y = y;
    return nLines;
}

void g_DrawItemFrameEffect(std::uint8_t* pPhase, std::uint8_t* pSubPhase, int* pPos, std::uint8_t* pSide,
                           std::uint8_t* pAccumulator, int x, int y, int w, int h, int nKind)
{
    if (nKind < 1 || nKind > 8 || !pPhase || !pSubPhase || !pPos || !pSide || !pAccumulator)
        return;
    const KFrameColours& colours = kFrameColours[nKind - 1];
    // The phase changes every second call and alternates between 0 and 1, so the outline swaps
    // between its start colour and one step of eight toward the end colour, a cycle of four
    // paints.
    if (++*pSubPhase >= 2)
    {
        *pSubPhase = 0;
        if (++*pPhase >= 2)
            *pPhase = 0;
    }
    const std::uint32_t uFrame = Blend(colours.rgb[0], colours.rgb[1], kFrameSteps, *pPhase);
    // The border runs one pixel outside the item area; the second outline below lies on the area's
    // own edge.
    const KBorder border = {x - 1, y - 1, x + w, y + h};
    if (g_pRepresentShell)
    {
        KDrawLine outlines[2] = {{border.L, border.T, 0, border.R, border.B, 0, uFrame},
                                 {x, y, 0, x + w - 1, y + h - 1, 0, uFrame}};
        g_pRepresentShell->DrawPrimitives(2, outlines, DRAW_GENRE_RECT_FRAME, true);
    }

    if (*pSide > 3)
        *pSide = 0;
    *pAccumulator = static_cast<std::uint8_t>(*pAccumulator + kLightStep);
    // Starting from 0, the sums are 30, 60, 40, 70 and 50, each reduced by 50 once it gets there,
    // so the light moves three pixels in five paints.
    if (*pAccumulator >= kLightPixel)
    {
        *pAccumulator = static_cast<std::uint8_t>(*pAccumulator - kLightPixel);
        *pPos += *pSide <= 1 ? 1 : -1;
    }
    // The position is an absolute screen coordinate, so this also brings the light back to the
    // border after the item has moved. It runs before the renderer test, so the animation advances
    // even when nothing can be drawn.
    border.Keep(*pPos, *pSide, x, y);
    if (!g_pRepresentShell)
        return;

    // The border has 2 * (w + h + 2) pixels, so the trail covers half of it: 66 of 132 for an item
    // of 32 by 32.
    const int n = w + h + 2;
    const int nHalf = n / 2 > 0 ? n / 2 : 1;
    std::vector<KDrawPoint> trail(n > 0 ? n : 0);
    int nSide = *pSide;
    KDrawPoint point = border.At(*pPos, nSide);
    for (int i = 0; i < n; ++i)
    {
        trail[i] = point;
        // The fade runs twice along the trail, restarting from the bright colour at n / 2; with 66
        // points that makes two fades of 33. nHalf is at least 1, so Blend never divides by zero.
        trail[i].colour = Blend(colours.rgb[2], colours.rgb[3], nHalf, i < n / 2 ? i : i - n / 2);
        border.StepBack(point, nSide);
    }
    if (n > 0)
        g_pRepresentShell->DrawPrimitives(n, trail.data(), DRAW_GENRE_POINT, true);
}
