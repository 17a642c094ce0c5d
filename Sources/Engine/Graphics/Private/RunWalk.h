// The run walk of KRunCursor.h, without an include guard: PixelLanes512.h includes it a second time
// inside its AVX-512 region and namespace, so that the wide sprite walks are built for that level
// whole and their drawing is inlined into the walk (a walk built for SSE2 cannot inline wide code).
// Include <algorithm>, <cstdint> and DrawTarget.h first.

// Covers the width x height pixels of a drawing request in row-major order, run by run (a run may go
// on into the next row), and hands the visible pieces of each run to a drawing function. Runs are
// at most 255 pixels long.
class KRunCursor
{
public:
    KRunCursor(const KDrawNode& node, const KClipper& clip)
        : m_nWidth(node.m_nWidth),
          m_nHeight(node.m_nHeight),
          m_nX(node.m_nX),
          m_nY(node.m_nY),
          m_nLeft(clip.nLeft),
          m_nRight(clip.nLeft + clip.nWidth),
          m_nTop(clip.nTop),
          m_nEnd(node.m_nWidth > 0 && node.m_nHeight > 0 ? std::min(clip.nTop + clip.nHeight, node.m_nHeight) : 0),
          m_nSure(node.m_nWidth > 0 ? node.m_nHeight - ((kLongestRun - 1) / node.m_nWidth + 1) : 0),
          m_nColumn(0),
          m_nRow(0)
    {
    }

    // False once the walk has passed the last visible row: the rest of the runs is never read.
    bool More() const { return m_nRow < m_nEnd; }

    // The frame row the next run starts in.
    int Row() const { return m_nRow; }

    // A count of 0, or one beyond the pixels not yet covered, ends the runs. Above row m_nSure every
    // run fits, so the count of pixels left is only worked out near the frame's end.
    bool Fits(int count) const
    {
        return count > 0 &&
               (m_nRow < m_nSure ||
                count <= static_cast<long long>(m_nHeight - m_nRow) * m_nWidth - m_nColumn);
    }

    void Skip(int count)
    {
        m_nColumn += count;
        // Most skips end in the same row or the next; only narrow frames need the division.
        if (m_nColumn >= m_nWidth)
        {
            m_nColumn -= m_nWidth;
            ++m_nRow;
            if (m_nColumn >= m_nWidth)
            {
                m_nRow += m_nColumn / m_nWidth;
                m_nColumn %= m_nWidth;
            }
        }
    }

    // draw(x, y, first, n): n visible pixels at canvas position (x, y), starting with pixel `first`
    // of the run.
    template <class Draw>
    __attribute__((always_inline)) void Cover(int count, Draw draw)
    {
        const int next = m_nColumn + count;
        if (next <= m_nWidth)
        {
            // The run ends in its own row, as most do.
            if (m_nRow >= m_nTop)
                DrawPiece(m_nColumn, next, 0, draw);
            m_nColumn = next;
            if (next == m_nWidth)
            {
                m_nColumn = 0;
                ++m_nRow;
            }
            return;
        }
        for (int offset = 0; offset < count;)
        {
            const int piece = std::min(count - offset, m_nWidth - m_nColumn);
            if (m_nRow >= m_nTop && m_nRow < m_nEnd)
                DrawPiece(m_nColumn, m_nColumn + piece, offset, draw);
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
    static const int kLongestRun = 255;

    // Columns [from, to) of the current row, the run's pixel `offset` at column `from`.
    template <class Draw>
    __attribute__((always_inline)) void DrawPiece(int from, int to, int offset, Draw& draw) const
    {
        const int first = std::max(from, m_nLeft);
        const int last  = std::min(to, m_nRight);
        if (first < last)
            draw(m_nX + first, m_nY + m_nRow, offset + first - from, last - first);
    }

    int m_nWidth;
    int m_nHeight;
    int m_nX;
    int m_nY;
    int m_nLeft;     // visible columns: [m_nLeft, m_nRight)
    int m_nRight;
    int m_nTop;      // visible rows: [m_nTop, m_nEnd)
    int m_nEnd;
    int m_nSure;     // rows above this one have room for any run
    int m_nColumn;
    int m_nRow;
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
