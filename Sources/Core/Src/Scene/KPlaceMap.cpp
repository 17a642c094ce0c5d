/*
 * Keeps and paints the little map: a picture of the whole map, shown through a grid of renderer
 * tiles that follows the view point. Load finds the picture and its place but does not decode it;
 * the first refresh while shown does, in FillTiles, which also learns the limits of the view.
 * Positions are held in map units or in absolute picture pixels, one pixel being 16 units wide and
 * 32 high. Paint lays tiles, traffic points, NPC marks, the player and the marks over one another
 * in that order. A target set by MoveToPos is drawn until the move is stopped or replaced.
 */
#include "KPlaceMap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "FilePath.h"
#include "JpgImage.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "Player/KPlayer.h"
#include "World/KSubWorld.h"
#include "Player/KTeam.h"
#include "StringFunctions.h"
#include "StringValues.h"
#include "iRepresentShell.h"

// The renderer's DrawText, not the Windows function that the Windows headers name so.
#undef DrawText

namespace
{
const char kTrafficFile[] = "\\Settings\\MapTraffic.ini";
const char kColourFile[] = "\\Ui\\Setting.ini";
const char kTrafficSprite[] = "\\Spr\\obj\\box\\YellowPoint.spr";
const int kMarkFont = 12;
const std::uint32_t kTrafficNameColour = 0xFFFFFF00;
const std::uint32_t kTargetLineColour = 0xFF00FF00;
const std::uint32_t kMarkTextColour = 0xFFFF00;
const std::uint32_t kGuildMasterColour = 0xFF00FF00;
const int kMaxRegionIndex = 0xFFFF;   // region columns and rows are 16-bit
const int kGuildMaster = 3;           // the guild rank whose name the little map shows

const char* const kColourKeys[KPlaceMap::COLOUR_COUNT] = {
    "SelfColor",         "TeammateColor",     "PlayerColor",      "FightNpcColor",
    "NormalNpcColor",    "SelfPartnerColor",  "OtherPartnerColor", "OtherPlayerColor",
    "OtherNpcColor",     "SelfNpcColor",      "SelfPlayerColor",
};

// C++ division rounds towards zero, which would put points just left of or above the tile window
// into its first tile: -1 / 16 is 0, while here it gives -1.
long long FloorDiv(long long a, long long b)
{
    const long long q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Three comma-separated channels, each 0..255.
std::uint32_t ParseColour(const char* pszText)
{
    int nChannels[3];
    const char* p = pszText;
    for (int i = 0; i < 3; ++i)
    {
        nChannels[i] = std::clamp(ZNT_StringGetInt(&p, 255), 0, 255);
        ZNT_StringSkipSymbol(&p, ',');
    }
    return static_cast<std::uint32_t>(nChannels[0]) << 16 | static_cast<std::uint32_t>(nChannels[1]) << 8 |
           static_cast<std::uint32_t>(nChannels[2]);
}

// Null until the player's NPC has a valid index and stands in a loaded region, so callers must
// check before using it.
const KNpc* LocalPlayerNpc()
{
    const int nIndex = Player[CLIENT_PLAYER_INDEX].m_nIndex;
    return nIndex > 0 && nIndex < MAX_NPC && Npc[nIndex].m_RegionIndex >= 0 ? &Npc[nIndex] : nullptr;
}

// An NPC's place-map pixel: its absolute cell, two pixels a cell wide.
void NpcPixel(const KNpc& npc, int* pnX, int* pnY)
{
    // The region id packs the column in its low 16 bits and the row in its high 16. A region is 16
    // cells wide and 32 high, which makes 32 by 32 pixels: column 80, row 100, cell (5, 7) gives
    // pixel ((1280 + 5) * 2, 3200 + 7) = (2570, 3207).
    const int nRegionX = static_cast<int>(static_cast<std::uint32_t>(npc.m_nRegionId) & 0xFFFF);
    const int nRegionY = static_cast<int>(static_cast<std::uint32_t>(npc.m_nRegionId) >> 16);
    *pnX = (nRegionX * 16 + npc.m_nCellX) * 2;
    *pnY = nRegionY * 32 + npc.m_nCellY;
}

void SetPictureName(KDrawPicture& picture, const char* pszName)
{
    g_StrCpyLen(picture.name, pszName, sizeof(picture.name));
}

// Right and bottom exclusive.
struct KClip
{
    int left, top, right, bottom;
};

// The part of an image of w x h at (x, y) that lies inside the clip, moved by (dx, dy) onto the
// screen; false when none of it does.
bool ClipPart(KDrawPicturePart& part, int x, int y, int w, int h, const KClip& clip, int dx, int dy)
{
    // For an image at x = 90 with the clip starting at 100, the drawn part begins at 100 + dx and
    // its source at column 10, so the visible piece keeps its place instead of being squeezed. The
    // part is left unwritten when nothing is visible.
    const int nLeft = std::max(clip.left, x), nTop = std::max(clip.top, y);
    const int nRight = std::min(clip.right, x + w), nBottom = std::min(clip.bottom, y + h);
    if (nLeft >= nRight || nTop >= nBottom)
        return false;
    part.x = nLeft + dx;
    part.y = nTop + dy;
    part.x2 = nRight + dx;
    part.y2 = nBottom + dy;
    part.srcLeft = nLeft - x;
    part.srcTop = nTop - y;
    part.srcRight = nRight - x;
    part.srcBottom = nBottom - y;
    part.colour = 0xFF000000;
    return true;
}
}

// A target x of -1 means no target and a traffic map of -1 means none read yet. The upper view
// limits stay at INT_MAX until the picture's size is known.
KPlaceMap::KPlaceMap()
    : m_Marks{}, m_bTrafficIniLoaded(0), m_Traffic{}, m_nTrafficCount(0), m_nTrafficMap(-1), m_bNoTraffic(0),
      m_szTargetSprite{}, m_nTargetSize(0), m_nTargetX(-1), m_nTargetY(0), m_pPicture(nullptr), m_szPicturePath{},
      m_bHasPicture(0), m_nPictureX(0), m_nPictureY(0), m_nViewX(0), m_nViewY(0), m_nMinX(0), m_nMinY(0),
      m_nMaxX(INT_MAX), m_nMaxY(INT_MAX), m_nLeft(0), m_nTop(0), m_nRight(0), m_nBottom(0), m_nWidth(0), m_nHeight(0),
      m_nTileOriginX(0), m_nTileOriginY(0), m_bTilesFilled(0), m_nFlags(0), m_nPaintLeft(0), m_nPaintTop(0),
      m_nPaintRight(0), m_nPaintBottom(0), m_Tiles{}, m_bTilesCreated(0)
{
    // White until ReadColours has run, which needs a renderer.
    for (std::uint32_t& uColour : m_uColours)
        uColour = 0xFFFFFF;
}

// Frees only the decoded picture; the tile images live in the renderer and leave it through
// ReleaseTiles.
KPlaceMap::~KPlaceMap()
{
    ReleasePicture();
}

// ---------------------------------------------------------------------------------------------
// The picture and its tiles

int KPlaceMap::Load(KIniFile* pMapIni, const char* pszPlacePath)
{
    // The old target is a position on the map being left, so it goes first. Init comes before the
    // early returns so that tiles and colours exist even on a map without a picture.
    StopAutoMove();
    Init();
    if (!g_pRepresent)
        return 0;
    ReleasePicture();
    if (!pMapIni || !pszPlacePath)
        return 0;
    const int nLength = snprintf(m_szPicturePath, sizeof(m_szPicturePath), "%s24.jpg", pszPlacePath);
    // A path cut short by the buffer is refused rather than looked up under a wrong name. From
    // here on a return of 0 leaves the map without a picture, since ReleasePicture has already
    // cleared the flag.
    if (nLength < 0 || nLength >= static_cast<int>(sizeof(m_szPicturePath)) || !g_FileExists(m_szPicturePath))
        return 0;
    int nRegionX = -1, nRegionY = -1;
    pMapIni->GetInteger2("MAIN", "MapLTRegionIndex", &nRegionX, &nRegionY);
    // Without the newer key the region of the picture's left top corner is taken from the first
    // two values of the map's rectangle; if that is missing too, the -1 fails the range check
    // below.
    if (nRegionX == -1)
    {
        RECT rect = {-1, -1, -1, -1};
        pMapIni->GetRect("MAIN", "rect", &rect);
        nRegionX = rect.left;
        nRegionY = rect.top;
    }
    if (nRegionX < 0 || nRegionX > kMaxRegionIndex || nRegionY < 0 || nRegionY > kMaxRegionIndex)
        return 0;
    // A region covers 512 by 1024 map units.
    m_nPictureX = nRegionX * 512;
    m_nPictureY = nRegionY * 1024;
    m_nTileOriginX = 0;
    m_nTileOriginY = 0;
    m_bTilesFilled = 0;
    // Half the view in map units, so that at the lowest view point the view's left edge meets the
    // picture's: region 100 with a view 128 wide gives 51200 + 1024 = 52224, and 52224 / 16 - 64
    // is pixel 3200, the picture's first.
    m_nMinX = m_nPictureX + m_nWidth * 8;
    m_nMinY = m_nPictureY + m_nHeight * 16;
    // Any limit left from the previous map is dropped; FillTiles sets the real one after decoding.
    m_nMaxX = INT_MAX;
    m_nMaxY = INT_MAX;
    m_bHasPicture = 1;
    return 1;
}

// A tile that cannot be made stays without a name and is left out.
void KPlaceMap::Init()
{
    if (!g_pRepresent || m_bTilesCreated)
        return;
    for (int i = 0; i < TILE_COUNT; ++i)
    {
        KTile& tile = m_Tiles[i];
        snprintf(tile.szName, sizeof(tile.szName), "*PlaceMap_%d*", i);
        // Tiles are 16-bit bitmaps because FillTile copies 16-bit picture pixels straight into
        // them.
        tile.uImageId = g_pRepresent->CreateImage(tile.szName, TILE_SIZE, TILE_SIZE, IMAGE_TYPE_BITMAP16);
        tile.nCacheIndex = -1;
        if (!tile.uImageId)
            tile.szName[0] = 0;
    }
    m_bTilesCreated = 1;
    ReadColours();
}

void KPlaceMap::ReadColours()
{
    KIniFile ini;
    ini.Load(kColourFile);
    for (int i = 0; i < COLOUR_COUNT; ++i)
    {
        char szValue[64];
        ini.GetString("Map", kColourKeys[i], "255,255,255", szValue, sizeof(szValue));
        m_uColours[i] = ParseColour(szValue);
    }
}

// Clearing the filled flag as well keeps PaintTiles from showing the old map's pixels and makes
// the next refresh fill the tiles anew.
void KPlaceMap::ReleasePicture()
{
    if (m_pPicture)
        release_image(m_pPicture);
    m_pPicture = nullptr;
    m_bHasPicture = 0;
    m_bTilesFilled = 0;
}

void KPlaceMap::ReleaseTiles()
{
    if (!m_bTilesCreated)
        return;
    for (KTile& tile : m_Tiles)
    {
        if (tile.szName[0] && g_pRepresent)
            g_pRepresent->RemoveImage(tile.szName);
        // Resetting the whole record forgets image id and cache slot, so a later Init starts
        // afresh.
        tile = KTile{};
    }
    m_bTilesCreated = 0;
}

// The tiles' pixel format decides the picture's.
bool KPlaceMap::LoadPicture()
{
    // Format 1 uses 15 bits a pixel and format 2 all 16, and the picture must be decoded to match,
    // as FillTile copies pixels without converting them. All tiles are created alike, so looking
    // at the first one that has a name is enough; if it cannot be locked the mask stays as it is
    // here.
    unsigned uMask = 0xFFFFFFFF;
    for (const KTile& tile : m_Tiles)
    {
        if (!tile.szName[0])
            continue;
        KImageLockInfo info = {};
        if (void* pPixels = g_pRepresent->LockImage(tile.szName, &info, IMAGE_TYPE_BITMAP16))
        {
            uMask = info.format == 1 ? 0x7FFF : info.format == 2 ? 0xFFFF : 0xFFFFFFFF;
            g_pRepresent->UnlockImage(tile.szName, pPixels);
        }
        break;
    }
    m_pPicture = get_jpg_image(m_szPicturePath, uMask);
    return m_pPicture != nullptr;
}

void KPlaceMap::FillTiles()
{
    if (!m_pPicture && !LoadPicture())
    {
        // Dropping the flag stops later refreshes from trying the same file again, and the notice
        // tells the interface that the little map has changed.
        m_bHasPicture = 0;
        g_NotifyCoreDataChanged(CORENOTIFY_MINIMAP, 0, 0);
        return;
    }
    const int nPictureWidth = m_pPicture->nWidth;
    const int nPictureHeight = m_pPicture->nHeight;
    // The furthest point at which the view still ends inside the picture: one 1024 wide under a
    // view of 128 allows (1024 - 128) * 16 = 14336 units past the minimum. A picture smaller than
    // the view would give less than the minimum, so the limit is held there and the view cannot
    // move along that axis.
    m_nMaxX = std::max(m_nMinX, m_nMinX + (nPictureWidth - m_nWidth) * 16);
    m_nMaxY = std::max(m_nMinY, m_nMinY + (nPictureHeight - m_nHeight) * 32);
    // The window's corner in pixels of the picture; negative when the window starts left of or
    // above it.
    const int nLeft = (m_nTileOriginX - m_nPictureX) / 16;
    const int nTop = (m_nTileOriginY - m_nPictureY) / 32;
    for (int j = 0; j < TILE_COLUMNS; ++j)
    {
        const int nTileTop = nTop + TILE_SIZE * j;
        const bool bRowOutside = nTileTop + TILE_SIZE <= 0 || nTileTop >= nPictureHeight;
        for (int i = 0; i < TILE_COLUMNS; ++i)
        {
            const KTile& tile = m_Tiles[j * TILE_COLUMNS + i];
            if (!tile.szName[0])
                continue;
            const int nTileLeft = nLeft + TILE_SIZE * i;
            // A tile wholly outside is cleared, or it would keep showing what it held before the
            // window moved.
            if (bRowOutside || nTileLeft + TILE_SIZE <= 0 || nTileLeft >= nPictureWidth)
                g_pRepresent->ClearImage(tile.szName, tile.uImageId, tile.nCacheIndex);
            else
                FillTile(tile, nTileLeft, nTileTop);
        }
    }
    m_bTilesFilled = 1;
}

// What of the tile lies outside the picture is black.
void KPlaceMap::FillTile(const KTile& tile, int nPictureX, int nPictureY)
{
    KImageLockInfo info = {};
    void* pPixels = g_pRepresent->LockImage(tile.szName, &info, IMAGE_TYPE_BITMAP16);
    if (!pPixels)
        return;
    const int nWidth = std::min(info.width, static_cast<int>(TILE_SIZE));
    const int nHeight = std::min(info.height, static_cast<int>(TILE_SIZE));
    // Columns nFrom to nTo are covered by the picture. A tile starting at -20 has nFrom 20 and
    // reads from column 0; one starting at 960 in a picture 1000 wide has nTo 40. A tile past the
    // right edge ends up with an empty range, not a negative length.
    const int nFrom = std::clamp(-nPictureX, 0, nWidth);
    const int nTo = std::clamp(m_pPicture->nWidth - nPictureX, nFrom, nWidth);
    for (int y = 0; y < nHeight; ++y)
    {
        // The pitch counts bytes and may exceed the row's pixels, so the step is made on a byte
        // pointer before the cast.
        std::uint16_t* pRow = reinterpret_cast<std::uint16_t*>(static_cast<unsigned char*>(pPixels) + y * info.pitch);
        std::memset(pRow, 0, sizeof(std::uint16_t) * nWidth);
        const int nSourceY = nPictureY + y;
        if (nSourceY < 0 || nSourceY >= m_pPicture->nHeight || nTo <= nFrom)
            continue;
        // The picture's rows follow one another without padding, hence its own width as the step.
        const std::uint16_t* pSource =
            m_pPicture->Data + static_cast<size_t>(nSourceY) * m_pPicture->nWidth + (nPictureX + nFrom);
        std::memcpy(pRow + nFrom, pSource, sizeof(std::uint16_t) * (nTo - nFrom));
    }
    g_pRepresent->UnlockImage(tile.szName, pPixels);
}

// Until the picture has been decoded its size is unknown, and right and bottom equal left and top.
void KPlaceMap::GetRect(int* pnLeft, int* pnTop, int* pnRight, int* pnBottom) const
{
    *pnLeft = m_nPictureX;
    *pnTop = m_nPictureY;
    *pnRight = m_nPictureX + (m_pPicture ? m_pPicture->nWidth * 16 : 0);
    *pnBottom = m_nPictureY + (m_pPicture ? m_pPicture->nHeight * 32 : 0);
}

// ---------------------------------------------------------------------------------------------
// The view

void KPlaceMap::SetViewPoint(int nX, int nY, int bRefresh)
{
    // The point is stored as asked for, not clamped, so that it can be judged again when the
    // limits or the view size change.
    m_nViewX = nX;
    m_nViewY = nY;
    ApplyViewPoint(bRefresh);
}

// The tile window keeps the view point in its middle tile. A first fill, or one after a new
// picture, happens wherever the window stands; the picture's size known from it may clamp the
// point again, so the window is checked once more.
void KPlaceMap::ApplyViewPoint(int bRefresh)
{
    int nX = 0, nY = 0;
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        nX = m_nViewX < m_nMinX ? m_nMinX : std::min(m_nViewX, m_nMaxX);
        nY = m_nViewY < m_nMinY ? m_nMinY : std::min(m_nViewY, m_nMaxY);
        // A hidden map, or a call without refresh, moves only the view rectangle and leaves the
        // tiles alone. This also ends the second pass when the fill has just failed and dropped
        // the picture.
        if (!(m_nFlags & FLAG_SHOWN) || !bRefresh || !m_bHasPicture || !g_pRepresent)
            break;
        // Taken in 64 bits because a view point far from the window could overflow an int.
        const long long llX = static_cast<long long>(nX) - m_nTileOriginX;
        const long long llY = static_cast<long long>(nY) - m_nTileOriginY;
        const bool bCentred = llX >= 2 * TILE_UNITS_X && llX < 3 * TILE_UNITS_X && llY >= 2 * TILE_UNITS_Y &&
                              llY < 3 * TILE_UNITS_Y;
        if (m_bTilesFilled && bCentred)
            break;
        // Moves the window by whole tiles: a point 5.5 tiles from the origin shifts it by 5 - 2 =
        // 3 tiles and then lies at 2.5, inside the middle one.
        m_nTileOriginX += static_cast<int>(FloorDiv(llX, TILE_UNITS_X) * TILE_UNITS_X - 2 * TILE_UNITS_X);
        m_nTileOriginY += static_cast<int>(FloorDiv(llY, TILE_UNITS_Y) * TILE_UNITS_Y - 2 * TILE_UNITS_Y);
        FillTiles();
    }
    // The view rectangle in absolute pixels, right and bottom exclusive; painting and hit tests
    // measure from it.
    m_nLeft = nX / 16 - m_nWidth / 2;
    m_nTop = nY / 32 - m_nHeight / 2;
    m_nRight = m_nLeft + m_nWidth;
    m_nBottom = m_nTop + m_nHeight;
}

void KPlaceMap::SetFlags(int nFlags)
{
    m_nFlags = nFlags;
    // Tiles are not filled while the map is hidden, so becoming visible has to catch up with the
    // view point.
    if (m_nFlags & FLAG_SHOWN)
        ApplyViewPoint(1);
}

void KPlaceMap::SetViewSize(int nWidth, int nHeight)
{
    nWidth = std::clamp(nWidth, 0, static_cast<int>(MAX_VIEW));
    nHeight = std::clamp(nHeight, 0, static_cast<int>(MAX_VIEW));
    if (nWidth == m_nWidth && nHeight == m_nHeight)
        return;
    // The limits keep half a view away from the picture's edges, so they move by half the change:
    // growing from 128 to 256 shifts them 128 * 8 = 1024 units inwards. This must be worked out
    // before the old size is overwritten.
    const int nShiftX = (nWidth - m_nWidth) * 8;
    const int nShiftY = (nHeight - m_nHeight) * 16;
    m_nMinX += nShiftX;
    m_nMinY += nShiftY;
    // INT_MAX marks a limit not yet known; shifting it would turn it into a false one that
    // FillTiles has not set.
    if (m_nMaxX != INT_MAX)
        m_nMaxX = std::max(m_nMaxX - nShiftX, m_nMinX);
    if (m_nMaxY != INT_MAX)
        m_nMaxY = std::max(m_nMaxY - nShiftY, m_nMinY);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    ApplyViewPoint(1);
}

bool KPlaceMap::InView(int nPixelX, int nPixelY) const
{
    return nPixelX >= m_nLeft && nPixelX < m_nRight && nPixelY >= m_nTop && nPixelY < m_nBottom;
}

// The high half of nPacked is x and the low half y; the cast restores the sign of y, so 0xFFFF is
// -1. The result counts steps of 16 pixels, the unit of the traffic points: x = 64 with the view's
// left at 3200 gives 3264 / 16 = 204.
int KPlaceMap::ToMapCell(int nFlag, int nPacked) const
{
    if (nFlag)
        return (static_cast<std::int16_t>(nPacked & 0xFFFF) + m_nTop) / 16;
    return ((nPacked >> 16) + m_nLeft) / 16;
}

// ---------------------------------------------------------------------------------------------
// Moving by the little map

int KPlaceMap::MoveToMapPoint(int nPixelX, int nPixelY)
{
    // From a pixel of the view to map units: pixel (10, 20) with left and top both 3200 gives
    // (51360, 103040).
    return MoveToPos((nPixelX + m_nLeft) * 16, (nPixelY + m_nTop) * 32);
}

// A search that finds no way leaves no target behind, so nothing reports a move that is not made.
int KPlaceMap::MoveToPos(int nX, int nY)
{
    m_nTargetX = nX;
    m_nTargetY = nY;
    const int nResult = SubWorld[0].SearchPath(nX, nY, 0, 0);
    if (nResult <= 0)
        m_nTargetX = -1;
    return nResult;
}

void KPlaceMap::SetTargetName(const char* pszSprite, int nSize)
{
    // An empty name makes PaintPlayer leave the marker out.
    g_StrCpyLen(m_szTargetSprite, pszSprite ? pszSprite : "", sizeof(m_szTargetSprite));
    m_nTargetSize = nSize;
}

void KPlaceMap::StopAutoMove()
{
    // Only x carries the meaning of no target, so y may keep its old value.
    m_nTargetX = -1;
    SubWorld[0].StopAutoMove();
}

// ---------------------------------------------------------------------------------------------
// Painting

void KPlaceMap::Paint(int nScreenX, int nScreenY)
{
    // Remembered before the early return because HitMark places the marks from it between paints.
    // Right and bottom are inclusive here, unlike those of the view rectangle.
    m_nPaintLeft = nScreenX;
    m_nPaintTop = nScreenY;
    m_nPaintRight = nScreenX + m_nWidth - 1;
    m_nPaintBottom = nScreenY + m_nHeight - 1;
    if (!m_bHasPicture || !g_pRepresent)
        return;
    if (m_nFlags & FLAG_SHOWN)
        PaintTiles(nScreenX, nScreenY);
    PaintTraffic(nScreenX, nScreenY);
    // The full comparison asks for every bit of the flag, not just one of them.
    if ((m_nFlags & FLAG_NPC_MARKS) == FLAG_NPC_MARKS)
        PaintNpcMarks(nScreenX, nScreenY);
    PaintPlayer(nScreenX, nScreenY);
    PaintMarks(nScreenX, nScreenY);
}

void KPlaceMap::PaintTiles(int nScreenX, int nScreenY)
{
    if (!m_bTilesFilled)
        return;
    KDrawPicturePart parts[TILE_COUNT];
    int nTileOf[TILE_COUNT];
    int nCount = 0;
    const int nWindowX = static_cast<int>(FloorDiv(m_nTileOriginX, 16));
    const int nWindowY = static_cast<int>(FloorDiv(m_nTileOriginY, 32));
    const KClip view = {m_nLeft, m_nTop, m_nRight, m_nBottom};
    for (int k = 0; k < TILE_COUNT; ++k)
    {
        const KTile& tile = m_Tiles[k];
        if (!tile.szName[0])
            continue;
        const int nTileX = nWindowX + (k % TILE_COLUMNS) * TILE_SIZE;
        const int nTileY = nWindowY + (k / TILE_COLUMNS) * TILE_SIZE;
        // A tile that is skipped does not advance nCount, so this slot may hold a leftover and is
        // reset first.
        KDrawPicturePart& part = parts[nCount];
        part = KDrawPicturePart{};
        if (!ClipPart(part, nTileX, nTileY, TILE_SIZE, TILE_SIZE, view, nScreenX - m_nLeft, nScreenY - m_nTop))
            continue;
        part.renderStyle = RENDER_STYLE_COPY;
        part.imageType = IMAGE_TYPE_BITMAP16;
        SetPictureName(part, tile.szName);
        part.nameId = tile.uImageId;
        part.cacheIndex = tile.nCacheIndex;
        // Skipped tiles make the part's position differ from the tile's number, so the number is
        // kept for the write-back after drawing.
        nTileOf[nCount++] = k;
    }
    if (!nCount)
        return;
    g_pRepresent->DrawPrimitives(nCount, parts, DRAW_GENRE_PICTURE_PART, true);
    // The renderer may have set the cache slots while drawing; keeping them spares it a new search
    // the next time.
    for (int n = 0; n < nCount; ++n)
        m_Tiles[nTileOf[n]].nCacheIndex = parts[n].cacheIndex;
}

// The points of the map the player is on; a group of maps shares one section.
void KPlaceMap::ReadTraffic(int nMapId)
{
    if (!m_bTrafficIniLoaded)
    {
        // On failure m_nTrafficMap is left unchanged, so PaintTraffic draws nothing and tries
        // again at the next paint.
        if (!m_TrafficIni.Load(kTrafficFile))
            return;
        m_bTrafficIniLoaded = 1;
    }
    const int nSection = nMapId >= 969 && nMapId <= 975 ? 969 : nMapId >= 591 && nMapId <= 594 ? 591 : nMapId;
    char szSection[16];
    snprintf(szSection, sizeof(szSection), "%d", nSection);
    m_nTrafficCount = 0;
    for (int i = 0; i < MAX_TRAFFIC; ++i)
    {
        char szKey[32];
        KTrafficPoint& point = m_Traffic[i];
        point.x = point.y = 0;
        snprintf(szKey, sizeof(szKey), "%d_SprPos", i);
        // Reading stops at the first missing or non-positive position, so the points must be
        // numbered from 0 without gaps.
        if (!m_TrafficIni.GetInteger2(szSection, szKey, &point.x, &point.y) || point.x < 1 || point.y < 1)
            break;
        snprintf(szKey, sizeof(szKey), "%d_NpcName", i);
        m_TrafficIni.GetString(szSection, szKey, "", point.szNpcName, sizeof(point.szNpcName));
        ++m_nTrafficCount;
    }
    m_bNoTraffic = m_nTrafficCount == 0;
    // Stored even when no points were found, so that a map without any is not read again at each
    // paint. It is the real map id, not the shared section.
    m_nTrafficMap = nMapId;
}

void KPlaceMap::PaintTraffic(int nScreenX, int nScreenY)
{
    const int nMapId = SubWorld[0].m_SubWorldID;
    if (nMapId != m_nTrafficMap)
        ReadTraffic(nMapId);
    if (nMapId != m_nTrafficMap || m_bNoTraffic)
        return;
    for (int i = 0; i < m_nTrafficCount; ++i)
    {
        const KTrafficPoint& point = m_Traffic[i];
        // Both axes count in steps of 16 pixels: 200 stands for pixel 3200.
        const int nPixelX = point.x * 16, nPixelY = point.y * 16;
        if (!InView(nPixelX, nPixelY))
            continue;
        const int x = nScreenX + nPixelX - m_nLeft;
        const int y = nScreenY + nPixelY - m_nTop;
        KDrawPicture picture = {};
        picture.x = x + 2;
        picture.y = y + 2;
        picture.colour = 0xFF000000;
        picture.renderStyle = RENDER_STYLE_ALPHA;
        picture.imageType = IMAGE_TYPE_SPRITE;
        SetPictureName(picture, kTrafficSprite);
        picture.cacheIndex = -1;
        g_pRepresent->DrawPrimitives(1, &picture, DRAW_GENRE_PICTURE, true);
        const int nLength = static_cast<int>(std::strlen(point.szNpcName));
        // Centred by reckoning 6 pixels a character, 3 for each half.
        g_pRepresent->DrawText(kMarkFont, point.szNpcName, -1, x - 3 * nLength + 4, y - 15, kTrafficNameColour, 0,
                               TEXT_Z_SCREEN, 0);
    }
}

void KPlaceMap::AddSquare(KDrawLine* pBatch, int* pnCount, int nX, int nY, std::uint32_t uColour)
{
    // Nothing checks the batch's size here; the caller must have room for one more. The square
    // reaches from one pixel before the point to two past it.
    KDrawLine& square = pBatch[(*pnCount)++];
    square = KDrawLine{nX - 1, nY - 1, 0, nX + 2, nY + 2, 0, uColour};
}

// The colour of an NPC's mark by its kind; the group value is the team the server gives every
// character, negative for none.
std::uint32_t KPlaceMap::NpcColour(const KNpc& npc, const KNpc* pLocal) const
{
    // Without a local NPC, or with either side negative, teams say nothing and the later tests
    // decide.
    const bool bGroups = pLocal && npc.m_nTeamId >= 0 && pLocal->m_nTeamId >= 0;
    switch (npc.m_nKind)
    {
    case kind_normal:
    case kind_hostile:
        // Tested before the hostile kind, so an alternative name decides the colour of both. The
        // colours are shared between kinds: SELF_PARTNER_COLOR serves hostile NPCs as well as
        // allied players, so changing one key can change several marks.
        if (npc.m_szAltName[0])
            return m_uColours[SELF_COLOR];
        if (npc.m_nKind == kind_hostile)
            return m_uColours[SELF_PARTNER_COLOR];
        if (bGroups)
            return m_uColours[npc.m_nTeamId == pLocal->m_nTeamId ? NORMAL_NPC_COLOR : FIGHT_NPC_COLOR];
        return m_uColours[FIGHT_NPC_COLOR];
    case kind_dialoger:
        return m_uColours[NORMAL_NPC_COLOR];
    case kind_player:
        // Teams outrank the relation: with values 2 and 2 the player gets TEAMMATE_COLOR, with 2
        // and 3 OTHER_PLAYER_COLOR, and the relation is asked only if one of them has none.
        if (bGroups)
            return m_uColours[npc.m_nTeamId == pLocal->m_nTeamId ? TEAMMATE_COLOR : OTHER_PLAYER_COLOR];
        if (pLocal && NpcSet.GetRelation(pLocal->m_nIndex, npc.m_nIndex) == NPC_RELATION_ALLY)
            return m_uColours[SELF_PARTNER_COLOR];
        return m_uColours[PLAYER_COLOR];
    case kind_partner:
        return m_uColours[OTHER_PARTNER_COLOR];
    default:
        return m_uColours[OTHER_NPC_COLOR];
    }
}

// Every NPC in the view but the local player; hidden players get none, and the players of the
// local player's team are drawn last, over the others.
void KPlaceMap::PaintNpcMarks(int nScreenX, int nScreenY)
{
    const int nLocal = Player[CLIENT_PLAYER_INDEX].m_nIndex;
    const KNpc* pLocal = nLocal > 0 && nLocal < MAX_NPC ? &Npc[nLocal] : nullptr;
    const bool bInTeam = Player[CLIENT_PLAYER_INDEX].m_cTeam.m_nFlag != 0;
    const KTeam& team = g_Team[0];
    KDrawLine batch[MARK_BATCH];
    int nCount = 0;
    int nTeam[KTeam::MAX_PERSON];
    int nTeamCount = 0;
    const auto flush = [&]() {
        if (nCount)
            g_pRepresent->DrawPrimitives(nCount, batch, DRAW_GENRE_FILL_RECT, true);
        // Emptied after drawing so that the array can be used again.
        nCount = 0;
    };
    for (int i = NpcSet.GetNextIdx(0); i; i = NpcSet.GetNextIdx(i))
    {
        const KNpc& npc = Npc[i];
        if (i == nLocal || npc.m_RegionIndex < 0)
            continue;
        int nPixelX, nPixelY;
        NpcPixel(npc, &nPixelX, &nPixelY);
        if (!InView(nPixelX, nPixelY))
            continue;
        const bool bPlayer = npc.m_nKind == kind_player;
        if (bPlayer && npc.m_HideState.nTime > 0)
            continue;
        const int x = nScreenX + nPixelX - m_nLeft, y = nScreenY + nPixelY - m_nTop;
        // Guild id 0 is no guild; without that test players who have none would count as sharing
        // one.
        if (bPlayer && pLocal && npc.m_nTongRank == kGuildMaster && npc.m_nTongId != 0 &&
            npc.m_nTongId == pLocal->m_nTongId)
        {
            const int nLength = static_cast<int>(std::strlen(npc.m_szName));
            g_pRepresent->DrawText(kMarkFont, npc.m_szName, -1, x - 3 * nLength, y - 15, kGuildMasterColour, 0,
                                   TEXT_Z_SCREEN, 0);
        }
        // Team members are known by their server ids, not by their index in Npc.
        const int nServerId = static_cast<int>(npc.m_dwServerId);
        if (bPlayer && bInTeam && (nServerId == team.m_nCaptain || team.FindMemberNo(nServerId) >= 0))
        {
            if (nTeamCount < KTeam::MAX_PERSON)
                nTeam[nTeamCount++] = i;
            // Held back from the batch, since a square added now could be covered by a later one.
            continue;
        }
        AddSquare(batch, &nCount, x, y, NpcColour(npc, pLocal));
        if (nCount == MARK_BATCH)
            flush();
    }
    // What is left must be drawn before the team's squares are gathered, or the two would mix. The
    // loop below does not flush, so MARK_BATCH has to hold KTeam::MAX_PERSON squares.
    flush();
    for (int n = 0; n < nTeamCount; ++n)
    {
        int nPixelX, nPixelY;
        NpcPixel(Npc[nTeam[n]], &nPixelX, &nPixelY);
        AddSquare(batch, &nCount, nScreenX + nPixelX - m_nLeft, nScreenY + nPixelY - m_nTop,
                  m_uColours[TEAMMATE_COLOR]);
    }
    flush();
}

void KPlaceMap::PaintPlayer(int nScreenX, int nScreenY)
{
    const KNpc* pPlayer = LocalPlayerNpc();
    if (!pPlayer)
        return;
    int nPixelX, nPixelY;
    NpcPixel(*pPlayer, &nPixelX, &nPixelY);
    if (m_nTargetX != -1)
    {
        // Map units to absolute pixels, 16 to a pixel across and 32 down.
        const int nTargetX = m_nTargetX * 2 / 32, nTargetY = m_nTargetY / 32;
        const auto clampX = [&](int x) { return std::clamp(x, m_nLeft, m_nRight - 1); };
        const auto clampY = [&](int y) { return std::clamp(y, m_nTop, m_nBottom - 1); };
        const int x1 = clampX(nPixelX), y1 = clampY(nPixelY), x2 = clampX(nTargetX), y2 = clampY(nTargetY);
        // Ends outside the view are pulled to its border. With the view from 3200 to 3327, a
        // player at 3100 and a target at 3150 both land on 3200, and the line would only run along
        // the edge, so it is left out.
        const bool bSameEdge = (x1 == x2 && (x1 == m_nLeft || x1 == m_nRight - 1)) ||
                               (y1 == y2 && (y1 == m_nTop || y1 == m_nBottom - 1));
        if (m_nWidth > 0 && m_nHeight > 0 && !bSameEdge)
        {
            KDrawLine line = {nScreenX + x1 - m_nLeft, nScreenY + y1 - m_nTop, 0,
                              nScreenX + x2 - m_nLeft, nScreenY + y2 - m_nTop, 0, kTargetLineColour};
            g_pRepresent->DrawPrimitives(1, &line, DRAW_GENRE_LINE, true);
        }
        // The marker stands on the target with its bottom edge.
        KDrawPicturePart marker = {};
        if (m_szTargetSprite[0] && m_nTargetSize > 0 &&
            ClipPart(marker, nTargetX - m_nTargetSize / 2, nTargetY - m_nTargetSize, m_nTargetSize, m_nTargetSize,
                     KClip{m_nLeft, m_nTop, m_nRight, m_nBottom}, nScreenX - m_nLeft, nScreenY - m_nTop))
        {
            marker.renderStyle = RENDER_STYLE_ALPHA;
            marker.imageType = IMAGE_TYPE_SPRITE;
            SetPictureName(marker, m_szTargetSprite);
            marker.cacheIndex = -1;
            g_pRepresent->DrawPrimitives(1, &marker, DRAW_GENRE_PICTURE_PART, true);
        }
    }
    // Checked only now, because the line and the marker may be visible while the player is not.
    if (!InView(nPixelX, nPixelY))
        return;
    KDrawLine square[1];
    int nCount = 0;
    AddSquare(square, &nCount, nScreenX + nPixelX - m_nLeft, nScreenY + nPixelY - m_nTop, m_uColours[SELF_COLOR]);
    g_pRepresent->DrawPrimitives(nCount, square, DRAW_GENRE_FILL_RECT, true);
}

// A mark's position counts pixels from the picture's corner. With the picture at 51200 units,
// pixel 3200, a mark at 40, the view's left at 3210 and painting at 500, it lands at 500 + 3200 +
// 40 - 3210 = 530.
void KPlaceMap::MarkScreenPos(const KMark& mark, int* pnX, int* pnY) const
{
    *pnX = m_nPaintLeft + m_nPictureX / 16 + mark.x - m_nLeft;
    *pnY = m_nPaintTop + m_nPictureY / 32 + mark.y - m_nTop;
}

void KPlaceMap::PaintMarks(int, int)
{
    for (const KMark& mark : m_Marks)
    {
        int x, y;
        MarkScreenPos(mark, &x, &y);
        if (mark.nType == MARK_TEXT)
        {
            const int nHalf = static_cast<int>(std::strlen(mark.szName)) * 3;
            // Text is centred on its point, "Gate" starting 12 pixels to the left, and then pushed
            // inside the painted area rather than cut. The inner max keeps the bounds in order
            // when the text is wider than that area.
            x = std::clamp(x - nHalf, m_nPaintLeft, std::max(m_nPaintLeft, m_nPaintRight - 2 * nHalf));
            y = std::clamp(y - 6, m_nPaintTop, std::max(m_nPaintTop, m_nPaintBottom - 12));
            g_pRepresent->DrawText(kMarkFont, mark.szName, -1, x, y, kMarkTextColour, 0, TEXT_Z_SCREEN, 0);
        }
        else if (mark.nType == MARK_SPRITE)
        {
            KImageInfo info = {};
            if (!g_pRepresent->GetImageInfo(mark.szName, &info, IMAGE_TYPE_SPRITE))
                continue;
            // The painted area is inclusive and a clip is exclusive, hence the + 1. Both are
            // already on the screen, so ClipPart gets no shift.
            const KClip paint = {m_nPaintLeft, m_nPaintTop, m_nPaintRight + 1, m_nPaintBottom + 1};
            KDrawPicturePart picture = {};
            if (!ClipPart(picture, x, y, info.width, info.height, paint, 0, 0))
                continue;
            picture.renderStyle = RENDER_STYLE_ALPHA;
            picture.imageType = IMAGE_TYPE_SPRITE;
            SetPictureName(picture, mark.szName);
            picture.cacheIndex = -1;
            g_pRepresent->DrawPrimitives(1, &picture, DRAW_GENRE_PICTURE_PART, true);
        }
    }
}

// Empty slots are no marks.
bool KPlaceMap::HitMark(int nX, int nY) const
{
    for (const KMark& mark : m_Marks)
    {
        if (mark.nType != MARK_TEXT && mark.nType != MARK_SPRITE)
            continue;
        int x, y;
        MarkScreenPos(mark, &x, &y);
        // Measured from the mark's own point, up to 5 pixels each way, before any centring or
        // pushing of its text; for a sprite that point is its left top corner.
        if (std::abs(x - nX) <= 5 && std::abs(y - nY) <= 5)
            return true;
    }
    return false;
}
