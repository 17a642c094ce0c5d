// The Direct3D renderer's primitives: the genre dispatch, points, lines, outlines and filled
// rectangles.
#include "KRepresentShell3.h"

#include "D3DRenderWindow.h"
#include "KStageStateHold.h"
#include "RepresentProjection.h"
#include "RepresentRecords.h"

namespace
{
KScreenVertex Plain(int x, int y, std::uint32_t uColour)
{
    return {static_cast<float>(x), static_cast<float>(y), SCREEN_VERTEX_Z, 1.0f, uColour, 0.0f, 0.0f};
}

// Forces the top byte to full alpha and keeps the other three: 0x00336699 becomes 0xFF336699.
std::uint32_t Opaque(std::uint32_t uColour)
{
    return uColour | 0xFF000000;
}
}

// Converts x and y in place, so callers pass copies of the record's values. With bScreenCoord set
// both stay as they are and z plays no part.
void KRepresentShell3::ToScreen(int& x, int& y, int z, bool bScreenCoord) const
{
    if (!bScreenCoord)
        g_WorldToScreen(x, y, z, m_nCameraOffsetX, m_nCameraOffsetY);
}

void KRepresentShell3::DrawPrimitives(int nCount, void* pRecords, std::uint32_t uGenre, bool bScreenCoord)
{
    // A stride of 0 ends the call below before any record is read.
    const size_t uStride = g_PrimitiveRecordSize(uGenre);
    if (!pRecords || nCount <= 0 || m_bDeviceLost || uStride == 0 || !Device())
        return;
    unsigned char* pBytes = static_cast<unsigned char*>(pRecords);
    switch (uGenre)
    {
    case DRAW_GENRE_POINT:
        DrawPoints(static_cast<const KDrawPoint*>(pRecords), nCount, bScreenCoord);
        break;
    case DRAW_GENRE_LINE:
    case DRAW_GENRE_RECT_FRAME:
    case DRAW_GENRE_FILL_RECT:
        // The three genres share the KDrawLine layout. Each record goes through its own DrawPlain
        // call, so one that fails to lock does not stop the next.
        for (int i = 0; i < nCount; ++i)
            DrawShape(static_cast<const KDrawLine*>(pRecords)[i], uGenre, bScreenCoord);
        break;
    case DRAW_GENRE_PICTURE:
    case DRAW_GENRE_PICTURE_EX:
        // World pictures take their own path in render modes 1 and 2 alone; in other modes they
        // are drawn flat, as screen pictures are.
        if (!bScreenCoord && (g_nRenderMode == 1 || g_nRenderMode == 2))
            DrawWorldPictures(pBytes, nCount, uGenre);
        else
            DrawFlatPictures(pBytes, nCount, uStride, bScreenCoord);
        break;
    case DRAW_GENRE_PICTURE_PART:
        for (int i = 0; i < nCount; ++i)
            DrawPicturePart(static_cast<KDrawPicturePart*>(pRecords)[i], bScreenCoord);
        break;
    case DRAW_GENRE_IMAGE_BLIT:
        // With world coordinates this genre draws nothing.
        if (bScreenCoord)
            DrawImageBlits(static_cast<KDrawPicture*>(pRecords), nCount);
        break;
    default:
        break;
    }
}

// Locks room for nVertices, has fill write them, then draws nPrimitives from vertex 0. The fill
// must write all nVertices, and a failed lock draws nothing.
template <typename Fill>
void KRepresentShell3::DrawPlain(D3DPRIMITIVETYPE type, int nVertices, int nPrimitives, Fill fill)
{
    KScreenVertex* pVertices = nullptr;
    if (FAILED(LockScreenVertices(nVertices, &pVertices)))
        return;
    fill(pVertices);
    m_pScreenVertices->Unlock();
    IDirect3DDevice9* pD3D = Device();
    pD3D->SetFVF(SCREEN_VERTEX_FVF);
    // SELECTARG2 passes on the stage's second argument and drops the first. Both holds live until
    // the function returns, so the old operations come back after the draw.
    KStageStateHold colour(pD3D, 0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    KStageStateHold alpha(pD3D, 0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    pD3D->DrawPrimitive(type, 0, nPrimitives);
}

// One lock for all the points, so a call of more than the buffer holds draws none of them.
void KRepresentShell3::DrawPoints(const KDrawPoint* pPoints, int nCount, bool bScreenCoord)
{
    DrawPlain(D3DPT_POINTLIST, nCount, nCount, [&](KScreenVertex* pVertices) {
        for (int i = 0; i < nCount; ++i)
        {
            int x = pPoints[i].x, y = pPoints[i].y;
            ToScreen(x, y, pPoints[i].z, bScreenCoord);
            pVertices[i] = Plain(x, y, Opaque(pPoints[i].colour));
        }
    });
}

void KRepresentShell3::DrawShape(const KDrawLine& line, std::uint32_t uGenre, bool bScreenCoord)
{
    int x1 = line.x1, y1 = line.y1, x2 = line.x2, y2 = line.y2;
    ToScreen(x1, y1, line.z1, bScreenCoord);
    ToScreen(x2, y2, line.z2, bScreenCoord);
    if (uGenre == DRAW_GENRE_LINE)
    {
        DrawPlain(D3DPT_LINELIST, 2, 1, [&](KScreenVertex* v) {
            // The colour goes in unchanged, top byte included, while points and frames are forced
            // opaque.
            v[0] = Plain(x1, y1, line.colour);
            v[1] = Plain(x2, y2, line.colour);
        });
        return;
    }
    if (uGenre == DRAW_GENRE_RECT_FRAME)
    {
        const std::uint32_t c = Opaque(line.colour);
        // Five vertices make four joined segments; the last repeats the first corner to close the
        // frame.
        DrawPlain(D3DPT_LINESTRIP, 5, 4, [&](KScreenVertex* v) {
            v[0] = Plain(x1, y1, c);
            v[1] = Plain(x2, y1, c);
            v[2] = Plain(x2, y2, c);
            v[3] = Plain(x1, y2, c);
            v[4] = Plain(x1, y1, c);
        });
        return;
    }
    // The record's top byte is replaced by the computed alpha: 0x80 with 0x00336699 gives
    // 0x80336699. The cast to unsigned comes before the shift, so an alpha of 0x80 or more cannot
    // overflow a signed int.
    const std::uint32_t c = static_cast<std::uint32_t>(g_FillRectAlpha3D(line.colour)) << 24 | (line.colour & 0xFFFFFF);
    DrawPlain(D3DPT_TRIANGLESTRIP, 4, 2, [&](KScreenVertex* v) {
        // Strip order, top pair and then bottom pair: the two triangles share the diagonal from
        // v[1] to v[2].
        v[0] = Plain(x1, y1, c);
        v[1] = Plain(x2, y1, c);
        v[2] = Plain(x1, y2, c);
        v[3] = Plain(x2, y2, c);
    });
}
