// The Direct3D renderer's pictures: bitmaps and sprite frames on the view, parts of them, world
// quads through the camera (lit per vertex from the light table or not), stretched blits, and
// sprites drawn into images.
#include "KRepresentShell3.h"

#include <algorithm>
#include <cmath>

#include "D3DRenderWindow.h"
#include "D3DXMath.h"
#include "KD3DDevice.h"
#include "KPremultipliedBlendScope.h"
#include "KStageStateHold.h"
#include "RepresentProjection.h"
#include "TextureResBmp.h"
#include "TextureResSpr.h"

namespace
{
// Multiplying by opaque white leaves the texture's colour and alpha as they are.
const std::uint32_t kWhite = 0xFFFFFFFF;

// A sprite pixel is this many world units across and high in the 3D camera.
const float kPixelWide = 1.05f;
const float kPixelHigh = 1.12f;
// A wide sprite without a centre is placed as if it had this one.
const int kWideSprite = 159;
const int kDefaultCentreX = 159;
const int kDefaultCentreY = 193;

// A strip of n vertices makes n - 2 triangles, so a rectangle is four vertices and two triangles.
const D3DPRIMITIVETYPE kStrip = D3DPT_TRIANGLESTRIP;

// These styles get a stronger colour operation: MODULATE2X in DrawSpriteScreen and DrawSpriteQuad,
// ADD in DrawSpriteQuadLit.
bool Brightened(int nStyle)
{
    return nStyle == 3 || nStyle == 4;
}

// The styles that parts of pictures and pictures in images are drawn with.
bool PlainStyle(int nStyle)
{
    // Styles 3 and 4 fail this test, so DrawPicturePart never hands them to DrawSpriteClipped,
    // which sets no brighter colour operation.
    return nStyle <= 2 || nStyle == 5;
}

// The filters stay on the device after the draw, so a method that changes them to linear has to
// put point sampling back.
void SetSampling(IDirect3DDevice9* pD3D, D3DTEXTUREFILTERTYPE filter)
{
    pD3D->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    pD3D->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
}

// Each colour channel times the light's over 255, the alpha kept.
std::uint32_t Lit(std::uint32_t uColour, std::uint32_t uLight)
{
    std::uint32_t uLit = uColour & 0xFF000000;
    // The division truncates: 128 lit by 128 gives 16384 / 255 = 64, and a light channel of 255
    // changes nothing.
    for (int shift = 0; shift <= 16; shift += 8)
        uLit |= ((uColour >> shift & 0xFF) * (uLight >> shift & 0xFF) / 255) << shift;
    return uLit;
}

// A rectangle (left, top, right, bottom) as four corners in strip order: top-left, top-right,
// bottom-left, bottom-right; the texture coordinates of a sprite piece moved into its atlas page.
void PutRectangle(KScreenVertex* pOut, const KTexturePiece* pPiece, int nScale, float z, std::uint32_t uColour,
                  const float (&xy)[4], const float (&uv)[4])
{
    for (int k = 0; k < 4; ++k)
    {
        // Bit 0 of k picks the right side and bit 1 the bottom, so k = 2 is bottom-left and takes
        // xy[0] and xy[3].
        const int nRight = k & 1, nBottom = k >> 1;
        float u = uv[nRight * 2], v = uv[1 + nBottom * 2];
        // Bitmaps have no piece and pass null; their coordinates are used as given.
        if (pPiece)
            g_RemapPieceToAtlas(*pPiece, nScale, u, v);
        pOut[k] = {xy[nRight * 2], xy[1 + nBottom * 2], z, 1.0f, uColour, u, v};
    }
}

// A coarse test of the whole frame in which touching an edge counts as visible: on a view 800
// wide, x = 800 passes and x = 801 does not. It works on the position after centre and offset are
// applied.
bool FrameOnView(int x, int y, const KTextureFrame& frame)
{
    return x + frame.width >= 0 && x <= g_nRenderWidth && y + frame.height >= 0 && y <= g_nRenderHeight;
}

// t is not clamped; 0 gives a and 1 gives b.
D3DVECTOR Lerp(const D3DVECTOR& a, const D3DVECTOR& b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Position and texture coordinates are blended, but the colour is taken from a.
KWorldVertex Lerp(const KWorldVertex& a, const KWorldVertex& b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.colour,
            a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
}

// The point at frame fractions (fx, fy) of the quad p0 (top-left), p1, p2, p3 (bottom-left).
D3DVECTOR OnQuad(const D3DVECTOR* p, float fx, float fy)
{
    // Finds the point at fx on the top edge and on the bottom edge, then goes fy of the way
    // between them. The corners run round the quad, so the bottom edge is p[3] to p[2]; (1, 1)
    // gives p[2].
    return Lerp(Lerp(p[0], p[1], fx), Lerp(p[3], p[2], fx), fy);
}

// The quad of two points: lying on the ground when they are of one height, else standing.
void QuadOfPoints(float x, float y, float z, float x2, float y2, float z2, D3DVECTOR* p)
{
    // The comparison is exact, so any difference in height makes the quad stand.
    if (z == z2)
    {
        p[0] = {x, y, z};
        p[1] = {x2, y, z};
        p[2] = {x2, y2, z2};
        p[3] = {x, y2, z2};
        return;
    }
    // Both edges run over the same two ground points, the top one at z and the bottom one at z2,
    // so the quad is upright even when it runs diagonally.
    p[0] = {x, y, z};
    p[1] = {x2, y2, z};
    p[2] = {x2, y2, z2};
    p[3] = {x, y, z2};
}

// A sprite's two world points by its centre and frame offset, in world units.
void PlaceWorldSprite(const TextureResSpr& sprite, const KTextureFrame& frame, std::uint8_t uFlags, float& x,
                      float& y, float& z, float& x2, float& y2, float& z2)
{
    // With the centre flag the second point is worked out from the frame's size and whatever the
    // caller passed for it is overwritten. y2 equals y, so the picture stands straight across x.
    if (uFlags & PICTURE_FLAG_CENTRE)
    {
        const int cx = sprite.GetCentreX(), cy = sprite.GetCentreY();
        // A sprite 320 wide with centre (0, 0) is taken as centred at (159, 193): x moves left by
        // 159 * 1.05 = 166.95 and z up by 193 * 1.12 = 216.16.
        const bool bWide = cx == 0 && cy == 0 && sprite.GetWidth() > kWideSprite;
        x -= (bWide ? kDefaultCentreX : cx) * kPixelWide;
        z += (bWide ? kDefaultCentreY : cy) * kPixelHigh;
        x2 = x + frame.width * kPixelWide;
        y2 = y;
        z2 = z - frame.height * kPixelHigh;
    }
    if (uFlags & PICTURE_FLAG_NO_FRAME_OFFSET)
        return;
    const float ox = frame.offsetX * kPixelWide, oy = frame.offsetY * kPixelHigh;
    // A picture on the ground has no height to shift, so the vertical offset goes into y, doubled.
    if (z == z2)
    {
        x += ox;
        x2 += ox;
        y += 2.0f * oy;
        y2 += 2.0f * oy;
        return;
    }
    // The horizontal offset follows the line between the two ground points. The differences are
    // absolute, so a positive offset moves towards larger x and y whichever point comes first.
    const float dx = std::fabs(x2 - x), dy = std::fabs(y2 - y);
    const float d = std::sqrt(dx * dx + dy * dy);
    // Two points of one place on the ground give no direction to move the picture along.
    if (d == 0.0f)
        return;
    // With dx = 3, dy = 4, d = 5 and ox = 10, x moves by 6 and y by 2 * 8 = 16. Both ends move
    // alike, so the quad keeps its size.
    x += dx * ox / d;
    x2 += dx * ox / d;
    y += 2.0f * dy * ox / d;
    y2 += 2.0f * dy * ox / d;
    // Frame offsets count downwards while z counts upwards, hence the minus.
    z -= oy;
    z2 -= oy;
}

// A frame piece on a world quad, in strip order, its texture inset by half a texel and cut by the
// part rectangle; false when the part rectangle leaves none of it.
bool PieceOnQuad(const D3DVECTOR* pCorners, const KTextureFrame& frame, const KTexturePiece& piece, const RECT* pPart,
                 std::uint32_t uColour, KWorldVertex* pOut)
{
    // All sizes are made floats first, since the divisions below would lose their fractions as
    // integers.
    const float px = static_cast<float>(piece.srcX), py = static_cast<float>(piece.srcY);
    const float pw = static_cast<float>(piece.width), ph = static_cast<float>(piece.height);
    const float tw = static_cast<float>(piece.texWidth), th = static_cast<float>(piece.texHeight);
    // The piece may fill just a part of its texture, so the far edges are its size over the
    // texture's size, not 1.
    float uLeft = 0.0f, uRight = pw / tw, vTop = 0.0f, vBottom = ph / th;
    if (pPart)
    {
        // The part rectangle is in frame pixels, like srcX and srcY. For a piece at 256, 64 wide
        // in a texture of 64, a part from 270 to 300 gives u from 14 / 64 = 0.21875 to 44 / 64 =
        // 0.6875.
        const float l = static_cast<float>(pPart->left), t = static_cast<float>(pPart->top);
        const float r = static_cast<float>(pPart->right), b = static_cast<float>(pPart->bottom);
        if (l > px + pw || px > r || t > py + ph || py > b)
            return false;
        uLeft = (std::max(px, l) - px) / tw;
        uRight = (std::min(px + pw, r) - px) / tw;
        vTop = (std::max(py, t) - py) / th;
        vBottom = (std::min(py + ph, b) - py) / th;
    }
    // Keeps samples at the edges inside the piece, where rounding could otherwise pick a
    // neighbouring texel.
    const float hu = 0.5f / tw, hv = 0.5f / th;
    // The piece's place on the quad as fractions of the frame: one at 256, 64 wide in a frame of
    // 320, covers 0.8 to 1.0. The part rectangle does not change these, only the texture
    // coordinates.
    const float fx[2] = {px / frame.width, (px + pw) / frame.width};
    const float fy[2] = {py / frame.height, (py + ph) / frame.height};
    const float u[2] = {uLeft + hu, uRight - hu}, v[2] = {vTop + hv, vBottom - hv};
    for (int k = 0; k < 4; ++k)
    {
        const int nRight = k & 1, nBottom = k >> 1;
        const D3DVECTOR at = OnQuad(pCorners, fx[nRight], fy[nBottom]);
        float tu = u[nRight], tv = v[nBottom];
        // The move into the atlas comes last, because the cut and the inset are reckoned in the
        // piece's own texture size.
        g_RemapPieceToAtlas(piece, frame.scale, tu, tv);
        pOut[k] = {at.x, at.y, at.z, uColour, tu, tv};
    }
    return true;
}
}

// The record's cache index goes in as a hint and the index the cache leaves in nHint is stored
// back, so the record is changed even when the result is null. Callers must test for null before
// they ask for a frame.
const TextureResSpr* KRepresentShell3::FetchSprite(KDrawPicture& record)
{
    int nHint = record.cacheIndex;
    TextureRes* pSprite =
        m_TextureCache.Fetch(record.name, record.nameId, nHint, record.frame, TEXTURE_RES_SPRITE, true);
    record.cacheIndex = static_cast<std::int16_t>(nHint);
    return static_cast<const TextureResSpr*>(pSprite);
}

// Works as FetchSprite does, with frame 0, since a bitmap has no frames to choose from.
const TextureResBmp* KRepresentShell3::FetchBitmap(KDrawPicture& record)
{
    int nHint = record.cacheIndex;
    TextureRes* pBitmap = m_TextureCache.Fetch(record.name, record.nameId, nHint, 0, TEXTURE_RES_BITMAP, true);
    record.cacheIndex = static_cast<std::int16_t>(nHint);
    return static_cast<const TextureResBmp*>(pBitmap);
}

// Draws in record order, so later pictures cover earlier ones. A picture that cannot be fetched is
// skipped and the rest still drawn.
void KRepresentShell3::DrawFlatPictures(unsigned char* pRecords, int nCount, size_t uStride, bool bScreenCoord)
{
    for (int i = 0; i < nCount; ++i)
    {
        // The stride is the caller's, so longer records that begin with a KDrawPicture can be
        // walked too; a wrong one would land in the middle of a record.
        KDrawPicture& record = *reinterpret_cast<KDrawPicture*>(pRecords + i * uStride);
        int x = record.x, y = record.y;
        if (record.imageType == IMAGE_TYPE_SPRITE)
        {
            const TextureResSpr* pSprite = FetchSprite(record);
            if (!pSprite)
                continue;
            const KTextureFrame& frame = *pSprite->GetFrame(record.frame);
            // Done before the centre and the frame offset, which are screen pixels. x and y are
            // copies, so the record keeps its world point for the light samples.
            ToScreen(x, y, record.z, bScreenCoord);
            if (record.flags & PICTURE_FLAG_CENTRE)
            {
                const int cx = pSprite->GetCentreX(), cy = pSprite->GetCentreY();
                const bool bWide = cx == 0 && cy == 0 && pSprite->GetWidth() > kWideSprite;
                x -= bWide ? kDefaultCentreX : cx;
                y -= bWide ? kDefaultCentreY : cy;
            }
            if (!(record.flags & PICTURE_FLAG_NO_FRAME_OFFSET))
            {
                x += frame.offsetX;
                y += frame.offsetY;
            }
            // Light belongs to world positions, so screen coordinates get none, and style 5 is
            // left unlit. A light of 0 tells DrawSpriteScreen that there is none.
            const bool bLit = !bScreenCoord && m_bLighting && record.renderStyle != 5;
            DrawSpriteScreen(x, y, record.frame, *pSprite, record.colour, record.renderStyle,
                             bLit ? SampleLight(record.x, record.y) : 0);
        }
        else if (record.imageType == IMAGE_TYPE_BITMAP16)
        {
            const TextureResBmp* pBitmap = FetchBitmap(record);
            if (!pBitmap)
                continue;
            ToScreen(x, y, record.z, bScreenCoord);
            if (bScreenCoord || !m_bLighting)
            {
                DrawBitmapScreen(x, y, *pBitmap, nullptr);
                continue;
            }
            // A pixel row of the bitmap is two world units of depth.
            const int w = pBitmap->GetWidth(), h = 2 * pBitmap->GetHeight();
            // The samples are in strip order to match the vertices. A 64 by 32 bitmap at (100,
            // 200) is sampled at (100, 200), (164, 200), (100, 264) and (164, 264).
            const std::uint32_t corners[4] = {SampleLight(record.x, record.y), SampleLight(record.x + w, record.y),
                                              SampleLight(record.x, record.y + h),
                                              SampleLight(record.x + w, record.y + h)};
            DrawBitmapScreen(x, y, *pBitmap, corners);
        }
    }
}

// Writes all the pieces of a frame into the vertex buffer under one lock, then draws them one by
// one, because each has its own texture.
void KRepresentShell3::DrawSpriteScreen(int x, int y, int nFrame, const TextureResSpr& sprite, std::uint32_t uColour,
                                        int nStyle, std::uint32_t uLight)
{
    IDirect3DDevice9* pD3D = Device();
    // Lives to the end of the method, so it spans every draw below.
    KPremultipliedBlendScope scope(pD3D, sprite.IsLightSprite());
    const KTextureFrame& frame = *sprite.GetFrame(nFrame);
    KScreenVertex* pVertices = nullptr;
    // Sixteen vertices are four corners for each of at most four pieces; a frame with more would
    // write past the range. The view test comes first, so a hidden frame takes no lock.
    if (!FrameOnView(x, y, frame) || FAILED(LockScreenVertices(16, &pVertices)))
        return;
    // Only the blend style tints. The others keep just the alpha: 0x80123456 becomes 0x80FFFFFF.
    std::uint32_t c = nStyle == RENDER_STYLE_BLEND ? uColour : uColour | 0xFFFFFF;
    if (uLight)
        c = Lit(c, uLight);
    // Half a pixel up and left puts each texel on a pixel centre.
    for (int i = 0; i < frame.pieceCount; ++i)
    {
        const KTexturePiece& piece = frame.pieces[i];
        const float x0 = x + piece.srcX - 0.5f, y0 = y + piece.srcY - 0.5f;
        const float xy[4] = {x0, y0, x0 + piece.width, y0 + piece.height};
        // A piece 100 wide in a texture of 128 ends at u = 0.78125; the rest of the texture is not
        // part of the picture.
        const float uv[4] = {0.0f, 0.0f, static_cast<float>(piece.width) / piece.texWidth,
                             static_cast<float>(piece.height) / piece.texHeight};
        PutRectangle(pVertices + 4 * i, &piece, frame.scale, SCREEN_VERTEX_Z, c, xy, uv);
    }
    // Direct3D must not draw from a buffer that is still locked, so all vertices are written
    // before the first draw.
    m_pScreenVertices->Unlock();
    pD3D->SetFVF(SCREEN_VERTEX_FVF);
    // With a light the product is multiplied by four, so a light channel of 64 leaves the texture
    // about as it is (64 / 255 * 4 is close to 1) and larger values brighten it.
    const DWORD uColourOp = uLight ? D3DTOP_MODULATE4X : D3DTOP_MODULATE;
    KStageStateHold colourOp(pD3D, 0, D3DTSS_COLOROP, uColourOp);
    KStageStateHold alphaOp(pD3D, 0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    for (int i = 0; i < frame.pieceCount; ++i)
    {
        IDirect3DTexture9* pTexture = sprite.GetPieceTexture(nFrame, i);
        if (!pTexture)
            continue;
        pD3D->SetTexture(0, pTexture);
        // Switched for this draw alone and set back after it; it replaces the fourfold operation
        // on a lit sprite as well.
        if (Brightened(nStyle))
            colourOp.Set(D3DTOP_MODULATE2X);
        // Piece i starts at vertex 4 * i, the same place it was written to above, even when an
        // earlier piece was skipped.
        pD3D->DrawPrimitive(kStrip, static_cast<UINT>(4 * i), 2);
        if (Brightened(nStyle))
            colourOp.Set(uColourOp);
    }
}

// pCorners is null for an unlit bitmap, or points to four light colours in strip order. The colour
// operation follows from it: fourfold with lights, plain without.
void KRepresentShell3::DrawBitmapScreen(int x, int y, const TextureResBmp& bitmap, const std::uint32_t* pCorners)
{
    KScreenVertex* pVertices = nullptr;
    if (!bitmap.GetTexture() || FAILED(LockScreenVertices(4, &pVertices)))
        return;
    const float w = static_cast<float>(bitmap.GetWidth()), h = static_cast<float>(bitmap.GetHeight());
    // The texture can be larger than the bitmap, so the far edges are the bitmap's share of it:
    // 100 in 128 is 0.78125.
    const float u = w / bitmap.GetTextureWidth(), v = h / bitmap.GetTextureHeight();
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float xyuv[4][4] = {{fx, fy, 0, 0}, {fx + w, fy, u, 0}, {fx, fy + h, 0, v}, {fx + w, fy + h, u, v}};
    for (int k = 0; k < 4; ++k)
        pVertices[k] = {xyuv[k][0], xyuv[k][1], SCREEN_VERTEX_Z, 1.0f, pCorners ? pCorners[k] : kWhite, xyuv[k][2],
                        xyuv[k][3]};
    m_pScreenVertices->Unlock();
    IDirect3DDevice9* pD3D = Device();
    pD3D->SetFVF(SCREEN_VERTEX_FVF);
    pD3D->SetTexture(0, bitmap.GetTexture());
    KStageStateHold colourOp(pD3D, 0, D3DTSS_COLOROP, pCorners ? D3DTOP_MODULATE4X : D3DTOP_MODULATE);
    // The bitmap is drawn at its own size, so point sampling keeps its pixels sharp.
    SetSampling(pD3D, D3DTEXF_POINT);
    pD3D->DrawPrimitive(kStrip, 0, 2);
}

// The record's point is where the top-left of the part appears, not that of the whole picture.
// Parts take no light, even when placed in the world.
void KRepresentShell3::DrawPicturePart(KDrawPicturePart& record, bool bScreenCoord)
{
    int x = record.x, y = record.y;
    if (record.imageType == IMAGE_TYPE_SPRITE)
    {
        const TextureResSpr* pSprite = FetchSprite(record);
        if (!pSprite || !PlainStyle(record.renderStyle))
            return;
        const KTextureFrame& frame = *pSprite->GetFrame(record.frame);
        ToScreen(x, y, record.z, bScreenCoord);
        if (record.flags & PICTURE_FLAG_CENTRE)
        {
            // The centre is used as it stands here, without the default that DrawFlatPictures
            // gives wide sprites.
            x -= pSprite->GetCentreX();
            y -= pSprite->GetCentreY();
        }
        if (!(record.flags & PICTURE_FLAG_NO_FRAME_OFFSET))
        {
            x += frame.offsetX;
            y += frame.offsetY;
        }
        // With x = 100 and a source from 10 to 50, the clip runs from 100 to 140 and the sprite is
        // drawn at 90, so its column 10 lands on x = 100.
        const RECT clip = {x, y, x - record.srcLeft + record.srcRight, y - record.srcTop + record.srcBottom};
        DrawSpriteClipped(x - record.srcLeft, y - record.srcTop, record.frame, *pSprite, clip);
    }
    else if (record.imageType == IMAGE_TYPE_BITMAP16)
    {
        const TextureResBmp* pBitmap = FetchBitmap(record);
        if (!pBitmap)
            return;
        ToScreen(x, y, record.z, bScreenCoord);
        DrawBitmapSourceRect(x, y, *pBitmap, {record.srcLeft, record.srcTop, record.srcRight, record.srcBottom});
    }
}

// The position is that of the whole frame and the clip is in the same screen pixels. Pieces are
// cut in the vertices, so no scissor or viewport has to change.
void KRepresentShell3::DrawSpriteClipped(int x, int y, int nFrame, const TextureResSpr& sprite, const RECT& clip)
{
    IDirect3DDevice9* pD3D = Device();
    KPremultipliedBlendScope scope(pD3D, sprite.IsLightSprite());
    const KTextureFrame& frame = *sprite.GetFrame(nFrame);
    KScreenVertex* pVertices = nullptr;
    if (!FrameOnView(x, y, frame) || FAILED(LockScreenVertices(16, &pVertices)))
        return;
    const float left = static_cast<float>(clip.left), top = static_cast<float>(clip.top);
    const float right = static_cast<float>(clip.right), bottom = static_cast<float>(clip.bottom);
    // A piece outside the clip leaves its four vertices unwritten; this marks which ones may be
    // drawn.
    bool bDrawn[4] = {};
    for (int i = 0; i < frame.pieceCount; ++i)
    {
        const KTexturePiece& piece = frame.pieces[i];
        const float x0 = x + piece.srcX - 0.5f, y0 = y + piece.srcY - 0.5f;
        const float x1 = x0 + piece.width, y1 = y0 + piece.height;
        if (left > x1 || x0 > right || top > y1 || y0 > bottom)
            continue;
        // The texture is cut in the proportion the rectangle is.
        const float xy[4] = {std::max(x0, left), std::max(y0, top), std::min(x1, right), std::min(y1, bottom)};
        // Texture units per screen pixel. A piece 64 wide in a texture of 64 that loses 10 pixels
        // on the left starts at u = 10 / 64 = 0.15625.
        const float su = static_cast<float>(piece.width) / piece.texWidth / (x1 - x0);
        const float sv = static_cast<float>(piece.height) / piece.texHeight / (y1 - y0);
        const float uv[4] = {(xy[0] - x0) * su, (xy[1] - y0) * sv, (xy[2] - x0) * su, (xy[3] - y0) * sv};
        PutRectangle(pVertices + 4 * i, &piece, frame.scale, SCREEN_VERTEX_Z, kWhite, xy, uv);
        bDrawn[i] = true;
    }
    m_pScreenVertices->Unlock();
    pD3D->SetFVF(SCREEN_VERTEX_FVF);
    for (int i = 0; i < frame.pieceCount; ++i)
    {
        IDirect3DTexture9* pTexture = sprite.GetPieceTexture(nFrame, i);
        // Indices still go by piece number, so leaving one out does not shift the others.
        if (!bDrawn[i] || !pTexture)
            continue;
        pD3D->SetTexture(0, pTexture);
        pD3D->DrawPrimitive(kStrip, static_cast<UINT>(4 * i), 2);
    }
}

// The part is in bitmap pixels and is not cut to the bitmap here, so it must lie inside. It is
// drawn at its own size.
void KRepresentShell3::DrawBitmapSourceRect(int x, int y, const TextureResBmp& bitmap, const RECT& part)
{
    KScreenVertex* pVertices = nullptr;
    if (!bitmap.GetTexture() || FAILED(LockScreenVertices(4, &pVertices)))
        return;
    const float tw = static_cast<float>(bitmap.GetTextureWidth()), th = static_cast<float>(bitmap.GetTextureHeight());
    const float x0 = x - 0.5f, y0 = y - 0.5f;
    // The right edge is the left one plus the part's width: a part from 20 to 50 is 30 pixels wide
    // on screen.
    const float xy[4] = {x0, y0, x0 - part.left + part.right, y0 - part.top + part.bottom};
    // Divided by the texture's size, not the bitmap's, since the texture may be the larger of the
    // two.
    const float uv[4] = {part.left / tw, part.top / th, part.right / tw, part.bottom / th};
    PutRectangle(pVertices, nullptr, 1, SCREEN_VERTEX_Z, kWhite, xy, uv);
    m_pScreenVertices->Unlock();
    IDirect3DDevice9* pD3D = Device();
    pD3D->SetFVF(SCREEN_VERTEX_FVF);
    pD3D->SetTexture(0, bitmap.GetTexture());
    pD3D->DrawPrimitive(kStrip, 0, 2);
}

// Turns each record into four world corners, in the order top-left, top-right, bottom-right,
// bottom-left, and passes them to the lit or the unlit quad method.
void KRepresentShell3::DrawWorldPictures(unsigned char* pRecords, int nCount, std::uint32_t uGenre)
{
    // The genre tells which record type the array holds; it decides both the step and whether the
    // longer type may be read below.
    const size_t uStride = uGenre == DRAW_GENRE_PICTURE_EX ? sizeof(KDrawPictureEx) : sizeof(KDrawPicture);
    for (int i = 0; i < nCount; ++i)
    {
        KDrawPicture& record = *reinterpret_cast<KDrawPicture*>(pRecords + i * uStride);
        float x = static_cast<float>(record.x), y = static_cast<float>(record.y), z = static_cast<float>(record.z);
        float x2 = static_cast<float>(record.x2), y2 = static_cast<float>(record.y2);
        float z2 = static_cast<float>(record.z2);
        D3DVECTOR corners[4];
        if (record.imageType == IMAGE_TYPE_SPRITE)
        {
            const TextureResSpr* pSprite = FetchSprite(record);
            // Without the centre flag the size comes from the second point, so a zero in x2 or y2
            // is taken as no second point and the sprite is skipped.
            if (!pSprite || (!(record.flags & PICTURE_FLAG_CENTRE) && (record.x2 == 0 || record.y2 == 0)))
                continue;
            RECT part = {};
            const RECT* pPart = nullptr;
            // The extended record gives all four corners itself, its first two points being
            // opposite ones. The centre and frame offset flags therefore have no effect, and the
            // source rectangle selects the texture.
            if (uGenre == DRAW_GENRE_PICTURE_EX)
            {
                const KDrawPictureEx& ex = static_cast<const KDrawPictureEx&>(record);
                corners[0] = {x, y, z};
                corners[1] = {static_cast<float>(ex.x3), static_cast<float>(ex.y3), static_cast<float>(ex.z3)};
                corners[2] = {x2, y2, z2};
                corners[3] = {static_cast<float>(ex.x4), static_cast<float>(ex.y4), static_cast<float>(ex.z4)};
                part = {ex.srcLeft, ex.srcTop, ex.srcRight, ex.srcBottom};
                pPart = &part;
            }
            else
            {
                // Moves the local points, so it has to run before the corners are made from them.
                PlaceWorldSprite(*pSprite, *pSprite->GetFrame(record.frame), record.flags, x, y, z, x2, y2, z2);
                QuadOfPoints(x, y, z, x2, y2, z2, corners);
            }
            if (m_bLighting && record.renderStyle != 5)
                DrawSpriteQuadLit(corners, record.frame, *pSprite, record.colour, record.renderStyle, pPart);
            else
                DrawSpriteQuad(corners, record.frame, *pSprite, record.colour, record.renderStyle, pPart);
        }
        else if (record.imageType == IMAGE_TYPE_BITMAP16)
        {
            const TextureResBmp* pBitmap = FetchBitmap(record);
            // The bitmap quad methods use the texture untested, so it is checked here.
            if (!pBitmap || !pBitmap->GetTexture())
                continue;
            QuadOfPoints(x, y, z, x2, y2, z2, corners);
            if (m_bLighting)
                DrawBitmapQuadLit(corners, *pBitmap);
            else
                DrawBitmapQuad(corners, *pBitmap);
        }
    }
}

bool KRepresentShell3::QuadOnView(const D3DVECTOR* pCorners) const
{
    D3DVECTOR p[4];
    // The corners are already in world space, so the world matrix is left out. The view and
    // projection members must be those of the current camera.
    for (int k = 0; k < 4; ++k)
        D3DXVec3Project(&p[k], &pCorners[k], &g_D3DDevice.GetViewport(), &m_matProjection, &m_matView, nullptr);
    const float w = static_cast<float>(g_nRenderWidth), h = static_cast<float>(g_nRenderHeight);
    // Each side of the view is tested against two named corners: the right ones (1, 2) against the
    // left side, the left ones (0, 3) against the right side, and likewise bottom and top. The
    // corners must therefore come in ring order from the top-left.
    return !(p[1].x < 0 || p[0].x > w || p[2].x < 0 || p[3].x > w || p[2].y < 0 || p[0].y > h || p[3].y < 0 ||
             p[1].y > h);
}

// The unlit path: one rectangle per piece, four vertices each, written under a single lock and
// then drawn piece by piece.
void KRepresentShell3::DrawSpriteQuad(const D3DVECTOR* pCorners, int nFrame, const TextureResSpr& sprite,
                                      std::uint32_t uColour, int nStyle, const RECT* pPart)
{
    IDirect3DDevice9* pD3D = Device();
    KPremultipliedBlendScope scope(pD3D, sprite.IsLightSprite());
    const KTextureFrame* pFrame = sprite.GetFrame(nFrame);
    KWorldVertex* pVertices = nullptr;
    // The frame is tested first and the lock comes last, so an early return never leaves the
    // buffer locked.
    if (!pFrame || !QuadOnView(pCorners) || FAILED(LockWorldVertices(16, &pVertices)))
        return;
    // Styles other than blend use full white, so here the record's alpha counts only for the blend
    // style.
    const std::uint32_t c = nStyle == RENDER_STYLE_BLEND ? uColour : kWhite;
    bool bDrawn[4] = {};
    // A piece that the part rectangle leaves out writes no vertices and must not be drawn.
    for (int i = 0; i < pFrame->pieceCount; ++i)
        bDrawn[i] = PieceOnQuad(pCorners, *pFrame, pFrame->pieces[i], pPart, c, pVertices + 4 * i);
    m_pWorldVertices->Unlock();
    pD3D->SetFVF(WORLD_VERTEX_FVF);
    for (int i = 0; i < pFrame->pieceCount; ++i)
    {
        IDirect3DTexture9* pTexture = sprite.GetPieceTexture(nFrame, i);
        if (!bDrawn[i] || !pTexture)
            continue;
        pD3D->SetTexture(0, pTexture);
        SetSampling(pD3D, D3DTEXF_POINT);
        // This sets the device state directly, so it is put back to MODULATE after each brightened
        // piece.
        if (Brightened(nStyle))
            pD3D->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
        pD3D->DrawPrimitive(kStrip, static_cast<UINT>(4 * i), 2);
        if (Brightened(nStyle))
            pD3D->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    }
}

// Cuts each piece into a lit mesh in m_LitVertices, a scratch array shared with DrawBitmapQuadLit,
// and copies it to the vertex buffer once the total is known. One lock then serves all pieces.
void KRepresentShell3::DrawSpriteQuadLit(const D3DVECTOR* pCorners, int nFrame, const TextureResSpr& sprite,
                                         std::uint32_t uColour, int nStyle, const RECT* pPart)
{
    IDirect3DDevice9* pD3D = Device();
    KPremultipliedBlendScope scope(pD3D, sprite.IsLightSprite());
    const KTextureFrame* pFrame = sprite.GetFrame(nFrame);
    if (!pFrame || !QuadOnView(pCorners))
        return;
    // The tint goes to the tessellation, where each vertex gets its light; the strips themselves
    // are made white.
    const std::uint32_t uTint = nStyle == RENDER_STYLE_BLEND ? uColour : kWhite;
    int nStart[4] = {}, nLength[4] = {};
    int nUsed = 0;
    for (int i = 0; i < pFrame->pieceCount; ++i)
    {
        KWorldVertex strip[4];
        if (!PieceOnQuad(pCorners, *pFrame, pFrame->pieces[i], pPart, kWhite, strip))
            continue;
        // PieceOnQuad gives strip order, but TessellateLitQuad expects the corners round the quad,
        // so the last two change places.
        const KWorldVertex quad[4] = {strip[0], strip[1], strip[3], strip[2]};
        nStart[i] = nUsed;
        // Each piece gets the room the earlier ones left. One that does not fit returns 0, takes
        // no room and is passed over below. m_LitVertices must hold at least
        // VERTEX_BUFFER_CAPACITY vertices.
        nLength[i] = TessellateLitQuad(quad, m_LitVertices.data() + nUsed, VERTEX_BUFFER_CAPACITY - nUsed, uTint);
        nUsed += nLength[i];
    }
    KWorldVertex* pVertices = nullptr;
    // When no piece is left there is nothing to copy, so the buffer is not locked.
    if (nUsed == 0 || FAILED(LockWorldVertices(nUsed, &pVertices)))
        return;
    std::copy(m_LitVertices.begin(), m_LitVertices.begin() + nUsed, pVertices);
    m_pWorldVertices->Unlock();
    pD3D->SetFVF(WORLD_VERTEX_FVF);
    // Brightened styles add the vertex colour to the texture; the others multiply by it and by
    // four, the same scale as lit sprites on the screen.
    KStageStateHold colourOp(pD3D, 0, D3DTSS_COLOROP, Brightened(nStyle) ? D3DTOP_ADD : D3DTOP_MODULATE4X);
    SetSampling(pD3D, D3DTEXF_POINT);
    for (int i = 0; i < pFrame->pieceCount; ++i)
    {
        IDirect3DTexture9* pTexture = sprite.GetPieceTexture(nFrame, i);
        // Fewer than three vertices make no triangle, and the count below would wrap round when
        // cast to UINT.
        if (nLength[i] < 3 || !pTexture)
            continue;
        pD3D->SetTexture(0, pTexture);
        pD3D->DrawPrimitive(kStrip, static_cast<UINT>(nStart[i]), static_cast<UINT>(nLength[i] - 2));
    }
}

void KRepresentShell3::DrawBitmapQuad(const D3DVECTOR* pCorners, const TextureResBmp& bitmap)
{
    KWorldVertex* pVertices = nullptr;
    if (FAILED(LockWorldVertices(4, &pVertices)))
        return;
    const float tw = static_cast<float>(bitmap.GetTextureWidth()), th = static_cast<float>(bitmap.GetTextureHeight());
    // Half a texel is taken off each side: for a bitmap 100 wide in a texture of 128, u runs from
    // 0.5 / 128 to 99.5 / 128.
    const float u[2] = {0.5f / tw, (bitmap.GetWidth() - 0.5f) / tw};
    const float v[2] = {0.5f / th, (bitmap.GetHeight() - 0.5f) / th};
    // Turns the ring order of the corners into strip order, in which bottom-left comes before
    // bottom-right.
    const int nCorner[4] = {0, 1, 3, 2};
    for (int k = 0; k < 4; ++k)
    {
        const D3DVECTOR& p = pCorners[nCorner[k]];
        pVertices[k] = {p.x, p.y, p.z, kWhite, u[k & 1], v[k >> 1]};
    }
    m_pWorldVertices->Unlock();
    IDirect3DDevice9* pD3D = Device();
    pD3D->SetFVF(WORLD_VERTEX_FVF);
    pD3D->SetTexture(0, bitmap.GetTexture());
    SetSampling(pD3D, D3DTEXF_POINT);
    pD3D->DrawPrimitive(kStrip, 0, 2);
}

// The texture coordinates stay in ring order here, because TessellateLitQuad takes the quad that
// way and makes the strip itself.
void KRepresentShell3::DrawBitmapQuadLit(const D3DVECTOR* pCorners, const TextureResBmp& bitmap)
{
    const float tw = static_cast<float>(bitmap.GetTextureWidth()), th = static_cast<float>(bitmap.GetTextureHeight());
    const float uLeft = 0.5f / tw, uRight = (bitmap.GetWidth() - 0.5f) / tw;
    const float vTop = 0.5f / th, vBottom = (bitmap.GetHeight() - 0.5f) / th;
    const float uv[4][2] = {{uLeft, vTop}, {uRight, vTop}, {uRight, vBottom}, {uLeft, vBottom}};
    KWorldVertex quad[4];
    for (int k = 0; k < 4; ++k)
        quad[k] = {pCorners[k].x, pCorners[k].y, pCorners[k].z, kWhite, uv[k][0], uv[k][1]};
    const int nCount = TessellateLitQuad(quad, m_LitVertices.data(), VERTEX_BUFFER_CAPACITY, kWhite);
    KWorldVertex* pVertices = nullptr;
    // A count of 0 means the mesh did not fit the capacity; the bitmap is then not drawn at all.
    if (nCount < 3 || FAILED(LockWorldVertices(nCount, &pVertices)))
        return;
    std::copy(m_LitVertices.begin(), m_LitVertices.begin() + nCount, pVertices);
    m_pWorldVertices->Unlock();
    IDirect3DDevice9* pD3D = Device();
    pD3D->SetFVF(WORLD_VERTEX_FVF);
    pD3D->SetTexture(0, bitmap.GetTexture());
    KStageStateHold colourOp(pD3D, 0, D3DTSS_COLOROP, D3DTOP_MODULATE4X);
    SetSampling(pD3D, D3DTEXF_POINT);
    pD3D->DrawPrimitive(kStrip, 0, static_cast<UINT>(nCount - 2));
}

// Standing quads are cut in bands across x and rows down z, flat ones in bands down y and columns
// across x; the bands run back and forth so that one strip goes on from each to the next.
int KRepresentShell3::TessellateLitQuad(const KWorldVertex* pCorners, KWorldVertex* pOut, int nCapacity,
                                        std::uint32_t uTint) const
{
    const KWorldVertex &tl = pCorners[0], &tr = pCorners[1], &br = pCorners[2], &bl = pCorners[3];
    const bool bStanding = tl.z != br.z;
    // The width is measured along x alone. A standing quad that runs only along y has width 0 and
    // gets a single column.
    const float fAcross = std::fabs(tr.x - tl.x);
    const float fDown = std::fabs(bStanding ? tl.z - bl.z : bl.y - tl.y);
    // Rounded up and at least 1: with cells of 32, an extent of 100 gives 4 steps and an extent of
    // 0 gives 1.
    auto steps = [](float fExtent) { return std::max(1, static_cast<int>(std::ceil(fExtent / LIGHT_MAP_CELL))); };
    // Grid lines every 32 units; the last one on the edge.
    auto line = [](int k, int n, float fExtent) {
        // For an extent of 100 the lines lie at 0, 0.32, 0.64, 0.96 and 1. An extent of 0 has one
        // step, so only the first two cases apply and nothing is divided by zero.
        return k == 0 ? 0.0f : k >= n ? 1.0f : k * LIGHT_MAP_CELL / fExtent;
    };
    const int nColumns = steps(fAcross), nRows = steps(fDown);
    const int nBands = bStanding ? nColumns : nRows, nAlong = bStanding ? nRows : nColumns;
    int nCount = 0;
    for (int band = 0; band < nBands; ++band)
        for (int j = 0; j <= nAlong; ++j)
        {
            // Odd bands run backwards, so each starts at the end where the last one stopped. The
            // triangles that join two bands have no area and do not show.
            const int k = band % 2 == 0 ? j : nAlong - j;
            float s[2], t[2];
            if (bStanding)
            {
                // The pair spans the band from left to right at one height.
                s[0] = line(band, nColumns, fAcross);
                s[1] = line(band + 1, nColumns, fAcross);
                t[0] = t[1] = line(k, nRows, fDown);
            }
            else
            {
                // The pair spans the band from its lower line to its upper one at one x.
                s[0] = s[1] = line(k, nColumns, fAcross);
                t[0] = line(band + 1, nRows, fDown);
                t[1] = line(band, nRows, fDown);
            }
            // Returns 0 instead of a part of the mesh, which the callers take as nothing to draw;
            // pOut may be partly written by then.
            if (nCount + 2 > nCapacity)
                return 0;
            // Blends position and texture coordinates from all four corners, then LightVertex
            // fills the output vertex from that and the tint.
            for (int n = 0; n < 2; ++n)
                LightVertex(pOut[nCount++], Lerp(Lerp(tl, tr, s[n]), Lerp(bl, br, s[n]), t[n]), uTint);
        }
    return nCount;
}

void KRepresentShell3::DrawImageBlits(KDrawPicture* pRecords, int nCount)
{
    IDirect3DDevice9* pD3D = Device();
    for (int i = 0; i < nCount; ++i)
    {
        KDrawPicture& record = pRecords[i];
        const TextureResBmp* pBitmap = record.imageType == IMAGE_TYPE_BITMAP16 ? FetchBitmap(record) : nullptr;
        // A record that is no bitmap, or cannot be fetched, ends the whole batch, while a missing
        // texture or a failed lock below skips just that record.
        if (!pBitmap)
            return;
        KScreenVertex* pVertices = nullptr;
        if (!pBitmap->GetTexture() || FAILED(LockScreenVertices(4, &pVertices)))
            continue;
        // The second point is the opposite corner on the screen, so the whole bitmap is stretched
        // over the rectangle between the two.
        const float xy[4] = {static_cast<float>(record.x), static_cast<float>(record.y), static_cast<float>(record.x2),
                             static_cast<float>(record.y2)};
        const float uv[4] = {0.0f, 0.0f, static_cast<float>(pBitmap->GetWidth()) / pBitmap->GetTextureWidth(),
                             static_cast<float>(pBitmap->GetHeight()) / pBitmap->GetTextureHeight()};
        PutRectangle(pVertices, nullptr, 1, SCREEN_VERTEX_Z, kWhite, xy, uv);
        m_pScreenVertices->Unlock();
        pD3D->SetFVF(SCREEN_VERTEX_FVF);
        pD3D->SetTexture(0, pBitmap->GetTexture());
        KStageStateHold colourOp(pD3D, 0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        // Stretched, so filtered.
        SetSampling(pD3D, D3DTEXF_LINEAR);
        pD3D->DrawPrimitive(kStrip, 0, 2);
        // DrawSpriteScreen and DrawSpriteClipped set no filter of their own, so linear filtering
        // left on would blur the sprites that follow.
        SetSampling(pD3D, D3DTEXF_POINT);
    }
}
// Makes the image's texture the render target, draws the sprites into it and puts the former
// target back. Only the plain picture genre draws anything.
void KRepresentShell3::DrawPrimitivesToImage(int nCount, void* pRecords, std::uint32_t uGenre, const char* pszImage,
                                             std::uint32_t uImageId, std::int16_t* pCacheIndex)
{
    IDirect3DDevice9* pD3D = Device();
    if (!pRecords || nCount <= 0 || !pszImage || !pszImage[0] || m_bDeviceLost || !pD3D)
        return;
    // Without a caller's index the hint is -1. With one, the index is stored back even when the
    // fetch fails.
    int nHint = pCacheIndex ? *pCacheIndex : -1;
    TextureRes* pPicture = m_TextureCache.Fetch(pszImage, uImageId, nHint, 0, TEXTURE_RES_BITMAP, true);
    if (pCacheIndex)
        *pCacheIndex = static_cast<std::int16_t>(nHint);
    const TextureResBmp* pImage = static_cast<const TextureResBmp*>(pPicture);
    IDirect3DSurface9* pKept = nullptr;
    // GetRenderTarget adds a reference, so it is asked last: on this early return there is nothing
    // to release.
    if (!pImage || !pImage->GetTexture() || FAILED(pD3D->GetRenderTarget(0, &pKept)))
        return;
    IDirect3DSurface9* pSurface = nullptr;
    // Setting render target 0 also sets the viewport to the whole of it, so the image's own pixel
    // coordinates apply while drawing.
    if (SUCCEEDED(pImage->GetTexture()->GetSurfaceLevel(0, &pSurface)) && SUCCEEDED(pD3D->SetRenderTarget(0, pSurface)))
    {
        pD3D->SetStreamSource(0, m_pScreenVertices, 0, sizeof(KScreenVertex));
        // DrawSpriteToImage does not set the vertex format, so it is set here once for all the
        // records.
        pD3D->SetFVF(SCREEN_VERTEX_FVF);
        if (uGenre == DRAW_GENRE_PICTURE)
            DrawSpritesToImage(static_cast<KDrawPicture*>(pRecords), nCount, *pImage);
        // Everything drawn later would go into the image without this. The viewport becomes the
        // whole former target again.
        pD3D->SetRenderTarget(0, pKept);
    }
    // Null when the texture gave no surface; otherwise the reference is released whether or not
    // the target could be set.
    if (pSurface)
        pSurface->Release();
    pKept->Release();
}

// The records' points are pixels of the image; the centre goes only with the frame offset.
void KRepresentShell3::DrawSpritesToImage(KDrawPicture* pRecords, int nCount, const TextureResBmp& image)
{
    for (int i = 0; i < nCount; ++i)
    {
        KDrawPicture& record = pRecords[i];
        // A bitmap record is fetched, which updates its cache index, but not drawn.
        if (record.imageType == IMAGE_TYPE_BITMAP16)
            FetchBitmap(record);
        if (record.imageType != IMAGE_TYPE_SPRITE)
            continue;
        const TextureResSpr* pSprite = FetchSprite(record);
        const int nStyle = record.renderStyle;
        // The same styles as PlainStyle accepts; brightened sprites are skipped.
        if (!pSprite || !(nStyle <= 2 || nStyle == 5))
            continue;
        const KTextureFrame& frame = *pSprite->GetFrame(record.frame);
        int x = record.x, y = record.y;
        if (!(record.flags & PICTURE_FLAG_NO_FRAME_OFFSET))
        {
            x += frame.offsetX;
            y += frame.offsetY;
            if (record.flags & PICTURE_FLAG_CENTRE)
            {
                x -= pSprite->GetCentreX();
                y -= pSprite->GetCentreY();
            }
        }
        DrawSpriteToImage(*pSprite, record.frame, image, x, y);
    }
}

// Draws without tint or light, and cuts each piece to the image's size itself instead of testing
// it against the view.
void KRepresentShell3::DrawSpriteToImage(const TextureResSpr& sprite, int nFrame, const TextureResBmp& image, int x,
                                         int y)
{
    KScreenVertex* pVertices = nullptr;
    if (FAILED(LockScreenVertices(16, &pVertices)))
        return;
    const KTextureFrame& frame = *sprite.GetFrame(nFrame);
    // A piece that starts left of or above the image is cut at its edge, its texture with it.
    auto cut = [](int nAt, int nSize, int nLimit, int nTexSize, float& fStart, float& fTexStart, float& fSize) {
        // A piece 64 wide at -10 in an image 100 wide starts at 0, skips 10 texels and is 54 wide;
        // one at 80 keeps its start and is cut to 20.
        fStart = static_cast<float>(std::max(nAt, 0));
        fTexStart = nAt < 0 ? static_cast<float>(-nAt) / nTexSize : 0.0f;
        fSize = static_cast<float>(nAt < 0 ? std::min(nLimit, nSize + nAt) : std::min(nLimit - nAt, nSize));
    };
    for (int i = 0; i < frame.pieceCount; ++i)
    {
        const KTexturePiece& piece = frame.pieces[i];
        float fx, fu, fw, fy, fv, fh;
        cut(x + piece.srcX, piece.width, image.GetWidth(), piece.texWidth, fx, fu, fw);
        cut(y + piece.srcY, piece.height, image.GetHeight(), piece.texHeight, fy, fv, fh);
        // The same half pixel as on the screen, taken off after the cut so that the cut itself
        // works in whole pixels.
        const float xy[4] = {fx - 0.5f, fy - 0.5f, fx + fw - 0.5f, fy + fh - 0.5f};
        const float uv[4] = {fu, fv, fu + fw / piece.texWidth, fv + fh / piece.texHeight};
        PutRectangle(pVertices + 4 * i, &piece, frame.scale, 0.0f, kWhite, xy, uv);
    }
    m_pScreenVertices->Unlock();
    IDirect3DDevice9* pD3D = Device();
    for (int i = 0; i < frame.pieceCount; ++i)
    {
        IDirect3DTexture9* pTexture = sprite.GetPieceTexture(nFrame, i);
        // A missing texture ends the sprite here, so the pieces after it are not drawn either.
        if (!pTexture)
            break;
        pD3D->SetTexture(0, pTexture);
        pD3D->DrawPrimitive(kStrip, static_cast<UINT>(4 * i), 2);
    }
}
