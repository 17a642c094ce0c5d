#pragma once

#include "EngineApi.h"
#include "KMemClass.h"
#include "Palette.h"
#include "SprFormat.h"

// A whole SPR sprite file in memory with its palette in the display's 16-bit format (or 4444 for
// the 3D renderers), drawn frame by frame on the global canvas. A frame index is valid from 0 to
// GetFrames() - 1; drawing an invalid one does nothing.
class ENGINE_API KSprite
{
public:
    KSprite();
    ~KSprite();

    // Only a file that keeps every rule of the format is taken: anything else leaves the sprite
    // without frames and gives 0.
    int  Load(const char* fileName);
    int  LoadFor3D(const char* fileName);
    void MakePalette();
    void Make4444Palette();
    // Width, height, centre, directions and interval keep their values.
    void Free();

    void Draw(int x, int y, int frame);
    void DrawCenter(int x, int y, int frame);
    void DrawAlpha(int x, int y, int frame, int alpha);
    void DrawAlphaCenter(int x, int y, int frame, int alpha);
    void DrawMixColor(int x, int y, int frame, int colour, int amount);
    void DrawWithColor(int x, int y, int frame, int colour, int amount);
    void DrawBorder(int x, int y, int frame, int colour);
    void DrawTrans(int x, int y, int frame) {}

    // The frame record inside the file image; it may lie at an odd address, so its fields are
    // read with memcpy.
    SPRFRAME* GetFrame(int frame);
    // The alpha level of pixel (x, y) of the sprite's box in the frame; 0 where nothing is drawn.
    int       GetPixelAlpha(int frame, int x, int y);
    int       NextFrame(int frame);

    int GetWidth() const { return static_cast<int>(m_nWidth); }
    int GetHeight() const { return static_cast<int>(m_nHeight); }
    int GetCenterX() const { return static_cast<int>(m_nCenterX); }
    int GetCenterY() const { return static_cast<int>(m_nCenterY); }
    int GetFrames() const { return m_nFrames; }
    int GetDirections() const { return static_cast<int>(m_nDirections); }
    int GetInterval() const { return static_cast<int>(m_nInterval); }

    void*   GetPalette() { return m_pPal16; }
    KPAL24* Get24Palette() { return m_pPal24; }

private:
    int  ReadImage(const char* fileName);
    // A frame as the canvas takes it: its runs, size and place in the sprite's box.
    struct Piece
    {
        const unsigned char* runs;
        int width, height, offsetX, offsetY;
    };
    // False for an invalid frame.
    bool FrameAt(int frame, Piece& piece);
    // draw(canvas, piece) for a valid frame when there is a canvas.
    template <class Painter>
    void DrawFrame(int frame, Painter draw);
    unsigned long FrameLength(int frame);
    // The palette the canvas takes on this display: 24-bit entries on 32 bits, else the 16-bit one.
    const void* CanvasPalette();

    KMemClass       m_Image;
    KMemClass       m_Pal16;
    KPAL24*         m_pPal24;
    unsigned short* m_pPal16;
    unsigned char*  m_pOffset;   // the frame table (SPROFFS entries, at any address)
    unsigned char*  m_pSprite;   // the frame data
    unsigned long   m_nWidth;
    unsigned long   m_nHeight;
    unsigned long   m_nCenterX;
    unsigned long   m_nCenterY;
    int             m_nFrames;
    int             m_nColors;
    unsigned long   m_nDirections;
    unsigned long   m_nInterval;

    KSprite(const KSprite&) = delete;
    KSprite& operator=(const KSprite&) = delete;
};
