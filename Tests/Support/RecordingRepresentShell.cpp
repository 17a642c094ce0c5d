/*
 * Imitates a renderer with a table of images by name, a list of loaded font ids and a camera
 * position. Each override logs its call under its own number, from 0 for Release to 35 for
 * PrefersCompactImages, also when it then fails. Images enter the table through AddSprite,
 * AddBitmap or CreateImage, and the image questions are answered from it by name and type. The
 * draw calls write ids and cache positions back into the caller's records before logging them.
 * SetViewSize and SetCamera set the state that ScreenToWorld later converts with.
 */
#include "RecordingRepresentShell.h"

#include <algorithm>
#include <cstdio>

#include "FileNameId.h"
#include "RepresentProjection.h"
#include "RepresentRecords.h"

namespace tq
{
RecordingRepresentShell::RecordingRepresentShell(int nViewWidth, int nViewHeight)
    : m_nViewWidth(nViewWidth), m_nViewHeight(nViewHeight)
{
}

// Each addition takes the next order number, so adding a name again replaces the image, its frames
// and its pixels and also changes the cache position reported for it. Frames holds four numbers
// per frame in one flat list: frame 3 begins at element 12.
void RecordingRepresentShell::Add(const std::string& name, Image image)
{
    image.nOrder = m_nNextOrder++;
    image.Frames.clear();
    for (int i = 0; i < image.Info.frameCount; ++i)
        image.Frames.insert(image.Frames.end(), {0, 0, image.Info.width, image.Info.height});
    m_Images[name] = std::move(image);
}

void RecordingRepresentShell::AddSprite(const std::string& name, int nFrames, int nWidth, int nHeight, int nCentreX,
                                        int nCentreY, int nDirections, int nInterval)
{
    Image image{};
    image.nType = IMAGE_TYPE_SPRITE;
    image.Info = {std::uint16_t(nFrames), std::uint16_t(nInterval), std::uint16_t(nWidth), std::uint16_t(nHeight),
                  std::uint16_t(nCentreX), std::uint16_t(nCentreY), std::uint16_t(nDirections)};
    Add(name, std::move(image));
}

void RecordingRepresentShell::AddBitmap(const std::string& name, int nWidth, int nHeight, int nImageType)
{
    Image image{};
    image.nType = nImageType;
    image.Info = {1, 0, std::uint16_t(nWidth), std::uint16_t(nHeight), 0, 0, 1};
    Add(name, std::move(image));
}

// An unknown name or a frame outside 0 to frameCount - 1 is ignored silently, so the image must be
// added first. Adding it again resets all its frames to the full size.
void RecordingRepresentShell::SetFrame(const std::string& name, int nFrame, int x, int y, int nWidth, int nHeight)
{
    auto it = m_Images.find(name);
    if (it == m_Images.end() || nFrame < 0 || nFrame >= it->second.Info.frameCount)
        return;
    int* frame = &it->second.Frames[4 * nFrame];
    frame[0] = x;
    frame[1] = y;
    frame[2] = nWidth;
    frame[3] = nHeight;
}

// The type must match as well as the name: a 32-bit bitmap asked for as a 16-bit one counts as
// unknown. The pointer refers into m_Images and is valid only until that image is removed.
RecordingRepresentShell::Image* RecordingRepresentShell::Find(const char* pszName, int nImageType)
{
    if (!pszName)
        return nullptr;
    auto it = m_Images.find(pszName);
    return it != m_Images.end() && it->second.nType == nImageType ? &it->second : nullptr;
}

size_t RecordingRepresentShell::RecordSize(std::uint32_t uGenre)
{
    return g_PrimitiveRecordSize(uGenre);
}

// A renderer stores each picture's name id and cache position into the caller's record.
void RecordingRepresentShell::WriteBack(void* pRecords, int nCount, std::uint32_t uGenre)
{
    // The test takes the genres as one unbroken range from DRAW_GENRE_PICTURE to
    // DRAW_GENRE_IMAGE_BLIT. Records in that range are read through KDrawPicture, though the step
    // from one to the next is the genre's own record size.
    if (uGenre < DRAW_GENRE_PICTURE || uGenre > DRAW_GENRE_IMAGE_BLIT)
        return;
    auto* bytes = static_cast<unsigned char*>(pRecords);
    for (int i = 0; i < nCount; ++i)
    {
        auto* picture = reinterpret_cast<KDrawPicture*>(bytes + i * RecordSize(uGenre));
        // The name field may be filled to its last byte without a terminator, so its length is
        // bounded by the size of the field.
        std::string name(picture->name, strnlen(picture->name, sizeof picture->name));
        if (name.empty())
            continue;
        // An id the caller already filled in is kept; only a zero is replaced. The cache position,
        // in contrast, is refreshed on every draw of a known image and left alone for an unknown
        // one.
        if (picture->nameId == 0)
            picture->nameId = g_FileName2Id(name.c_str());
        auto it = m_Images.find(name);
        if (it != m_Images.end())
            picture->cacheIndex = std::int16_t(it->second.nOrder);
    }
}

void RecordingRepresentShell::Release()
{
    m_Log.Add({0, {}, {}});
}

bool RecordingRepresentShell::Create(int nWidth, int nHeight, bool bFullScreen, int nWindowStyle)
{
    m_Log.Add({1, {nWidth, nHeight, bFullScreen, nWindowStyle}, {}});
    return m_bCreate;
}

bool RecordingRepresentShell::ResetDisplay(int nWidth, int nHeight, bool bFullScreen)
{
    m_Log.Add({2, {nWidth, nHeight, bFullScreen}, {}});
    return true;
}

bool RecordingRepresentShell::LoadFont(const char* pszFontFile, int nCharSet, int nFontId)
{
    m_Log.Add({3, {nCharSet, nFontId}, {TextOf(pszFontFile)}});
    if (!pszFontFile || nFontId == 0)
        return false;
    // Loading an id again succeeds without taking another place, even when the list is full. Only
    // a new id can fail on REPRESENT_MAX_FONTS.
    if (std::find(m_Fonts.begin(), m_Fonts.end(), nFontId) == m_Fonts.end())
    {
        if (int(m_Fonts.size()) == REPRESENT_MAX_FONTS)
            return false;
        m_Fonts.push_back(nFontId);
    }
    return true;
}

void RecordingRepresentShell::DrawText(int nFontId, const char* pszText, int nLength, int x, int y,
                                       std::uint32_t uColour, int nLineWidth, int z, std::uint32_t uBorderColour)
{
    // A negative length means the text runs to its terminator. The length is logged as passed, so
    // a test can tell the two forms of call apart.
    std::string text = nLength < 0 ? TextOf(pszText) : BytesOf(pszText, nLength);
    m_Log.Add({4, {nFontId, nLength, x, y, uColour, nLineWidth, z, uBorderColour}, {text}});
}

int RecordingRepresentShell::DrawEncodedText(int nFontId, KTextOutParam* pParam, const char* pszText, int nLength,
                                             int nLineWidth)
{
    m_Log.Add({5, {nFontId, nLength, nLineWidth},
               {BytesOf(pszText, nLength < 0 ? 0 : nLength), BytesOf(pParam, sizeof(KTextOutParam))}});
    bool loaded = std::find(m_Fonts.begin(), m_Fonts.end(), nFontId) != m_Fonts.end();
    // Any text that can be drawn counts as one line, whatever its length or the line width. An
    // unloaded font, an empty text or a line limit of zero gives 0.
    return pParam && loaded && pParam->lineLimit > 0 && nLength > 0 ? 1 : 0;
}

void RecordingRepresentShell::SetViewSize(int nWidth, int nHeight)
{
    m_Log.Add({6, {nWidth, nHeight}, {}});
    // The camera is not recomputed here; the new size takes effect at the next SetCamera.
    m_nViewWidth = nWidth;
    m_nViewHeight = nHeight;
}

int RecordingRepresentShell::LocateEncodedText(int x, int y, int nFontId, KTextOutParam* pParam, const char* pszText,
                                               int nLength, int nLineWidth)
{
    m_Log.Add({7, {x, y, nFontId, nLength, nLineWidth}, {BytesOf(pszText, nLength < 0 ? 0 : nLength)}});
    return -1;
}

bool RecordingRepresentShell::IsHardwareDevice()
{
    m_Log.Add({8, {}, {}});
    return false;
}

void RecordingRepresentShell::UnloadFont(int nFontId)
{
    m_Log.Add({9, {nFontId}, {}});
    // Removing the id frees its place for LoadFont, and DrawEncodedText answers 0 for it from then
    // on.
    m_Fonts.erase(std::remove(m_Fonts.begin(), m_Fonts.end(), nFontId), m_Fonts.end());
}

std::uint32_t RecordingRepresentShell::CreateImage(const char* pszName, int nWidth, int nHeight, int nImageType)
{
    m_Log.Add({10, {nWidth, nHeight, nImageType}, {TextOf(pszName)}});
    if (!pszName || !pszName[0] || nWidth <= 0 || nHeight <= 0 ||
        (nImageType != IMAGE_TYPE_BITMAP16 && nImageType != IMAGE_TYPE_BITMAP32))
        return 0;
    AddBitmap(pszName, nWidth, nHeight, nImageType);
    // AddBitmap leaves the image without pixels, so they are given here, zeroed, at 4 or 2 bytes
    // each: a 20 x 10 image takes 800 bytes in 32 bits and 400 in 16. An existing image of the
    // same name has been replaced by now.
    m_Images[pszName].Pixels.assign(size_t(nWidth) * nHeight * (nImageType == IMAGE_TYPE_BITMAP32 ? 4 : 2), 0);
    return g_FileName2Id(pszName);
}

void RecordingRepresentShell::RemoveImage(const char* pszName)
{
    m_Log.Add({11, {}, {TextOf(pszName)}});
    if (pszName)
        m_Images.erase(pszName);
}

void RecordingRepresentShell::RemoveAllImages()
{
    m_Log.Add({12, {}, {}});
    m_Images.clear();
}

void* RecordingRepresentShell::LockImage(const char* pszName, KImageLockInfo* pInfo, int nImageType)
{
    m_Log.Add({13, {nImageType}, {TextOf(pszName)}});
    Image* image = Find(pszName, nImageType);
    // Only images made by CreateImage have pixels, so one a test added with AddSprite or AddBitmap
    // is known to GetImageInfo and yet cannot be locked.
    if (!image || image->Pixels.empty())
        return nullptr;
    int bytes = nImageType == IMAGE_TYPE_BITMAP32 ? 4 : 2;
    // The third value is the length of a row in bytes: 80 for a 32-bit image 20 pixels wide. The
    // pixels stay owned by the image, so the pointer ends with its removal or replacement.
    if (pInfo)
        *pInfo = {image->Info.width, image->Info.height, image->Info.width * bytes, 2, image->Pixels.data()};
    return image->Pixels.data();
}

void RecordingRepresentShell::UnlockImage(const char* pszName, void* pPixels)
{
    m_Log.Add({14, {reinterpret_cast<intptr_t>(pPixels)}, {TextOf(pszName)}});
}

bool RecordingRepresentShell::GetImageInfo(const char* pszName, KImageInfo* pInfo, int nImageType)
{
    m_Log.Add({15, {nImageType}, {TextOf(pszName)}});
    Image* image = Find(pszName, nImageType);
    if (!image)
        return false;
    if (pInfo)
        *pInfo = image->Info;
    return true;
}

bool RecordingRepresentShell::GetImageFrameInfo(const char* pszName, int nFrame, int* pOffset, int* pSize,
                                                int nImageType)
{
    m_Log.Add({16, {nFrame, nImageType}, {TextOf(pszName)}});
    Image* image = Find(pszName, nImageType);
    if (!image || nFrame < 0 || nFrame >= image->Info.frameCount)
        return false;
    const int* frame = &image->Frames[4 * nFrame];
    if (pOffset)
        pOffset[0] = frame[0], pOffset[1] = frame[1];
    if (pSize)
        pSize[0] = frame[2], pSize[1] = frame[3];
    return true;
}

int RecordingRepresentShell::GetImagePixelAlpha(const char* pszName, int nFrame, int x, int y, int nImageType)
{
    m_Log.Add({17, {nFrame, x, y, nImageType}, {TextOf(pszName)}});
    Image* image = Find(pszName, nImageType);
    if (!image || nFrame < 0 || nFrame >= image->Info.frameCount || nImageType == IMAGE_TYPE_BITMAP32)
        return 0;
    // Opaque over the whole frame: the fake has no pixels.
    const int* frame = &image->Frames[4 * nFrame];
    // The point is made relative to the frame's offset. With offset (2, 5) and size 30 x 50, x
    // from 2 to 31 and y from 5 to 54 are opaque; x = 32 becomes 30 and falls outside.
    x -= frame[0];
    y -= frame[1];
    return x >= 0 && y >= 0 && x < frame[2] && y < frame[3] ? 255 : 0;
}

void RecordingRepresentShell::SetImageCacheParams(int nTrimThreshold, int nTrimInterval)
{
    m_Log.Add({18, {nTrimThreshold, nTrimInterval}, {}});
}

bool RecordingRepresentShell::CheckImagePair(const char* pszA, const char* pszB)
{
    m_Log.Add({19, {}, {TextOf(pszA), TextOf(pszB)}});
    return false;
}

void RecordingRepresentShell::DrawPrimitives(int nCount, void* pRecords, std::uint32_t uGenre, bool bScreenCoord)
{
    // The write-back comes before the log entry, so the logged bytes already hold the name ids and
    // cache positions the caller finds afterwards.
    if (pRecords && nCount > 0)
        WriteBack(pRecords, nCount, uGenre);
    m_Log.Add({20, {nCount, uGenre, bScreenCoord}, {BytesOf(pRecords, nCount > 0 ? nCount * RecordSize(uGenre) : 0)}});
}

void RecordingRepresentShell::DrawPrimitivesToImage(int nCount, void* pRecords, std::uint32_t uGenre,
                                                    const char* pszImage, std::uint32_t uImageId,
                                                    std::int16_t* pCacheIndex)
{
    // Drawing into an image writes back for DRAW_GENRE_PICTURE alone, a narrower choice than in
    // DrawPrimitives; records of other genres are logged just as they came.
    if (pRecords && nCount > 0 && uGenre == DRAW_GENRE_PICTURE)
        WriteBack(pRecords, nCount, uGenre);
    m_Log.Add({21, {nCount, uGenre, uImageId},
               {BytesOf(pRecords, nCount > 0 ? nCount * RecordSize(uGenre) : 0), TextOf(pszImage)}});
}

void RecordingRepresentShell::ClearImage(const char* pszImage, std::uint32_t uImageId, int nCacheIndex)
{
    m_Log.Add({22, {uImageId, nCacheIndex}, {TextOf(pszImage)}});
    // A null name is turned into the end of the map before any lookup, because a std::string
    // cannot be built from null. An image without pixels has nothing to fill and stays as it is.
    auto it = pszImage ? m_Images.find(pszImage) : m_Images.end();
    if (it != m_Images.end())
        std::fill(it->second.Pixels.begin(), it->second.Pixels.end(), 0);
}

void RecordingRepresentShell::SetCamera(int x, int y, int z)
{
    m_Log.Add({23, {x, y, z}, {}});
    // The camera position is derived from the centre and the view size of this moment, then kept
    // for ScreenToWorld.
    g_CameraForCentre(x, y, z, m_nViewWidth, m_nViewHeight, m_nCamX, m_nCamY);
}

bool RecordingRepresentShell::CopyScreenToImage(const char* pszImage, int nScreenX, int nScreenY, int nImageX,
                                                int nImageY, int nWidth, int nHeight)
{
    m_Log.Add({24, {nScreenX, nScreenY, nImageX, nImageY, nWidth, nHeight}, {TextOf(pszImage)}});
    // Nothing is copied; the answer only says whether the target is a known 16-bit bitmap.
    return Find(pszImage, IMAGE_TYPE_BITMAP16) != nullptr;
}

bool RecordingRepresentShell::BeginFrame(bool bClear, std::uint32_t uColour)
{
    m_Log.Add({25, {bClear, uColour}, {}});
    return m_bBeginFrame;
}

void RecordingRepresentShell::EndFrame()
{
    m_Log.Add({26, {}, {}});
}

void RecordingRepresentShell::ScreenToWorld(int* pX, int* pY, int z)
{
    // The screen point is logged before the conversion, since the same two variables receive the
    // map point. A null pointer counts as coordinate 0 and gets nothing back.
    m_Log.Add({27, {pX ? *pX : 0, pY ? *pY : 0, z}, {}});
    int x = pX ? *pX : 0;
    int y = pY ? *pY : 0;
    g_ScreenToWorld(x, y, m_bFlat ? 0 : z, m_nCamX, m_nCamY);
    if (pX)
        *pX = x;
    if (pY)
        *pY = y;
}

void RecordingRepresentShell::SetLightMap(int nOriginX, int nOriginY, const void* pTable)
{
    // The table comes without a size, so the caller must pass all LIGHT_MAP_COLUMNS x
    // LIGHT_MAP_ROWS entries.
    m_Log.Add({28, {nOriginX, nOriginY},
               {BytesOf(pTable, LIGHT_MAP_COLUMNS * LIGHT_MAP_ROWS * sizeof(std::uint32_t))}});
}

void RecordingRepresentShell::SetRenderOption(int nOption, int nValue)
{
    m_Log.Add({29, {nOption, nValue}, {}});
}

int RecordingRepresentShell::SetInlinePicSink(IInlinePicEngineSink* pSink)
{
    m_Log.Add({30, {reinterpret_cast<intptr_t>(pSink)}, {}});
    return 0;
}

int RecordingRepresentShell::ClearInlinePicSink(IInlinePicEngineSink* pSink)
{
    m_Log.Add({31, {reinterpret_cast<intptr_t>(pSink)}, {}});
    return 0;
}

bool RecordingRepresentShell::SaveScreenshot(const char* pszFile, int nType, int nQuality)
{
    m_Log.Add({32, {nType, nQuality}, {TextOf(pszFile)}});
    if (!m_bWriteScreenshots || !pszFile)
        return false;
    FILE* pFile = std::fopen(pszFile, "wb");
    if (!pFile)
        return false;
    std::fputs("shot", pFile);
    // Output is buffered, so a failed write may only show when the file is closed; the result of
    // fclose therefore decides the answer.
    return std::fclose(pFile) == 0;
}

void RecordingRepresentShell::SetGamma(int nPercent)
{
    m_Log.Add({33, {nPercent}, {}});
}

int RecordingRepresentShell::SetAdjustColorList(const std::uint32_t* pColours, int nCount)
{
    m_Log.Add({34, {nCount}, {BytesOf(pColours, nCount > 0 ? nCount * sizeof(std::uint32_t) : 0)}});
    // With a null pointer or a count of zero or less both ends of the range are equal, which
    // empties the list and makes the answer 0.
    m_AdjustColours.assign(pColours, pColours && nCount > 0 ? pColours + nCount : pColours);
    return int(m_AdjustColours.size());
}

bool RecordingRepresentShell::PrefersCompactImages()
{
    m_Log.Add({35, {}, {}});
    return m_bCompact;
}
}
