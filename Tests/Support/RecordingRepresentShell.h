#pragma once

// A renderer that draws nothing and records every call (n: the numbers, s: the texts and, for the
// draw calls, the primitive records as they were after the call). It knows the images a test gives
// it and answers the image questions as a real renderer does: GetImageInfo fills KImageInfo for a
// known image of the asked type, GetImageFrameInfo gives each frame's offset and size, picture
// records get their name id and cache index written back, CreateImage makes an image that
// LockImage hands out pixels of. ScreenToWorld and SetCamera follow the fixed projection.
//
//   tq::RecordingRepresentShell represent;
//   represent.AddSprite("\\spr\\a.spr", 8, 40, 60);     // 8 frames of 40 x 60
//   represent.SetFrame("\\spr\\a.spr", 3, 2, 5, 30, 50); // frame 3: offset (2, 5), 30 x 50
#include <map>
#include <vector>

#include "CallLog.h"
#include "iRepresentShell.h"

namespace tq
{
class RecordingRepresentShell : public iRepresentShell
{
public:
    explicit RecordingRepresentShell(int nViewWidth = 800, int nViewHeight = 600);

    // Images the renderer can load. Every frame starts at offset (0, 0) with the image's size.
    void AddSprite(const std::string& name, int nFrames, int nWidth, int nHeight, int nCentreX = 0,
                   int nCentreY = 0, int nDirections = 1, int nInterval = 1);
    void AddBitmap(const std::string& name, int nWidth, int nHeight, int nImageType = IMAGE_TYPE_BITMAP16);
    void SetFrame(const std::string& name, int nFrame, int x, int y, int nWidth, int nHeight);
    // What the operations without an image answer.
    void SetCreateResult(bool b) { m_bCreate = b; }
    void SetBeginFrameResult(bool b) { m_bBeginFrame = b; }
    void SetPrefersCompactImages(bool b) { m_bCompact = b; }
    // A view without height: ScreenToWorld gives the same map point for every z.
    void SetFlatProjection(bool b) { m_bFlat = b; }

    const CallLog& Log() const { return m_Log; }
    void Clear() { m_Log.Clear(); }
    // The colours of the last SetAdjustColorList.
    const std::vector<std::uint32_t>& AdjustColours() const { return m_AdjustColours; }
    bool HasImage(const std::string& name) const { return m_Images.count(name) != 0; }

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

    // The size of one primitive record of a genre, 0 for genres that draw nothing.
    static size_t RecordSize(std::uint32_t uGenre);
    // From now on SaveScreenshot writes a small file of that name and answers true (it answers
    // false and writes nothing until then).
    void WriteScreenshots(bool bWrite) { m_bWriteScreenshots = bWrite; }

private:
    bool m_bWriteScreenshots = false;
    struct Image
    {
        int nType;
        KImageInfo Info;
        std::vector<int> Frames;            // x, y, width, height per frame
        std::vector<unsigned char> Pixels;  // images made by CreateImage
        int nOrder;                         // the cache position reported back
    };

    Image* Find(const char* pszName, int nImageType);
    void WriteBack(void* pRecords, int nCount, std::uint32_t uGenre);
    void Add(const std::string& name, Image image);

    CallLog m_Log;
    std::map<std::string, Image> m_Images;
    std::vector<int> m_Fonts;
    std::vector<std::uint32_t> m_AdjustColours;
    int m_nViewWidth;
    int m_nViewHeight;
    int m_nCamX = 0;
    int m_nCamY = 0;
    int m_nNextOrder = 0;
    bool m_bCreate = true;
    bool m_bBeginFrame = true;
    bool m_bCompact = false;
    bool m_bFlat = false;
};
}
