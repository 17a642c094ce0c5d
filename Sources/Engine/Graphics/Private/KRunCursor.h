#pragma once

#include <algorithm>
#include <cstdint>

#include "DrawTarget.h"

// Covers the width x height pixels of a drawing request in row-major order, run by run (a run may go
// on into the next row), and hands the visible pieces of each run to a drawing function.
class KRunCursor
{
public:
    KRunCursor(const KDrawNode& node, const KClipper& clip)
        : m_nWidth(node.m_nWidth),
          m_nX(node.m_nX),
          m_nY(node.m_nY),
          m_nLeft(clip.nLeft),
          m_nRight(clip.nLeft + clip.nWidth),
          m_nTop(clip.nTop),
          m_nBottom(clip.nTop + clip.nHeight),
          m_nColumn(0),
          m_nRow(0),
          m_nUncovered(node.m_nWidth > 0 && node.m_nHeight > 0
                           ? static_cast<long long>(node.m_nWidth) * node.m_nHeight
                           : 0)
    {
    }

    // False once the walk has passed the last visible row: the rest of the runs is never read.
    bool More() const { return m_nRow < m_nBottom && m_nUncovered > 0; }

    // A count of 0, or one beyond the pixels not yet covered, ends the runs.
    bool Fits(int count) const { return count > 0 && count <= m_nUncovered; }

    void Skip(int count)
    {
        m_nUncovered -= count;
        m_nColumn += count;
        m_nRow += m_nColumn / m_nWidth;
        m_nColumn %= m_nWidth;
    }

    // draw(x, y, first, n): n visible pixels at canvas position (x, y), starting with pixel `first`
    // of the run.
    template <class Draw>
    void Cover(int count, Draw draw)
    {
        m_nUncovered -= count;
        for (int offset = 0; offset < count;)
        {
            const int piece = std::min(count - offset, m_nWidth - m_nColumn);
            if (m_nRow >= m_nTop && m_nRow < m_nBottom)
            {
                const int from = std::max(m_nColumn, m_nLeft);
                const int to   = std::min(m_nColumn + piece, m_nRight);
                if (from < to)
                    draw(m_nX + from, m_nY + m_nRow, offset + from - m_nColumn, to - from);
            }
            offset += piece;
            m_nColumn += piece;
            if (m_nColumn == m_nWidth)
            {
                m_nColumn = 0;
                ++m_nRow;
            }
        }
    }

private:
    int       m_nWidth;
    int       m_nX;
    int       m_nY;
    int       m_nLeft;     // visible columns: [m_nLeft, m_nRight)
    int       m_nRight;
    int       m_nTop;      // visible rows: [m_nTop, m_nBottom)
    int       m_nBottom;
    int       m_nColumn;
    int       m_nRow;
    long long m_nUncovered;
};

// Walks the runs of a sprite frame (a count, an alpha and, unless the alpha is 0, count palette
// indices) and hands each visible piece to shade(destination, indices, n, alpha), the run's
// alpha already scaled by the overall alpha g.
template <class Pixel, class Shade>
void WalkSpriteRuns(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, int g, Shade shade)
{
    const unsigned char* run = static_cast<const unsigned char*>(node.m_pBitmap);
    if (!run)
        return;
    KRunCursor cursor(node, clip);
    while (cursor.More())
    {
        const int count = run[0];
        const int alpha = run[1];
        if (!cursor.Fits(count))
            break;
        if (alpha == 0)
        {
            cursor.Skip(count);
            run += 2;
            continue;
        }
        const unsigned char* indices = run + 2;
        const uint32_t a = g < 254 ? static_cast<uint32_t>(alpha * g) >> 8 : static_cast<uint32_t>(alpha);
        cursor.Cover(count, [&](int x, int y, int first, int n) {
            shade(target.Row<Pixel>(y) + x, indices + first, n, a);
        });
        run += 2 + count;
    }
}
