#pragma once

#include <windows.h>

#include <ddraw.h>

#include "DrawTarget.h"
#include "EngineApi.h"

// The software drawing surface of the 2D renderer: a system-memory surface as large as the game's
// view, drawn on pixel by pixel and presented in the draw window. One per process, g_pCanvas.
class ENGINE_API KCanvas
{
public:
    KCanvas();
    ~KCanvas();

    bool  Init(int width, int height);
    void  Terminate();
    // The view size: the surface's from Init, or what SetViewSize gave.
    int   GetWidth() const { return static_cast<int>(m_nWidth); }
    int   GetHeight() const { return static_cast<int>(m_nHeight); }
    // Changes only the size the canvas reports; clipping, drawing and presenting stay within the
    // surface that Init made.
    void  SetViewSize(int width, int height);
    int   GetSurfaceWidth() const { return static_cast<int>(m_nSurfaceWidth); }
    int   GetSurfaceHeight() const { return static_cast<int>(m_nSurfaceHeight); }
    void  GetClipRect(RECT* rect) const;
    void  SetClipRect(const RECT* rect);
    void  Changed(int changed) { m_bChanged = static_cast<unsigned long>(changed); }
    // Locks nest: inside a lock (a text's glyphs drawn under one), every drawing call takes the
    // held memory, and only the last unlock lets the surface go.
    void* LockCanvas(int& pitch);
    void  UnlockCanvas();
    bool  PrepareFrame();
    void  FillCanvas(unsigned long colour);
    void  Clear(int x, int y, int width, int height, unsigned long colour);
    void  BltSurface(LPDIRECTDRAWSURFACE source, RECT* rect);
    int   MakeClip(int x, int y, int width, int height, KClipper& clipper) const;
    int   RectClip(RECT& rect) const;
    void  UpdateCanvas() {}
    void  UpdateScreen();

    // Drawing members: 16-bit colours are in the display's 16-bit format, RGB colours 0xRRGGBB;
    // sprite palettes are 16-bit colours on a 16-bit display and KPAL24 entries on a 32-bit one.
    void ClearAlpha(int x, int y, int width, int height, int rgb, int alpha);
    void DotClear(int x, int y, int width, int height, int colour);
    void DrawAlphaRecImage(int x, int y, int width, int height, const void* pixels, int alpha, int copy);
    void DrawBitmap16(int x, int y, int width, int height, const void* pixels);
    void DrawBitmap16mmx(int x, int y, int width, int height, const void* pixels);
    void DrawBitmap16win(int x, int y, int width, int height, const void* pixels);
    void DrawBitmap(int x, int y, int width, int height, const void* indices, const void* palette);
    void DrawFade(int x, int y, int width, int height, int level);
    void DrawFont(int x, int y, int width, int height, int colour, int level, const void* glyph);
    void DrawFontSolid(int x, int y, int width, int height, int colour, int level, const void* glyph);
    void DrawFontWithBorder(int x, int y, int width, int height, int colour, int ignored, const void* glyph,
                            int borderColour);
    void DrawLine(int x1, int y1, int x2, int y2, int colour);
    void DrawLineAlpha(int x1, int y1, int x2, int y2, int rgb, int alpha);
    void DrawPixel(int x, int y, int colour);
    void DrawPixelAlpha(int x, int y, int rgb, int alpha);
    void DrawSprite(int x, int y, int width, int height, const void* runs, const void* palette);
    void DrawSpriteAlpha(int x, int y, int width, int height, const void* runs, const void* palette, int alpha);
    void DrawSprite3LevelAlpha(int x, int y, int width, int height, const void* runs, const void* palette);
    void DrawSpriteBlendColor(int x, int y, int width, int height, const void* runs, const void* palette,
                              int amount, int rgb, int blendType, int screen);
    void DrawSpriteBorder(int x, int y, int width, int height, int colour, const void* runs);
    void DrawSpriteMixColor(int x, int y, int width, int height, const void* runs, const void* palette,
                            int colour, int amount);
    void DrawSpriteWithColor(int x, int y, int width, int height, const void* runs, const void* palette,
                             int colour, int amount);

private:
    unsigned long SurfaceColour(unsigned long colour) const;
    bool BeginPoints(KDrawTarget& target);
    template <class Routine>
    void DrawClipped(const KDrawNode& node, Routine routine);
    template <class Routine>
    void DrawPoints(Routine routine);
    void DrawSpriteMode(const KDrawNode& node, int mode, int alpha);
    void InspectPixels();
    bool PresentGdi();
    void UpdateBackBuffer(const RECT* source);

    LPDIRECTDRAWSURFACE m_lpDDSCanvas;
    unsigned long       m_nWidth;
    unsigned long       m_nHeight;
    unsigned long       m_nSurfaceWidth;  // Init's size: every drawing limit
    unsigned long       m_nSurfaceHeight;
    unsigned long       m_nMask16;        // the display's red, green and blue masks ORed
    unsigned long       m_nMask32;        // the spread layout of 16-bit blending
    long                m_nScreenWidth;
    long                m_nScreenHeight;
    unsigned long       m_nScreenPitch;
    RECT                m_ClipRect;       // right and bottom exclusive
    unsigned long       m_bChanged;
    unsigned long       m_nScreenMode;    // 1 windowed, 0 full screen
    unsigned long       m_nBitCount;      // the display's, read with the masks
    void*               m_pLockedBits;    // while locked: the surface's memory, its pitch and the depth
    int                 m_nLockedPitch;
    int                 m_nLockDepth;

    KCanvas(const KCanvas&) = delete;
    KCanvas& operator=(const KCanvas&) = delete;
};

ENGINE_API extern KCanvas* g_pCanvas;
