#pragma once

#include <windows.h>

#include <ddraw.h>

#include "ColourFunctions.h"
#include "EngineApi.h"

// The 2D display: primary and back surface, clipper, display mode and pixel format.
// One object per process, reached through g_pDirectDraw.
class ENGINE_API KDirectDraw
{
public:
    KDirectDraw();
    ~KDirectDraw();

    void Mode(int fullScreen, int width, int height);
    int  Init(int windowStyle);
    void Exit();
    int  RestoreSurface();

    LPDIRECTDRAWSURFACE CreateSurface(int width, int height);
    void BltToBackBuffer(LPDIRECTDRAWSURFACE surface, RECT* dest, RECT* source);
    void BltToFrontBuffer(LPDIRECTDRAWSURFACE surface, RECT* dest, RECT* source);
    void UpdateScreen(RECT* rect);
    void UpdateScreenZoom(RECT* rect);
    void FillBackBuffer(unsigned long colour);

    void* LockPrimaryBuffer();
    void  UnLockPrimaryBuffer();
    void* LockBackBuffer();
    void  UnLockBackBuffer();

    void SetClipperHWnd(HWND window);
    void WaitForVerticalBlankBegin();
    void WaitForVerticalBlankEnd();

    // Takes the display's pixel format: bits per pixel and the red, green and blue masks ORed.
    // Init feeds it the back surface's format; programs without a display may give one.
    void SetPixelFormat(unsigned long bitCount, unsigned long colourMask);

    unsigned long GetScreenMode() const { return m_dwScreenMode; }
    unsigned long GetScreenWidth() const { return m_dwScreenWidth; }
    unsigned long GetScreenHeight() const { return m_dwScreenHeight; }
    unsigned long GetScreenPitch() const { return m_dwScreenPitch; }
    unsigned long GetRGBBitCount() const { return m_dwRGBBitCount; }
    unsigned long GetRGBBitMask16() const { return m_dwRGBBitMask16; }
    unsigned long GetRGBBitMask32() const { return m_dwRGBBitMask32; }

private:
    void PlaceWindow(int windowStyle);
    int  CreateWindowedSurfaces();
    int  CreateFullScreenSurfaces();
    int  ReadPixelFormat();
    int  CreateClipper();

    LPDIRECTDRAW        m_lpDirectDraw;
    LPDIRECTDRAWSURFACE m_lpDDSPrimary;
    LPDIRECTDRAWSURFACE m_lpDDSBack;
    LPDIRECTDRAWCLIPPER m_lpClipper;
    unsigned long       m_dwScreenMode;     // 1 windowed, 0 full screen
    unsigned long       m_dwScreenWidth;
    unsigned long       m_dwScreenHeight;
    unsigned long       m_dwScreenPitch;
    unsigned long       m_dwRGBBitCount;
    unsigned long       m_dwRGBBitMask16;   // red, green and blue masks ORed
    unsigned long       m_dwRGBBitMask32;   // the spread layout of 16-bit blending

    KDirectDraw(const KDirectDraw&) = delete;
    KDirectDraw& operator=(const KDirectDraw&) = delete;
};

ENGINE_API extern KDirectDraw* g_pDirectDraw;
