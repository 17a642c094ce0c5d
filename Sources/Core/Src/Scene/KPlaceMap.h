#pragma once

#include <climits>
#include <cstdint>

#include "KIniFile.h"

struct ZNTImageContent;
struct KDrawLine;
class KNpc;

// The little map of the open place: the map's picture (the place path followed by "24.jpg") shown
// through 5 x 5 tile images around the view, the player and the NPCs as coloured marks, the traffic
// points of the map and a target marker for click-to-move. One place-map pixel is 16 map units in x
// and 32 in y, so a cell of 32 x 32 units is 2 pixels wide and 1 high. It draws in screen pixels.
class KPlaceMap
{
public:
    enum
    {
        TILE_COUNT = 25,
        TILE_COLUMNS = 5,
        TILE_SIZE = 128,           // pixels a side
        TILE_UNITS_X = TILE_SIZE * 16,
        TILE_UNITS_Y = TILE_SIZE * 32,
        MAX_TRAFFIC = 50,
        MAX_MARK = 50,
        MAX_VIEW = 512,            // pixels a side
        MARK_BATCH = 100,
        FLAG_SHOWN = 1,            // the tiles follow the view
        FLAG_NPC_MARKS = 2 | 4,    // both: the NPCs are marked
        MARK_TEXT = 1,
        MARK_SPRITE = 2,
    };
    enum MAP_COLOUR
    {
        SELF_COLOR,
        TEAMMATE_COLOR,
        PLAYER_COLOR,
        FIGHT_NPC_COLOR,
        NORMAL_NPC_COLOR,
        SELF_PARTNER_COLOR,
        OTHER_PARTNER_COLOR,
        OTHER_PLAYER_COLOR,
        OTHER_NPC_COLOR,
        SELF_NPC_COLOR,
        SELF_PLAYER_COLOR,
        COLOUR_COUNT,
    };

    struct KTrafficPoint
    {
        int  x;   // in units of 16 place-map pixels
        int  y;
        char szNpcName[32];
    };
    struct KTile
    {
        char          szName[32];
        std::uint32_t uImageId;
        std::int16_t  nCacheIndex;
    };
    struct KMark
    {
        char szName[80];
        int  nType;   // MARK_TEXT or MARK_SPRITE; 0 empty
        int  x;       // picture pixels
        int  y;
    };

    KPlaceMap();
    // Frees the picture; the tiles go with ReleaseTiles while the renderer still exists.
    ~KPlaceMap();

    // After the place's map file loaded: 1 when the place has a picture and region coordinates.
    int  Load(KIniFile* pMapIni, const char* pszPlacePath);
    // The tile images and the mark colours, once, when a renderer is set.
    void Init();
    void ReleasePicture();
    void ReleaseTiles();

    // The point the view centres on, map units; bRefresh when the scene's focus region changed.
    void SetViewPoint(int nX, int nY, int bRefresh);
    void SetFlags(int nFlags);
    // The view's size in pixels, 0..512 each.
    void SetViewSize(int nWidth, int nHeight);
    // Draws the view with its top-left corner at a screen point.
    void Paint(int nScreenX, int nScreenY);

    // Click-to-move to a pixel of the view; the sub-world's path result.
    int  MoveToMapPoint(int nPixelX, int nPixelY);
    // The same to a map point.
    int  MoveToPos(int nX, int nY);
    void SetTargetName(const char* pszSprite, int nSize);
    // Clears the move target and the sub-world's path.
    void StopAutoMove();
    bool IsAutoMoving() const { return m_nTargetX != -1; }
    // A packed view pixel (low half y, high half x) to a cell: y with a non-zero flag, else x.
    int  ToMapCell(int nFlag, int nPacked) const;
    // True when a mark lies within 5 pixels of a screen point in both axes.
    bool HitMark(int nX, int nY) const;
    // The picture in map units; an empty rectangle at its origin until it is read.
    void GetRect(int* pnLeft, int* pnTop, int* pnRight, int* pnBottom) const;
    bool HasPicture() const { return m_bHasPicture != 0; }
    // The view in place-map pixels (absolute: map units / 16 in x, / 32 in y), right and bottom
    // exclusive, and the tile window's top-left corner in map units.
    void GetView(int* pnLeft, int* pnTop, int* pnRight, int* pnBottom) const
    {
        *pnLeft = m_nLeft, *pnTop = m_nTop, *pnRight = m_nRight, *pnBottom = m_nBottom;
    }
    void GetTileWindow(int* pnX, int* pnY) const { *pnX = m_nTileOriginX, *pnY = m_nTileOriginY; }
    // The eleven mark colours, 0xRRGGBB.
    std::uint32_t GetColour(int nColour) const { return m_uColours[nColour]; }

    KMark m_Marks[MAX_MARK];

private:
    void ApplyViewPoint(int bRefresh);
    void ReadColours();
    bool LoadPicture();
    void FillTiles();
    void FillTile(const KTile& tile, int nPictureX, int nPictureY);
    void PaintTiles(int nScreenX, int nScreenY);
    void ReadTraffic(int nMapId);
    void PaintTraffic(int nScreenX, int nScreenY);
    void PaintNpcMarks(int nScreenX, int nScreenY);
    std::uint32_t NpcColour(const KNpc& npc, const KNpc* pLocal) const;
    void PaintPlayer(int nScreenX, int nScreenY);
    void PaintMarks(int nScreenX, int nScreenY);
    bool InView(int nPixelX, int nPixelY) const;
    void MarkScreenPos(const KMark& mark, int* pnX, int* pnY) const;
    static void AddSquare(KDrawLine* pBatch, int* pnCount, int nX, int nY, std::uint32_t uColour);

    KIniFile       m_TrafficIni;
    int            m_bTrafficIniLoaded;
    KTrafficPoint  m_Traffic[MAX_TRAFFIC];
    int            m_nTrafficCount;
    int            m_nTrafficMap;          // the map the points were read for; -1 none
    int            m_bNoTraffic;
    char           m_szTargetSprite[64];
    int            m_nTargetSize;
    int            m_nTargetX;             // map units; -1 no target
    int            m_nTargetY;
    ZNTImageContent* m_pPicture;
    char           m_szPicturePath[96];
    int            m_bHasPicture;
    int            m_nPictureX;            // the picture's top-left corner, map units
    int            m_nPictureY;
    int            m_nViewX;               // the view point, map units
    int            m_nViewY;
    int            m_nMinX;
    int            m_nMinY;
    int            m_nMaxX;                // INT_MAX until the picture is known
    int            m_nMaxY;
    int            m_nLeft;                // the view in absolute place-map pixels
    int            m_nTop;
    int            m_nRight;
    int            m_nBottom;
    int            m_nWidth;
    int            m_nHeight;
    int            m_nTileOriginX;         // the tile window's top-left corner, map units
    int            m_nTileOriginY;
    int            m_bTilesFilled;         // the tiles hold this picture at this window
    int            m_nFlags;
    int            m_nPaintLeft;           // the screen rectangle of the last paint
    int            m_nPaintTop;
    int            m_nPaintRight;
    int            m_nPaintBottom;
    KTile          m_Tiles[TILE_COUNT];
    int            m_bTilesCreated;
    std::uint32_t  m_uColours[COLOUR_COUNT];

    KPlaceMap(const KPlaceMap&) = delete;
    KPlaceMap& operator=(const KPlaceMap&) = delete;
};
