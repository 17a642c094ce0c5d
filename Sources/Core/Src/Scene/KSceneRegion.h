#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "iRepresentShell.h"
#include "KSceneObjTree.h"

// A ground tile: a sprite frame on the region's grid of 32 x 64 map units (32 x 32 pixels of the
// ground image).
struct KSceneGround
{
    std::uint16_t nCellX;
    std::uint16_t nCellY;
    std::uint16_t nFrame;
    char          szName[REPRESENT_PICTURE_NAME_SIZE];
};

// A ground-level object, painted flat onto the ground; the first 146 bytes are its record in the
// region files.
struct KSceneGroundObject
{
    std::int32_t  nX;             // map units of the top-left corner
    std::int32_t  nY;
    char          szName[128];
    std::uint16_t nWidth;         // pixels; the object covers 2 * height map units in y
    std::uint16_t nHeight;
    std::uint16_t nFrame;
    std::uint8_t  btOrigin;       // 4 own, else the neighbour's code dx * 3 + dy + 4
    std::uint8_t  btLayer;
    std::int16_t  nOrder;
};
static_assert(offsetof(KSceneGroundObject, szName) == 8 && offsetof(KSceneGroundObject, nWidth) == 136 &&
                  offsetof(KSceneGroundObject, nFrame) == 140 && offsetof(KSceneGroundObject, btOrigin) == 142 &&
                  offsetof(KSceneGroundObject, btLayer) == 143 && offsetof(KSceneGroundObject, nOrder) == 144,
              "a ground-level object's fields lie where its record has them");

// The header of the built-in object section, as in the file.
struct KSceneBuildinHeader
{
    std::uint32_t nObjectCount;
    std::uint16_t nGroupC;
    std::uint16_t nGroupB;
    std::uint16_t nGroupA;
    std::uint16_t nTopCount;
    std::uint16_t nReserved;
    std::uint16_t nLightCount;
};
static_assert(sizeof(KSceneBuildinHeader) == 16, "the built-in header is 16 bytes");

// A built-in object (a building, tree or prop that takes part in the drawing order), 228 bytes in
// the file and in memory.
struct KSceneBuildinObject
{
    std::uint32_t dwFlags;        // 0x300 four-point picture, 0x100 alone a separator, 0x30 occluder
    std::int32_t  Points[4][3];   // x, y, z of the picture's four points
    std::int16_t  nWidth;
    std::int16_t  nHeight;
    char          szName[128];
    std::uint32_t dwAnimStart;
    std::uint16_t nFrame;
    std::uint16_t nFrameCount;
    std::uint16_t nInterval;      // 0 still, 1 the sprite's own timing, else milliseconds a frame
    std::int32_t  Anchor[3];      // x and y are also the sort line's first end
    std::int32_t  nLineX2;        // the sort line's second end; a top object keeps the renderer's
    std::int32_t  nLineY2;        // image id and cache index here
    std::int32_t  nReserved;
    float         fSlope;
    float         fIntercept;
};
static_assert(sizeof(KSceneBuildinObject) == 228, "a built-in object is 228 bytes");
static_assert(offsetof(KSceneBuildinObject, nWidth) == 52 && offsetof(KSceneBuildinObject, szName) == 56 &&
                  offsetof(KSceneBuildinObject, dwAnimStart) == 184 && offsetof(KSceneBuildinObject, nFrame) == 188 &&
                  offsetof(KSceneBuildinObject, nInterval) == 192 && offsetof(KSceneBuildinObject, Anchor) == 196 &&
                  offsetof(KSceneBuildinObject, nLineX2) == 208 && offsetof(KSceneBuildinObject, fSlope) == 220 &&
                  offsetof(KSceneBuildinObject, fIntercept) == 224,
              "a built-in object's fields lie where the file has them");

// A light placed on the map.
struct KSceneLight
{
    std::int32_t  nX;
    std::int32_t  nY;
    std::int32_t  nZ;
    std::uint32_t dwColour;       // 0xAARRGGBB
    std::int32_t  nRadius1;
    std::int32_t  nRadius2;
    std::int32_t  nReserved;
};
static_assert(sizeof(KSceneLight) == 28, "a light record is 28 bytes");

// One of the place's images that hold a visible region's ground drawn once.
struct KSceneGroundImage
{
    KDrawPicture Picture{};        // blits the image over the region's rectangle
    std::uint8_t bInUse = 0;       // bound to a region
    std::uint8_t bValid = 0;       // holds the bound region's current ground
};

// What the scene keeps of one map region for drawing: ground tiles, ground-level objects (its own
// and those of its neighbours that reach into it), built-in objects, lights, and the obstacle and
// trap grids. The region files are outside input: every count, offset and length is checked
// against its section before anything is taken from it, and a part that does not fit is left empty.
class KSceneRegion
{
public:
    enum
    {
        STATE_REQUESTED = 1,
        STATE_LOADING = 2,
        STATE_LOADED = 3,
        ORIGIN_OWN = 4,
        CELLS_X = 16,
        CELLS_Y = 32,
        CELL_SIZE = 32,
        WIDTH = 512,                  // map units
        HEIGHT = 1024,
        GROUND_HEADER_SIZE = 12,
        GROUND_RECORD_SIZE = 8,       // and the name
        GROUND_OBJECT_SIZE = 146,
        BUILDIN_HEADER_SIZE = 16,
        BUILDIN_OBJECT_SIZE = 228,
        LIGHT_SIZE = 28,
        TRAP_HEADER_SIZE = 12,
        TRAP_RUN_SIZE = 8,
        DRAW_BATCH = 80,
    };

    KSceneRegion();

    // Drops the data and takes the region at (nRegionX, nRegionY) as the one to load next.
    void Request(int nRegionX, int nRegionY);
    // Reads the region's files below the place's folder; false unless requested and given a path.
    // A region whose files are missing or damaged loads as far as they allow.
    bool Load(const char* pszPlacePath);
    // Releases everything a loaded region holds; it stays loaded, without data.
    void Free();

    // Binds a ground image (or none) and makes or refreshes the drawing-order entries.
    void SetGroundImage(KSceneGroundImage* pImage);
    void ReleaseGroundImage();
    void ResetTreeEntries();
    // Copies, once per neighbour, the neighbour's own ground-level objects that reach into this region.
    void MergeNeighbourObjects(KSceneRegion* pNeighbour);
    // Keeps the list in ascending (layer, order, y, origin); among equal keys the newest goes last.
    void InsertGroundObject(const KSceneGroundObject& object);

    // Draws the ground into the bound image when it is stale (or bForce); true when it drew.
    bool RenderGround(bool bForce);
    // The bound image when bUseImage, else the tiles and objects straight into the world.
    void PaintGround(bool bUseImage);

    // The parts of the region files, each read from one section held in memory. A part that does
    // not fit into its section is left empty; the results say whether everything was taken.
    bool ReadGround(const unsigned char* pData, size_t uLength);
    bool ReadBuildin(const unsigned char* pData, size_t uLength);
    bool ReadTrap(const unsigned char* pData, size_t uLength);
    void ReadObstacle(const unsigned char* pData, size_t uLength);

    int GetState() const { return m_nState.load(); }
    int GetRegionX() const { return m_nRegionX; }
    int GetRegionY() const { return m_nRegionY; }
    // The last topCount built-in objects.
    KSceneBuildinObject* GetTopObjects(int* pnCount);
    // The entries of groups A, B and C, in that order in one array.
    KSceneTreeEntry* GetGroupEntries(int* pnA, int* pnB, int* pnC);
    const KSceneLight* GetLights(int* pnCount) const;
    const KSceneBuildinObject* GetObjects(int* pnCount) const;
    std::uint32_t GetObstacleWord(int nColumn, int nRow) const;

    int                              m_nMergedMask;
    std::atomic<int>                 m_nState;
    int                              m_nOriginX;
    int                              m_nOriginY;
    int                              m_nRegionX;
    int                              m_nRegionY;
    KSceneBuildinHeader              m_Header;
    std::vector<KSceneBuildinObject> m_Objects;
    std::vector<KSceneTreeEntry>     m_Nodes;
    std::vector<KSceneLight>         m_Lights;
    std::vector<KSceneGround>        m_Ground;
    std::vector<KSceneGroundObject>  m_GroundObjects;
    KSceneGroundImage*               m_pImage;
    std::uint32_t                    m_Obstacle[CELLS_X * CELLS_Y];   // column * 32 + row
    std::uint32_t                    m_Trap[CELLS_X * CELLS_Y];

private:
    void ClearData();
    void ReadSeparateFiles(const char* pszPlacePath);
    void PrepareTopObjects();
    void DrawClippedObject(const KSceneGroundObject& object);

    KSceneRegion(const KSceneRegion&) = delete;
    KSceneRegion& operator=(const KSceneRegion&) = delete;
};
