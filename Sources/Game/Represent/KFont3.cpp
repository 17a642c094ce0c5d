/*
 * Draws text as textured quads on a Direct3D 9 device, with body and border in separate colours
 * taken from one atlas. Init binds the shared device and records two state blocks, Load builds the
 * atlas on that device, and DrawText needs both. DrawText saves the device's states, applies its
 * own, lays the text out into a quad batch and puts the states back. The batch looks up texture
 * coordinates when it is flushed and hands its vertices to the drawing routine chosen for the
 * device. Device, routine, alpha references and border colour are shared by all fonts here, so a
 * change to them reaches every one.
 */
#include "KFont3.h"

#include <cstdint>

#include "D3DStates.h"
#include "EncodedText.h"

namespace
{
const int kDefaultCell = 14;
const int kDefaultHalfWidth = 8;
const std::uint32_t kOpaque = 0xFF000000;
const DWORD kTopAlphaReference = 255;
const DWORD kFontVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
const float kQuadDepth = 0.9f;

struct KFontVertex
{
    float x, y, z, rhw;
    std::uint32_t colour;
    float u, v;
};
// The size is the stride given to DrawPrimitiveUP, and the field order must follow kFontVertexFvf:
// 16 bytes of position, 4 of colour, 8 of texture coordinates.
static_assert(sizeof(KFontVertex) == 28, "KFontVertex");

const int kQuadVertices = 6;

typedef void (*KQuadRoutine)(IDirect3DDevice9* pDevice, KFontVertex* pVertices, int nQuads);

void DrawPlain(IDirect3DDevice9* pDevice, KFontVertex* pVertices, int nQuads);

// What all Direct3D fonts share.
struct KFont3Shared
{
    // Not reference counted here: whoever binds a font must keep the device alive until the last
    // font is terminated.
    IDirect3DDevice9* pDevice = nullptr;
    int nBoundFonts = 0;
    D3DCMPFUNC alphaFunc = D3DCMP_NEVER;
    DWORD alphaReference[2] = {0, 0};
    KQuadRoutine pfnDrawQuads = &DrawPlain;
    // False makes the border levels decode to clear texels, for a device on which no pass could
    // separate them.
    bool bBorderTexels = true;
    std::uint32_t uBorderColour = kOpaque;
} s_Shared;

void DrawList(IDirect3DDevice9* pDevice, const KFontVertex* pVertices, int nQuads)
{
    pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2 * nQuads, pVertices, sizeof(KFontVertex));
}

// Sets no pass of its own, so the alpha test from kFontRenderStates stays in force.
void DrawPlain(IDirect3DDevice9* pDevice, KFontVertex* pVertices, int nQuads)
{
    DrawList(pDevice, pVertices, nQuads);
}

// The alpha range ends at 255: a reference past it, which passes every texel under "less", is
// told to the device as no alpha test at all.
void SetPass(IDirect3DDevice9* pDevice, DWORD uReference)
{
    pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, uReference <= kTopAlphaReference);
    if (uReference <= kTopAlphaReference)
        pDevice->SetRenderState(D3DRS_ALPHAREF, uReference);
    pDevice->SetRenderState(D3DRS_ALPHAFUNC, s_Shared.alphaFunc);
}

void Recolour(KFontVertex* pVertices, int nQuads, std::uint32_t uColour)
{
    for (int i = 0; i < nQuads * kQuadVertices; ++i)
        pVertices[i].colour = uColour;
}

// The first pass takes body and border in the text colour, the second the border alone.
void DrawTextFirst(IDirect3DDevice9* pDevice, KFontVertex* pVertices, int nQuads)
{
    SetPass(pDevice, s_Shared.alphaReference[0]);
    DrawList(pDevice, pVertices, nQuads);
    SetPass(pDevice, s_Shared.alphaReference[1]);
    // The vertices are left in the border colour; KQuadBatch::Add writes the text colour again for
    // each new quad.
    Recolour(pVertices, nQuads, s_Shared.uBorderColour);
    DrawList(pDevice, pVertices, nQuads);
}

// The first pass takes body and border in the border colour, the second the body alone.
void DrawBorderFirst(IDirect3DDevice9* pDevice, KFontVertex* pVertices, int nQuads)
{
    SetPass(pDevice, s_Shared.alphaReference[0]);
    // A batch has one colour, so the first vertex speaks for all. It must be read before Recolour
    // overwrites it, and there must be at least one quad, which Flush ensures.
    const std::uint32_t uText = pVertices[0].colour;
    Recolour(pVertices, nQuads, s_Shared.uBorderColour);
    DrawList(pDevice, pVertices, nQuads);
    SetPass(pDevice, s_Shared.alphaReference[1]);
    Recolour(pVertices, nQuads, uText);
    DrawList(pDevice, pVertices, nQuads);
}

// Body texels have alpha 255 and border texels 238: the first comparison the device offers picks
// the references that split them.
const struct
{
    DWORD uCap;
    D3DCMPFUNC func;
    // With "greater or equal", 224 passes 255 and 238, then 240 passes 255 alone: border colour
    // first, text colour over the body. With "less or equal", 255 passes everything, then 239
    // leaves out the body. "Equal" takes the body alone, then the border alone. Where clear texels
    // pass too, their alpha of 0 lets blending hide them.
    DWORD references[2];
    KQuadRoutine pfnDrawQuads;
} kAlphaTests[] = {
    {D3DPCMPCAPS_GREATEREQUAL, D3DCMP_GREATEREQUAL, {224, 240}, &DrawBorderFirst},
    {D3DPCMPCAPS_GREATER, D3DCMP_GREATER, {223, 239}, &DrawBorderFirst},
    {D3DPCMPCAPS_LESSEQUAL, D3DCMP_LESSEQUAL, {255, 239}, &DrawTextFirst},
    {D3DPCMPCAPS_LESS, D3DCMP_LESS, {256, 240}, &DrawTextFirst},
    {D3DPCMPCAPS_EQUAL, D3DCMP_EQUAL, {255, 238}, &DrawTextFirst},
    {D3DPCMPCAPS_NOTEQUAL, D3DCMP_NOTEQUAL, {238, 255}, &DrawTextFirst},
};

// Picks the comparison by table order, not by the device's: a device that offers both "greater or
// equal" and "less" gets the first. Runs only while no device is bound, so the choice holds for
// every font bound after it.
void BindDevice(IDirect3DDevice9* pDevice)
{
    s_Shared.pDevice = pDevice;
    s_Shared.alphaFunc = D3DCMP_NEVER;
    D3DCAPS9 caps;
    if (FAILED(g_pfnFontDeviceCaps(pDevice, &caps)))
        return;
    s_Shared.bBorderTexels = true;
    for (const auto& test : kAlphaTests)
    {
        if (!(caps.AlphaCmpCaps & test.uCap))
            continue;
        s_Shared.alphaFunc = test.func;
        s_Shared.alphaReference[0] = test.references[0];
        s_Shared.alphaReference[1] = test.references[1];
        s_Shared.pfnDrawQuads = test.pfnDrawQuads;
        return;
    }
    // Border and body cannot be told apart: the body alone is drawn.
    s_Shared.pfnDrawQuads = &DrawPlain;
    s_Shared.bBorderTexels = false;
}

// The alpha reference and comparison here serve DrawPlain; the two-pass routines replace them
// through SetPass. Culling counterclockwise triangles keeps the quads because KQuadBatch::Add
// lists both triangles clockwise on the screen.
const KRenderStateValue kFontRenderStates[] = {
    {D3DRS_ZENABLE, D3DZB_FALSE},
    {D3DRS_ALPHABLENDENABLE, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {D3DRS_ALPHATESTENABLE, TRUE},
    {D3DRS_ALPHAREF, 8},
    {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_STENCILENABLE, FALSE},
    {D3DRS_CLIPPING, TRUE},
    {D3DRS_CLIPPLANEENABLE, 0},
    {D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
    {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE},
    {D3DRS_FOGENABLE, FALSE},
};

const struct
{
    D3DSAMPLERSTATETYPE state;
    DWORD value;
} kFontSamplerStates[] = {
    {D3DSAMP_MINFILTER, D3DTEXF_POINT},
    {D3DSAMP_MAGFILTER, D3DTEXF_POINT},
    {D3DSAMP_MIPFILTER, D3DTEXF_NONE},
};

// A state block of the states a text is drawn in, or null.
IDirect3DStateBlock9* RecordFontStates(IDirect3DDevice9* pDevice)
{
    // Between BeginStateBlock and EndStateBlock the device records the states it is given instead
    // of applying them, so making a block leaves the current drawing states alone.
    if (FAILED(pDevice->BeginStateBlock()))
        return nullptr;
    g_SetRenderStates(pDevice, kFontRenderStates);
    g_SetStageStates(pDevice, g_ModulatedStages);
    for (const auto& s : kFontSamplerStates)
        pDevice->SetSamplerState(0, s.state, s.value);
    IDirect3DStateBlock9* pBlock = nullptr;
    if (FAILED(pDevice->EndStateBlock(&pBlock)))
        return nullptr;
    return pBlock;
}

void ReleaseBlock(IDirect3DStateBlock9*& pBlock)
{
    if (pBlock)
        pBlock->Release();
    pBlock = nullptr;
}

// Up to a batch of glyph quads of one colour, drawn when full and at the end of a text.
class KQuadBatch
{
public:
    // Has no destructor that draws: the owner must call Flush after the last Add, or the remaining
    // glyphs are lost.
    KQuadBatch(KCharSet& set, float fWidth, float fHeight, std::uint32_t uColour)
        : m_Set(set), m_fWidth(fWidth), m_fHeight(fHeight), m_uColour(uColour), m_nCount(0)
    {
    }

    // Expects corners already moved by half a pixel, since Direct3D 9 puts pixel centres at whole
    // coordinates: a glyph at x 10 comes in as 9.5, which lines texels up with pixels. Texture
    // coordinates stay 0 until Flush.
    void Add(unsigned char uCode, float fLeft, float fTop)
    {
        m_Codes[m_nCount] = uCode;
        KFontVertex* p = m_Vertices + m_nCount * kQuadVertices;
        const float fRight = fLeft + m_fWidth, fBottom = fTop + m_fHeight;
        const float corners[kQuadVertices][2] = {{fLeft, fTop},    {fRight, fTop}, {fLeft, fBottom},
                                                 {fLeft, fBottom}, {fRight, fTop}, {fRight, fBottom}};
        for (int i = 0; i < kQuadVertices; ++i)
            p[i] = {corners[i][0], corners[i][1], kQuadDepth, 1.0f, m_uColour, 0.0f, 0.0f};
        // Flushing as soon as the batch is full keeps m_nCount a valid index for the next Add.
        if (++m_nCount == FONT_BATCH_SIZE)
            Flush();
    }

    void Flush()
    {
        if (m_nCount == 0)
            return;
        KGlyphRect rects[FONT_BATCH_SIZE];
        // Maps the whole batch in one call before any of it is drawn. The uv corners below must
        // keep the order of the position corners in Add.
        m_Set.MapText(m_Codes, m_nCount, rects, s_Shared.bBorderTexels);
        for (int i = 0; i < m_nCount; ++i)
        {
            const KGlyphRect& r = rects[i];
            const float uv[kQuadVertices][2] = {{r.u0, r.v0}, {r.u1, r.v0}, {r.u0, r.v1},
                                                {r.u0, r.v1}, {r.u1, r.v0}, {r.u1, r.v1}};
            for (int k = 0; k < kQuadVertices; ++k)
            {
                m_Vertices[i * kQuadVertices + k].u = uv[k][0];
                m_Vertices[i * kQuadVertices + k].v = uv[k][1];
            }
        }
        s_Shared.pfnDrawQuads(s_Shared.pDevice, m_Vertices, m_nCount);
        m_nCount = 0;
    }

private:
    KCharSet& m_Set;
    float m_fWidth;
    float m_fHeight;
    std::uint32_t m_uColour;
    int m_nCount;
    unsigned char m_Codes[FONT_BATCH_SIZE];
    KFontVertex m_Vertices[FONT_BATCH_SIZE * kQuadVertices];
};

// A character that may not start a line takes the one before it to the next line.
bool BreaksBefore(const unsigned char* pText, int nNext, int nLength)
{
    const unsigned char* pSecond = TGetSecondVisibleCharacterThisLine(pText, nNext, nLength);
    return pSecond && TIsCharacterNotAlowAtLineHead(pSecond);
}

std::uint32_t Opaque(std::uint32_t uColour)
{
    // Only an alpha of exactly 0 is replaced: 0x00FF0000 becomes 0xFFFF0000, while 0x80FF0000
    // stays as it is.
    return uColour & kOpaque ? uColour : uColour | kOpaque;
}
}

KFont3::KFont3()
    : KFontBase(kDefaultCell, kDefaultCell, kDefaultHalfWidth, kDefaultHalfWidth),
      m_fFontWidth(static_cast<float>(kDefaultCell)),
      m_fFontHeight(static_cast<float>(kDefaultCell)),
      m_pTexture(nullptr),
      m_pSavedState(nullptr),
      m_pFontState(nullptr),
      m_bBound(false)
{
}

KFont3::~KFont3()
{
    Terminate();
}

bool KFont3::Init(void* pDevice)
{
    Terminate();
    if (!pDevice)
        return false;
    // With a device already bound, pDevice is only checked for null, and this font draws on the
    // bound one.
    if (!s_Shared.pDevice)
        BindDevice(static_cast<IDirect3DDevice9*>(pDevice));
    // Must be set before RestoreDeviceObjects, which records nothing for an unbound font. Its
    // result is not passed on: without both blocks Init still succeeds, and DrawText returns
    // early.
    m_bBound = true;
    ++s_Shared.nBoundFonts;
    RestoreDeviceObjects();
    return true;
}

bool KFont3::Load(const char* pszFontFile)
{
    m_CharSet.Terminate();
    m_pTexture = nullptr;
    m_bLoaded = false;
    if (!m_bBound || !m_CharSet.Load(pszFontFile, s_Shared.pDevice))
        return false;
    // Only the glyph box changes; the output cell that sets the spacing stays until SetOutputSize.
    m_nFontWidth = m_CharSet.GetWidth();
    m_nFontHeight = m_CharSet.GetHeight();
    m_fFontWidth = static_cast<float>(m_nFontWidth);
    m_fFontHeight = static_cast<float>(m_nFontHeight);
    m_pTexture = m_CharSet.GetTexture();
    m_bLoaded = true;
    return true;
}

// The device goes with the last font bound to it: the others keep drawing while one is let go.
void KFont3::Terminate()
{
    // Release calls Terminate and the destructor calls it again; the flag makes this font give up
    // its share of the device only once.
    if (m_bBound)
    {
        ReleaseDeviceObjects();
        m_bBound = false;
        if (--s_Shared.nBoundFonts == 0)
            s_Shared.pDevice = nullptr;
    }
    m_bLoaded = false;
    m_pTexture = nullptr;
    m_CharSet.Terminate();
}

void KFont3::SetBorderColor(unsigned uColour)
{
    // Takes effect for all Direct3D fonts at the next flush, needs no bound device, and leaves
    // m_uBorderColor unused.
    s_Shared.uBorderColour = Opaque(uColour);
}

void KFont3::ReleaseDeviceObjects()
{
    ReleaseBlock(m_pSavedState);
    ReleaseBlock(m_pFontState);
}

bool KFont3::RestoreDeviceObjects()
{
    ReleaseDeviceObjects();
    if (!m_bBound)
        return false;
    // Both blocks list the same states but do different work: this one is refilled by Capture with
    // the device's current values before each text, the other keeps the font's values.
    m_pSavedState = RecordFontStates(s_Shared.pDevice);
    m_pFontState = RecordFontStates(s_Shared.pDevice);
    return m_pSavedState && m_pFontState;
}

void KFont3::DrawText(const char* pszText, int nLength, int x, int y, unsigned uColour, int nLineWidth)
{
    if (!pszText || !m_bLoaded || !s_Shared.pDevice || !m_pSavedState || !m_pFontState)
        return;
    const unsigned char* pText = reinterpret_cast<const unsigned char*>(pszText);
    ResolveText(pszText, nLength, x, y);
    // Wrapping needs room for two glyph boxes, measured by the font's width and not by the output
    // cell.
    const int nWrap = 2 * m_nFontWidth > nLineWidth ? 0 : nLineWidth;
    IDirect3DDevice9* pDevice = s_Shared.pDevice;
    // Capture must come before the font's block is applied, or it would save the font's own
    // states.
    m_pSavedState->Capture();
    m_pFontState->Apply();
    pDevice->SetFVF(kFontVertexFvf);
    pDevice->SetTexture(0, m_pTexture);

    KQuadBatch batch(m_CharSet, m_fFontWidth, m_fFontHeight, Opaque(uColour));
    int nPen = 0;
    int nToggle = 0;
    for (int i = 0; i < nLength; ++i)
    {
        const unsigned char c = pText[i];
        // A code without a glyph only moves the pen: a cell given to it would show the glyph that
        // held the cell before.
        if (m_CharSet.HasGlyph(c))
            batch.Add(c, static_cast<float>(x + nPen) - 0.5f, static_cast<float>(y) - 0.5f);
        const bool bFeed = c == '\n';
        int nAdvance = 0;
        if (!bFeed)
        {
            // The two half widths take turns, so two characters together advance one full cell
            // even when its width is odd.
            nAdvance = m_nHalfWidth[nToggle];
            nToggle ^= 1;
        }
        bool bBreak = bFeed;
        // Tests the pen after this character. With the default cell of 14, half widths of 8 and a
        // wrap width of 40, pen 16 gives 38 and goes on, pen 24 gives 46 and breaks, so four
        // characters fill a line. The line-head rule is asked from pen 8 on, where 8 + 16 + 8 + 14
        // is 46. A newline after a full line is skipped, so the text moves down one line, not two.
        if (!bBreak && nWrap && nPen + nAdvance + m_nOutputWidth > nWrap)
        {
            bBreak = true;
            if (i + 1 < nLength && pText[i + 1] == '\n')
                ++i;
        }
        else if (!bBreak && nAdvance > 0 && nWrap &&
                 nPen + 2 * nAdvance + m_nHalfWidth[nToggle] + m_nOutputWidth >= nWrap)
            bBreak = BreaksBefore(pText, i + 1, nLength);
        if (bBreak)
        {
            // Starting again with the first half width keeps the columns of all lines aligned.
            y += m_nOutputHeight;
            nPen = 0;
            nToggle = 0;
        }
        else
            nPen += nAdvance;
    }
    // The last quads must be drawn while the font's states are still applied.
    batch.Flush();
    m_pSavedState->Apply();
    m_nLastPosX = x + nPen;
    m_nLastPosY = y;
}
