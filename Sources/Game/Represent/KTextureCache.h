#pragma once

// The Direct3D renderer's pictures by file name: JPEG bitmaps, sprites and the images it creates
// to draw into, in a list sorted by file-name id and found from the caller's position hint. Files
// load on their first fetch and a failure is remembered; texture memory is counted every frame,
// idle sprite frames lose their textures and idle entries are dropped, a little at a time. With
// TQ_TEXTURE_CACHE_TRACE=1 it appends a line of figures to "texture-cache-v2.csv" every 5 s.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct KImageInfo;
class TextureRes;

struct KTextureCacheEntry
{
    unsigned lastAccess;           // tick count of the last fetch
    std::uint8_t evictable;        // 0: an image the renderer created, which stays
    std::uint32_t id;              // g_FileName2Id of the name
    int kind;                      // TEXTURE_RES_BITMAP or TEXTURE_RES_SPRITE
    TextureRes* resource;          // owned; null for a file that failed to load
};

// Reports the machine's available and total physical memory in bytes; tests put a stand-in here.
extern void (*g_pfnTextureCacheMemoryStatus)(std::uint64_t& uAvailable, std::uint64_t& uTotal);

class KTextureCache
{
public:
    KTextureCache();
    ~KTextureCache();

    // The resource of that file and kind, loaded when absent, or null. uId 0 is computed from the
    // name and given back; nHint is the position hint, written back. A sprite's frame is made
    // ready: with bDraw its textures, else its sizes.
    TextureRes* Fetch(const char* pszFile, std::uint32_t& uId, int& nHint, int nFrame, int nKind, bool bDraw);
    // A blank bitmap that is never dropped; its id, or 0 for an empty or known name, a type other
    // than 0 or a failed creation.
    std::uint32_t CreateImage(const char* pszName, int nWidth, int nHeight, int nType);
    void Remove(const char* pszName);
    void RemoveAll();
    bool GetImageInfo(const char* pszName, KImageInfo* pInfo, int nKind);
    // pOffset and pSize are int[2] each.
    bool GetFrameInfo(const char* pszName, int nFrame, int* pOffset, int* pSize, int nKind);
    int GetPixelAlpha(const char* pszName, int nFrame, int x, int y, int nKind);
    void BeginFrame();
    // Counts the memory, trims every 250 ms and writes the statistics line when due; nScene goes
    // into that line only.
    void EndFrame(int nScene);
    bool OnLostDevice();
    bool OnResetDevice();
    // The memory figures as a text, when it fits the buffer.
    void CacheMemUsed(char* pszBuffer, size_t uSize);

    // Entries, remembered failures among them.
    int GetCount();

private:
    TextureRes* MakeResource(const char* pszFile, int nKind) const;
    TextureRes* Serve(KTextureCacheEntry& entry, int nFrame, bool bDraw);
    void Trim(unsigned uNow);
    void TrimFrames(unsigned uNow, std::uint64_t uDeadline);
    void DropIdle(unsigned uNow);
    void WriteStatistics(unsigned uNow, int nScene);
    bool EveryResource(bool (TextureRes::*pPass)());
    void DeleteAll();

    std::vector<KTextureCacheEntry> m_Entries;
    std::uint64_t m_uBudget;               // texture bytes above which frames go idle sooner
    int m_nDropLimit;                      // entries dropped in one pass at most
    unsigned m_uLastTrim;
    std::uint64_t m_uFrameCounter;
    bool m_bInFrame;
    std::uint64_t m_uTotalMemory;
    std::uint64_t m_uTouchedMemory;        // of the resources fetched during the current frame
    std::uint64_t m_uEvictedFrames;
    std::uint64_t m_uEvictedBytes;
    unsigned m_uLastStatistics;
    std::uint64_t m_uLastStatisticsFrame;
    size_t m_uTrimCursor;                  // where the next frame trim starts
    bool m_bTrace;
    CRITICAL_SECTION m_Lock;

    KTextureCache(const KTextureCache&) = delete;
    KTextureCache& operator=(const KTextureCache&) = delete;
};
