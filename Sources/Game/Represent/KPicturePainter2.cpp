/*
 * Draws batches of picture records, either onto the canvas or into a 32-bit image held by the
 * cache. For each record Lookup turns the name into sizes, pixels or runs; the position is then
 * worked out from projection, centre and frame offset, and the image type and render style choose
 * the drawing call. Records are written to on the way, because the cache stores name ids and
 * position hints in them. The pointers Lookup gives belong to the cache, and a later lookup may
 * trim them away, so each source is used before the next one is fetched.
 */
#include "KPicturePainter2.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "ColourFunctions.h"
#include "DisplayFormat.h"
#include "ImageBlitters.h"
#include "KCanvas.h"
#include "KDirectDraw.h"
#include "KImageCache2.h"
#include "RenderLog.h"
#include "RepresentProjection.h"
#include "RepresentRecords.h"
#include "SprFormat.h"
#include "iRepresentShell.h"

namespace
{
// A centred sprite of genre 3 without a centre of its own, wider than this, is placed by a
// fixed reference point instead.
const int kWideSpriteWidth = 159;
const int kWideSpriteDownX = 159;
const int kWideSpriteDownY = 193;
const int kBlendFieldAt = 22;        // in the SPR header: non-zero for a light sprite

bool IsLightSprite(const SPRHEAD* pHeader)
{
    // The byte position becomes an index into the 16-bit Reserved fields by taking off the array's
    // start and halving.
    return pHeader->Reserved[(kBlendFieldAt - offsetof(SPRHEAD, Reserved)) / 2] != 0;
}

const void* PaletteOf(const SPRHEAD* pHeader)
{
    return reinterpret_cast<const unsigned char*>(pHeader) + sizeof(SPRHEAD);
}

int Alpha(std::uint32_t uColour)
{
    // The shift is done unsigned, so 0x80FF0000 gives 128 and not a negative number.
    return static_cast<int>(uColour >> 24);
}

int Rgb(std::uint32_t uColour)
{
    return static_cast<int>(uColour & 0xFFFFFF);
}

// An outline colour in the display's format.
int BorderColour(std::uint32_t uColour)
{
    if (g_pDirectDraw && g_pDirectDraw->GetRGBBitCount() == 32)
        return Rgb(uColour);
    // Other depths need the colour packed: 0xFF8000 is passed on as 255, 128, 0.
    return g_RGB((uColour >> 16) & 0xFF, (uColour >> 8) & 0xFF, uColour & 0xFF);
}

// Holds one lock of the canvas over a batch, and restores its clip rectangle when the batch ends.
class KClipKeeper
{
public:
    explicit KClipKeeper(KCanvas& canvas) : m_Canvas(canvas)
    {
        // The clip is saved before any record narrows it, and is put back even when the lock
        // failed; only the unlock depends on the lock.
        canvas.GetClipRect(&m_Clip);
        int nPitch = 0;
        m_bLocked = canvas.LockCanvas(nPitch) != nullptr;
    }
    ~KClipKeeper()
    {
        if (m_bLocked)
            m_Canvas.UnlockCanvas();
        m_Canvas.SetClipRect(&m_Clip);
    }
    const RECT& Clip() const { return m_Clip; }

private:
    KCanvas& m_Canvas;
    RECT m_Clip;
    bool m_bLocked;
};
}

KPicturePainter2::KPicturePainter2(KCanvas& canvas, KImageCache2& cache) : m_Canvas(canvas), m_Cache(cache)
{
}

bool KPicturePainter2::Lookup(KDrawPicture& record, KPictureSource& source)
{
    // The reset clears what the previous record left, so a failed lookup carries no old pointers.
    source = KPictureSource();
    source.nType = record.imageType;
    const void* pBlock = nullptr;
    if (record.imageType == IMAGE_TYPE_SPRITE)
    {
        void* pFrame = nullptr;
        source.pHeader = static_cast<const SPRHEAD*>(m_Cache.FindOrLoad(record, &pFrame, &source.nFrameBytes));
        source.pFrame = static_cast<const SPRFRAME*>(pFrame);
        if (!source.pHeader || !pFrame)
            return false;
        // Frames of a sprite held whole follow a palette of 3-byte colours: read them bytewise.
        std::uint16_t fields[4];
        std::memcpy(fields, pFrame, sizeof(fields));
        source.nWidth = fields[0];
        source.nHeight = fields[1];
        source.nOffsetX = fields[2];
        source.nOffsetY = fields[3];
        source.pRuns = static_cast<const unsigned char*>(pFrame) + offsetof(SPRFRAME, Sprite);
        return true;
    }
    if (record.imageType == IMAGE_TYPE_BITMAP16)
        pBlock = m_Cache.FindOrLoad(record, &source.pSurface);
    else if (record.imageType == IMAGE_TYPE_BITMAP32)
    {
        // Only CreateImage makes 32-bit images: a lookup must not leave an entry behind.
        int nType = -1;
        // nType stays -1 when nothing is found, and a 16-bit image of the same name is refused by
        // the check below.
        pBlock = m_Cache.Find(record, &nType);
        if (nType != IMAGE_TYPE_BITMAP32)
            pBlock = nullptr;
    }
    if (!pBlock)
        return false;
    // Both bitmap kinds begin with width and height as two 32-bit integers, so the pixels start at
    // byte 8.
    const std::int32_t* pSize = static_cast<const std::int32_t*>(pBlock);
    source.nWidth = pSize[0];
    source.nHeight = pSize[1];
    source.pPixels = pSize + 2;
    return true;
}

void KPicturePainter2::LogFailure(KRenderLogLimit& limit, const KDrawPicture& record)
{
    if (limit.Due())
        g_RenderDiagPrint("SPR load FAILED path=%.160s frame=%d", record.name, record.frame);
}

void KPicturePainter2::DrawPictures(unsigned char* pRecords, int nCount, std::uint32_t uGenre, bool bScreenCoord,
                                    int nCamX, int nCamY)
{
    // Record size depends on the genre, so the batch is walked in bytes, not as an array of
    // KDrawPicture.
    const size_t nStride = g_PrimitiveRecordSize(uGenre);
    const KClipKeeper keeper(m_Canvas);
    for (int i = 0; i < nCount; ++i)
    {
        KDrawPicture& record = *reinterpret_cast<KDrawPicture*>(pRecords + i * nStride);
        if (!record.name[0] || (uGenre == DRAW_GENRE_PICTURE_EX && record.imageType != IMAGE_TYPE_SPRITE))
            continue;
        KPictureSource source;
        if (!Lookup(record, source))
        {
            // Each genre has its own log limit, so failures in one do not use up another's. The
            // index needs uGenre to be DRAW_GENRE_PICTURE or above.
            if (record.imageType == IMAGE_TYPE_SPRITE)
                LogFailure(m_FailureLog[uGenre - DRAW_GENRE_PICTURE], record);
            // For this genre a failed lookup ends the whole batch; in the others just the one
            // record is skipped.
            if (uGenre == DRAW_GENRE_PICTURE_EX)
                break;
            continue;
        }
        int x = record.x;
        int y = record.y;
        if (!bScreenCoord)
            g_WorldToScreen(x, y, record.z, nCamX, nCamY);
        if (source.nType == IMAGE_TYPE_SPRITE)
        {
            const SPRHEAD& header = *source.pHeader;
            if ((record.flags & PICTURE_FLAG_CENTRE) && uGenre != DRAW_GENRE_PICTURE_EX)
            {
                // A sprite 200 wide with centre 0, 0 is drawn 159 left of and 193 above its point.
                // One exactly 159 wide is not wide enough, so its zero centre moves it nowhere.
                const bool bWide = uGenre == DRAW_GENRE_PICTURE && header.CenterX == 0 && header.CenterY == 0 &&
                                   header.Width > kWideSpriteWidth;
                x -= bWide ? kWideSpriteDownX : header.CenterX;
                y -= bWide ? kWideSpriteDownY : header.CenterY;
            }
            if (!(record.flags & PICTURE_FLAG_NO_FRAME_OFFSET))
            {
                x += source.nOffsetX;
                y += source.nOffsetY;
            }
        }
        if (uGenre != DRAW_GENRE_PICTURE)
        {
            // Only the part shows, its top-left pixel on the point.
            const KDrawPicturePart& part = static_cast<const KDrawPicturePart&>(record);
            // The batch's original clip is used, not the canvas's current one, which may still be
            // narrowed to the previous record's part.
            const RECT& before = keeper.Clip();
            const RECT shown = {std::max<long>(before.left, x), std::max<long>(before.top, y),
                                std::min<long>(before.right, x + (part.srcRight - part.srcLeft)),
                                std::min<long>(before.bottom, y + (part.srcBottom - part.srcTop))};
            // Nothing of the part is visible, so the record is dropped before the clip is touched.
            if (shown.right <= shown.left || shown.bottom <= shown.top)
                continue;
            m_Canvas.SetClipRect(&shown);
            // The image's origin moves back so that the part lands on the point. With x 100 and a
            // part from column 10 to 40, the clip spans 100 to 130 and the image starts at 90,
            // which puts column 10 at 100.
            x -= part.srcLeft;
            y -= part.srcTop;
        }
        DrawPicture(record, source, uGenre, x, y);
    }
}

void KPicturePainter2::DrawPicture(const KDrawPicture& record, const KPictureSource& source, std::uint32_t uGenre,
                                   int x, int y)
{
    switch (source.nType)
    {
    case IMAGE_TYPE_BITMAP16:
        m_Canvas.DrawBitmap16(x, y, source.nWidth, source.nHeight, source.pPixels);
        break;
    case IMAGE_TYPE_BITMAP32:
        // 32-bit images are drawn whole or not at all: genres that show a part skip them.
        if (uGenre == DRAW_GENRE_PICTURE)
            m_Canvas.DrawAlphaRecImage(x, y, source.nWidth, source.nHeight, source.pPixels, Alpha(record.colour),
                                       record.renderStyle == RENDER_STYLE_COPY);
        break;
    case IMAGE_TYPE_SPRITE:
        DrawSprite(record, source, uGenre, x, y);
        break;
    default:
        break;
    }
}

void KPicturePainter2::DrawSprite(const KDrawPicture& record, const KPictureSource& source, std::uint32_t uGenre,
                                  int x, int y)
{
    const int w = source.nWidth;
    const int h = source.nHeight;
    const void* pRuns = source.pRuns;
    const void* pPalette = PaletteOf(source.pHeader);
    const bool bLight = IsLightSprite(source.pHeader);
    const int nAlpha = Alpha(record.colour);
    const int nRgb = Rgb(record.colour);
    switch (record.renderStyle)
    {
    case RENDER_STYLE_ALPHA:
    case 2:
    case 5:
    case RENDER_STYLE_BLEND:
        // The light flag outranks the style: such a sprite goes through the colour blend even when
        // its colour is 0. For others the colour counts only with the blend style, and a colour of
        // 0 means no tint, leaving plain alpha.
        if (bLight)
            m_Canvas.DrawSpriteBlendColor(x, y, w, h, pRuns, pPalette, nAlpha, nRgb, 1, 1);
        else if (record.renderStyle == RENDER_STYLE_BLEND && nRgb != 0)
            m_Canvas.DrawSpriteBlendColor(x, y, w, h, pRuns, pPalette, nAlpha, nRgb, 0, 0);
        else
            m_Canvas.DrawSpriteAlpha(x, y, w, h, pRuns, pPalette, nAlpha);
        break;
    case RENDER_STYLE_COPY:
        m_Canvas.DrawSprite(x, y, w, h, pRuns, pPalette);
        break;
    case RENDER_STYLE_BORDER:
        // An outline needs just the runs and a colour, so no palette is passed; part pictures get
        // no outline.
        if (uGenre != DRAW_GENRE_PICTURE_PART)
            m_Canvas.DrawSpriteBorder(x, y, w, h, BorderColour(record.colour), pRuns);
        break;
    default:
        break;
    }
}

void KPicturePainter2::BlitImages(unsigned char* pRecords, int nCount)
{
    for (int i = 0; i < nCount; ++i)
    {
        KDrawPicture& record = reinterpret_cast<KDrawPicture*>(pRecords)[i];
        if (record.imageType != IMAGE_TYPE_BITMAP16 || !record.name[0])
            continue;
        int nType = -1;
        void* pSurface = nullptr;
        // Find returns only images made by Create, so a loaded JPEG of the same type is passed
        // over here.
        if (!m_Cache.Find(record, &nType, &pSurface) || nType != IMAGE_TYPE_BITMAP16)
            continue;
        if (!pSurface)
        {
            // The surface is made now and drawn from the next frame on.
            int nIndex = record.cacheIndex;
            // Find has already filled in the record's name id. The hint goes through a local
            // because the record's field is narrower than an int.
            m_Cache.MakeBlitSurface(record.name, record.nameId, nIndex);
            continue;
        }
        RECT rect = {record.x, record.y, record.x2, record.y2};
        m_Canvas.BltSurface(static_cast<LPDIRECTDRAWSURFACE>(pSurface), &rect);
    }
}

void KPicturePainter2::DrawToImage(unsigned char* pRecords, int nCount, const char* pszImage, std::uint32_t uImageId,
                                   std::int16_t* pCacheIndex)
{
    int nIndex = pCacheIndex ? *pCacheIndex : -1;
    int nType = -1;
    // The target is pinned, so the lookups in the loop may trim or grow the cache without freeing
    // this block.
    std::int32_t* pBlock = static_cast<std::int32_t*>(m_Cache.Find(pszImage, uImageId, nIndex, &nType));
    if (pCacheIndex)
        *pCacheIndex = static_cast<std::int16_t>(nIndex >= 0 && nIndex <= INT16_MAX ? nIndex : -1);
    if (!pBlock || nType != IMAGE_TYPE_BITMAP32)
        return;
    const KBlitImage target = {reinterpret_cast<std::uint32_t*>(pBlock + 2), pBlock[0], pBlock[1],
                               g_DisplayImageFormat()};
    for (int i = 0; i < nCount; ++i)
    {
        KDrawPicture& record = reinterpret_cast<KDrawPicture*>(pRecords)[i];
        if (!record.name[0])
            continue;
        KPictureSource source;
        if (!Lookup(record, source))
        {
            if (record.imageType == IMAGE_TYPE_SPRITE)
                LogFailure(m_ImageFailureLog, record);
            continue;
        }
        // Positions are pixels of the target image, so there is no projection and z is ignored.
        int x = record.x;
        int y = record.y;
        if (source.nType == IMAGE_TYPE_BITMAP16)
        {
            BlitBitmapToImage(static_cast<const std::uint16_t*>(source.pPixels), source.nWidth, source.nHeight, target,
                              x, y, 255);
            continue;
        }
        // A 32-bit image can be the target but not a source here.
        if (source.nType != IMAGE_TYPE_SPRITE)
            continue;
        if (!(record.flags & PICTURE_FLAG_NO_FRAME_OFFSET))
        {
            x += source.nOffsetX;
            y += source.nOffsetY;
        }
        // The sprite's own centre is used as it is, without the fixed reference point that
        // DrawPictures has for wide sprites.
        if (record.flags & PICTURE_FLAG_CENTRE)
        {
            x -= source.pHeader->CenterX;
            y -= source.pHeader->CenterY;
        }
        const KBlitSprite sprite = {source.pFrame, source.nFrameBytes, PaletteOf(source.pHeader),
                                    source.pHeader->Colors};
        // The order matters: the blend style with a colour goes to the tint, and without one falls
        // through to the alpha blit, which gets a fixed 255 here and not the record's alpha.
        // Styles not named, such as the border, draw nothing.
        if (record.renderStyle == RENDER_STYLE_COPY)
            BlitSpritePlain(sprite, target, x, y);
        else if (record.renderStyle == RENDER_STYLE_BLEND && Rgb(record.colour) != 0)
            BlitSpriteTint(sprite, target, x, y, record.colour);
        else if (record.renderStyle == RENDER_STYLE_ALPHA || record.renderStyle == 2 || record.renderStyle == 5 ||
                 record.renderStyle == RENDER_STYLE_BLEND)
            BlitSpriteAlpha(sprite, target, x, y, 255);
    }
}
