#pragma once

// The software renderer's picture records: sprites, bitmaps and 32-bit images from the image
// cache drawn on the engine's canvas (genres 3, 4, 5 and the stretched blits of genre 6), and
// genre 3 composed into the renderer's 32-bit images.
#include <cstdint>

#include "KRenderLogLimit.h"

class KCanvas;
class KImageCache2;
struct KDrawPicture;
struct SPRFRAME;
struct SPRHEAD;

// A picture as the cache holds it.
struct KPictureSource
{
    int nType;
    int nWidth;                        // of the bitmap or image, or of the sprite's frame
    int nHeight;
    const void* pPixels;               // bitmaps and images
    void* pSurface;                    // an image made by Create of type 0: its blit surface, once made
    const SPRHEAD* pHeader;            // sprites
    const SPRFRAME* pFrame;            // not aligned: read through the fields below
    unsigned long nFrameBytes;
    int nOffsetX;                      // the frame's place in the sprite
    int nOffsetY;
    const unsigned char* pRuns;
};

class KPicturePainter2
{
public:
    KPicturePainter2(KCanvas& canvas, KImageCache2& cache);

    // Records of genre 3, 4 or 5 (nStride bytes apart); world points are moved by the camera.
    void DrawPictures(unsigned char* pRecords, int nCount, std::uint32_t uGenre, bool bScreenCoord, int nCamX,
                      int nCamY);
    // Genre 6: images made by CreateImage stretched onto screen rectangles.
    void BlitImages(unsigned char* pRecords, int nCount);
    // Genre 3 records into a 32-bit image made by CreateImage, at pixel positions in it.
    void DrawToImage(unsigned char* pRecords, int nCount, const char* pszImage, std::uint32_t uImageId,
                     std::int16_t* pCacheIndex);

    // The picture of a record, with its name id and cache position written back; false when it
    // cannot be had.
    bool Lookup(KDrawPicture& record, KPictureSource& source);

private:
    void DrawPicture(const KDrawPicture& record, const KPictureSource& source, std::uint32_t uGenre, int x, int y);
    void DrawSprite(const KDrawPicture& record, const KPictureSource& source, std::uint32_t uGenre, int x, int y);
    void LogFailure(KRenderLogLimit& limit, const KDrawPicture& record);

    KCanvas& m_Canvas;
    KImageCache2& m_Cache;
    KRenderLogLimit m_FailureLog[3];   // genres 3, 4, 5
    KRenderLogLimit m_ImageFailureLog;
};
