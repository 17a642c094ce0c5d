// The Direct3D renderer's fonts and texts.
#include "KRepresentShell3.h"

#include <new>

#include "D3DRenderWindow.h"
#include "D3DXMath.h"
#include "EncodedTextLines.h"
#include "KD3DDevice.h"
#include "KFont3.h"
#include "RepresentProjection.h"

namespace
{
// Serves both as the mask that forces full alpha and, taken alone, as opaque black for a default
// border.
const std::uint32_t kOpaque = 0xFF000000;

// The factory that LoadFont hands to the font table. It gives null when memory runs out instead of
// throwing.
iFont* MakeFont3()
{
    return new (std::nothrow) KFont3();
}

bool IsEmpty(const char* pszText)
{
    return !pszText || !pszText[0];
}
}

bool KRepresentShell3::LoadFont(const char* pszFontFile, int /*nCharSet*/, int nFontId)
{
    return !m_bDeviceLost && m_Fonts.Load(pszFontFile, nFontId, &MakeFont3, Device());
}

void KRepresentShell3::UnloadFont(int nFontId)
{
    m_Fonts.Unload(nFontId);
}

// The cast to KFont3 holds because LoadFont has the table make its fonts with MakeFont3. Empty
// slots are skipped.
void KRepresentShell3::ReleaseFontObjects()
{
    for (int i = 0; i < REPRESENT_MAX_FONTS; ++i)
        if (iFont* pFont = m_Fonts.GetSlotFont(i))
            static_cast<KFont3*>(pFont)->ReleaseDeviceObjects();
}

// Stops at the first font that fails, leaving the later slots untouched, so true means that every
// loaded font was restored.
bool KRepresentShell3::RestoreFontObjects()
{
    for (int i = 0; i < REPRESENT_MAX_FONTS; ++i)
        if (iFont* pFont = m_Fonts.GetSlotFont(i))
            if (!static_cast<KFont3*>(pFont)->RestoreDeviceObjects())
                return false;
    return true;
}

// Works in place. A z of TEXT_Z_SCREEN marks x and y as screen coordinates already; otherwise
// render mode 2 projects through the view and projection matrices, and the other modes use the
// camera offset.
void KRepresentShell3::TextToScreen(int& x, int& y, int z) const
{
    if (z == TEXT_Z_SCREEN)
        return;
    if (g_nRenderMode != 2)
    {
        g_WorldToScreen(x, y, z, m_nCameraOffsetX, m_nCameraOffsetY);
        return;
    }
    const D3DVECTOR world = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    D3DVECTOR screen;
    // The null stands for the world matrix: the point is already in world space, so no such
    // transform is applied.
    D3DXVec3Project(&screen, &world, &g_D3DDevice.GetViewport(), &m_matProjection, &m_matView, nullptr);
    // The cast drops the fraction, so 99.8 becomes 99.
    x = static_cast<int>(screen.x);
    y = static_cast<int>(screen.y);
}

void KRepresentShell3::DrawText(int nFontId, const char* pszText, int nLength, int x, int y, std::uint32_t uColour,
                                int nLineWidth, int z, std::uint32_t uBorderColour)
{
    if (IsEmpty(pszText) || m_bDeviceLost || !m_Fonts.Find(nFontId))
        return;
    TextToScreen(x, y, z);
    // A border colour of 0 means none was given and becomes opaque black; the text colour below is
    // forced opaque as well.
    iFont* pFont = m_Fonts.Prepare(nFontId, uBorderColour ? uBorderColour : kOpaque);
    pFont->DrawText(pszText, nLength, x, y, uColour | kOpaque, nLineWidth);
}

// The placement of a text at a world position is turned to the screen in a copy: a caller that
// keeps its placement from frame to frame sees its text stay in place.
iFont* KRepresentShell3::PrepareEncodedText(int nFontId, const KTextOutParam* pParam, const char* pszText,
                                            unsigned uBorderColour, KTextOutParam& placed)
{
    // On a null return placed has not been filled, so callers must test the font before they use
    // it.
    if (!pParam || IsEmpty(pszText) || m_bDeviceLost || !m_Fonts.Find(nFontId))
        return nullptr;
    placed = *pParam;
    TextToScreen(placed.x, placed.y, placed.z);
    return m_Fonts.Prepare(nFontId, uBorderColour);
}

int KRepresentShell3::DrawEncodedText(int nFontId, KTextOutParam* pParam, const char* pszText, int nLength,
                                      int nLineWidth)
{
    KTextOutParam placed;
    iFont* pFont = PrepareEncodedText(nFontId, pParam, pszText,
                                      pParam && pParam->borderColour ? pParam->borderColour : kOpaque, placed);
    if (!pFont)
        return 0;
    KTextCursor cursor;
    // The limit is counted in half font sizes, with the font id standing for the size: a width of
    // 200 with font 16 gives 400 / 16 = 25 units. KTextCursor counts one unit for each plain byte
    // and takes a limit of 0 as no limit.
    cursor.Init(pszText, nLength, nLineWidth * 2 / nFontId);
    return DrawEncodedTextLines(cursor, pFont, nFontId, placed);
}

// Sets up the cursor with the same limit as DrawEncodedText, so that a position is looked up in
// lines broken where the drawn ones are. Returns -1 when there is no text or font to search.
int KRepresentShell3::LocateEncodedText(int x, int y, int nFontId, KTextOutParam* pParam, const char* pszText,
                                        int nLength, int nLineWidth)
{
    KTextOutParam placed;
    iFont* pFont = PrepareEncodedText(nFontId, pParam, pszText, pParam ? pParam->borderColour : 0, placed);
    if (!pFont)
        return -1;
    KTextCursor cursor;
    cursor.Init(pszText, nLength, nLineWidth * 2 / nFontId);
    return LocateEncodedTextPos(cursor, x, y, pFont, nFontId, placed);
}
