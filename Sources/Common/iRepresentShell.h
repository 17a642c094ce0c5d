#pragma once

// The renderer interface through which the logic library and the user interface draw: images by
// name, arrays of primitive records of one genre, texts by font id. Slot order is fixed. Both
// renderers of the game program implement it; Release deletes the object.
#include <cstddef>
#include <cstdint>

class IInlinePicEngineSink;

// Primitive genres of DrawPrimitives; 7 and genres above 8 draw nothing.
enum DRAW_GENRE
{
    DRAW_GENRE_POINT = 0,            // KDrawPoint
    DRAW_GENRE_LINE = 1,             // KDrawLine
    DRAW_GENRE_RECT_FRAME = 2,       // KDrawLine
    DRAW_GENRE_PICTURE = 3,          // KDrawPicture
    DRAW_GENRE_PICTURE_PART = 4,     // KDrawPicturePart
    DRAW_GENRE_PICTURE_EX = 5,       // KDrawPictureEx, one per call
    DRAW_GENRE_IMAGE_BLIT = 6,       // KDrawPicture, screen coordinates only
    DRAW_GENRE_NONE = 7,
    DRAW_GENRE_FILL_RECT = 8,        // KDrawLine; the colour's top byte is a transparency level 0..31
};

enum RENDER_STYLE
{
    RENDER_STYLE_ALPHA = 0,
    RENDER_STYLE_COPY = 1,
    RENDER_STYLE_BORDER = 4,
    RENDER_STYLE_BLEND = 6,
};

enum IMAGE_TYPE
{
    IMAGE_TYPE_BITMAP16 = 0,
    IMAGE_TYPE_SPRITE = 1,
    IMAGE_TYPE_BITMAP32 = 2,
};

enum PICTURE_FLAG
{
    PICTURE_FLAG_CENTRE = 1,           // place a sprite by its centre
    PICTURE_FLAG_NO_FRAME_OFFSET = 2,  // leave out the frame's own offset
};

const int TEXT_Z_SCREEN = -32767;      // a z that makes x, y screen coordinates
const int REPRESENT_MAX_FONTS = 8;
const int REPRESENT_PICTURE_NAME_SIZE = 128;
const int LIGHT_MAP_COLUMNS = 48;
const int LIGHT_MAP_ROWS = 96;
const int LIGHT_MAP_CELL = 32;         // world units a side
const std::uint32_t LIGHT_MAP_DEFAULT = 0xFF404040;

struct KDrawPoint
{
    int x, y, z;
    std::uint32_t colour;
};
static_assert(sizeof(KDrawPoint) == 16, "KDrawPoint");

struct KDrawLine
{
    int x1, y1, z1;
    int x2, y2, z2;
    std::uint32_t colour;
};
static_assert(sizeof(KDrawLine) == 28, "KDrawLine");

struct KDrawPicture
{
    int x, y, z;
    int x2, y2, z2;
    std::uint32_t colour;              // the top byte is the picture's alpha
    std::uint8_t renderStyle;
    std::uint8_t flags;                // PICTURE_FLAG
    std::int16_t imageType;
    char name[REPRESENT_PICTURE_NAME_SIZE];
    std::uint32_t nameId;              // in/out: 0 asks the renderer to compute it
    std::int16_t cacheIndex;           // in/out: -1 unknown
    std::int16_t frame;
};
static_assert(sizeof(KDrawPicture) == 168, "KDrawPicture");
static_assert(offsetof(KDrawPicture, colour) == 24 && offsetof(KDrawPicture, renderStyle) == 28 &&
                  offsetof(KDrawPicture, flags) == 29 && offsetof(KDrawPicture, imageType) == 30 &&
                  offsetof(KDrawPicture, name) == 32 && offsetof(KDrawPicture, nameId) == 160 &&
                  offsetof(KDrawPicture, cacheIndex) == 164 && offsetof(KDrawPicture, frame) == 166,
              "KDrawPicture");

// A part of a picture: the source rectangle in the picture's own pixels, right and bottom exclusive.
struct KDrawPicturePart : KDrawPicture
{
    int srcLeft, srcTop, srcRight, srcBottom;
};
static_assert(sizeof(KDrawPicturePart) == 184, "KDrawPicturePart");

// A part of a picture on the quadrilateral point 1, corner 3, point 2, corner 4.
struct KDrawPictureEx : KDrawPicturePart
{
    int x3, y3, z3;
    int x4, y4, z4;
};
static_assert(sizeof(KDrawPictureEx) == 208, "KDrawPictureEx");

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(KDrawPicturePart, srcLeft) == 168 && offsetof(KDrawPicturePart, srcBottom) == 180,
              "KDrawPicturePart");
static_assert(offsetof(KDrawPictureEx, x3) == 184 && offsetof(KDrawPictureEx, z4) == 204, "KDrawPictureEx");
#pragma GCC diagnostic pop

struct KImageInfo
{
    std::uint16_t frameCount;
    std::uint16_t interval;
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t centreX;
    std::uint16_t centreY;
    std::uint16_t directionCount;
};
static_assert(sizeof(KImageInfo) == 14, "KImageInfo");

// Holds a pointer, so its size differs between the widths; it never leaves the process.
struct KImageLockInfo
{
    int width;
    int height;
    int pitch;                         // bytes per row
    int format;                        // 1 = 5-5-5, 2 = 5-6-5
    void* pixels;
};
static_assert(offsetof(KImageLockInfo, pixels) == 16, "KImageLockInfo");
static_assert(sizeof(KImageLockInfo) == (sizeof(void*) == 8 ? 24 : 20), "KImageLockInfo");

struct KTextOutParam
{
    int x, y, z;                       // z == TEXT_Z_SCREEN: screen coordinates
    std::int16_t firstLine;
    std::int16_t lineLimit;
    std::uint32_t colour;
    std::uint32_t borderColour;
    std::int16_t pictureAlign;         // 0 centred, 1 pictures at the top, 2 at the bottom
    std::int16_t pad;
    int fixedLineHeight;
};
static_assert(sizeof(KTextOutParam) == 32, "KTextOutParam");
static_assert(offsetof(KTextOutParam, firstLine) == 12 && offsetof(KTextOutParam, lineLimit) == 14 &&
                  offsetof(KTextOutParam, colour) == 16 && offsetof(KTextOutParam, borderColour) == 20 &&
                  offsetof(KTextOutParam, pictureAlign) == 24 && offsetof(KTextOutParam, fixedLineHeight) == 28,
              "KTextOutParam");

class iRepresentShell
{
public:
    virtual void Release() = 0;                                                          // 0
    virtual bool Create(int nWidth, int nHeight, bool bFullScreen, int nWindowStyle) = 0;   // 1
    virtual bool ResetDisplay(int nWidth, int nHeight, bool bFullScreen) = 0;             // 2
    virtual bool LoadFont(const char* pszFontFile, int nCharSet, int nFontId) = 0;        // 3
    virtual void DrawText(int nFontId, const char* pszText, int nLength, int x, int y, std::uint32_t uColour,
                          int nLineWidth, int z, std::uint32_t uBorderColour) = 0;        // 4
    virtual int DrawEncodedText(int nFontId, KTextOutParam* pParam, const char* pszText, int nLength,
                                int nLineWidth) = 0;                                      // 5
    virtual void SetViewSize(int nWidth, int nHeight) = 0;                                // 6
    virtual int LocateEncodedText(int x, int y, int nFontId, KTextOutParam* pParam, const char* pszText,
                                  int nLength, int nLineWidth) = 0;                       // 7
    virtual bool IsHardwareDevice() = 0;                                                  // 8
    virtual void UnloadFont(int nFontId) = 0;                                             // 9
    virtual std::uint32_t CreateImage(const char* pszName, int nWidth, int nHeight, int nImageType) = 0;   // 10
    virtual void RemoveImage(const char* pszName) = 0;                                    // 11
    virtual void RemoveAllImages() = 0;                                                   // 12
    virtual void* LockImage(const char* pszName, KImageLockInfo* pInfo, int nImageType) = 0;   // 13
    virtual void UnlockImage(const char* pszName, void* pPixels) = 0;                     // 14
    virtual bool GetImageInfo(const char* pszName, KImageInfo* pInfo, int nImageType) = 0;   // 15
    // pOffset and pSize are int[2] each.
    virtual bool GetImageFrameInfo(const char* pszName, int nFrame, int* pOffset, int* pSize,
                                   int nImageType) = 0;                                   // 16
    virtual int GetImagePixelAlpha(const char* pszName, int nFrame, int x, int y, int nImageType) = 0;   // 17
    virtual void SetImageCacheParams(int nTrimThreshold, int nTrimInterval) = 0;          // 18
    virtual bool CheckImagePair(const char* pszA, const char* pszB) = 0;                  // 19
    virtual void DrawPrimitives(int nCount, void* pRecords, std::uint32_t uGenre, bool bScreenCoord) = 0;   // 20
    virtual void DrawPrimitivesToImage(int nCount, void* pRecords, std::uint32_t uGenre, const char* pszImage,
                                       std::uint32_t uImageId, std::int16_t* pCacheIndex) = 0;   // 21
    virtual void ClearImage(const char* pszImage, std::uint32_t uImageId, int nCacheIndex) = 0;   // 22
    virtual void SetCamera(int x, int y, int z) = 0;                                      // 23
    virtual bool CopyScreenToImage(const char* pszImage, int nScreenX, int nScreenY, int nImageX, int nImageY,
                                   int nWidth, int nHeight) = 0;                          // 24
    virtual bool BeginFrame(bool bClear, std::uint32_t uColour) = 0;                      // 25
    virtual void EndFrame() = 0;                                                          // 26
    virtual void ScreenToWorld(int* pX, int* pY, int z) = 0;                              // 27
    // pTable: LIGHT_MAP_COLUMNS x LIGHT_MAP_ROWS ARGB values, or null.
    virtual void SetLightMap(int nOriginX, int nOriginY, const void* pTable) = 0;         // 28
    virtual void SetRenderOption(int nOption, int nValue) = 0;                            // 29
    virtual int SetInlinePicSink(IInlinePicEngineSink* pSink) = 0;                        // 30: 0
    virtual int ClearInlinePicSink(IInlinePicEngineSink* pSink) = 0;                      // 31: 0
    virtual bool SaveScreenshot(const char* pszFile, int nType, int nQuality) = 0;        // 32
    virtual void SetGamma(int nPercent) = 0;                                              // 33
    virtual int SetAdjustColorList(const std::uint32_t* pColours, int nCount) = 0;        // 34: colours kept
    virtual bool PrefersCompactImages() = 0;                                              // 35

protected:
    // Release deletes the renderer; nobody deletes it through the interface.
    ~iRepresentShell() {}
};

const int REPRESENT_SLOT_COUNT = 36;
