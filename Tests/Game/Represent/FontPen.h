#pragma once

// Where a font's pen is after a text, for the tests of both renderers' fonts.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "KFontBase.h"

namespace font
{
// The pen after drawing the text in white.
inline std::pair<int, int> PenAfter(KFontBase& font, const char* text, int length, int x, int y, int lineWidth = 0)
{
    font.DrawText(text, length, x, y, 0xFFFFFF, lineWidth);
    std::pair<int, int> pen;
    font.GetLastPos(&pen.first, &pen.second);
    return pen;
}

// Cells of 12 advance by 6 and 6, cells of 13 by 6 and 7 in turn.
inline void ExpectAlternateHalves(KFontBase& font)
{
    const struct
    {
        int cell;
        std::vector<int> pens;
    } cases[] = {
        {12, {6, 12, 18, 24, 30}},
        {13, {6, 13, 19, 26, 32}},
    };
    for (const auto& c : cases)
    {
        font.SetOutputSize(c.cell, c.cell + 1);
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(PenAfter(font, "aaaaa", n, 0, 0).first, c.pens[n - 1]) << c.cell << " after " << n;
    }
}
}
