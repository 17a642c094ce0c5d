#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "DrawTarget.h"
#include "EngineApi.h"

// One run's part in one row of a converted frame: its pixels from colours[first] on, or where every
// pixel has the same colour (fill), that colour in `first`.
struct KFramePiece
{
    int      column;
    int      count;
    uint32_t first;
    uint8_t  alpha;   // the run's own alpha
    uint8_t  fill;
};

// A converted frame as the walks read it: the pieces of row r are pieces[rowFirst[r]] up to
// pieces[rowFirst[r + 1]], in order; colours holds uint16_t or uint32_t pixels.
struct KConvertedFrame
{
    const KFramePiece* pieces;
    const uint32_t*    rowFirst;
    const void*        colours;
};

// Sprite frames converted to the pixels of a canvas, for the AVX2 level's sprite walks: at that level a
// lookup of 256 palette entries costs more than the pixels, while a converted frame's opaque runs are
// copies, and its rows are ready-made pieces instead of runs to walk. Frames are kept between draws
// (main thread only, as all drawing is) and found again by the addresses of their runs and palette. A
// frame is converted the second time in a row that it is drawn, so that one drawn once costs nothing
// more. A kept frame is used only while its run bytes and the palette entries they name are unchanged,
// as far as the draw reads them, since either may be replaced in place; a draw further down the frame
// than its conversion went converts it again. All kept frames together take at most `budget` bytes; a
// frame that does not fit takes the place of frames not drawn in the last `stale` draws, oldest first.
// Find runs AVX2 code.
class ENGINE_API KConvertedFrames
{
public:
    explicit KConvertedFrames(size_t budget = 32u << 20, uint32_t stale = 4096) : m_nBudget(budget), m_nStale(stale) {}

    // The node's frame (its runs and palette) converted for a canvas of `bits` per pixel, down to the
    // clip's last row; false when it is not kept.
    bool Find(const KDrawNode& node, const KClipper& clip, int bits, KConvertedFrame& found);

    // The memory the kept frames take.
    size_t Bytes() const { return m_nBytes; }

private:
    struct KFrame
    {
        const unsigned char*     runs    = nullptr;   // the frame kept, by its address and shape
        const void*              palette = nullptr;
        int                      width   = 0;
        int                      height  = 0;
        int                      bits    = 0;
        const unsigned char*     seen        = nullptr;   // the frame drawn last without being kept
        const void*              seenPalette = nullptr;
        uint32_t                 used    = 0;         // the draw that used it last
        std::vector<size_t>      reach;      // per row r: the run bytes that a walk down to row r reads
        std::vector<int>         entries;    // per row r: the palette entries that its indices name
        std::vector<uint8_t>     source;     // those run bytes and palette bytes as they were
        std::vector<uint8_t>     paletteBytes;
        std::vector<KFramePiece> pieces;
        std::vector<uint32_t>    rowFirst;
        std::vector<uint8_t>     colours;
    };

    KFrame& Slot(const unsigned char* runs, const void* palette);
    bool    Current(const KFrame& frame, const KDrawNode& node, int rows) const;
    bool    Convert(KFrame& frame, const KDrawNode& node, int rows, int bits);
    bool    MakeRoom(size_t bytes);
    void    Drop(KFrame& frame);
    static size_t Size(const KFrame& frame);

    size_t   m_nBudget;
    uint32_t m_nStale;
    KFrame   m_Frames[256];
    size_t   m_nBytes = 0;
    uint32_t m_nDraws = 0;
};
