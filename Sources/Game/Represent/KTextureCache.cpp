/*
 * Keeps pictures in a vector sorted by id, so that a request either finds its entry or learns
 * where to insert a new one. BeginFrame clears the touched marks, fetches during the frame set
 * them, and EndFrame adds up the memory before trimming by those totals and marks. The public
 * calls share m_Lock, and the serving and trimming helpers rely on their caller holding it.
 * Resources belong to the cache: a pointer from Fetch lasts only until its entry is removed,
 * dropped as idle or reloaded as another kind.
 */
#include "KTextureCache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FileNameId.h"
#include "HintSearch.h"
#include "KCriticalHold.h"
#include "PhysicalMemory.h"
#include "TextureAtlas.h"
#include "TextureClock.h"
#include "TextureResBmp.h"
#include "TextureResSpr.h"
#include "iRepresentShell.h"

namespace
{
const std::uint64_t kMiB = 1 << 20;

// The texture budget and the entries dropped per pass, by the machine's physical memory.
const struct
{
    // An inclusive upper bound; the first row that fits wins. A machine with 200 MiB passes the
    // 128 MiB row and gets a 32 MiB budget and 32 drops per pass, and the last row takes any
    // total.
    std::uint64_t memoryUpTo;
    std::uint64_t budget;
    int dropLimit;
} kBudgets[] = {
    {0x8000000, 16 * kMiB, 16},
    {0x10000000, 32 * kMiB, 32},
    {UINT64_MAX, 48 * kMiB, 64},
};

const unsigned kTrimIntervalMs = 250;
const int kTrimFrames = 64;
const std::uint64_t kTrimBytes = 8 * kMiB;
const std::uint64_t kTrimSliceUs = 3000;
const unsigned kIdleOverBudgetMs = 2000;
const unsigned kIdleMs = 10000;
const unsigned kDropAfterMs = 24000;
const unsigned kHotMs = 2000;
const unsigned kStatisticsMs = 5000;

const char kTraceVariable[] = "TQ_TEXTURE_CACHE_TRACE";
const char kStatisticsFile[] = "texture-cache-v2.csv";
const char kStatisticsHeader[] = "pid,tick,render_fps,texture_MB,hot_MB,idle_MB,raw_MB,generated_MB,resident_frames,"
                                 "evicted_frames,evicted_MB,scene3D,atlas_pages,atlas_MB\n";

double InMiB(std::uint64_t uBytes)
{
    return static_cast<double>(uBytes) / kMiB;
}

// The cast relies on the kind field, so kind and resource must change together, as they do in
// Fetch. Bitmaps and sprites that failed to load both give null.
TextureResSpr* AsSprite(KTextureCacheEntry& entry)
{
    return entry.kind == TEXTURE_RES_SPRITE ? static_cast<TextureResSpr*>(entry.resource) : nullptr;
}
}

void (*g_pfnTextureCacheMemoryStatus)(std::uint64_t& uAvailable, std::uint64_t& uTotal) = &g_ReadPhysicalMemory;

// m_uLastStatistics copies m_uLastTrim, which is set by then because members initialise in
// declaration order and the header declares m_uLastTrim first.
KTextureCache::KTextureCache()
    : m_uBudget(0),
      m_nDropLimit(0),
      m_uLastTrim(g_pfnTextureTickCount()),
      m_uFrameCounter(0),
      m_bInFrame(false),
      m_uTotalMemory(0),
      m_uTouchedMemory(0),
      m_uEvictedFrames(0),
      m_uEvictedBytes(0),
      m_uLastStatistics(m_uLastTrim),
      m_uLastStatisticsFrame(0),
      m_uTrimCursor(0),
      m_bTrace(false)
{
    std::uint64_t uAvailable = 0, uTotal = 0;
    g_pfnTextureCacheMemoryStatus(uAvailable, uTotal);
    // When the system cannot tell, g_ReadPhysicalMemory reports 1, which selects the first row and
    // so the smallest budget.
    for (const auto& b : kBudgets)
        if (uTotal <= b.memoryUpTo)
        {
            m_uBudget = b.budget;
            m_nDropLimit = b.dropLimit;
            break;
        }
    const char* pszTrace = std::getenv(kTraceVariable);
    m_bTrace = pszTrace && std::strcmp(pszTrace, "1") == 0;
    InitializeCriticalSection(&m_Lock);
}

KTextureCache::~KTextureCache()
{
    // No lock is taken here: no other thread may still use the cache, as the lock itself goes
    // next.
    DeleteAll();
    DeleteCriticalSection(&m_Lock);
}

TextureRes* KTextureCache::MakeResource(const char* pszFile, int nKind) const
{
    TextureRes* pResource = nullptr;
    if (nKind == TEXTURE_RES_BITMAP)
        pResource = new TextureResBmp;
    else if (nKind == TEXTURE_RES_SPRITE)
        pResource = new TextureResSpr;
    if (pResource && !pResource->Load(pszFile, nKind))
    {
        delete pResource;
        pResource = nullptr;
    }
    return pResource;
}

TextureRes* KTextureCache::Fetch(const char* pszFile, std::uint32_t& uId, int& nHint, int nFrame, int nKind,
                                 bool bDraw)
{
    if (!pszFile || !pszFile[0])
        return nullptr;
    if (uId == 0)
        uId = g_FileName2Id(pszFile);
    KCriticalHold hold(m_Lock);
    const unsigned uNow = g_pfnTextureTickCount();
    // A miss comes back as -(insertion point) - 1, which keeps a miss at position 0 apart from a
    // hit: -4 means not found, insert at 3.
    int nAt = g_HintSearch(m_Entries.data(), static_cast<int>(m_Entries.size()), uId, nHint);
    if (nAt < 0)
    {
        // A file that does not load keeps its entry, so that it is not tried again while it lives.
        nAt = -nAt - 1;
        const KTextureCacheEntry entry = {uNow, 1, uId, nKind, MakeResource(pszFile, nKind)};
        // Inserting shifts the later entries and may move the whole array, so no entry reference
        // may be held across this call.
        m_Entries.insert(m_Entries.begin() + nAt, entry);
        nHint = nAt;
        return entry.resource ? Serve(m_Entries[nAt], nFrame, bDraw) : nullptr;
    }
    nHint = nAt;
    KTextureCacheEntry& entry = m_Entries[nAt];
    if (entry.kind != nKind)
    {
        // A created image has no file to be loaded from again, so asking for it as another kind
        // fails and leaves it alone.
        if (!entry.evictable)
            return nullptr;
        TextureRes* pResource = MakeResource(pszFile, nKind);
        if (!pResource)
            return nullptr;
        // The old resource goes only once the new one has loaded, so a failed change of kind
        // leaves the entry usable as it was.
        delete entry.resource;
        entry.resource = pResource;
        entry.kind = nKind;
    }
    // Remembered failures are refreshed too, so a missing file that is asked for constantly stays
    // a failure and costs no further load attempts.
    entry.lastAccess = uNow;
    return entry.resource ? Serve(entry, nFrame, bDraw) : nullptr;
}

// Needs an entry with a resource. The touched mark is set before the frame is prepared, so an
// entry whose frame fails still counts as used in this frame and is not dropped.
TextureRes* KTextureCache::Serve(KTextureCacheEntry& entry, int nFrame, bool bDraw)
{
    if (m_bInFrame)
        entry.resource->SetTouched(true);
    TextureResSpr* pSprite = AsSprite(entry);
    if (!pSprite)
        return entry.resource;
    if (!pSprite->PrepareFrame(nFrame, bDraw))
        return nullptr;
    // Fetches outside BeginFrame and EndFrame, or for sizes only, leave no drawn mark; TrimFrames
    // later passes the same frame counter to the sprite.
    if (bDraw && m_bInFrame)
        pSprite->MarkDrawn(nFrame, m_uFrameCounter);
    return pSprite;
}

std::uint32_t KTextureCache::CreateImage(const char* pszName, int nWidth, int nHeight, int nType)
{
    if (!pszName || !pszName[0] || nType != 0)
        return 0;
    const std::uint32_t uId = g_FileName2Id(pszName);
    KCriticalHold hold(m_Lock);
    const int nAt = g_HintSearch(m_Entries.data(), static_cast<int>(m_Entries.size()), uId, -1);
    // A remembered load failure occupies the name as well, so creation fails until that entry is
    // removed or dropped.
    if (nAt >= 0)
        return 0;
    TextureResBmp* pImage = new TextureResBmp;
    if (!pImage->Create(pszName, nWidth, nHeight, nType))
    {
        delete pImage;
        return 0;
    }
    // With evictable at 0, both trimming passes skip the image and Fetch will not replace it; only
    // Remove, RemoveAll or the destructor deletes it.
    const KTextureCacheEntry entry = {g_pfnTextureTickCount(), 0, uId, TEXTURE_RES_BITMAP, pImage};
    m_Entries.insert(m_Entries.begin() + (-nAt - 1), entry);
    return uId;
}

// Deletes created images as well as loaded files. Removing a remembered failure makes the next
// fetch try the file again.
void KTextureCache::Remove(const char* pszName)
{
    if (!pszName || !pszName[0])
        return;
    const std::uint32_t uId = g_FileName2Id(pszName);
    KCriticalHold hold(m_Lock);
    const int nAt = g_HintSearch(m_Entries.data(), static_cast<int>(m_Entries.size()), uId, -1);
    if (nAt < 0)
        return;
    delete m_Entries[nAt].resource;
    m_Entries.erase(m_Entries.begin() + nAt);
}

// Takes no lock itself: RemoveAll holds it, and the destructor runs alone.
void KTextureCache::DeleteAll()
{
    for (KTextureCacheEntry& entry : m_Entries)
        delete entry.resource;
    m_Entries.clear();
}

void KTextureCache::RemoveAll()
{
    KCriticalHold hold(m_Lock);
    DeleteAll();
    // The memory totals keep their old values until the next EndFrame counts again, and a trim
    // cursor now past the end is wrapped by TrimFrames.
    m_uLastTrim = g_pfnTextureTickCount();
}

bool KTextureCache::GetImageInfo(const char* pszName, KImageInfo* pInfo, int nKind)
{
    // Held until the figures are copied, since another thread could otherwise delete the resource
    // after Fetch returns. Fetch enters the same critical section again, which Windows allows for
    // the owning thread.
    KCriticalHold hold(m_Lock);
    std::uint32_t uId = 0;
    int nHint = -1;
    TextureRes* pResource = Fetch(pszName, uId, nHint, 0, nKind, false);
    if (!pResource || !pInfo)
        return false;
    KImageInfo info = {1, 0, static_cast<std::uint16_t>(pResource->GetWidth()),
                       static_cast<std::uint16_t>(pResource->GetHeight()), 0, 0, 1};
    // A bitmap keeps the defaults above, a single frame without an interval; only sprites
    // overwrite them.
    if (pResource->GetKind() == TEXTURE_RES_SPRITE)
    {
        const TextureResSpr* pSprite = static_cast<const TextureResSpr*>(pResource);
        info.frameCount = static_cast<std::uint16_t>(pSprite->GetFrameCount());
        info.interval = static_cast<std::uint16_t>(pSprite->GetInterval());
        info.centreX = static_cast<std::uint16_t>(pSprite->GetCentreX());
        info.centreY = static_cast<std::uint16_t>(pSprite->GetCentreY());
        info.directionCount = static_cast<std::uint16_t>(pSprite->GetDirections());
    }
    *pInfo = info;
    return true;
}

bool KTextureCache::GetFrameInfo(const char* pszName, int nFrame, int* pOffset, int* pSize, int nKind)
{
    KCriticalHold hold(m_Lock);
    std::uint32_t uId = 0;
    int nHint = -1;
    TextureRes* pResource = Fetch(pszName, uId, nHint, nFrame, nKind, false);
    if (!pResource || !pOffset || !pSize)
        return false;
    if (pResource->GetKind() == TEXTURE_RES_BITMAP)
    {
        pOffset[0] = pOffset[1] = 0;
        pSize[0] = pResource->GetWidth();
        pSize[1] = pResource->GetHeight();
        return true;
    }
    // Fetch has already prepared this frame number and returns null when that fails, so the frame
    // is used without another check.
    const KTextureFrame* pFrame = static_cast<const TextureResSpr*>(pResource)->GetFrame(nFrame);
    pOffset[0] = pFrame->offsetX;
    pOffset[1] = pFrame->offsetY;
    pSize[0] = pFrame->width;
    pSize[1] = pFrame->height;
    return true;
}

int KTextureCache::GetPixelAlpha(const char* pszName, int nFrame, int x, int y, int nKind)
{
    KCriticalHold hold(m_Lock);
    std::uint32_t uId = 0;
    int nHint = -1;
    // Asks for the frame as if to draw it, so a hit test can load textures, unlike the two size
    // queries above.
    TextureRes* pResource = Fetch(pszName, uId, nHint, nFrame, nKind, true);
    if (!pResource)
        return 0;
    // A bitmap counts as opaque throughout: with a width of 64, x from 0 to 63 gives 255 and x =
    // 64 gives 0.
    if (pResource->GetKind() == TEXTURE_RES_BITMAP)
        return x >= 0 && y >= 0 && x < pResource->GetWidth() && y < pResource->GetHeight() ? 255 : 0;
    return static_cast<const TextureResSpr*>(pResource)->GetPixelAlpha(nFrame, x, y);
}

void KTextureCache::BeginFrame()
{
    KCriticalHold hold(m_Lock);
    ++m_uFrameCounter;
    m_uTouchedMemory = 0;
    m_bInFrame = true;
    for (KTextureCacheEntry& entry : m_Entries)
        if (entry.resource)
            entry.resource->SetTouched(false);
}

void KTextureCache::EndFrame(int nScene)
{
    KCriticalHold hold(m_Lock);
    m_bInFrame = false;
    // Counted afresh each frame because resources gain and lose textures between frames; trimming
    // then subtracts from this total.
    m_uTotalMemory = 0;
    m_uTouchedMemory = 0;
    for (const KTextureCacheEntry& entry : m_Entries)
        if (entry.resource)
        {
            m_uTotalMemory += entry.resource->GetMemory();
            if (entry.resource->IsTouched())
                m_uTouchedMemory += entry.resource->GetMemory();
        }
    const unsigned uNow = g_pfnTextureTickCount();
    // Unsigned subtraction keeps the interval right when the tick count wraps: from 0xFFFFFF00 to
    // 0x10 is 272 ms, which is due.
    if (uNow - m_uLastTrim >= kTrimIntervalMs)
    {
        m_uLastTrim = uNow;
        Trim(uNow);
    }
    if (m_bTrace && uNow - m_uLastStatistics >= kStatisticsMs)
        WriteStatistics(uNow, nScene);
}

void KTextureCache::Trim(unsigned uNow)
{
    // Only this step is held to the time slice; dropping entries is bounded by their number
    // instead.
    TrimFrames(uNow, g_pfnTextureMicroseconds() + kTrimSliceUs);
    DropIdle(uNow);
}

// Idle sprite frames lose their textures, entry by entry from where the last pass stopped, until
// the pass has used its frames, bytes or time.
void KTextureCache::TrimFrames(unsigned uNow, std::uint64_t uDeadline)
{
    // Chosen once per pass from the total EndFrame has just counted: above the budget frames go
    // after 2 s instead of 10 s, even if the total falls below it midway.
    const unsigned uIdle = m_uTotalMemory > m_uBudget ? kIdleOverBudgetMs : kIdleMs;
    int nFrames = kTrimFrames;
    std::uint64_t uBytes = 0;
    // Visits each entry once at most, so a pass that finds nothing to release still ends.
    for (size_t uVisited = 0; uVisited < m_Entries.size() && nFrames > 0 && uBytes < kTrimBytes &&
                              g_pfnTextureMicroseconds() < uDeadline;
         ++uVisited)
    {
        // Entries may have gone since the last pass, so the cursor is checked before every use.
        if (m_uTrimCursor >= m_Entries.size())
            m_uTrimCursor = 0;
        KTextureCacheEntry& entry = m_Entries[m_uTrimCursor++];
        TextureResSpr* pSprite = entry.evictable ? AsSprite(entry) : nullptr;
        if (!pSprite)
            continue;
        // The sprite lowers nFrames as it releases frames: 64 before and 60 after adds 4 to the
        // evicted count.
        const int nBefore = nFrames;
        // The remaining byte allowance cannot wrap below zero, because the loop only continues
        // while uBytes is under kTrimBytes.
        const std::uint64_t uReleased =
            pSprite->TrimFrames(uNow, uIdle, nFrames, kTrimBytes - uBytes, m_uFrameCounter, uDeadline);
        uBytes += uReleased;
        m_uEvictedBytes += uReleased;
        m_uEvictedFrames += static_cast<std::uint64_t>(nBefore - nFrames);
        m_uTotalMemory -= uReleased;
    }
}

// Entries fetched by no one for 24 s go, resources and remembered failures alike; images the
// renderer created and anything fetched in this frame stay.
void KTextureCache::DropIdle(unsigned uNow)
{
    int nDropped = 0;
    // Survivors move down in place, which keeps the id order the search depends on: of A, B, C
    // with B dropped, C moves to slot 1 and the list shrinks to 2.
    size_t uKept = 0;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        KTextureCacheEntry& entry = m_Entries[i];
        const bool bTouched = entry.resource && entry.resource->IsTouched();
        // Once the limit is reached, the remaining idle entries are kept for a later pass.
        if (entry.evictable && !bTouched && uNow - entry.lastAccess > kDropAfterMs && nDropped < m_nDropLimit)
        {
            // The size has to be read before the resource is deleted.
            if (entry.resource)
                m_uTotalMemory -= entry.resource->GetMemory();
            delete entry.resource;
            ++nDropped;
            continue;
        }
        m_Entries[uKept++] = entry;
    }
    m_Entries.resize(uKept);
}

void KTextureCache::WriteStatistics(unsigned uNow, int nScene)
{
    std::uint64_t uGenerated = 0, uRaw = 0, uHot = 0, uIdle = 0;
    unsigned uResident = 0;
    for (KTextureCacheEntry& entry : m_Entries)
    {
        if (!entry.resource)
            continue;
        if (!entry.evictable)
            uGenerated += entry.resource->GetMemory();
        const TextureResSpr* pSprite = AsSprite(entry);
        for (int f = 0; pSprite && f < pSprite->GetFrameCount(); ++f)
        {
            const KTextureFrame* pFrame = pSprite->GetFrame(f);
            // Raw data is counted before the piece check, since a frame can hold its file data
            // without having any textures.
            if (pFrame->data)
                uRaw += pFrame->dataSize;
            if (pFrame->pieceCount == 0)
                continue;
            ++uResident;
            (uNow - pFrame->lastAccess < kHotMs ? uHot : uIdle) += pFrame->memory;
        }
    }
    unsigned uPages = 0;
    std::uint64_t uPageBytes = 0;
    GetTextureAtlasStats(uPages, uPageBytes);
    // 300 frames in 5000 ms give 60. The divisor is not zero, because EndFrame calls this only
    // after at least 5000 ms.
    const double dFps = static_cast<double>(m_uFrameCounter - m_uLastStatisticsFrame) * 1000.0 /
                        static_cast<double>(uNow - m_uLastStatistics);
    // Moved on before the file is opened, so a failed open loses one line but does not distort the
    // next rate.
    m_uLastStatistics = uNow;
    m_uLastStatisticsFrame = m_uFrameCounter;

    FILE* pFile = std::fopen(kStatisticsFile, "a");
    if (!pFile)
        return;
    // The position after opening for append is not certain to be the end; seeking there makes a
    // position of 0 mean an empty file that needs the header.
    std::fseek(pFile, 0, SEEK_END);
    if (std::ftell(pFile) == 0)
        std::fputs(kStatisticsHeader, pFile);
    std::fprintf(pFile, "%lu,%lu,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f,%u,%llu,%.2f,%d,%u,%.2f\n",
                 static_cast<unsigned long>(GetCurrentProcessId()), static_cast<unsigned long>(uNow), dFps,
                 InMiB(m_uTotalMemory), InMiB(uHot), InMiB(uIdle), InMiB(uRaw), InMiB(uGenerated), uResident,
                 static_cast<unsigned long long>(m_uEvictedFrames), InMiB(m_uEvictedBytes), nScene, uPages,
                 InMiB(uPageBytes));
    std::fclose(pFile);
}

bool KTextureCache::OnLostDevice()
{
    return EveryResource(&TextureRes::OnLostDevice);
}

bool KTextureCache::OnResetDevice()
{
    return EveryResource(&TextureRes::OnResetDevice);
}

// The pass on every resource in list order, up to the first that fails.
bool KTextureCache::EveryResource(bool (TextureRes::*pPass)())
{
    KCriticalHold hold(m_Lock);
    // A failure leaves the later resources without the call; remembered failures have nothing to
    // pass it to.
    for (KTextureCacheEntry& entry : m_Entries)
        if (entry.resource && !(entry.resource->*pPass)())
            return false;
    return true;
}

void KTextureCache::CacheMemUsed(char* pszBuffer, size_t uSize)
{
    KCriticalHold hold(m_Lock);
    char szText[160];
    // Formatted locally first, so a buffer that is too small stays untouched rather than getting a
    // cut text. Figures round down to whole MiB, and the drawing figure is 0 between BeginFrame
    // and EndFrame.
    const int nLength = std::snprintf(szText, sizeof(szText), "CacheMemUsed: %lluM\n MemDrawingUsed: %lluM\n TextureNumber: %zu\n",
                                      static_cast<unsigned long long>(m_uTotalMemory >> 20),
                                      static_cast<unsigned long long>(m_uTouchedMemory >> 20), m_Entries.size());
    if (pszBuffer && nLength >= 0 && static_cast<size_t>(nLength) < uSize)
        std::memcpy(pszBuffer, szText, static_cast<size_t>(nLength) + 1);
}

int KTextureCache::GetCount()
{
    KCriticalHold hold(m_Lock);
    return static_cast<int>(m_Entries.size());
}
