// SSE2 on both widths (the x86 build's default instruction set predates it).
#pragma GCC target("sse2")

#include "KConvertedFrames.h"

#include <algorithm>
#include <cstring>

#include "KRunCursor.h"
#include "KeptBytes.h"
#include "PixelBlend.h"

namespace
{
// The canvas pixel of palette entry i: 16-bit palettes hold the canvas's colours, 32-bit canvases
// take three bytes (red, green, blue) per entry.
template <class Pixel>
Pixel Entry(const void* palette, int i);

template <>
uint16_t Entry<uint16_t>(const void* palette, int i)
{
    return static_cast<const uint16_t*>(palette)[i];
}

template <>
uint32_t Entry<uint32_t>(const void* palette, int i)
{
    return Pixel32(static_cast<const unsigned char*>(palette) + 3 * i);
}

// Walks the runs of rows [0, rows) as a draw of the whole width does and stops where it does,
// giving each run's first byte and the row it starts in to run(at, row), and each piece of a run in a
// row to piece(at, row, column, n): n index bytes from byte `at` of the runs.
template <class Run, class Piece>
void WalkRows(const KDrawNode& node, int rows, Run run, Piece piece)
{
    const unsigned char* const runs  = static_cast<const unsigned char*>(node.m_pBitmap);
    const KClipper             whole = {node.m_nX, node.m_nY, node.m_nWidth, rows, 0, 0, 0};
    KRunCursor cursor(node, whole);
    size_t at = 0;
    while (cursor.More())
    {
        run(at, cursor.Row());
        const int count = runs[at];
        if (!cursor.Fits(count))
            return;
        if (runs[at + 1] == 0)
        {
            cursor.Skip(count);
            at += 2;
            continue;
        }
        cursor.Cover(count, [&](int x, int y, int first, int n) {
            piece(at + 2 + first, y - node.m_nY, x - node.m_nX, n);
        });
        at += 2 + count;
    }
}

// The pieces of the frame's rows [0, rows) and their pixels (as bytes); per row the run bytes and
// palette entries that the walk down to it reads.
template <class Pixel>
void ConvertPieces(const KDrawNode& node, int rows, std::vector<KFramePiece>& pieces, std::vector<uint32_t>& rowFirst,
                   std::vector<uint8_t>& bytes, std::vector<size_t>& reach, std::vector<int>& entries)
{
    const unsigned char* const runs = static_cast<const unsigned char*>(node.m_pBitmap);
    std::vector<Pixel> colours;
    rowFirst.assign(rows + 1, 0);
    int     started = 0;   // the rows before this one have their first piece
    uint8_t alpha   = 0;
    WalkRows(
        node, rows,
        [&](size_t at, int row) {
            reach[row] = std::max(reach[row], at + 2);
            alpha      = runs[at + 1];
        },
        [&](size_t at, int row, int column, int n) {
            for (; started < row; ++started)
                rowFirst[started + 1] = static_cast<uint32_t>(pieces.size());
            int  top  = entries[row] - 1;
            bool fill = true;
            for (int i = 0; i < n; ++i)
            {
                top  = std::max(top, static_cast<int>(runs[at + i]));
                fill = fill && runs[at + i] == runs[at];
            }
            // A piece of one colour keeps it in place of its pixels.
            if (fill)
                pieces.push_back({column, n, Entry<Pixel>(node.m_pPalette, runs[at]), alpha, 1});
            else
            {
                pieces.push_back({column, n, static_cast<uint32_t>(colours.size()), alpha, 0});
                for (int i = 0; i < n; ++i)
                    colours.push_back(Entry<Pixel>(node.m_pPalette, runs[at + i]));
            }
            reach[row]   = std::max(reach[row], at + n);
            entries[row] = top + 1;
        });
    for (; started < rows; ++started)
        rowFirst[started + 1] = static_cast<uint32_t>(pieces.size());
    const uint8_t* const from = reinterpret_cast<const uint8_t*>(colours.data());
    bytes.assign(from, from + colours.size() * sizeof(Pixel));
}
}

// By the frame and its palette: a frame drawn with several palettes is kept once for each.
KConvertedFrames::KFrame& KConvertedFrames::Slot(const unsigned char* runs, const void* palette)
{
    const uint32_t frame  = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(runs));
    const uint32_t colour = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(palette));
    return m_Frames[((frame ^ (colour >> 3) * 40503u) * 2654435761u) >> 24];
}

size_t KConvertedFrames::Size(const KFrame& frame)
{
    return frame.reach.capacity() * sizeof(size_t) + frame.entries.capacity() * sizeof(int) +
           frame.source.capacity() + frame.paletteBytes.capacity() + frame.pieces.capacity() * sizeof(KFramePiece) +
           frame.rowFirst.capacity() * sizeof(uint32_t) + frame.colours.capacity();
}

void KConvertedFrames::Drop(KFrame& frame)
{
    m_nBytes -= Size(frame);
    frame = KFrame();
}

bool KConvertedFrames::Current(const KFrame& frame, const KDrawNode& node, int rows) const
{
    const size_t entrySize = frame.bits == 32 ? 3 : 2;
    return SameAsKept(static_cast<const uint8_t*>(node.m_pBitmap), frame.source.data(), frame.reach[rows - 1]) &&
           SameAsKept(static_cast<const uint8_t*>(node.m_pPalette), frame.paletteBytes.data(),
                      entrySize * static_cast<size_t>(frame.entries[rows - 1]));
}

bool KConvertedFrames::MakeRoom(size_t bytes)
{
    while (m_nBytes + bytes > m_nBudget)
    {
        KFrame* oldest = nullptr;
        for (KFrame& frame : m_Frames)
            if (frame.runs && m_nDraws - frame.used > m_nStale && (!oldest || frame.used < oldest->used))
                oldest = &frame;
        if (!oldest)
            return false;
        Drop(*oldest);
    }
    return true;
}

bool KConvertedFrames::Convert(KFrame& frame, const KDrawNode& node, int rows, int bits)
{
    const unsigned char* const runs = static_cast<const unsigned char*>(node.m_pBitmap);
    Drop(frame);
    // At most a pixel and its index byte for each pixel of the rows, and a piece per row or more.
    const size_t pixelSize = bits == 32 ? 4 : 2;
    if (!MakeRoom(static_cast<size_t>(rows) * (static_cast<size_t>(node.m_nWidth) * (pixelSize + 1) + 64)))
        return false;
    KFrame made;
    made.reach.assign(rows, 0);
    made.entries.assign(rows, 0);
    if (bits == 32)
        ConvertPieces<uint32_t>(node, rows, made.pieces, made.rowFirst, made.colours, made.reach, made.entries);
    else
        ConvertPieces<uint16_t>(node, rows, made.pieces, made.rowFirst, made.colours, made.reach, made.entries);
    // A walk down to row r reads what the walks down to the rows above it read.
    for (int row = 1; row < rows; ++row)
    {
        made.reach[row]   = std::max(made.reach[row], made.reach[row - 1]);
        made.entries[row] = std::max(made.entries[row], made.entries[row - 1]);
    }
    const size_t         entrySize = bits == 32 ? 3 : 2;
    const uint8_t* const palette   = static_cast<const uint8_t*>(node.m_pPalette);
    made.source.assign(runs, runs + made.reach[rows - 1]);
    made.paletteBytes.assign(palette, palette + entrySize * static_cast<size_t>(made.entries[rows - 1]));
    made.pieces.shrink_to_fit();
    if (!MakeRoom(Size(made)))
        return false;
    made.runs    = runs;
    made.palette = node.m_pPalette;
    made.width   = node.m_nWidth;
    made.height  = node.m_nHeight;
    made.bits    = bits;
    made.used    = m_nDraws;
    m_nBytes += Size(made);
    frame = std::move(made);
    return true;
}

bool KConvertedFrames::Find(const KDrawNode& node, const KClipper& clip, int bits, KConvertedFrame& found)
{
    const unsigned char* const runs = static_cast<const unsigned char*>(node.m_pBitmap);
    if (!runs || !node.m_pPalette || node.m_nWidth <= 0 || node.m_nHeight <= 0 || clip.nWidth <= 0 ||
        clip.nHeight <= 0 || clip.nTop >= node.m_nHeight)
        return false;
    const int  rows  = std::min(clip.nTop + clip.nHeight, node.m_nHeight);
    KFrame&    frame = Slot(runs, node.m_pPalette);
    const bool same  = frame.runs == runs && frame.palette == node.m_pPalette && frame.width == node.m_nWidth &&
                      frame.height == node.m_nHeight && frame.bits == bits;
    const bool taller = same && static_cast<int>(frame.reach.size()) < rows;
    ++m_nDraws;
    bool kept = false;
    if (same && !taller)
    {
        kept = Current(frame, node, rows);
        // Changed in place: kept again only once it is drawn twice more at this address, so that a
        // buffer whose frame changes from draw to draw is seldom converted.
        if (!kept)
            Drop(frame);
    }
    // Converted the second time in a row it is drawn, and at once when drawn further down.
    else if (taller || (frame.seen == runs && frame.seenPalette == node.m_pPalette))
        kept = Convert(frame, node, rows, bits);
    else
    {
        frame.seen        = runs;
        frame.seenPalette = node.m_pPalette;
    }
    if (!kept)
        return false;
    frame.used = m_nDraws;
    found      = {frame.pieces.data(), frame.rowFirst.data(), frame.colours.data()};
    return true;
}
