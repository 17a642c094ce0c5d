/*
 * Reads one map region's ground, built-in objects, obstacles and traps from its files and draws
 * its ground. A region goes from Request to Load to SetGroundImage, which also builds the
 * drawing-order entries. MergeNeighbourObjects then adds what reaches over from next door, and
 * RenderGround fills the image that PaintGround shows. The state steers this: Load wants a
 * requested region, Free and merging a loaded one. Counts and offsets from the files are checked
 * before use, and a part that fails is left empty or zero. A sprite pixel is two map units high,
 * so y values are halved for the image and doubled for the map.
 */
#include "KSceneRegion.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Start/CoreGlobals.h"
#include "KPakFile.h"
#include "World/KRegionFile.h"

namespace
{
// Sprites drawn onto the ground: "as style 0" in both renderers, the style of large pictures.
const std::uint8_t kGroundObjectStyle = 2;
const int kMaxPath = 260;

// Put together byte by byte from the lowest, so the data needs no alignment. Each byte is widened
// before its shift, which keeps a high fourth byte out of the sign bit.
std::uint32_t U32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t U16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Map units from the files can lie anywhere in 32 bits: sums are taken wide and drawn clamped.
int ClampInt(long long v)
{
    // Both limits have the same size, so the result can be negated without overflow. For example
    // 3000000000 becomes 2147483647.
    return static_cast<int>(std::clamp<long long>(v, -0x7FFFFFFFLL, 0x7FFFFFFFLL));
}

// A list sized for data that the file claims; false, with the list empty, when memory runs out.
template <class T> bool TryResize(std::vector<T>& list, size_t uCount)
{
    try
    {
        list.resize(uCount);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        // Swapping with an empty temporary gives the memory back, which clear() need not do.
        std::vector<T>().swap(list);
        return false;
    }
}

template <class T> void Release(std::vector<T>& list)
{
    std::vector<T>().swap(list);
}

// On false the buffer is empty. An empty file counts as a failure, and so does a read that comes
// back short.
bool ReadWholeFile(const char* pszName, std::vector<unsigned char>& out)
{
    out.clear();
    KPakFile file;
    if (!file.Open(pszName))
        return false;
    const unsigned long ulSize = file.Size();
    if (ulSize == 0 || !TryResize(out, ulSize))
        return false;
    if (file.Read(out.data(), ulSize) == ulSize)
        return true;
    out.clear();
    return false;
}

// The key the ground-level objects are kept sorted by.
bool GroundKeyNotAbove(const KSceneGroundObject& a, const KSceneGroundObject& b)
{
    if (a.btLayer != b.btLayer)
        return a.btLayer < b.btLayer;
    if (a.nOrder != b.nOrder)
        return a.nOrder < b.nOrder;
    if (a.nY != b.nY)
        return a.nY < b.nY;
    // Equal keys answer true, so the backward search in InsertGroundObject stops behind an equal
    // entry and keeps the order of arrival.
    return a.btOrigin <= b.btOrigin;
}

// The lookup values start at 0 and -1, as they do for the tree entries in SetGroundImage. A name
// too long for the record is cut and still terminated.
KDrawPicture SpriteRecord(const char* pszName, int nFrame, int x, int y, std::uint8_t btStyle, std::uint32_t uColour)
{
    KDrawPicture record{};
    record.x = x;
    record.y = y;
    record.colour = uColour;
    record.renderStyle = btStyle;
    record.imageType = IMAGE_TYPE_SPRITE;
    snprintf(record.name, sizeof(record.name), "%s", pszName);
    record.nameId = 0;
    record.cacheIndex = -1;
    record.frame = static_cast<std::int16_t>(nFrame);
    return record;
}

// Picture records handed to the renderer in batches of at most 80.
class KPictureBatch
{
public:
    explicit KPictureBatch(KSceneGroundImage* pTarget) : m_pTarget(pTarget) {}
    // Sends the last, partly filled batch when the object goes out of scope. RenderGround relies
    // on this and never flushes by itself.
    ~KPictureBatch() { Flush(); }

    void Add(const KDrawPicture& record)
    {
        // A full batch goes out before the next record is stored, so the array cannot overrun: 200
        // records leave as 80, 80 and 40.
        if (m_nCount == KSceneRegion::DRAW_BATCH)
            Flush();
        m_Records[m_nCount++] = record;
    }
    void Flush()
    {
        if (!m_nCount)
            return;
        if (m_pTarget)
        {
            KDrawPicture& image = m_pTarget->Picture;
            g_pRepresent->DrawPrimitivesToImage(m_nCount, m_Records, DRAW_GENRE_PICTURE, image.name, image.nameId,
                                                &image.cacheIndex);
        }
        else
            g_pRepresent->DrawPrimitives(m_nCount, m_Records, DRAW_GENRE_PICTURE, false);
        m_nCount = 0;
    }

private:
    KSceneGroundImage* m_pTarget;
    KDrawPicture m_Records[KSceneRegion::DRAW_BATCH];
    int m_nCount = 0;
};
}

// Starts as loaded but empty, so Load refuses to run until Request has named a region.
KSceneRegion::KSceneRegion()
    : m_nMergedMask(0), m_nState(STATE_LOADED), m_nOriginX(0), m_nOriginY(0), m_nRegionX(0), m_nRegionY(0),
      m_Header{}, m_pImage(nullptr), m_Obstacle{}, m_Trap{}
{
}

// Free empties a loaded region and gives up its image. A second call before Load just changes the
// coordinates. The origin stays that of the last load until Load sets it anew.
void KSceneRegion::Request(int nRegionX, int nRegionY)
{
    Free();
    m_nRegionX = nRegionX;
    m_nRegionY = nRegionY;
    m_nState = STATE_REQUESTED;
}

// False means that nothing was done: the region was not requested or the path is empty. True does
// not promise data, since a region whose files are absent ends up loaded and empty, with all
// obstacles and traps 0.
bool KSceneRegion::Load(const char* pszPlacePath)
{
    if (m_nState != STATE_REQUESTED || !pszPlacePath || !pszPlacePath[0])
        return false;
    // While this state holds, Free returns at once and MergeNeighbourObjects leaves the region
    // alone, so neither touches lists that are being filled.
    m_nState = STATE_LOADING;
    ClearData();
    m_nOriginX = m_nRegionX * WIDTH;
    m_nOriginY = m_nRegionY * HEIGHT;
    char szName[kMaxPath];
    KRegionFile file;
    // The separate files are a fallback for a combined file that cannot be opened. A section
    // absent from an opened file is not looked for elsewhere; its part stays as ClearData left it.
    if (KRegionFile::MakeName(szName, sizeof(szName), pszPlacePath, m_nRegionX, m_nRegionY, "Region_C.dat") &&
        file.Open(szName))
    {
        std::vector<unsigned char> section;
        if (file.ReadSection(KRegionFile::SECTION_GROUND, section))
            ReadGround(section.data(), section.size());
        if (file.ReadSection(KRegionFile::SECTION_BUILDIN, section))
            ReadBuildin(section.data(), section.size());
        unsigned char obstacle[KRegionFile::OBSTACLE_SIZE];
        if (file.ReadSection(KRegionFile::SECTION_OBSTACLE, obstacle, sizeof(obstacle)))
            ReadObstacle(obstacle, sizeof(obstacle));
        if (file.ReadSection(KRegionFile::SECTION_TRAP, section))
            ReadTrap(section.data(), section.size());
    }
    else
        ReadSeparateFiles(pszPlacePath);
    // Set last, after all parts are in place, because MergeNeighbourObjects takes this state as
    // the sign that the lists are complete.
    m_nState = STATE_LOADED;
    return true;
}

void KSceneRegion::ReadSeparateFiles(const char* pszPlacePath)
{
    char szName[kMaxPath];
    std::vector<unsigned char> data;
    // Each call overwrites the same name and data buffers, so a part must be parsed before the
    // next one is read.
    auto read = [&](const char* pszFile) {
        return KRegionFile::MakeName(szName, sizeof(szName), pszPlacePath, m_nRegionX, m_nRegionY, pszFile) &&
               ReadWholeFile(szName, data);
    };
    if (read("Ground.dat"))
        ReadGround(data.data(), data.size());
    if (read("BuildinObj.Dat"))
        ReadBuildin(data.data(), data.size());
    // This file goes straight into the table, so a failed read is followed by a reset to zero in
    // case some of the table was already written.
    if (KRegionFile::MakeName(szName, sizeof(szName), pszPlacePath, m_nRegionX, m_nRegionY, "OBSTACLE.DAT") &&
        !g_ReadRegionFileHead(szName, m_Obstacle, sizeof(m_Obstacle)))
        std::memset(m_Obstacle, 0, sizeof(m_Obstacle));
    if (read("Trap.dat"))
        ReadTrap(data.data(), data.size());
}

void KSceneRegion::ClearData()
{
    // The mask tells which neighbours' objects are in the ground list. It must be cleared together
    // with that list, or merging would skip those neighbours after a reload.
    m_nMergedMask = 0;
    m_Header = {};
    Release(m_Objects);
    Release(m_Nodes);
    Release(m_Lights);
    Release(m_Ground);
    Release(m_GroundObjects);
    std::memset(m_Obstacle, 0, sizeof(m_Obstacle));
    std::memset(m_Trap, 0, sizeof(m_Trap));
}

// Acts on a loaded region only. The image goes back as unused and invalid, so its next user has to
// draw it again.
void KSceneRegion::Free()
{
    if (m_nState != STATE_LOADED)
        return;
    if (m_pImage)
    {
        m_pImage->bInUse = 0;
        m_pImage->bValid = 0;
        m_pImage = nullptr;
    }
    ClearData();
}

// ---------------------------------------------------------------------------------------------
// The parts of the region files

bool KSceneRegion::ReadGround(const unsigned char* pData, size_t uLength)
{
    // The header holds the tile count, the object count and the offset of the objects. Tiles and
    // objects stand apart: a broken tile list is dropped and makes the result false, but the
    // objects are still read.
    Release(m_Ground);
    Release(m_GroundObjects);
    if (!pData || uLength < GROUND_HEADER_SIZE)
        return false;
    const std::uint32_t uCount = U32(pData);
    const std::uint32_t uObjectCount = U32(pData + 4);
    const std::uint64_t uObjectsAt = U32(pData + 8);
    // With the offset between the header's end and the data's end, the subtractions further down
    // cannot wrap.
    if (uObjectsAt < GROUND_HEADER_SIZE || uObjectsAt > uLength)
        return false;

    bool bWhole = true;
    if (uCount)
    {
        // Records follow each other by their name lengths; the walk stops at the objects.
        const unsigned char* p = pData + GROUND_HEADER_SIZE;
        const size_t uSpace = static_cast<size_t>(uObjectsAt) - GROUND_HEADER_SIZE;
        std::vector<KSceneGround> tiles;
        size_t uPos = 0;
        for (std::uint32_t i = 0; i < uCount; ++i)
        {
            // The position never passes the space, so the difference is a true remainder. The same
            // holds for the name length test below.
            if (uSpace - uPos < GROUND_RECORD_SIZE)
            {
                bWhole = false;
                break;
            }
            const unsigned char* pRecord = p + uPos;
            const size_t uNameLength = U16(pRecord + 6);
            uPos += GROUND_RECORD_SIZE;
            if (uSpace - uPos < uNameLength)
            {
                bWhole = false;
                break;
            }
            // A name the renderer could not take names no sprite: the tile is passed over.
            if (uNameLength < sizeof(KSceneGround::szName))
            {
                // The name starts out zeroed and the copy is shorter than the field, so the stored
                // name is terminated even though the file gives only a length.
                KSceneGround tile{U16(pRecord), U16(pRecord + 2), U16(pRecord + 4), {}};
                std::memcpy(tile.szName, p + uPos, uNameLength);
                try
                {
                    tiles.push_back(tile);
                }
                catch (const std::bad_alloc&)
                {
                    break;
                }
            }
            // Also steps over a name that was too long to keep, since the next record begins right
            // behind it.
            uPos += uNameLength;
        }
        if (bWhole)
            m_Ground.swap(tiles);
    }
    if (uObjectCount)
    {
        // The product is taken in 64 bits, so a huge count from the file cannot wrap to a small
        // size and pass.
        if (std::uint64_t(uObjectCount) * GROUND_OBJECT_SIZE > uLength - uObjectsAt)
            return false;
        if (!TryResize(m_GroundObjects, uObjectCount))
            return false;
        const unsigned char* p = pData + uObjectsAt;
        for (KSceneGroundObject& object : m_GroundObjects)
        {
            std::memcpy(&object, p, GROUND_OBJECT_SIZE);
            object.szName[sizeof(object.szName) - 1] = 0;
            // MergeNeighbourObjects hands on only objects with this mark, so a copy taken from one
            // neighbour does not travel on to the next region.
            object.btOrigin = ORIGIN_OWN;
            p += GROUND_OBJECT_SIZE;
        }
    }
    return bWhole;
}

// The objects follow the header and the lights follow the objects. The result is false with
// everything empty when the counts do not fit, and false with the objects kept when only the
// lights find no memory.
bool KSceneRegion::ReadBuildin(const unsigned char* pData, size_t uLength)
{
    m_Header = {};
    Release(m_Objects);
    Release(m_Nodes);
    Release(m_Lights);
    if (!pData || uLength < BUILDIN_HEADER_SIZE)
        return false;
    KSceneBuildinHeader header;
    std::memcpy(&header, pData, sizeof(header));
    const std::uint64_t uNeeded = BUILDIN_HEADER_SIZE + std::uint64_t(header.nObjectCount) * BUILDIN_OBJECT_SIZE +
                                  std::uint64_t(header.nLightCount) * LIGHT_SIZE;
    // The groups and the top objects together may not exceed the object count. GetTopObjects and
    // SetGroundImage subtract the top count from the list size and depend on this.
    const std::uint64_t uGrouped = std::uint64_t(header.nGroupA) + header.nGroupB + header.nGroupC + header.nTopCount;
    if (uNeeded > uLength || uGrouped > header.nObjectCount)
        return false;
    if (!TryResize(m_Objects, header.nObjectCount))
        return false;
    // Stored only once the object list exists, because the accessors use these counts to reach
    // into it.
    m_Header = header;
    if (!m_Objects.empty())
        std::memcpy(m_Objects.data(), pData + BUILDIN_HEADER_SIZE, m_Objects.size() * BUILDIN_OBJECT_SIZE);
    for (KSceneBuildinObject& object : m_Objects)
        object.szName[sizeof(object.szName) - 1] = 0;
    PrepareTopObjects();
    if (!TryResize(m_Lights, header.nLightCount))
    {
        m_Header.nLightCount = 0;
        return false;
    }
    if (!m_Lights.empty())
        std::memcpy(m_Lights.data(), pData + BUILDIN_HEADER_SIZE + m_Objects.size() * BUILDIN_OBJECT_SIZE,
                    m_Lights.size() * LIGHT_SIZE);
    return true;
}

// Top objects keep the renderer's lookup values where other objects keep their sort line's end,
// and animate by their sprite's own timing.
void KSceneRegion::PrepareTopObjects()
{
    int nTop;
    KSceneBuildinObject* pTop = GetTopObjects(&nTop);
    for (int i = 0; i < nTop; ++i)
    {
        pTop[i].nLineX2 = 0;
        pTop[i].nLineY2 = -1;
        // Any interval other than 0 becomes a plain switch: 120 turns into 1, while 0 stays 0.
        if (pTop[i].nInterval)
            pTop[i].nInterval = 1;
    }
}

// Each run gives a column, a row, a length and a value. Column 3, row 2, length 4 sets columns 3
// to 6 of row 2, and a later run overwrites an earlier one. On false the table is all 0.
bool KSceneRegion::ReadTrap(const unsigned char* pData, size_t uLength)
{
    std::memset(m_Trap, 0, sizeof(m_Trap));
    if (!pData || uLength < TRAP_HEADER_SIZE)
        return false;
    const std::uint32_t uCount = U32(pData);
    if (TRAP_HEADER_SIZE + std::uint64_t(uCount) * TRAP_RUN_SIZE > uLength)
        return false;
    const unsigned char* p = pData + TRAP_HEADER_SIZE;
    for (std::uint32_t i = 0; i < uCount; ++i, p += TRAP_RUN_SIZE)
    {
        const int nColumn = p[0], nRow = p[1], nLength = p[2];
        // A run that would leave the grid is skipped whole, not cut at the edge.
        if (nRow >= CELLS_Y || nColumn + nLength > CELLS_X)
            continue;
        // The table is stored column by column, so neighbouring cells of a row lie CELLS_Y apart,
        // as GetObstacleWord reads the obstacle table.
        for (int k = 0; k < nLength; ++k)
            m_Trap[(nColumn + k) * CELLS_Y + nRow] = U32(p + 4);
    }
    return true;
}

void KSceneRegion::ReadObstacle(const unsigned char* pData, size_t uLength)
{
    // Only a full table is taken. Shorter data gives all zeros rather than a table filled in part.
    if (pData && uLength >= sizeof(m_Obstacle))
        std::memcpy(m_Obstacle, pData, sizeof(m_Obstacle));
    else
        std::memset(m_Obstacle, 0, sizeof(m_Obstacle));
}

// ---------------------------------------------------------------------------------------------
// Ground image and drawing-order entries

void KSceneRegion::SetGroundImage(KSceneGroundImage* pImage)
{
    // Binding the same image again keeps its picture valid. Another image, or null, releases the
    // old one, and a new one starts invalid. The position comes from the origin, so Load has to
    // come first.
    if (pImage != m_pImage)
    {
        if (m_pImage)
        {
            m_pImage->bInUse = 0;
            m_pImage->bValid = 0;
        }
        if (pImage)
        {
            pImage->bInUse = 1;
            pImage->bValid = 0;
            KDrawPicture& picture = pImage->Picture;
            picture.x = m_nOriginX;
            picture.y = m_nOriginY;
            picture.z = 0;
            picture.x2 = m_nOriginX + WIDTH;
            picture.y2 = m_nOriginY + HEIGHT;
            picture.z2 = 0;
        }
        m_pImage = pImage;
    }

    // The top objects at the list's end get no entries, as they are drawn apart from the sorted
    // ones: 50 objects with 8 top ones make 42 entries.
    const size_t uCount = m_Objects.size() - m_Header.nTopCount;
    if (m_Nodes.size() != uCount)
    {
        // Without memory the entry list is empty, and GetGroupEntries then reports no groups.
        if (!TryResize(m_Nodes, uCount))
            return;
        for (KSceneTreeEntry& node : m_Nodes)
        {
            node.nImageId = 0;
            node.nCacheIndex = -1;
        }
    }
    ResetTreeEntries();
}

// The entries as their objects give them; a rebuild of the drawing order starts from here, since
// splitting a wall shortens its entry. The renderer's lookup values are kept.
void KSceneRegion::ResetTreeEntries()
{
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        KSceneTreeEntry& node = m_Nodes[i];
        KSceneBuildinObject& object = m_Objects[i];
        const int nImageId = node.nImageId;
        const std::int16_t nCacheIndex = node.nCacheIndex;
        node = KSceneTreeEntry{};
        node.nKind = KSceneTreeEntry::BUILDIN;
        // Taken from the object each time, so the 6 units added to the walls below do not pile up:
        // an anchor y of 100 gives 106 after every call.
        node.x1 = object.Anchor[0];
        node.y1 = object.Anchor[1];
        node.x2 = object.nLineX2;
        node.y2 = object.nLineY2;
        node.fSlope = object.fSlope;
        node.fIntercept = object.fIntercept;
        node.nImageId = nImageId;
        node.nCacheIndex = nCacheIndex;
        // Points into the object list, so the entries must not outlive it. ClearData and
        // ReadBuildin release both together.
        node.pObject = &object;
    }
    // Walls sort a little behind what stands on their line.
    for (int i = 0; i < m_Header.nGroupA && i < static_cast<int>(m_Nodes.size()); ++i)
        m_Nodes[i].y1 += 6;
}

// Unlike Free this works in any state and keeps the loaded data. The entries go too, so the region
// has no groups to draw until SetGroundImage builds them again.
void KSceneRegion::ReleaseGroundImage()
{
    if (m_pImage)
    {
        m_pImage->bInUse = 0;
        m_pImage->bValid = 0;
        m_pImage = nullptr;
    }
    Release(m_Nodes);
}

// ---------------------------------------------------------------------------------------------
// Ground-level objects shared across region borders

void KSceneRegion::MergeNeighbourObjects(KSceneRegion* pNeighbour)
{
    // Copies the neighbour's own ground objects that reach into this region, once per neighbour
    // and load. Regions more than one step away are ignored.
    if (!pNeighbour || pNeighbour == this)
        return;
    const int nDX = pNeighbour->m_nRegionX - m_nRegionX;
    const int nDY = pNeighbour->m_nRegionY - m_nRegionY;
    if (std::abs(nDX) > 1 || std::abs(nDY) > 1)
        return;
    // Only loaded regions hold the objects of their own files.
    if (m_nState != STATE_LOADED || pNeighbour->m_nState != STATE_LOADED)
        return;
    // Gives each direction a number from 0 to 8, used as mask bit and as origin mark: the
    // neighbour at (-1, -1) is 0, the one at (1, 0) is 7.
    const int nCode = nDX * 3 + nDY + 4;
    if (m_nMergedMask & (1 << nCode))
        return;
    // Set even when nothing turns out to reach over, so that the neighbour's list is not searched
    // again.
    m_nMergedMask |= 1 << nCode;

    std::vector<KSceneGroundObject> reaching;
    for (const KSceneGroundObject& object : pNeighbour->m_GroundObjects)
    {
        if (object.btOrigin != ORIGIN_OWN)
            continue;
        const long long llX = object.nX, llY = object.nY;
        // An object must overlap the region, not just touch it. One at y 100 with height 50 covers
        // map y 100 to 200 and does not reach a region that begins at 200.
        if (llX < m_nOriginX + WIDTH && llX + object.nWidth > m_nOriginX && llY < m_nOriginY + HEIGHT &&
            llY + 2LL * object.nHeight > m_nOriginY)
        {
            try
            {
                reaching.push_back(object);
            }
            catch (const std::bad_alloc&)
            {
                return;
            }
            reaching.back().btOrigin = static_cast<std::uint8_t>(nCode);
        }
    }
    if (reaching.empty())
        return;
    try
    {
        // Making room for all of them first means that either every copy goes in or none does.
        m_GroundObjects.reserve(m_GroundObjects.size() + reaching.size());
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
    for (const KSceneGroundObject& object : reaching)
        InsertGroundObject(object);
    // The picture lacks the new objects, so the next RenderGround has to draw it again.
    if (m_pImage)
        m_pImage->bValid = 0;
}

// Searches from the back and relies on the list being in key order. With y values 10, 20 and 30
// and otherwise equal keys, a new 20 goes between the old 20 and 30.
void KSceneRegion::InsertGroundObject(const KSceneGroundObject& object)
{
    size_t uAt = m_GroundObjects.size();
    while (uAt > 0 && !GroundKeyNotAbove(m_GroundObjects[uAt - 1], object))
        --uAt;
    try
    {
        m_GroundObjects.insert(m_GroundObjects.begin() + static_cast<std::ptrdiff_t>(uAt), object);
    }
    catch (const std::bad_alloc&)
    {
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing the ground

bool KSceneRegion::RenderGround(bool bForce)
{
    // True means the image was drawn anew. A valid image is left alone unless forced.
    if (!g_pRepresent || !m_pImage || (!bForce && m_pImage->bValid))
        return false;
    m_pImage->bValid = 1;
    KDrawPicture& image = m_pImage->Picture;
    // Places that the new tiles and objects leave uncovered would otherwise still show the old
    // picture.
    g_pRepresent->ClearImage(image.name, image.nameId, image.cacheIndex);
    KPictureBatch batch(m_pImage);
    for (const KSceneGround& tile : m_Ground)
        batch.Add(SpriteRecord(tile.szName, tile.nFrame, tile.nCellX * CELL_SIZE, tile.nCellY * CELL_SIZE,
                               RENDER_STYLE_COPY, 0));
    // Objects go over the tiles, in list order. Map positions become image positions: 100 units
    // below the origin is image row 50, and an object from the region above gets a negative row.
    for (const KSceneGroundObject& object : m_GroundObjects)
        batch.Add(SpriteRecord(object.szName, object.nFrame, ClampInt(static_cast<long long>(object.nX) - m_nOriginX),
                               ClampInt((static_cast<long long>(object.nY) - m_nOriginY) / 2), kGroundObjectStyle,
                               0xFF000000));
    return true;
}

void KSceneRegion::PaintGround(bool bUseImage)
{
    if (!g_pRepresent)
        return;
    // The image is shown as it is, without a look at its valid mark, so RenderGround has to run
    // before this.
    if (m_pImage && bUseImage)
    {
        g_pRepresent->DrawPrimitives(1, &m_pImage->Picture, DRAW_GENRE_PICTURE, false);
        return;
    }
    KPictureBatch batch(nullptr);
    // Row 3 lies 3 cell sizes down in the image but 6 cell sizes below the origin here, in map
    // units.
    for (const KSceneGround& tile : m_Ground)
        batch.Add(SpriteRecord(tile.szName, tile.nFrame, m_nOriginX + tile.nCellX * CELL_SIZE,
                               m_nOriginY + tile.nCellY * 2 * CELL_SIZE, RENDER_STYLE_COPY, 0));
    for (const KSceneGroundObject& object : m_GroundObjects)
    {
        const long long llX = object.nX, llY = object.nY;
        // Own objects well inside the region are drawn whole. The rest, merged copies included,
        // are clipped, so each region paints just its own share of an object that crosses a
        // border.
        if (object.btOrigin == ORIGIN_OWN && llX >= m_nOriginX && llY >= m_nOriginY &&
            llX + object.nWidth < m_nOriginX + WIDTH && llY + 2LL * object.nHeight < m_nOriginY + HEIGHT)
        {
            batch.Add(SpriteRecord(object.szName, object.nFrame, object.nX, object.nY, kGroundObjectStyle, 0xFF000000));
            continue;
        }
        // The clipped object is drawn at once, so the records still waiting must go out first to
        // keep the drawing order.
        batch.Flush();
        DrawClippedObject(object);
    }
}

// The part of an object that lies inside the region, drawn over the matching map rectangle.
void KSceneRegion::DrawClippedObject(const KSceneGroundObject& object)
{
    const long long llX = object.nX, llY = object.nY;
    // The edges are in sprite pixels. For a region beginning at y 0, an object at y -100 with
    // height 80 loses its top 50 rows. Rows 50 to 80 remain and are drawn at map y 0 to 60.
    const long long llLeft = std::max(0LL, m_nOriginX - llX);
    const long long llTop = std::max(0LL, (m_nOriginY - llY) / 2);
    const long long llRight = std::min<long long>(object.nWidth, m_nOriginX + WIDTH - llX);
    const long long llBottom = std::min<long long>(object.nHeight, (m_nOriginY + HEIGHT - llY) / 2);
    // Nothing of the object lies inside the region, or it has no size.
    if (llLeft >= llRight || llTop >= llBottom)
        return;
    KDrawPicturePart part{};
    static_cast<KDrawPicture&>(part) = SpriteRecord(object.szName, object.nFrame, ClampInt(llX + llLeft),
                                                    ClampInt(llY + 2 * llTop), kGroundObjectStyle, 0xFF000000);
    part.x2 = ClampInt(llX + llRight);
    part.y2 = ClampInt(llY + 2 * llBottom);
    part.srcLeft = static_cast<int>(llLeft);
    part.srcTop = static_cast<int>(llTop);
    part.srcRight = static_cast<int>(llRight);
    part.srcBottom = static_cast<int>(llBottom);
    g_pRepresent->DrawPrimitives(1, &part, DRAW_GENRE_PICTURE_PART, false);
}

// ---------------------------------------------------------------------------------------------
// Accessors

KSceneBuildinObject* KSceneRegion::GetTopObjects(int* pnCount)
{
    *pnCount = m_Header.nTopCount;
    // The top objects are the tail of the object list. The pointer holds until the region's data
    // is cleared or read again.
    return m_Header.nTopCount ? m_Objects.data() + (m_Objects.size() - m_Header.nTopCount) : nullptr;
}

KSceneTreeEntry* KSceneRegion::GetGroupEntries(int* pnA, int* pnB, int* pnC)
{
    // Load fills the header counts before any entries exist, so they are reported as 0 until
    // SetGroundImage has built the list.
    const bool bBuilt = !m_Nodes.empty();
    *pnA = bBuilt ? m_Header.nGroupA : 0;
    *pnB = bBuilt ? m_Header.nGroupB : 0;
    *pnC = bBuilt ? m_Header.nGroupC : 0;
    return bBuilt ? m_Nodes.data() : nullptr;
}

const KSceneLight* KSceneRegion::GetLights(int* pnCount) const
{
    *pnCount = static_cast<int>(m_Lights.size());
    return m_Lights.empty() ? nullptr : m_Lights.data();
}

const KSceneBuildinObject* KSceneRegion::GetObjects(int* pnCount) const
{
    *pnCount = static_cast<int>(m_Objects.size());
    return m_Objects.empty() ? nullptr : m_Objects.data();
}

std::uint32_t KSceneRegion::GetObstacleWord(int nColumn, int nRow) const
{
    // A cell outside the grid answers 0, the same as a cell of a region without obstacle data, so
    // a caller cannot tell the two apart.
    if (nColumn < 0 || nColumn >= CELLS_X || nRow < 0 || nRow >= CELLS_Y)
        return 0;
    return m_Obstacle[nColumn * CELLS_Y + nRow];
}
