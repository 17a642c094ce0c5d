/*
 * Turns the run-coded frames of a sprite file into textures when they are needed and frees them
 * again when idle. Load takes in the palette and sizes, then either copies every frame's runs (a
 * loose sprite) or keeps the header, through which runs are fetched frame by frame (a packaged
 * one). PrepareFrame decodes a frame to ARGB pixels and spreads them over up to four texture
 * pieces, using a replacement sprite where one fits. TrimFrames frees by the access time and the
 * frame number that PrepareFrame and MarkDrawn leave, so PrepareFrame must run again before a
 * trimmed frame is drawn.
 */
#include "TextureResSpr.h"

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "SprFormat.h"
#include "SprFrameBytes.h"
#include "SprLoader.h"
#include "SpritePalette.h"
#include "TextureClock.h"
#include "TextureFormats.h"

namespace
{
// The leading dot ties the file to the current directory; the profile functions look for a bare
// name in the Windows directory.
const char kOverrideFile[] = ".\\spr-resolution.ini";
const int kNearBlackFlagAt = 22;               // a 16-bit word of the SPR header
const unsigned long kMinFrameBytes = 8;
const unsigned long kMaxFrameBytes = 0x4000000;
const int kMaxFrameSide = 4096;
const int kMaxTexturedSide = 2048;
const unsigned kNearBlack = 8;
// One less than the longest text the 260-byte buffer can return, so a name that was cut short is
// refused.
const size_t kMaxOverrideName = 258;

std::uint16_t Read16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// The pieces of a W x H frame, with their texture sizes and their place in the frame; none when a
// side is above 1024. A side just over a power of two is cut at half its texture side, so that the
// rest takes a small texture instead of doubling the whole.
int SplitFrame(int nWidth, int nHeight, KTexturePiece* pPieces)
{
    const int c = g_TextureSizeFor(nWidth);
    const int d = g_TextureSizeFor(nHeight);
    if (c == 0 || d == 0)
        return 0;
    const int e = c / 2, h = d / 2;
    const int g = g_TextureSizeFor(nWidth - e), l = g_TextureSizeFor(nHeight - h);
    // Without a cut the piece takes the full texture side, except that a side of 4 or less takes 4
    // instead of the minimum of 8.
    const int u = nWidth > e ? c : e, t = nHeight > h ? d : h;
    // A cut is made up to a quarter of the texture side past the half. Width 130 has c = 256 and e
    // = 128, so it becomes 128 + 2 in textures 128 and 8 wide; from 193 on it stays whole in 256.
    const bool bSplitWidth = e < nWidth && nWidth <= e + c / 4;
    const bool bSplitHeight = h < nHeight && nHeight <= h + d / 4;
    int nCount = 0;
    auto put = [&](int nTexWidth, int nTexHeight, int x, int y, int nPieceWidth, int nPieceHeight) {
        KTexturePiece& piece = pPieces[nCount++];
        piece = KTexturePiece();
        piece.texWidth = nTexWidth;
        piece.texHeight = nTexHeight;
        piece.srcX = x;
        piece.srcY = y;
        piece.width = nPieceWidth;
        piece.height = nPieceHeight;
    };
    // 300 x 300 gives textures of 256 x 256, 64 x 256, 256 x 64 and 64 x 64: 102400 texels instead
    // of 262144.
    if (bSplitWidth && bSplitHeight)
    {
        put(e, h, 0, 0, e, h);
        put(g, h, e, 0, nWidth - e, h);
        put(e, l, 0, h, e, nHeight - h);
        put(g, l, e, h, nWidth - e, nHeight - h);
    }
    else if (bSplitWidth)
    {
        put(e, t, 0, 0, e, nHeight);
        put(g, t, e, 0, nWidth - e, nHeight);
    }
    else if (bSplitHeight)
    {
        put(u, h, 0, 0, nWidth, h);
        put(u, l, 0, h, nWidth, nHeight - h);
    }
    else
    {
        put(u, t, 0, 0, nWidth, nHeight);
    }
    return nCount;
}

// The runs of a frame as ARGB pixels over pPixels (all 0 before); false for runs that do not fit
// the frame, the data or the palette.
bool DecodeRuns(const unsigned char* pRuns, unsigned long nBytes, int nWidth, int nHeight,
                const unsigned char* pPalette, int nColours, bool bNearBlackClear, std::uint32_t* pPixels)
{
    if (!pRuns || !pPalette)
        return false;
    const unsigned long nPixels = static_cast<unsigned long>(nWidth) * nHeight;
    unsigned long at = 0;
    // Position pos counts pixels across the whole frame, so a run may continue into the next row;
    // at counts the bytes read.
    for (unsigned long pos = 0; pos < nPixels;)
    {
        // The checks keep at from passing nBytes, so this unsigned difference cannot wrap.
        if (nBytes - at < 2)
            return false;
        const unsigned nCount = pRuns[at];
        const std::uint32_t uAlpha = pRuns[at + 1];
        at += 2;
        if (nCount == 0 || nCount > nPixels - pos)
            return false;
        // A run is a count and an alpha, followed by one palette index a pixel only when the alpha
        // is not 0. The bytes 3, 0 skip three pixels; 2, 255, 5, 6 write two opaque ones.
        if (uAlpha != 0)
        {
            if (nBytes - at < nCount)
                return false;
            for (unsigned i = 0; i < nCount; ++i)
            {
                const unsigned nIndex = pRuns[at + i];
                if (nIndex >= static_cast<unsigned>(nColours))
                    return false;
                const unsigned char* pRgb = pPalette + 3 * nIndex;
                pPixels[pos + i] = uAlpha << 24 | std::uint32_t(pRgb[0]) << 16 | std::uint32_t(pRgb[1]) << 8 | pRgb[2];
            }
            at += nCount;
        }
        pos += nCount;
    }
    // Clears the alpha along with the colour: 8, 8, 8 turns transparent, while 9, 0, 0 stays.
    if (bNearBlackClear)
        for (unsigned long i = 0; i < nPixels; ++i)
        {
            const std::uint32_t p = pPixels[i];
            if ((p >> 16 & 0xFF) <= kNearBlack && (p >> 8 & 0xFF) <= kNearBlack && (p & 0xFF) <= kNearBlack)
                pPixels[i] = 0;
        }
    return true;
}

// Clears the piece's region of nTexWidth x nTexHeight texels and copies its pixels into it, nScale
// texels a pixel, from the frame's decoded pixels (nStride a row).
bool FillRegion(const KTexturePiece& piece, int nTexWidth, int nTexHeight, const std::uint32_t* pPixels, int nStride,
                int nScale)
{
    // A page is locked only over this piece's cell, since other sprites own the rest. The locked
    // pointer then starts at the cell's corner, so rows count from 0 in both cases.
    RECT rect = {piece.x, piece.y, piece.x + nTexWidth, piece.y + nTexHeight};
    D3DLOCKED_RECT locked;
    if (FAILED(piece.texture->LockRect(0, &locked, piece.page ? &rect : nullptr, 0)))
        return false;
    unsigned char* pRows = static_cast<unsigned char*>(locked.pBits);
    // The region can be larger than the piece, and a page cell may hold another piece's old
    // pixels.
    for (int y = 0; y < nTexHeight; ++y)
        std::memset(pRows + static_cast<size_t>(y) * locked.Pitch, 0, static_cast<size_t>(nTexWidth) * 4);
    const size_t uRow = static_cast<size_t>(nScale) * piece.width * 4;
    // The piece's place and size are in unscaled pixels, the decoded pixels are already scaled. At
    // scale 2 a piece with srcX 128 starts at column 256 of the source.
    for (int y = 0; y < nScale * piece.height; ++y)
        std::memcpy(pRows + static_cast<size_t>(y) * locked.Pitch,
                    pPixels + static_cast<size_t>(nScale * piece.srcY + y) * nStride + nScale * piece.srcX, uRow);
    piece.texture->UnlockRect(0);
    return true;
}
}

TextureResSpr::TextureResSpr()
    : m_nCentreX(0),
      m_nCentreY(0),
      m_nColours(0),
      m_nDirections(0),
      m_nInterval(0),
      m_nFrameCount(0),
      m_bNearBlackClear(false),
      m_pPalette(nullptr),
      m_pPalette4444(nullptr),
      m_pHeader(nullptr),
      m_pFrames(nullptr),
      m_pOverride(nullptr),
      m_nOverrideScale(0)
{
    m_nKind = TEXTURE_RES_SPRITE;
}

TextureResSpr::~TextureResSpr()
{
    Release();
}

void TextureResSpr::Reset()
{
    // Drops the pointers without freeing anything, so owned data must be gone by now; Release sees
    // to that.
    TextureRes::Reset();
    m_nKind = TEXTURE_RES_SPRITE;
    m_nCentreX = m_nCentreY = 0;
    m_nColours = m_nDirections = m_nInterval = m_nFrameCount = 0;
    m_bNearBlackClear = false;
    m_pPalette = nullptr;
    m_pPalette4444 = nullptr;
    m_pHeader = nullptr;
    m_pFrames = nullptr;
    m_pOverride = nullptr;
    m_nOverrideScale = 0;
}

bool TextureResSpr::Load(const char* pszFile, int nType)
{
    if (nType != TEXTURE_RES_SPRITE)
        return false;
    // The old sprite goes first, because ReadSprite overwrites the pointers.
    Release();
    // ReadSprite can fail with the palette and some frames already allocated; Release frees
    // whatever is there.
    if (!ReadSprite(pszFile))
    {
        Release();
        return false;
    }
    // Comes last, since a replacement is compared with the sizes just read.
    LoadOverride(pszFile);
    return true;
}

bool TextureResSpr::ReadSprite(const char* pszFile)
{
    SPROFFS* pTable = nullptr;
    SPRHEAD* pHeader = SprGetHeader(pszFile, pTable);
    if (!pHeader)
        return false;
    const unsigned char* pBytes = reinterpret_cast<const unsigned char*>(pHeader);
    m_nColours = pHeader->Colors;
    m_pPalette = new unsigned char[3 * m_nColours + 1];
    std::memcpy(m_pPalette, pBytes + sizeof(SPRHEAD), 3 * m_nColours);
    // Works on the copy made above, which is the one used for decoding.
    g_UnscrambleSpritePalette(pHeader, m_pPalette, m_nColours);
    m_pPalette4444 = new std::uint16_t[m_nColours + 1];
    for (int i = 0; i < m_nColours; ++i)
    {
        const unsigned char* pRgb = m_pPalette + 3 * i;
        // Keeps the upper four bits of each channel and leaves the alpha bits 0: 0xFF, 0x80, 0x10
        // becomes 0x0F81.
        m_pPalette4444[i] = static_cast<std::uint16_t>((pRgb[0] >> 4) << 8 | (pRgb[1] >> 4) << 4 | pRgb[2] >> 4);
    }
    m_nWidth = pHeader->Width;
    m_nHeight = pHeader->Height;
    m_nCentreX = pHeader->CenterX;
    m_nCentreY = pHeader->CenterY;
    m_nDirections = pHeader->Directions;
    m_nInterval = pHeader->Interval;
    m_bNearBlackClear = Read16(pBytes + kNearBlackFlagAt) != 0;
    m_nFrameCount = pHeader->Frames;
    // The header is released here because m_pHeader is not set yet, so Release would not do it.
    if (m_nFrameCount == 0)
    {
        SprReleaseHeader(pHeader);
        return false;
    }
    // The zeroed entries matter: Release walks all frames, including those that were never filled.
    m_pFrames = new KTextureFrame[m_nFrameCount]();
    if (!pTable)
    {
        // A packaged sprite keeps its header for SprGetFrame; frame sizes and offsets stay 0 until
        // ReadFrameData fetches the frame.
        m_pHeader = pHeader;
        return true;
    }
    // The frames are copied out of the header's block, so it can go whether or not the copying
    // succeeded.
    const bool bCopied = CopyLooseFrames(pTable);
    SprReleaseHeader(pHeader);
    return bCopied;
}

// A sprite held whole: its frames follow the frame table.
bool TextureResSpr::CopyLooseFrames(const SPROFFS* pTable)
{
    // The entries' offsets count from the end of the table.
    const unsigned char* pData = reinterpret_cast<const unsigned char*>(pTable) + sizeof(SPROFFS) * m_nFrameCount;
    for (int i = 0; i < m_nFrameCount; ++i)
    {
        SPROFFS entry;
        std::memcpy(&entry, pTable + i, sizeof(entry));
        // A frame starts with 8 bytes of sizes and offsets, so a shorter one is refused and the
        // subtraction below cannot wrap.
        if (entry.Length < kMinFrameBytes || entry.Length > kMaxFrameBytes)
            return false;
        const unsigned char* pFrame = pData + entry.Offset;
        KTextureFrame& frame = m_pFrames[i];
        frame.width = Read16(pFrame);
        frame.height = Read16(pFrame + 2);
        frame.offsetX = Read16(pFrame + 4);
        frame.offsetY = Read16(pFrame + 6);
        if (frame.width > kMaxFrameSide || frame.height > kMaxFrameSide)
            return false;
        frame.dataSize = entry.Length - kMinFrameBytes;
        frame.data = new unsigned char[frame.dataSize + 1];
        std::memcpy(frame.data, pFrame + kMinFrameBytes, frame.dataSize);
    }
    return true;
}

// The replacement named in the sprite's section of the override file, kept when it has exactly the
// scale's multiple of the sprite's sizes and the same animation. It is read without looking for a
// replacement of its own, so two sections naming each other cannot chain.
void TextureResSpr::LoadOverride(const char* pszFile)
{
    // The sprite's own file name is the section name; without a section the scale is 1 and the
    // name empty, which means no replacement.
    const int nScale = GetPrivateProfileIntA(pszFile, "Scale", 1, kOverrideFile);
    char szFile[260] = {};
    GetPrivateProfileStringA(pszFile, "File", "", szFile, sizeof(szFile), kOverrideFile);
    const size_t uLength = std::strlen(szFile);
    if ((nScale != 1 && nScale != 2) || uLength < 1 || uLength > kMaxOverrideName || _stricmp(szFile, pszFile) == 0)
        return;
    TextureResSpr* pOther = new TextureResSpr;
    // Calls ReadSprite rather than Load, which would look for a further replacement.
    if (pOther->ReadSprite(szFile) && OverrideFits(*pOther, nScale))
    {
        // This sprite now owns the replacement and deletes it in Release.
        m_pOverride = pOther;
        m_nOverrideScale = nScale;
        return;
    }
    delete pOther;
}

bool TextureResSpr::OverrideFits(const TextureResSpr& other, int nScale) const
{
    // At scale 2 a 100 x 60 sprite needs a replacement of 200 x 120 with its centre doubled too.
    // The equal frame count lets one frame index serve both sprites; sizes and offsets of single
    // frames are compared in MakeTextures.
    return other.m_nWidth == nScale * m_nWidth && other.m_nHeight == nScale * m_nHeight &&
           other.m_nCentreX == nScale * m_nCentreX && other.m_nCentreY == nScale * m_nCentreY &&
           other.m_nFrameCount == m_nFrameCount && other.m_nDirections == m_nDirections &&
           other.m_nInterval == m_nInterval;
}

void TextureResSpr::Release()
{
    // The replacement's destructor runs its own Release.
    delete m_pOverride;
    delete[] m_pPalette;
    delete[] m_pPalette4444;
    for (int i = 0; i < m_nFrameCount && m_pFrames; ++i)
    {
        KTextureFrame& frame = m_pFrames[i];
        ReleaseTextures(frame);
        // Fetched runs lie inside the engine's frame and go with it; only a loose sprite's runs
        // were allocated here.
        if (frame.engineFrame)
            SprReleaseFrame(frame.engineFrame);
        else
            delete[] frame.data;
    }
    delete[] m_pFrames;
    if (m_pHeader)
        SprReleaseHeader(m_pHeader);
    Reset();
}

const KTextureFrame* TextureResSpr::GetFrame(int nFrame) const
{
    return nFrame >= 0 && nFrame < m_nFrameCount ? &m_pFrames[nFrame] : nullptr;
}

// Returns true when the frame has textures or, without bBuild, at least its runs. A frame that
// already has textures may have no runs in memory.
bool TextureResSpr::PrepareFrame(int nFrame, bool bBuild)
{
    if (nFrame < 0 || nFrame >= m_nFrameCount)
        return false;
    KTextureFrame& frame = m_pFrames[nFrame];
    // Stamped before the early return, so that a frame built long ago also counts as used and is
    // not trimmed as idle.
    if (bBuild)
        frame.lastAccess = g_pfnTextureTickCount();
    if (frame.pieceCount > 0)
        return true;
    if (!ReadFrameData(nFrame))
        return false;
    return !bBuild || BuildFrame(nFrame);
}

void TextureResSpr::MarkDrawn(int nFrame, std::uint64_t uFrameNumber)
{
    // TrimFrames spares the frame while this number equals the current one.
    if (nFrame >= 0 && nFrame < m_nFrameCount)
        m_pFrames[nFrame].lastFrame = uFrameNumber;
}

// A loose sprite holds every frame's runs; a packaged one reads a frame from its package.
bool TextureResSpr::ReadFrameData(int nFrame)
{
    KTextureFrame& frame = m_pFrames[nFrame];
    if (frame.data)
        return true;
    // Without a kept header there is nothing to fetch from, and the frame fails.
    SPRFRAME* pFrame = m_pHeader ? SprGetFrame(m_pHeader, nFrame) : nullptr;
    if (!pFrame)
        return false;
    frame.engineFrame = pFrame;
    frame.width = pFrame->Width;
    frame.height = pFrame->Height;
    frame.offsetX = pFrame->OffsetX;
    frame.offsetY = pFrame->OffsetY;
    // Points into the engine's frame, so data is valid only as long as engineFrame is held.
    frame.data = reinterpret_cast<unsigned char*>(pFrame) + offsetof(SPRFRAME, Sprite);
    frame.dataSize = g_FetchedSprFrameBytes(pFrame) - offsetof(SPRFRAME, Sprite);
    return true;
}

// Only a packaged sprite lets go of its runs: it can read them again.
void TextureResSpr::ReleaseFrameData(int nFrame)
{
    KTextureFrame& frame = m_pFrames[nFrame];
    if (!frame.engineFrame)
        return;
    // Sizes and offsets are kept, as GetPixelAlpha still needs them while only the textures
    // remain.
    SprReleaseFrame(frame.engineFrame);
    frame.engineFrame = nullptr;
    frame.data = nullptr;
    frame.dataSize = 0;
}

bool TextureResSpr::BuildFrame(int nFrame)
{
    const KTextureFrame& frame = m_pFrames[nFrame];
    // The frame's own sizes must be known by now, which is why PrepareFrame calls ReadFrameData
    // first.
    if (frame.width < 1 || frame.width > kMaxTexturedSide || frame.height < 1 || frame.height > kMaxTexturedSide)
        return false;
    // The replacement only lends its runs; the pieces made from them belong to this sprite's
    // frame.
    if (m_pOverride && m_pOverride->ReadFrameData(nFrame))
    {
        const bool bMade = MakeTextures(nFrame, *m_pOverride, m_nOverrideScale);
        m_pOverride->ReleaseFrameData(nFrame);
        if (bMade)
        {
            ReleaseFrameData(nFrame);
            return true;
        }
    }
    // Reached without a replacement and also when its frame was unreadable or did not fit; the
    // sprite's own runs then serve at scale 1.
    if (!MakeTextures(nFrame, *this, 1))
        return false;
    ReleaseFrameData(nFrame);
    return true;
}

// Works on local pieces and touches the frame only once all of them are filled, so a failure
// leaves the frame as it was. The frame must have no pieces yet, since they would be overwritten
// without being released.
bool TextureResSpr::MakeTextures(int nFrame, const TextureResSpr& source, int nScale)
{
    KTextureFrame& frame = m_pFrames[nFrame];
    const KTextureFrame& from = source.m_pFrames[nFrame];
    if (from.width != nScale * frame.width || from.height != nScale * frame.height ||
        from.offsetX != nScale * frame.offsetX || from.offsetY != nScale * frame.offsetY)
        return false;
    // DecodeRuns skips transparent runs without writing, so the pixels have to start at 0.
    std::vector<std::uint32_t> pixels(static_cast<size_t>(from.width) * from.height, 0);
    if (!DecodeRuns(from.data, from.dataSize, from.width, from.height, source.m_pPalette, source.m_nColours,
                    source.m_bNearBlackClear, pixels.data()))
        return false;
    KTexturePiece pieces[4] = {};
    // Split by the sprite's own size, so that positions in the frame mean the same at either
    // scale; no pieces means a side above 1024.
    const int nCount = SplitFrame(frame.width, frame.height, pieces);
    if (nCount == 0)
        return false;
    std::uint64_t uMemory = 0;
    for (int i = 0; i < nCount; ++i)
    {
        KTexturePiece& piece = pieces[i];
        const int nTexWidth = nScale * piece.texWidth, nTexHeight = nScale * piece.texHeight;
        if (!AllocateTextureRegion(piece, nTexWidth, nTexHeight) ||
            !FillRegion(piece, nTexWidth, nTexHeight, pixels.data(), from.width, nScale))
        {
            // Hands back all four slots, including the piece that failed and those not reached.
            for (KTexturePiece& made : pieces)
                ReleaseTextureRegion(made);
            return false;
        }
        // Counts the regions, not whole pages. A 130 x 100 frame at scale 2 takes 256 x 256 and 16
        // x 256 texels, so 278528 bytes.
        uMemory += static_cast<std::uint64_t>(nTexWidth) * nTexHeight * 4;
    }
    // The regions now belong to the frame, and ReleaseTextures gives them back.
    std::memcpy(frame.pieces, pieces, sizeof(pieces));
    frame.pieceCount = nCount;
    frame.scale = nScale;
    frame.memory = uMemory;
    m_uMemory += uMemory;
    return true;
}

void TextureResSpr::ReleaseTextures(KTextureFrame& frame)
{
    for (KTexturePiece& piece : frame.pieces)
        ReleaseTextureRegion(piece);
    // Takes off what MakeTextures added; the frame's count is then cleared, so a second call
    // subtracts nothing.
    m_uMemory -= frame.memory;
    frame.memory = 0;
    frame.scale = 0;
    frame.pieceCount = 0;
}

IDirect3DTexture9* TextureResSpr::GetPieceTexture(int nFrame, int nPiece) const
{
    const KTextureFrame* pFrame = GetFrame(nFrame);
    // The index is checked against the four slots, not the piece count; an unused slot has a null
    // texture.
    return pFrame && nPiece >= 0 && nPiece < 4 ? pFrame->pieces[nPiece].texture : nullptr;
}

// Reads the alpha back from the texture, so a frame that was not built or has been trimmed gives 0
// everywhere.
int TextureResSpr::GetPixelAlpha(int nFrame, int x, int y) const
{
    const KTextureFrame* pFrame = GetFrame(nFrame);
    if (!pFrame || pFrame->pieceCount == 0)
        return 0;
    // The point comes in sprite coordinates and is moved into the frame: with an offset of 10, x =
    // 15 is the frame's column 5.
    x -= pFrame->offsetX;
    y -= pFrame->offsetY;
    if (x < 0 || y < 0 || x >= pFrame->width || y >= pFrame->height)
        return 0;
    const KTexturePiece* pPiece = nullptr;
    // The pieces cover the frame without overlapping, so the first match is the only one.
    for (int i = 0; i < pFrame->pieceCount && !pPiece; ++i)
    {
        const KTexturePiece& piece = pFrame->pieces[i];
        if (x >= piece.srcX && x < piece.srcX + piece.width && y >= piece.srcY && y < piece.srcY + piece.height)
            pPiece = &piece;
    }
    if (!pPiece || !pPiece->texture)
        return 0;
    const int s = pFrame->scale;
    RECT rect = {pPiece->x, pPiece->y, pPiece->x + s * pPiece->texWidth, pPiece->y + s * pPiece->texHeight};
    D3DLOCKED_RECT locked;
    // The read-only flag keeps the managed texture from being marked dirty and uploaded again.
    if (FAILED(pPiece->texture->LockRect(0, &locked, pPiece->page ? &rect : nullptr, D3DLOCK_READONLY)))
        return 0;
    int nAlpha = 0;
    // One pixel covers s x s texels, and the highest alpha among them counts. At scale 2, column 5
    // of a piece is texels 10 and 11.
    for (int j = 0; j < s; ++j)
    {
        const std::uint32_t* pRow = reinterpret_cast<const std::uint32_t*>(
            static_cast<const unsigned char*>(locked.pBits) + static_cast<size_t>((y - pPiece->srcY) * s + j) * locked.Pitch);
        for (int i = 0; i < s; ++i)
        {
            const int nTexel = static_cast<int>(pRow[(x - pPiece->srcX) * s + i] >> 24);
            if (nTexel > nAlpha)
                nAlpha = nTexel;
        }
    }
    pPiece->texture->UnlockRect(0);
    return nAlpha;
}

// Frees idle frames in index order until the frame budget, the byte limit or the deadline stops
// it, and returns the bytes freed. The budget is the caller's variable and is counted down, so it
// can be shared by several sprites.
std::uint64_t TextureResSpr::TrimFrames(unsigned uNow, unsigned uIdleMs, int& nFrameBudget, std::uint64_t uByteLimit,
                                        std::uint64_t uCurrentFrame, std::uint64_t uDeadline)
{
    std::uint64_t uReleased = 0;
    // The limit is tested before a frame is freed, so the last one may exceed it: with a limit of
    // 100000 and frames of 65536 bytes, two go and 131072 is returned.
    for (int i = 0; i < m_nFrameCount && nFrameBudget > 0 && uReleased < uByteLimit; ++i)
    {
        KTextureFrame& frame = m_pFrames[i];
        // A current frame of 0 turns off the protection of frames drawn just now; the idle time
        // still applies.
        if (frame.pieceCount == 0 || (uCurrentFrame != 0 && frame.lastFrame == uCurrentFrame) ||
            uNow - frame.lastAccess < uIdleMs)
            continue;
        // The clock is read only for a frame that is about to go; a deadline of 0 means no time
        // limit.
        if (uDeadline != 0 && g_pfnTextureMicroseconds() >= uDeadline)
            break;
        // Added up first, because ReleaseTextures sets the frame's count to 0.
        uReleased += frame.memory;
        ReleaseTextures(frame);
        // A loose sprite keeps its runs here, so its frame can be rebuilt from memory.
        ReleaseFrameData(i);
        --nFrameBudget;
    }
    return uReleased;
}
