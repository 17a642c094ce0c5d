/*
 * Keeps pictures in one array sorted by name id, under a critical section that also guards the
 * array's growth. A loading lookup searches, inserts and loads on a miss, serves the data or a
 * sprite frame, and then counts itself, which now and then sets off a trim. Serving marks entries
 * and frames as used, and trimming frees what is unmarked and clears the marks. Images made by
 * Create are pinned: they are found without loading and stay until Remove or Clear. Returned
 * pointers belong to the cache, and a position is just a hint, because inserting, removing and
 * trimming shift entries.
 */
#include "KImageCache2.h"

#include <cstdlib>
#include <cstring>

#include "DisplayFormat.h"
#include "HintSearch.h"
#include "ImageName2Id.h"
#include "JpgImage.h"
#include "KCriticalHold.h"
#include "KDirectDraw.h"
#include "MemoryFunctions.h"
#include "Palette.h"
#include "PhysicalMemory.h"
#include "SprFrameBytes.h"
#include "SprLoader.h"
#include "SpritePalette.h"
#include "iRepresentShell.h"

namespace
{
const int kGrowStep = 128;
const int kLargeCache = 1024;          // entries that make a trim free without memory pressure

// The palette as the blitters and the canvas read it: unscrambled, and in the display's 16-bit
// format unless the display has 32 bits.
void PreparePalette(SPRHEAD* pHeader)
{
    unsigned char* pPalette = reinterpret_cast<unsigned char*>(pHeader) + sizeof(SPRHEAD);
    const int nColours = pHeader->Colors < SPR_MAX_COLORS ? pHeader->Colors : SPR_MAX_COLORS;
    g_UnscrambleSpritePalette(pHeader, pPalette, nColours);
    if (g_DisplayImageFormat() != IMAGE_PIXELS_8888)
    {
        // The 3-byte colours are copied out first because the 2-byte results go over the same
        // bytes: colour 5 is read from byte 15 and written at byte 10.
        KPAL24 colours[SPR_MAX_COLORS];
        std::memcpy(colours, pPalette, 3ul * nColours);
        g_Pal24ToPal16(colours, reinterpret_cast<unsigned short*>(pPalette), nColours);
    }
}
}

void (*g_pfnImageCacheMemoryStatus)(std::uint64_t& uAvailable, std::uint64_t& uTotal) = &g_ReadPhysicalMemory;

KImageCache2::KImageCache2()
    : m_pEntries(nullptr),
      m_nCapacity(0),
      m_nCount(0),
      m_nLookupCounter(0),
      m_nTrimInterval(384),
      m_nTrimThreshold(384),
      m_AdjustColors(),
      m_nAdjustColorCount(0)
{
    InitializeCriticalSection(&m_Lock);
}

KImageCache2::~KImageCache2()
{
    Clear();
    DeleteCriticalSection(&m_Lock);
}

int KImageCache2::Search(std::uint32_t uId, int nHint) const
{
    return g_HintSearch(m_pEntries, m_nCount, uId, nHint);
}

void KImageCache2::Grow()
{
    // The lock may already be held by this thread, as it is on the way through MakeRoom; a
    // critical section lets its owner enter again.
    KCriticalHold hold(m_Lock);
    void* pGrown = std::realloc(m_pEntries, sizeof(KImageCacheEntry) * (m_nCapacity + kGrowStep));
    // When realloc fails the old block is still valid, so array and capacity stay as they were and
    // MakeRoom reports the failure.
    if (!pGrown)
        return;
    m_pEntries = static_cast<KImageCacheEntry*>(pGrown);
    m_nCapacity += kGrowStep;
}

bool KImageCache2::MakeRoom()
{
    if (m_nCount == m_nCapacity)
        Grow();
    return m_nCount < m_nCapacity;
}

// Needs the lock held, a free place from MakeRoom, and nAt where the id sorts. The returned
// pointer holds until the array next moves or shifts.
KImageCacheEntry* KImageCache2::Insert(int nAt, std::uint32_t uId, int nImageType)
{
    std::memmove(m_pEntries + nAt + 1, m_pEntries + nAt, sizeof(KImageCacheEntry) * (m_nCount - nAt));
    KImageCacheEntry& entry = m_pEntries[nAt];
    // After the shift this place still has the old entry's bytes; without the reset two entries
    // would own the same pointers.
    entry = KImageCacheEntry();
    entry.id = uId;
    entry.used = 1;
    entry.imageType = static_cast<std::uint8_t>(nImageType);
    ++m_nCount;
    return &entry;
}

void* KImageCache2::FindOrLoad(const char* pszName, std::uint32_t& uId, int& nIndex, int nFrame, int nImageType,
                               void** ppFrame, unsigned long* pFrameBytes)
{
    if (ppFrame)
        *ppFrame = nullptr;
    if (pFrameBytes)
        *pFrameBytes = 0;
    if (uId == 0)
        uId = g_ImageName2Id(pszName);
    if (uId == 0)
        return nullptr;
    KCriticalHold hold(m_Lock);
    int nAt = Search(uId, nIndex);
    KImageCacheEntry* pEntry = nullptr;
    if (nAt >= 0)
    {
        pEntry = &m_pEntries[nAt];
    }
    else
    {
        // A miss comes back as -(place) - 1, so that place 0 differs from a hit at 0: -1 means
        // insert at 0, -4 insert at 3.
        nAt = -nAt - 1;
        if (!MakeRoom())
        {
            nIndex = -1;
            return nullptr;
        }
        // The entry stays even when nothing can be loaded, so that the next lookup fails at once.
        pEntry = Insert(nAt, uId, nImageType);
        Load(*pEntry, pszName);
    }
    nIndex = nAt;
    void* pData = Serve(*pEntry, nFrame, nImageType, ppFrame, pFrameBytes);
    // Counting comes after serving, so a trim started here finds this entry and its frame marked
    // as used and keeps what pData and *ppFrame point to. It can still move the entry down,
    // leaving nIndex slightly off as the next hint.
    CountLookup();
    return pData;
}

namespace
{
// A record's name as a string: one that fills the whole field has no terminator of its own.
class KRecordName
{
public:
    // The string may point into the record itself, so the record must outlive this object.
    explicit KRecordName(const KDrawPicture& record) : m_pszName(record.name)
    {
        if (!std::memchr(record.name, 0, sizeof(record.name)))
        {
            std::memcpy(m_szName, record.name, sizeof(record.name));
            m_szName[sizeof(record.name)] = 0;
            m_pszName = m_szName;
        }
    }
    const char* c_str() const { return m_pszName; }

private:
    char m_szName[sizeof(KDrawPicture::name) + 1];
    const char* m_pszName;
};

std::int16_t CacheHint(int nIndex)
{
    // A record stores its hint in 16 bits. An index of 40000 would wrap to -25536, so it is stored
    // as -1, meaning no hint.
    return static_cast<std::int16_t>(nIndex >= 0 && nIndex <= INT16_MAX ? nIndex : -1);
}
}

void* KImageCache2::FindOrLoad(KDrawPicture& record, void** ppFrame, unsigned long* pFrameBytes)
{
    if (!record.name[0])
    {
        if (ppFrame)
            *ppFrame = nullptr;
        if (pFrameBytes)
            *pFrameBytes = 0;
        return nullptr;
    }
    const KRecordName name(record);
    int nIndex = record.cacheIndex;
    void* pData = FindOrLoad(name.c_str(), record.nameId, nIndex, record.frame, record.imageType, ppFrame, pFrameBytes);
    record.cacheIndex = CacheHint(nIndex);
    return pData;
}

// Fills data only when everything has succeeded; on failure the entry keeps null data, which Serve
// answers with null.
void KImageCache2::Load(KImageCacheEntry& entry, const char* pszName)
{
    if (!pszName)
        return;
    if (entry.imageType == IMAGE_TYPE_BITMAP16)
    {
        entry.data = get_jpg_image(pszName, 0xFFFFFFFFu);
        return;
    }
    if (entry.imageType != IMAGE_TYPE_SPRITE)
        return;
    SPROFFS* pOffsets = nullptr;
    SPRHEAD* pHeader = SprGetHeader(pszName, pOffsets);
    if (!pHeader)
        return;
    // A sprite held whole has one slot for its frame table; one from a package a slot per frame.
    const size_t nSlots = pOffsets ? 1 : pHeader->Frames;
    KImageFrameSlot* pSlots = static_cast<KImageFrameSlot*>(std::calloc(nSlots, sizeof(KImageFrameSlot)));
    if (!pSlots)
    {
        // The entry does not own the header yet, so it has to be released here.
        SprReleaseHeader(pHeader);
        return;
    }
    if (pOffsets)
    {
        pSlots[0].offset = static_cast<std::uint16_t>(pHeader->Frames * sizeof(SPROFFS));
        pSlots[0].frame = pOffsets;
    }
    entry.perFrame = pOffsets ? 0 : 1;
    // The palette is rewritten in place, so this must run once per loaded header: a second pass
    // would take converted colours for raw ones.
    PreparePalette(pHeader);
    entry.data = pHeader;
    entry.frames = pSlots;
}

void* KImageCache2::Serve(KImageCacheEntry& entry, int nFrame, int nImageType, void** ppFrame,
                          unsigned long* pFrameBytes)
{
    // Marked even when the answer is null, so a name that failed to load but is still asked for
    // survives trimming and is not loaded again.
    entry.used = 1;
    if (entry.imageType != nImageType || !entry.data)
        return nullptr;
    if (nImageType == IMAGE_TYPE_BITMAP16 && ppFrame)
        *ppFrame = entry.extra;
    if (nImageType != IMAGE_TYPE_SPRITE)
        return entry.data;
    SPRHEAD* pHeader = static_cast<SPRHEAD*>(entry.data);
    if (nFrame < 0 || nFrame >= pHeader->Frames)
        return nullptr;
    void* pFrame = nullptr;
    unsigned long nBytes = 0;
    if (entry.perFrame)
    {
        KImageFrameSlot& slot = entry.frames[nFrame];
        if (!slot.frame)
        {
            SPRFRAME* pFetched = SprGetFrame(pHeader, nFrame);
            // A failed fetch leaves the slot empty, so the next request for this frame tries
            // again, unlike a failed header load.
            if (!pFetched)
                return nullptr;
            slot.frame = pFetched;
            slot.bytes = g_FetchedSprFrameBytes(pFetched);
        }
        slot.used = 1;
        pFrame = slot.frame;
        nBytes = slot.bytes;
    }
    else
    {
        KImageFrameSlot& slot = entry.frames[0];
        slot.used = 1;
        // The table follows a palette of 3-byte colours, so its entries need not be aligned.
        SPROFFS offset;
        std::memcpy(&offset, static_cast<const SPROFFS*>(slot.frame) + nFrame, sizeof(offset));
        // Table entries count from the end of the table. With 10 frames of 8-byte entries the
        // table takes 80 bytes, so an entry offset of 200 leads to byte 280 from the table's
        // start.
        pFrame = static_cast<unsigned char*>(slot.frame) + slot.offset + offset.Offset;
        nBytes = offset.Length;
    }
    if (ppFrame)
        *ppFrame = pFrame;
    if (pFrameBytes)
        *pFrameBytes = nBytes;
    return entry.data;
}

void* KImageCache2::Find(const char* pszName, std::uint32_t& uId, int& nIndex, int* pImageType, void** ppSurface)
{
    if (ppSurface)
        *ppSurface = nullptr;
    if (uId == 0)
        uId = g_ImageName2Id(pszName);
    if (uId == 0)
        return nullptr;
    KCriticalHold hold(m_Lock);
    const int nAt = Search(uId, nIndex);
    nIndex = nAt >= 0 ? nAt : -1;
    // Loaded pictures are hidden from this lookup: only pinned entries are returned. On failure
    // *pImageType is left untouched, so callers preset it.
    if (nAt < 0 || !m_pEntries[nAt].pinned)
        return nullptr;
    const KImageCacheEntry& entry = m_pEntries[nAt];
    if (pImageType)
        *pImageType = entry.imageType;
    if (ppSurface)
        *ppSurface = entry.extra;
    return entry.data;
}

void* KImageCache2::Find(KDrawPicture& record, int* pImageType, void** ppSurface)
{
    if (!record.name[0])
    {
        if (ppSurface)
            *ppSurface = nullptr;
        return nullptr;
    }
    const KRecordName name(record);
    int nIndex = record.cacheIndex;
    void* pData = Find(name.c_str(), record.nameId, nIndex, pImageType, ppSurface);
    record.cacheIndex = CacheHint(nIndex);
    return pData;
}

std::uint32_t KImageCache2::Create(const char* pszName, int nWidth, int nHeight, int nImageType)
{
    const std::uint32_t uId = g_ImageName2Id(pszName);
    if (uId == 0 || nWidth <= 0 || nHeight <= 0 ||
        (nImageType != IMAGE_TYPE_BITMAP16 && nImageType != IMAGE_TYPE_BITMAP32))
        return 0;
    // The size is computed in 64 bits so that a large width and height cannot wrap before the
    // limit is checked. A 100 x 50 image of 32 bits takes 8 + 20000 = 20008 bytes.
    const std::uint64_t uBytes =
        8 + static_cast<std::uint64_t>(nWidth) * nHeight * (nImageType == IMAGE_TYPE_BITMAP32 ? 4 : 2);
    if (uBytes > KMEM_MAX_ALLOC)
        return 0;
    KCriticalHold hold(m_Lock);
    const int nAt = Search(uId, -1);
    // Any entry with this id makes the name taken, even one whose load failed. Room is secured
    // before the block is allocated, so Insert cannot fail and strand it; growing keeps the order,
    // so nAt still holds.
    if (nAt >= 0 || !MakeRoom())
        return 0;
    std::int32_t* pBlock = static_cast<std::int32_t*>(g_MemAlloc(static_cast<unsigned long>(uBytes)));
    if (!pBlock)
        return 0;
    pBlock[0] = nWidth;
    pBlock[1] = nHeight;
    KImageCacheEntry* pEntry = Insert(-nAt - 1, uId, nImageType);
    pEntry->pinned = 1;
    pEntry->data = pBlock;
    return uId;
}

void KImageCache2::Remove(const char* pszName)
{
    const std::uint32_t uId = g_ImageName2Id(pszName);
    if (uId == 0)
        return;
    KCriticalHold hold(m_Lock);
    const int nAt = Search(uId, -1);
    if (nAt < 0)
        return;
    Free(m_pEntries[nAt]);
    // Closing the gap keeps the array sorted and dense: removing index 1 of 4 moves the last 2
    // entries down.
    std::memmove(m_pEntries + nAt, m_pEntries + nAt + 1, sizeof(KImageCacheEntry) * (m_nCount - nAt - 1));
    --m_nCount;
}

void KImageCache2::Clear()
{
    KCriticalHold hold(m_Lock);
    for (int i = 0; i < m_nCount; ++i)
        Free(m_pEntries[i]);
    std::free(m_pEntries);
    // The emptied cache stays usable, since Grow starts again from a null array. Trim settings and
    // adjust colours are kept.
    m_pEntries = nullptr;
    m_nCount = 0;
    m_nCapacity = 0;
}

bool KImageCache2::MakeBlitSurface(const char* pszName, std::uint32_t& uId, int& nIndex)
{
    // Held over both the search and the use of nIndex; otherwise another thread could shift the
    // entries in between.
    KCriticalHold hold(m_Lock);
    if (!Find(pszName, uId, nIndex))
        return false;
    KImageCacheEntry& entry = m_pEntries[nIndex];
    if (entry.imageType != IMAGE_TYPE_BITMAP16)
        return false;
    // The surface is made once, at the size stored at the head of the block, and stays with the
    // entry until Free releases it.
    if (!entry.extra && g_pDirectDraw)
    {
        const std::int32_t* pSize = static_cast<const std::int32_t*>(entry.data);
        entry.extra = g_pDirectDraw->CreateSurface(pSize[0], pSize[1]);
    }
    return entry.extra != nullptr;
}

void KImageCache2::SetParams(int nTrimThreshold, int nTrimInterval)
{
    KCriticalHold hold(m_Lock);
    m_nTrimThreshold = nTrimThreshold;
    m_nTrimInterval = nTrimInterval;
}

int KImageCache2::SetAdjustColorList(const std::uint32_t* pColours, int nCount)
{
    KCriticalHold hold(m_Lock);
    const int nMax = static_cast<int>(sizeof(m_AdjustColors) / sizeof(m_AdjustColors[0]));
    // A null list or a count below 1 empties the list; a count of 12 is cut to 8.
    m_nAdjustColorCount = pColours && nCount > 0 ? (nCount < nMax ? nCount : nMax) : 0;
    for (int i = 0; i < m_nAdjustColorCount; ++i)
        m_AdjustColors[i] = pColours[i] & 0x00FFFFFFu;
    return m_nAdjustColorCount;
}

void KImageCache2::CountLookup()
{
    // Lookups count only while the cache is above its threshold. With the starting values of 384,
    // a cache of 385 entries gets its trim check on the 385th such lookup.
    if (m_nCount > m_nTrimThreshold && ++m_nLookupCounter > m_nTrimInterval)
        Trim();
}

// Drops what went unused since the last trim, but only when memory is short or the cache is very
// large; images made by Create always stay.
void KImageCache2::Trim()
{
    m_nLookupCounter = 0;
    std::uint64_t uAvailable = 0;
    std::uint64_t uTotal = 0;
    g_pfnImageCacheMemoryStatus(uAvailable, uTotal);
    // Memory counts as short at 1/32 of the total or less, which is 256 MB of 8 GB. Returning here
    // leaves the used marks alone, so they go on gathering until a trim really runs.
    if (uAvailable > uTotal / 32 && m_nCount < kLargeCache)
        return;
    KCriticalHold hold(m_Lock);
    // Survivors are packed toward the front in their old order, so the array stays sorted. nKept
    // never passes i, so no entry is overwritten before it has been looked at.
    int nKept = 0;
    for (int i = 0; i < m_nCount; ++i)
    {
        KImageCacheEntry& entry = m_pEntries[i];
        if (!entry.pinned && !entry.used)
        {
            Free(entry);
            continue;
        }
        // A kept sprite can still lose single frames; its slot array stays, and Serve fetches a
        // dropped frame again on demand. Sprites held whole have no separately fetched frames to
        // drop.
        if (!entry.pinned && entry.perFrame && entry.data)
        {
            const int nFrames = static_cast<SPRHEAD*>(entry.data)->Frames;
            for (int f = 0; f < nFrames; ++f)
            {
                KImageFrameSlot& slot = entry.frames[f];
                if (!slot.used && slot.frame)
                {
                    SprReleaseFrame(static_cast<SPRFRAME*>(slot.frame));
                    slot.frame = nullptr;
                }
                slot.used = 0;
            }
        }
        entry.used = 0;
        m_pEntries[nKept++] = entry;
    }
    m_nCount = nKept;
}

void KImageCache2::Free(KImageCacheEntry& entry)
{
    if (entry.imageType == IMAGE_TYPE_SPRITE)
    {
        SPRHEAD* pHeader = static_cast<SPRHEAD*>(entry.data);
        if (entry.perFrame && pHeader)
        {
            for (int f = 0; f < pHeader->Frames; ++f)
                SprReleaseFrame(static_cast<SPRFRAME*>(entry.frames[f].frame));
        }
        std::free(entry.frames);
        SprReleaseHeader(pHeader);
    }
    else
    {
        if (entry.extra)
            static_cast<IDirectDrawSurface*>(entry.extra)->Release();
        // The pinned flag also tells which allocator owns the block: Create takes it from
        // g_MemAlloc, while loaded bitmaps come from the JPEG loader.
        if (entry.pinned)
            g_MemFree(entry.data);
        else
            release_image(static_cast<ZNTImageContent*>(entry.data));
    }
    entry = KImageCacheEntry();
}
