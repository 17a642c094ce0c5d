/*
 * Declares the renderer that holds its canvas, DirectDraw object, image cache, font slots and
 * painter by value, so all of them live exactly as long as the shell does. Callers get it from the
 * exported factory as an iRepresentShell and work through the virtual calls: Create opens the
 * display, and BeginFrame and EndFrame bracket the drawing of a frame. Primitive records arrive as
 * an untyped array with a genre number beside it, so the caller must keep the two in step.
 */
#pragma once

// The software renderer: iRepresentShell over the engine's DirectDraw canvas, the fallback when
// the Direct3D renderer cannot start. Pictures come from the image cache, texts from ASF fonts.
#include "KCanvas.h"
#include "KDirectDraw.h"
#include "KFontSlots.h"
#include "KImageCache2.h"
#include "KPicturePainter2.h"
#include "KRenderLogLimit.h"
#include "iRepresentShell.h"

class KRepresentShell2 final : public iRepresentShell
{
public:
    // Has no way to report failure; whether the display could be opened is the result of Create.
    KRepresentShell2();

    void Release() override;
    bool Create(int nWidth, int nHeight, bool bFullScreen, int nWindowStyle) override;
    bool ResetDisplay(int nWidth, int nHeight, bool bFullScreen) override;
    bool LoadFont(const char* pszFontFile, int nCharSet, int nFontId) override;
    void DrawText(int nFontId, const char* pszText, int nLength, int x, int y, std::uint32_t uColour, int nLineWidth,
                  int z, std::uint32_t uBorderColour) override;
    int DrawEncodedText(int nFontId, KTextOutParam* pParam, const char* pszText, int nLength,
                        int nLineWidth) override;
    void SetViewSize(int nWidth, int nHeight) override;
    int LocateEncodedText(int x, int y, int nFontId, KTextOutParam* pParam, const char* pszText, int nLength,
                          int nLineWidth) override;
    bool IsHardwareDevice() override;
    void UnloadFont(int nFontId) override;
    std::uint32_t CreateImage(const char* pszName, int nWidth, int nHeight, int nImageType) override;
    void RemoveImage(const char* pszName) override;
    void RemoveAllImages() override;
    void* LockImage(const char* pszName, KImageLockInfo* pInfo, int nImageType) override;
    void UnlockImage(const char* pszName, void* pPixels) override;
    bool GetImageInfo(const char* pszName, KImageInfo* pInfo, int nImageType) override;
    bool GetImageFrameInfo(const char* pszName, int nFrame, int* pOffset, int* pSize, int nImageType) override;
    int GetImagePixelAlpha(const char* pszName, int nFrame, int x, int y, int nImageType) override;
    void SetImageCacheParams(int nTrimThreshold, int nTrimInterval) override;
    bool CheckImagePair(const char* pszA, const char* pszB) override;
    // The compiler cannot check pRecords: an array that does not match uGenre would be read with
    // the wrong layout.
    void DrawPrimitives(int nCount, void* pRecords, std::uint32_t uGenre, bool bScreenCoord) override;
    void DrawPrimitivesToImage(int nCount, void* pRecords, std::uint32_t uGenre, const char* pszImage,
                               std::uint32_t uImageId, std::int16_t* pCacheIndex) override;
    void ClearImage(const char* pszImage, std::uint32_t uImageId, int nCacheIndex) override;
    void SetCamera(int x, int y, int z) override;
    bool CopyScreenToImage(const char* pszImage, int nScreenX, int nScreenY, int nImageX, int nImageY, int nWidth,
                           int nHeight) override;
    bool BeginFrame(bool bClear, std::uint32_t uColour) override;
    void EndFrame() override;
    void ScreenToWorld(int* pX, int* pY, int z) override;
    void SetLightMap(int nOriginX, int nOriginY, const void* pTable) override;
    void SetRenderOption(int nOption, int nValue) override;
    int SetInlinePicSink(IInlinePicEngineSink* pSink) override;
    int ClearInlinePicSink(IInlinePicEngineSink* pSink) override;
    bool SaveScreenshot(const char* pszFile, int nType, int nQuality) override;
    void SetGamma(int nPercent) override;
    int SetAdjustColorList(const std::uint32_t* pColours, int nCount) override;
    bool PrefersCompactImages() override;

    // The canvas the renderer draws on.
    KCanvas& Canvas() { return m_Canvas; }

private:
    // Private, so neither a shell on the stack nor a delete from outside compiles; callers have
    // Release for ending the object.
    ~KRepresentShell2();
    // The layout of an encoded text at its screen place; the caller's placement is left as it is.
    iFont* PrepareEncodedText(int nFontId, const KTextOutParam& param, unsigned uBorderColour, KTextOutParam& placed);
    // Takes the records as bytes, which carry no type, so uGenre and nCount must be handed on
    // together with them.
    void DrawShapes(unsigned char* pRecords, int nCount, std::uint32_t uGenre, bool bScreenCoord);
    bool ScreenArea(RECT& area) const;

    // Members are built from here downwards and destroyed in reverse: the canvas exists before the
    // display object, cache, fonts and painter, and outlives them. Moving it changes both orders.
    KCanvas m_Canvas;
    KDirectDraw m_DirectDraw;
    KImageCache2 m_ImageCache;
    int m_nCameraX;
    int m_nCameraY;
    KFontSlots m_Fonts;
    KPicturePainter2 m_Painter;
    KRenderLogLimit m_DrawLog;

    // Copying is ruled out because the canvas, display object and cache are parts of this one
    // shell; pass it by pointer or reference.
    KRepresentShell2(const KRepresentShell2&) = delete;
    KRepresentShell2& operator=(const KRepresentShell2&) = delete;
};

// The game program's factory of the software renderer; null when memory runs out.
extern "C" __declspec(dllexport) iRepresentShell* Prax_CreateRepresentShell2();
