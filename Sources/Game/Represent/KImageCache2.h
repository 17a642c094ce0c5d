#pragma once

// The software renderer's pictures by name: JPEG bitmaps and sprites loaded on first use, and the
// in-memory images that CreateImage makes. A sorted array keyed by the name id, searched from the
// caller's position hint, trimmed by use when it grows large and memory runs short.
#include <windows.h>

#include <cstdint>

struct KDrawPicture;

// A frame of a cached sprite.
struct KImageFrameSlot
{
    std::uint8_t used;               // set when the frame is fetched or drawn, cleared by trimming
    std::uint16_t offset;            // whole mode: frame count x 8, where the frames follow the table
    void* frame;                     // per-frame mode: the fetched frame or null; whole mode: the table
    unsigned long bytes;             // per-frame mode: the fetched frame's length
};

struct KImageCacheEntry
{
    std::uint32_t id;
    std::uint8_t pinned;             // made by Create: trimming keeps it
    std::uint8_t perFrame;           // sprites: frames fetched one at a time
    std::uint8_t used;               // looked up since the last trim
    std::uint8_t imageType;          // serves lookups of this type only
    void* data;                      // the bitmap or image block, or the sprite's header block
    void* extra;                     // images made by Create of type 0: the blit surface, once made
    KImageFrameSlot* frames;         // sprites: a slot per frame, or one slot in whole mode
};

// Reports the machine's available and total physical memory in bytes; tests put a stand-in here.
extern void (*g_pfnImageCacheMemoryStatus)(std::uint64_t& uAvailable, std::uint64_t& uTotal);

class KImageCache2
{
public:
    KImageCache2();
    ~KImageCache2();

    // The picture of that name and type, loaded when absent, or null. uId 0 is computed from the
    // name and stored; nIndex is the position hint, written back. For a sprite the result is its
    // header block and *ppFrame the frame (null result when the frame cannot be had), with its
    // length in *pFrameBytes; for a bitmap *ppFrame is the blit surface.
    void* FindOrLoad(const char* pszName, std::uint32_t& uId, int& nIndex, int nFrame, int nImageType,
                     void** ppFrame = nullptr, unsigned long* pFrameBytes = nullptr);
    // The same for a picture record, whose name id and cache position are written back into it.
    void* FindOrLoad(KDrawPicture& record, void** ppFrame = nullptr, unsigned long* pFrameBytes = nullptr);
    // Without loading: the block of an image made by Create (types 0 and 2), or null, with its
    // type and, for type 0, its blit surface once made (else null).
    void* Find(const char* pszName, std::uint32_t& uId, int& nIndex, int* pImageType = nullptr,
               void** ppSurface = nullptr);
    // The same for a picture record, whose name id and cache position are written back into it.
    void* Find(KDrawPicture& record, int* pImageType = nullptr, void** ppSurface = nullptr);
    // A pinned image of type 0 or 2 (width x height 16-bit or 32-bit pixels after two int32 of
    // size, left uncleared); its id, 0 when the name is empty or taken, the size or type is wrong
    // or memory runs out.
    std::uint32_t Create(const char* pszName, int nWidth, int nHeight, int nImageType);
    void Remove(const char* pszName);
    // Frees everything, images made by Create too.
    void Clear();
    // Room for 128 entries.
    void Grow();
    // Gives an image made by Create of type 0 its DirectDraw surface; true when it has one.
    bool MakeBlitSurface(const char* pszName, std::uint32_t& uId, int& nIndex);
    void SetParams(int nTrimThreshold, int nTrimInterval);
    // Keeps up to 8 colours without their top byte; returns how many.
    int SetAdjustColorList(const std::uint32_t* pColours, int nCount);

    int GetCount() const { return m_nCount; }

private:
    int Search(std::uint32_t uId, int nHint) const;
    bool MakeRoom();
    KImageCacheEntry* Insert(int nAt, std::uint32_t uId, int nImageType);
    void Load(KImageCacheEntry& entry, const char* pszName);
    void* Serve(KImageCacheEntry& entry, int nFrame, int nImageType, void** ppFrame, unsigned long* pFrameBytes);
    void CountLookup();
    void Trim();
    static void Free(KImageCacheEntry& entry);

    KImageCacheEntry* m_pEntries;
    int m_nCapacity;
    int m_nCount;
    int m_nLookupCounter;
    int m_nTrimInterval;
    int m_nTrimThreshold;
    std::uint32_t m_AdjustColors[8];
    int m_nAdjustColorCount;
    CRITICAL_SECTION m_Lock;

    KImageCache2(const KImageCache2&) = delete;
    KImageCache2& operator=(const KImageCache2&) = delete;
};
