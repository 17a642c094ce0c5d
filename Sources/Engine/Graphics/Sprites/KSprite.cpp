/*
 * Loads a whole sprite file into one memory block and draws its frames through the global canvas.
 * Load and LoadFor3D share ReadImage, which checks the file and sets the palette, frame table and
 * frame data pointers into that block; they differ only in the 16-bit palette built afterwards.
 * The draw methods end in DrawFrame, which resolves the frame number to a piece and hands it to
 * the matching canvas call. GetPixelAlpha walks the same runs by itself. The pointers are valid
 * only as long as the block, so Free clears both together.
 */
#include "KSprite.h"

#include <cstring>

#include "KCanvas.h"
#include "KDirectDraw.h"
#include "KPakFile.h"

namespace
{
const unsigned long kFrameHeadSize = offsetof(SPRFRAME, Sprite);

// Low byte first, and read byte by byte so that an odd address does no harm: 0x2C, 0x01 gives 300.
unsigned ReadWord(const unsigned char* bytes)
{
    return bytes[0] | (bytes[1] << 8);
}
}

KSprite::KSprite()
    : m_pPal24(nullptr),
      m_pPal16(nullptr),
      m_pOffset(nullptr),
      m_pSprite(nullptr),
      m_nWidth(0),
      m_nHeight(0),
      m_nCenterX(0),
      m_nCenterY(0),
      m_nFrames(0),
      m_nColors(0),
      m_nDirections(1),
      m_nInterval(1)
{
}

KSprite::~KSprite()
{
    Free();
}

int KSprite::Load(const char* fileName)
{
    if (!ReadImage(fileName))
        return 0;
    MakePalette();
    return 1;
}

int KSprite::LoadFor3D(const char* fileName)
{
    if (!ReadImage(fileName))
        return 0;
    Make4444Palette();
    return 1;
}

// The drawing routines walk the runs without knowing where the frame ends, so a file from the game
// folder is checked against the format's rules before any of it is used.
int KSprite::ReadImage(const char* fileName)
{
    // The old sprite goes first, so a failed load leaves no frames rather than those of the
    // previous file.
    Free();
    KPakFile file;
    if (!file.Open(fileName))
        return 0;
    const unsigned long size = file.Size();
    if (size < sizeof(SPRHEAD))
        return 0;
    unsigned char* image = static_cast<unsigned char*>(m_Image.Alloc(size));
    if (!image)
        return 0;
    // A short read and a broken format rule both drop the image before any pointer or count is
    // taken from it.
    if (file.Read(image, size) != size || !g_SprCheckFile(image, size))
    {
        m_Image.Free();
        return 0;
    }
    SPRHEAD head;
    memcpy(&head, image, sizeof(head));
    m_nWidth      = head.Width;
    m_nHeight     = head.Height;
    m_nCenterX    = head.CenterX;
    m_nCenterY    = head.CenterY;
    m_nFrames     = head.Frames;
    m_nColors     = head.Colors;
    m_nDirections = head.Directions;
    m_nInterval   = head.Interval;
    m_pPal24      = reinterpret_cast<KPAL24*>(image + sizeof(head));
    // The table starts right after the palette, so its address depends on the number of colours
    // and need not be aligned.
    m_pOffset     = image + sizeof(head) + sizeof(KPAL24) * m_nColors;
    m_pSprite     = image + g_SprFrameDataStart(&head);
    return 1;
}

void KSprite::MakePalette()
{
    m_pPal16 = static_cast<unsigned short*>(m_Pal16.Alloc(sizeof(unsigned short) * m_nColors));
    g_Pal24ToPal16(m_pPal24, m_pPal16, m_nColors);
}

void KSprite::Make4444Palette()
{
    m_pPal16 = static_cast<unsigned short*>(m_Pal16.Alloc(sizeof(unsigned short) * m_nColors));
    if (!m_pPal16 || !m_pPal24)
        return;
    // Keeps the top four bits of each channel, with red in bits 8 to 11, and leaves bits 12 to 15
    // zero: red 255, green 128, blue 16 gives 0x0F81.
    for (int i = 0; i < m_nColors; ++i)
        m_pPal16[i] = static_cast<unsigned short>((m_pPal24[i].Red >> 4) << 8 | (m_pPal24[i].Green >> 4) << 4 |
                                                  m_pPal24[i].Blue >> 4);
}

void KSprite::Free()
{
    m_Image.Free();
    m_Pal16.Free();
    m_pPal24  = nullptr;
    m_pPal16  = nullptr;
    m_pOffset = nullptr;
    m_pSprite = nullptr;
    m_nFrames = 0;
    m_nColors = 0;
}

// Does no range check of its own: the frame number must already have passed FrameAt or GetFrame.
unsigned long KSprite::FrameLength(int frame)
{
    SPROFFS entry;
    memcpy(&entry, m_pOffset + sizeof(entry) * frame, sizeof(entry));
    return entry.Length;
}

SPRFRAME* KSprite::GetFrame(int frame)
{
    // Without a loaded sprite m_nFrames is 0, so every index is refused before the null table
    // pointer is used.
    if (frame < 0 || frame >= m_nFrames)
        return nullptr;
    SPROFFS entry;
    memcpy(&entry, m_pOffset + sizeof(entry) * frame, sizeof(entry));
    // The table's offsets count from the start of the frame data, not from the start of the file.
    return reinterpret_cast<SPRFRAME*>(m_pSprite + entry.Offset);
}

bool KSprite::FrameAt(int frame, Piece& piece)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(GetFrame(frame));
    if (!bytes)
        return false;
    piece.runs    = bytes + kFrameHeadSize;
    piece.width   = static_cast<int>(ReadWord(bytes));
    piece.height  = static_cast<int>(ReadWord(bytes + 2));
    piece.offsetX = static_cast<int>(ReadWord(bytes + 4));
    piece.offsetY = static_cast<int>(ReadWord(bytes + 6));
    return true;
}

const void* KSprite::CanvasPalette()
{
    if (g_pDirectDraw && g_pDirectDraw->GetRGBBitCount() == 32)
        return m_pPal24;
    return m_pPal16;
}

template <class Painter>
void KSprite::DrawFrame(int frame, Painter draw)
{
    Piece f;
    if (g_pCanvas && FrameAt(frame, f))
        draw(*g_pCanvas, f);
}

// A frame may cover only part of the sprite's box, and its offset puts it back in place: drawn at
// x = 100 with an offset of 7, its rows start at 107.
void KSprite::Draw(int x, int y, int frame)
{
    const void* palette = CanvasPalette();
    DrawFrame(frame, [&](KCanvas& canvas, const Piece& f) {
        canvas.DrawSprite(x + f.offsetX, y + f.offsetY, f.width, f.height, f.runs, palette);
    });
}

void KSprite::DrawCenter(int x, int y, int frame)
{
    // The casts keep the subtraction signed, so a centre of 30 drawn at x = 10 gives -20.
    Draw(x - static_cast<int>(m_nCenterX), y - static_cast<int>(m_nCenterY), frame);
}

void KSprite::DrawAlpha(int x, int y, int frame, int alpha)
{
    const void* palette = CanvasPalette();
    DrawFrame(frame, [&](KCanvas& canvas, const Piece& f) {
        canvas.DrawSpriteAlpha(x + f.offsetX, y + f.offsetY, f.width, f.height, f.runs, palette, alpha);
    });
}

void KSprite::DrawAlphaCenter(int x, int y, int frame, int alpha)
{
    DrawAlpha(x - static_cast<int>(m_nCenterX), y - static_cast<int>(m_nCenterY), frame, alpha);
}

void KSprite::DrawMixColor(int x, int y, int frame, int colour, int amount)
{
    const void* palette = CanvasPalette();
    DrawFrame(frame, [&](KCanvas& canvas, const Piece& f) {
        canvas.DrawSpriteMixColor(x + f.offsetX, y + f.offsetY, f.width, f.height, f.runs, palette, colour, amount);
    });
}

void KSprite::DrawWithColor(int x, int y, int frame, int colour, int amount)
{
    const void* palette = CanvasPalette();
    DrawFrame(frame, [&](KCanvas& canvas, const Piece& f) {
        canvas.DrawSpriteWithColor(x + f.offsetX, y + f.offsetY, f.width, f.height, f.runs, palette, colour, amount);
    });
}

void KSprite::DrawBorder(int x, int y, int frame, int colour)
{
    DrawFrame(frame, [&](KCanvas& canvas, const Piece& f) {
        canvas.DrawSpriteBorder(x + f.offsetX, y + f.offsetY, f.width, f.height, colour, f.runs);
    });
}

int KSprite::GetPixelAlpha(int frame, int x, int y)
{
    // 1. A loaded sprite, a valid frame of at least the frame record's head.
    Piece f;
    if (!m_pSprite || !FrameAt(frame, f))
        return 0;
    const unsigned long length = FrameLength(frame);
    if (length < kFrameHeadSize)
        return 0;
    // 2. Into the frame's rectangle.
    x -= f.offsetX;
    y -= f.offsetY;
    if (x < 0 || y < 0 || x >= f.width || y >= f.height)
        return 0;
    // 3. The pixel's number in the frame.
    unsigned long pixel = static_cast<unsigned long>(y) * f.width + x;
    // 4. Walk the runs while a run's two bytes remain in the frame.
    const unsigned char* bytes = f.runs - kFrameHeadSize;
    // The frame's length includes the head, so the position is counted from the head as well.
    unsigned long at = kFrameHeadSize;
    // The unsigned subtraction cannot wrap: the length is at least the head's size, and each step
    // below is taken only when the whole run fits.
    while (length - at >= 2)
    {
        const unsigned long count = bytes[at];
        const int alpha = bytes[at + 1];
        if (count == 0 || (alpha && length - at - 2 < count))
            return 0;
        if (pixel < count)
            return alpha;
        // A run of alpha 0 has no index bytes, so only its two bytes are stepped over. With runs
        // of 3 at alpha 0 and 2 at alpha 255, pixel 4 becomes 1 after the first run and gets 255
        // from the second.
        pixel -= count;
        at += 2 + (alpha ? count : 0);
    }
    // 5. The runs ended first.
    return 0;
}

int KSprite::NextFrame(int frame)
{
    // Wraps after the last frame: with four frames, 2 gives 3 and 3 gives 0.
    return frame + 1 < m_nFrames ? frame + 1 : 0;
}
