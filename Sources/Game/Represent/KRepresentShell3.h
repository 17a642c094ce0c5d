#pragma once

// The Direct3D 9 renderer: iRepresentShell on the one device of KD3DDevice, its pictures from its
// own texture cache. All geometry streams through two dynamic vertex buffers; world pictures pass
// through a 3D camera whose slant matches the isometric mapping, and are lit from a table of light
// colours over the world. A lost device stops drawing until BeginFrame can restore it.
//
// The object, its device and its view are in KRepresentShell3.cpp; the primitives in
// KRepresentShell3Primitives.cpp; the pictures in KRepresentShell3Pictures.cpp; the fonts and
// texts in KRepresentShell3Text.cpp; the images and screenshots in KRepresentShell3Images.cpp.
#include <d3d9.h>

#include <cstdint>
#include <vector>

#include "KFontSlots.h"
#include "KTextureCache.h"
#include "iRepresentShell.h"

class TextureResBmp;
class TextureResSpr;

// Screen vertices are drawn where they are (rhw 1); world vertices pass through the camera.
const DWORD SCREEN_VERTEX_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
const DWORD WORLD_VERTEX_FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
const int VERTEX_BUFFER_CAPACITY = 3000;       // vertices of each buffer
const float SCREEN_VERTEX_Z = 100.0f;          // of every screen vertex but those drawn into images

struct KScreenVertex
{
    float x, y, z, rhw;
    std::uint32_t colour;                  // ARGB
    float u, v;
};
static_assert(sizeof(KScreenVertex) == 28, "KScreenVertex");

struct KWorldVertex
{
    float x, y, z;                         // x across, y depth on the ground, z height
    std::uint32_t colour;
    float u, v;
};
static_assert(sizeof(KWorldVertex) == 24, "KWorldVertex");

class KRepresentShell3 final : public iRepresentShell
{
public:
    KRepresentShell3();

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

    // The next nCount vertices (1 to 3000) of a buffer, set as stream 0 from the first of them:
    // appended while the device can offset streams and they fit, else the buffer starts again.
    // S_OK, or the failure with *ppVertices null.
    HRESULT LockScreenVertices(int nCount, KScreenVertex** ppVertices);
    HRESULT LockWorldVertices(int nCount, KWorldVertex** ppVertices);
    // The light at a world point, mixed from the four cells around it; alpha 0xFF.
    std::uint32_t SampleLight(int x, int y) const;
    // The vertex with the colour of the cell under it (0xFF404040 outside the table or unlit),
    // scaled by uTint's channels unless it is white.
    void LightVertex(KWorldVertex& out, const KWorldVertex& in, std::uint32_t uTint) const;
    // A quad (top-left, top-right, bottom-right, bottom-left) as one triangle strip over a grid of
    // 32 world units, each vertex lit; the vertex count, 0 when it does not fit nCapacity.
    int TessellateLitQuad(const KWorldVertex* pCorners, KWorldVertex* pOut, int nCapacity, std::uint32_t uTint) const;
    bool RestoreDeviceObjects();
    bool InvalidateDeviceObjects();
    void ReleaseDirect3D();
    void SetProjection();

    // The ramp of a brightness level 0 to 100, the same for the three channels; false above 100.
    static bool MakeGammaRamp(int nLevel, D3DGAMMARAMP& ramp);

    KTextureCache& TextureCache() { return m_TextureCache; }

private:
    ~KRepresentShell3();

    IDirect3DDevice9* Device() const;
    HRESULT LockVertices(IDirect3DVertexBuffer9* pBuffer, unsigned& uNext, UINT uStride, int nCount, void** ppVertices);
    void ReleaseVertexBuffers();
    // Both halvings truncate toward zero.
    void ApplyCamera();
    // The picture of a record as the cache holds it, a sprite's frame ready to draw; the record's id
    // and position hint are written back. Null when it cannot be loaded.
    const TextureResSpr* FetchSprite(KDrawPicture& record);
    const TextureResBmp* FetchBitmap(KDrawPicture& record);

    // Primitives.
    void ToScreen(int& x, int& y, int z, bool bScreenCoord) const;
    // nVertices untextured screen vertices in their own colour, filled by fill in the buffer.
    template <typename Fill>
    void DrawPlain(D3DPRIMITIVETYPE type, int nVertices, int nPrimitives, Fill fill);
    void DrawPoints(const KDrawPoint* pPoints, int nCount, bool bScreenCoord);
    void DrawShape(const KDrawLine& line, std::uint32_t uGenre, bool bScreenCoord);

    // Fonts and texts.
    void ReleaseFontObjects();
    bool RestoreFontObjects();
    // A text's point at height z on the screen; z = TEXT_Z_SCREEN leaves it as it is.
    void TextToScreen(int& x, int& y, int z) const;
    // The font of an encoded text ready to draw, with the placement on the screen in placed; null
    // when there is nothing to draw.
    iFont* PrepareEncodedText(int nFontId, const KTextOutParam* pParam, const char* pszText, unsigned uBorderColour,
                              KTextOutParam& placed);

    // Images and screenshots.
    TextureResBmp* FetchImage(const char* pszName, std::uint32_t uId, int nHint);
    bool SaveWindowShot(const char* pszFile, int nType, int nQuality);
    bool SaveFullScreenShot(const char* pszFile, int nType, int nQuality);

    // Pictures.
    void DrawFlatPictures(unsigned char* pRecords, int nCount, size_t uStride, bool bScreenCoord);
    void DrawWorldPictures(unsigned char* pRecords, int nCount, std::uint32_t uGenre);
    void DrawPicturePart(KDrawPicturePart& record, bool bScreenCoord);
    void DrawImageBlits(KDrawPicture* pRecords, int nCount);
    void DrawSpriteScreen(int x, int y, int nFrame, const TextureResSpr& sprite, std::uint32_t uColour, int nStyle,
                          std::uint32_t uLight);
    void DrawSpriteClipped(int x, int y, int nFrame, const TextureResSpr& sprite, const RECT& clip);
    void DrawSpriteQuad(const D3DVECTOR* pCorners, int nFrame, const TextureResSpr& sprite, std::uint32_t uColour,
                        int nStyle, const RECT* pPart);
    void DrawSpriteQuadLit(const D3DVECTOR* pCorners, int nFrame, const TextureResSpr& sprite, std::uint32_t uColour,
                           int nStyle, const RECT* pPart);
    void DrawBitmapScreen(int x, int y, const TextureResBmp& bitmap, const std::uint32_t* pCorners);
    void DrawBitmapSourceRect(int x, int y, const TextureResBmp& bitmap, const RECT& part);
    void DrawBitmapQuad(const D3DVECTOR* pCorners, const TextureResBmp& bitmap);
    void DrawBitmapQuadLit(const D3DVECTOR* pCorners, const TextureResBmp& bitmap);
    void DrawSpritesToImage(KDrawPicture* pRecords, int nCount, const TextureResBmp& image);
    void DrawSpriteToImage(const TextureResSpr& sprite, int nFrame, const TextureResBmp& image, int x, int y);
    // Whether the projected quad can show on the view.
    bool QuadOnView(const D3DVECTOR* pCorners) const;

    KFontSlots m_Fonts;
    D3DGAMMARAMP m_SavedGammaRamp;
    bool m_bGammaSaved;
    KTextureCache m_TextureCache;
    bool m_bDeviceLost;
    int m_nCameraOffsetX;
    int m_nCameraOffsetY;
    IDirect3DVertexBuffer9* m_pScreenVertices;
    IDirect3DVertexBuffer9* m_pWorldVertices;
    unsigned m_nScreenVertexNext;
    unsigned m_nWorldVertexNext;
    bool m_bStreamOffsets;
    D3DMATRIX m_matView;
    D3DMATRIX m_matViewInverse;
    D3DMATRIX m_matProjection;
    D3DVECTOR m_vEye;
    D3DVECTOR m_vCamera;
    std::uint8_t m_bLighting;
    std::uint8_t m_bCamera3D;
    std::uint8_t m_bPerspective;
    int m_nLightOriginX;
    int m_nLightOriginY;
    std::uint32_t m_LightTable[LIGHT_MAP_ROWS][LIGHT_MAP_COLUMNS];
    std::vector<KWorldVertex> m_LitVertices;   // the tessellation of one lit picture

    KRepresentShell3(const KRepresentShell3&) = delete;
    KRepresentShell3& operator=(const KRepresentShell3&) = delete;
};

// The game program's factory of the Direct3D renderer; null when memory runs out. It opens no
// display: Create does.
extern "C" __declspec(dllexport) iRepresentShell* Prax_CreateRepresentShell3();
// Whether the machine has the video memory (32 MiB) and the physical memory (128 MiB) the Direct3D
// renderer wants.
extern "C" __declspec(dllexport) bool RepresentIsModuleRecommended();
// Whether the renderer is the Direct3D one; false for null.
bool g_IsRepresentShell3(iRepresentShell* pShell);

// Asks the device whether it can draw; tests put a stand-in here, as a loss cannot be provoked.
extern HRESULT (*g_pfnTestCooperativeLevel)(IDirect3DDevice9* pDevice);
// The display's total video memory and the machine's physical memory in bytes; false without a
// display object. Tests put a stand-in here.
extern bool (*g_pfnRepresentMemoryFigures)(std::uint64_t& uVideoMemory, std::uint64_t& uPhysicalMemory);
