/*
 * Keeps a 7 x 7 block of map regions loaded around a moving focus and paints the 3 x 3 in its
 * middle with its objects, lights and weather. Init starts a loader thread, OpenPlace prepares an
 * empty block, and the first focus after it queues the regions. The loader works through
 * m_pLoadOrder at m_nLoadCursor and binds regions near the focus into m_pVisible. On the main
 * thread, Breathe rebuilds the drawing order when m_bRebuild asks for it, and Paint walks the
 * result. The threads share state under three locks, nested in the order scene, list, file.
 */
#include "KScenePlaceC.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Missile/CoreCollisionDebug.h"
#include "Start/CoreDisplayOptions.h"
#include "Start/CoreFrameTime.h"
#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "CoreOperations.h"
#include "World/KSubWorld.h"
#include "World/KSubWorldSet.h"
#include "KWeatherRain.h"
#include "iRepresentShell.h"

KScenePlaceC g_ScenePlace;

// Written to m_nFocusRegionX to end the loader thread. It lies so far below zero that a focus
// position divided by the region width does not reach it.
const int KScenePlaceC::STOP_MARKER = static_cast<int>(0x80001D5Fu);

namespace
{
const char kWorldSetFile[] = "\\settings\\WorldSet.ini";
const char kMapsFolder[] = "\\Maps";
// The weather id that asks for the running weather to stop; it never starts one.
const int kNoWeather = 255;

// Before the first focus of a place the cache is centred here, so that the first focus moves it
// more than six regions and every region near the focus is requested.
const int kNoRegion = -4;
// The frame-information requests of the loader's sprite prefetch that one per-frame step makes.
const int kPrefetchAsksPerFrame = 64;

// The order in which the 7 x 7 block around the focus region is loaded: the cell (i, j), column i
// and row j, has position kSpiral[j][i]. Positions 0..8 are the visible 3 x 3, 0..24 the 5 x 5.
const std::uint8_t kSpiral[7][7] = {
    {36, 37, 38, 39, 40, 41, 42}, {35, 16, 17, 18, 19, 20, 43}, {34, 15, 4, 5, 6, 21, 44}, {33, 14, 3, 0, 7, 22, 45},
    {32, 13, 2, 1, 8, 23, 46},    {31, 12, 11, 10, 9, 24, 47},  {30, 29, 28, 27, 26, 25, 48},
};

// The inverse of kSpiral: from a loading position back to its column and row. Position 0 gives (3,
// 3), the focus region itself, and position 1 gives (3, 4), the region just below it.
struct KSpiralCells
{
    std::uint8_t i[KScenePlaceC::REGION_COUNT];
    std::uint8_t j[KScenePlaceC::REGION_COUNT];
};

constexpr KSpiralCells MakeSpiralCells()
{
    KSpiralCells cells{};
    for (std::uint8_t j = 0; j < 7; ++j)
        for (std::uint8_t i = 0; i < 7; ++i)
        {
            // kSpiral must hold each number from 0 to 48 exactly once. A number used twice would
            // overwrite one cell here and leave another at (0, 0).
            cells.i[kSpiral[j][i]] = i;
            cells.j[kSpiral[j][i]] = j;
        }
    return cells;
}
constexpr KSpiralCells kSpiralCells = MakeSpiralCells();

// The regions just beyond the new 3 x 3 block in the direction of a one-region move, as offsets
// from the new focus region; index (my + 1) * 3 + (mx + 1).
struct KPrefetchRow
{
    // Only the first nCount offsets are meant; the rest of the row is zero and would name the
    // focus region itself.
    int nCount;
    int Offset[KScenePlaceC::PREFETCH_REGIONS][2];
};
// A step to the right is the move (1, 0), so index (0 + 1) * 3 + 2 = 5: the three regions two
// columns right of the new focus. A diagonal step has five, in an L shape. The empty middle row
// stands for no move, which MoveFocus has already returned on.
const KPrefetchRow kPrefetchTable[9] = {
    {5, {{-2, 0}, {-2, -1}, {-2, -2}, {-1, -2}, {0, -2}}},
    {3, {{-1, -2}, {0, -2}, {1, -2}}},
    {5, {{0, -2}, {1, -2}, {2, -2}, {2, -1}, {2, 0}}},
    {3, {{-2, -1}, {-2, 0}, {-2, 1}}},
    {0, {}},
    {3, {{2, -1}, {2, 0}, {2, 1}}},
    {5, {{-2, 0}, {-2, 1}, {-2, 2}, {-1, 2}, {0, 2}}},
    {3, {{-1, 2}, {0, 2}, {1, 2}}},
    {5, {{0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}}},
};

struct KLightKey
{
    const char* pszKey;
    // The alpha takes part in reading the key but is dropped by ReadLightKeys, which keeps the
    // three colours.
    int         Default[4];   // a, r, g, b
};
const KLightKey kLightKeys[KScenePlaceC::LIGHT_KEYS] = {
    {"MidNight", {255, 10, 15, 35}}, {"Dawn", {255, 22, 28, 55}}, {"Morning", {255, 55, 49, 57}},
    {"Forenoon", {255, 68, 64, 60}}, {"Noon", {255, 93, 88, 85}}, {"Dusk", {255, 100, 74, 35}},
    {"Evening", {255, 35, 47, 60}},
};
// The colours (r, g, b) in force until a place is opened, in the same key order as kLightKeys.
const std::uint16_t kStartLightKeys[KScenePlaceC::LIGHT_KEYS][3] = {
    {24, 24, 24}, {24, 24, 40}, {56, 56, 59}, {64, 64, 64}, {88, 88, 88}, {56, 48, 40}, {48, 42, 40},
};

// The time of day as a sequence of held keys and blends: from minute nFrom, key nA blends into key
// nB over nSpan minutes (nSpan 0: key nA is held).
struct KTimeSpan
{
    int nFrom;
    int nA;
    int nB;
    int nSpan;
};
// GetTimeColor takes the last row whose nFrom is not after the minute, so the rows must ascend and
// start at 0. Each blend ends where the next row begins: 60 + 120 = 180, from where key 1 is held
// until 300.
const KTimeSpan kTimeSpans[] = {
    {0, 0, 0, 0},       {60, 0, 1, 120},    {180, 1, 1, 0},     {300, 1, 2, 120}, {420, 2, 3, 120},
    {540, 3, 4, 120},   {660, 4, 4, 0},     {780, 4, 3, 120},   {900, 3, 5, 120}, {1020, 5, 6, 120},
    {1140, 6, 0, 120},  {1260, 0, 0, 0},
};

// Which columns (or rows) of the 7 x 7 block a move of the block by d brought in.
bool EnteredBand(int nCell, int d)
{
    // With d = 2 cells 5 and 6 are new; with d = -1 only cell 0 is. With d = 0 the last line asks
    // for nCell <= -1, which no cell meets.
    if (d >= 1)
        return nCell >= 7 - d;
    return nCell <= -d - 1;
}

// Holds a critical section for the length of a scope, so early returns leave it too. Where scopes
// nest, the scene lock comes before the list lock and that before the file lock; another order
// could let the loader and the main thread wait for each other.
class KLock
{
public:
    explicit KLock(CRITICAL_SECTION& lock) : m_Lock(lock) { EnterCriticalSection(&m_Lock); }
    ~KLock() { LeaveCriticalSection(&m_Lock); }

private:
    CRITICAL_SECTION& m_Lock;
    KLock(const KLock&) = delete;
    KLock& operator=(const KLock&) = delete;
};
}

// Sets plain values only. Events, locks and the thread come from Init, which is why methods that
// enter a lock test m_bInited first or are reached only through one that did.
KScenePlaceC::KScenePlaceC()
    : m_bInited(0), m_bLoading(0), m_bWeatherEnabled(1), m_bViewLocked(0), m_bRebuild(0), m_nViewLockX(0),
      m_nViewLockY(0), m_nPlaceMapOffsetX(0), m_nPlaceMapOffsetY(0), m_nFocusX(-1), m_nFocusY(-1), m_nFocusRegionX(kNoRegion),
      m_nFocusRegionY(kNoRegion), m_nMoveX(0), m_nMoveY(0), m_hLoadEvent(nullptr), m_hReadyEvent(nullptr),
      m_SceneLock{}, m_FileLock{}, m_ListLock{}, m_szPlacePath{}, m_szPlaceName{}, m_nGroundImageCount(0),
      m_nPlaceId(-1), m_nLoadCursor(-1), m_uLoadSerial(0), m_hThread(nullptr), m_nLeft(0), m_nTop(0), m_nRight(0),
      m_nBottom(0), m_nHalfWidth(0), m_nHeight(0), m_bGroundRedraw(0), m_nMinutes(0), m_bReloadAsked(0), m_nPrefetchCount(0),
      m_Prefetch{}, m_nPrefetchSprites(0), m_nPrefetchAsked(0), m_nLoadingShown(0), m_uLoaderIdleMs(LOADER_IDLE_MS),
      m_uLoadingWaitMs(LOADING_WAIT_MS), m_nIniCacheClock(0)
{
    // From here on m_pLoadOrder is a permutation of the addresses of m_Regions: regions are
    // reordered and requested anew, never created or dropped.
    for (int k = 0; k < REGION_COUNT; ++k)
        m_pLoadOrder[k] = &m_Regions[k];
    for (std::atomic<KSceneRegion*>& pVisible : m_pVisible)
        pVisible = nullptr;
    std::memcpy(m_LightKeys, kStartLightKeys, sizeof(m_LightKeys));
}

KScenePlaceC::~KScenePlaceC()
{
    if (!m_bInited)
        return;
    // At process exit the loader may already be gone, perhaps holding a lock: then nothing waits.
    const bool bLoaderRuns = m_hThread && WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT;
    // The locks are deleted only in this branch, where the loader is known to have left them.
    // ClosePlace needs them as well, so it is also called only here.
    if (bLoaderRuns)
    {
        ClosePlace();
        // The marker must be set before the event, because the loader tests it as soon as its wait
        // returns. ClosePlace has to come earlier still, since it resets this event. Should the
        // loader reset the event just afterwards, its next idle timeout tests the marker too.
        m_nFocusRegionX = STOP_MARKER;
        SetEvent(m_hLoadEvent);
        // The loader works on the regions and locks inside this object, so nothing may be torn
        // down before the thread has ended.
        WaitForSingleObject(m_hThread, INFINITE);
        DeleteCriticalSection(&m_ListLock);
        DeleteCriticalSection(&m_FileLock);
        DeleteCriticalSection(&m_SceneLock);
    }
    if (m_hThread)
        CloseHandle(m_hThread);
    CloseHandle(m_hLoadEvent);
    CloseHandle(m_hReadyEvent);
    m_hThread = m_hLoadEvent = m_hReadyEvent = nullptr;
    for (int i = 0; i < m_nGroundImageCount; ++i)
    {
        KDrawPicture& picture = m_GroundImages[i].Picture;
        if (g_pRepresent)
            g_pRepresent->RemoveImage(picture.name);
        picture.name[0] = 0;
        picture.nameId = 0;
    }
    m_nGroundImageCount = 0;
    m_PlaceMap.ReleaseTiles();
    m_bInited = 0;
}

// Each failure path releases what was made so far and leaves m_bInited at 0, so Init may be tried
// again. A second call after success does nothing.
bool KScenePlaceC::Init()
{
    if (m_bInited)
        return true;
    printf("Init KScenePlaceC\n");
    // Auto-reset: the one wait in Breathe that sees the end of loading also consumes it.
    m_hReadyEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // Manual-reset: it stays signalled while regions are queued, so the loader passes its wait
    // once per region until the cursor runs out and the event is reset under the list lock.
    m_hLoadEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!m_hReadyEvent || !m_hLoadEvent)
    {
        if (m_hReadyEvent)
            CloseHandle(m_hReadyEvent);
        if (m_hLoadEvent)
            CloseHandle(m_hLoadEvent);
        m_hReadyEvent = m_hLoadEvent = nullptr;
        return false;
    }
    // The locks must exist before the thread does, since the loader may enter them at once.
    InitializeCriticalSection(&m_ListLock);
    InitializeCriticalSection(&m_FileLock);
    InitializeCriticalSection(&m_SceneLock);
    m_hThread = CreateThread(nullptr, 0, &KScenePlaceC::LoaderThread, this, 0, nullptr);
    if (!m_hThread)
    {
        DeleteCriticalSection(&m_ListLock);
        DeleteCriticalSection(&m_FileLock);
        DeleteCriticalSection(&m_SceneLock);
        CloseHandle(m_hReadyEvent);
        CloseHandle(m_hLoadEvent);
        m_hReadyEvent = m_hLoadEvent = nullptr;
        return false;
    }
    m_bInited = 1;
    return true;
}

// The file stays with m_IniCache; callers here use the pointer for a while and do not free it.
KIniFile* KScenePlaceC::GetIniFile(const char* pszPath)
{
    return g_GetCachedIniFile(m_IniCache, INI_CACHE_SLOTS, &m_nIniCacheClock, pszPath);
}

// ---------------------------------------------------------------------------------------------
// Opening and closing a place

bool KScenePlaceC::OpenPlace(int nPlaceId, int nPlaceMapParam)
{
    (void)nPlaceMapParam;   // the place map loads from the map file and the folder alone
    if (!m_bInited)
        return false;
    // The old place is closed before the new one is looked up, so a failure below leaves no place
    // open: m_szPlacePath is filled only once the map file is found.
    if (m_szPlacePath[0])
        ClosePlace();
    ResetEvent(m_hReadyEvent);
    ResetEvent(m_hLoadEvent);

    KIniFile* pWorldSet = GetIniFile(kWorldSetFile);
    if (!pWorldSet)
    {
        printf("[ERROR!] KScenePlaceC::OpenPlace: %s\n", kWorldSetFile);
        return false;
    }
    char szKey[16];
    // The place number in decimal is the key in the section List, and its value is the folder
    // name.
    snprintf(szKey, sizeof(szKey), "%d", nPlaceId);
    char szFolder[129];
    if (!pWorldSet->GetString("List", szKey, "", szFolder, sizeof(szFolder)) || !szFolder[0])
        return false;

    char szPath[sizeof(m_szPlacePath)];
    char szMapFile[260];
    // A folder abc gives the path \Maps\abc and the map file \Maps\abc.wor. A path that would not
    // fit m_szPlacePath is handled like a missing map file instead of being cut short.
    const int nPathLength = snprintf(szPath, sizeof(szPath), "%s\\%s", kMapsFolder, szFolder);
    snprintf(szMapFile, sizeof(szMapFile), "%s\\%s.wor", kMapsFolder, szFolder);
    KIniFile* pMapFile =
        nPathLength > 0 && static_cast<size_t>(nPathLength) < sizeof(szPath) ? GetIniFile(szMapFile) : nullptr;
    if (!pMapFile)
    {
        printf("[ERROR!] KScenePlaceC::OpenPlace: %s\n", szMapFile);
        return false;
    }
    {
        KLock list(m_ListLock);
        // The length was checked above, so the copy fits. The lock is needed because the loader
        // copies this path under it.
        std::strcpy(m_szPlacePath, szPath);
    }
    m_szPlaceName[0] = 0;
    if (g_SubWorldSet.m_pMapList && nPlaceId >= 0 && nPlaceId <= g_SubWorldSet.m_nMapCount)
        snprintf(m_szPlaceName, sizeof(m_szPlaceName), "%s", g_SubWorldSet.m_pMapList[nPlaceId].szName);
    m_nPlaceId = nPlaceId;
    // The result of the load goes out with the notice, so the receiver learns whether the place
    // map was loaded.
    g_NotifyCoreDataChanged(CORENOTIFY_MINIMAP, m_PlaceMap.Load(pMapFile, m_szPlacePath), 0);

    int nIndoor = 0;
    pMapFile->GetInteger("MAIN", "IsInDoor", 0, &nIndoor);
    m_Tree.m_bIndoor = nIndoor ? 1 : 0;
    ReadLightKeys(pMapFile, nIndoor);

    // Placeholder requests fill the block around kNoRegion with regions no map has, and no focus
    // equals the old one, so the first focus of the place re-assigns every region that matters.
    m_nFocusX = m_nFocusY = -1;
    m_nFocusRegionX = kNoRegion;
    m_nFocusRegionY = kNoRegion;
    m_nMoveX = m_nMoveY = 0;
    {
        KLock list(m_ListLock);
        // k = 0 asks for region (-1, -1) and k = 48 for (-7, -7). The load event stays unset and
        // the cursor stays at -1, so the loader does not load these placeholders.
        for (int k = 0; k < REGION_COUNT; ++k)
            m_Regions[k].Request(kNoRegion + 3 - k % 7, kNoRegion + 3 - k / 7);
    }
    // The images outlive a place and are made once; opening tries again only while there are none,
    // for instance because the renderer was missing earlier.
    if (g_pRepresent && m_nGroundImageCount == 0)
        CreateGroundImages();
    // Loading is on before any real region is queued. The queue is filled by the first focus, so a
    // caller has to set one for the state to end.
    SetLoading(1);
    return true;
}

// Fills the seven keys that GetTimeColor blends. Indoors the one key InDoor is copied to all of
// them, so a blend of two equal colours gives the same light at every minute.
void KScenePlaceC::ReadLightKeys(KIniFile* pMapFile, int bIndoor)
{
    auto read = [&](const char* pszKey, const int* pDefault, std::uint16_t* pKey) {
        // The rectangle serves as four numbers: left is alpha, top red, right green, bottom blue.
        // It holds the default before the read.
        RECT value = {pDefault[0], pDefault[1], pDefault[2], pDefault[3]};
        pMapFile->GetRect("LIGHT", pszKey, &value);
        pKey[0] = static_cast<std::uint16_t>(value.top & 0xFF);
        pKey[1] = static_cast<std::uint16_t>(value.right & 0xFF);
        pKey[2] = static_cast<std::uint16_t>(value.bottom & 0xFF);
    };
    if (!bIndoor)
    {
        for (int i = 0; i < LIGHT_KEYS; ++i)
            read(kLightKeys[i].pszKey, kLightKeys[i].Default, m_LightKeys[i]);
        return;
    }
    const int kIndoor[4] = {255, 64, 64, 64};
    read("InDoor", kIndoor, m_LightKeys[0]);
    for (int i = 1; i < LIGHT_KEYS; ++i)
        std::memcpy(m_LightKeys[i], m_LightKeys[0], sizeof(m_LightKeys[0]));
}

void KScenePlaceC::CreateGroundImages()
{
    const int nType = g_pRepresent->PrefersCompactImages() ? IMAGE_TYPE_BITMAP16 : IMAGE_TYPE_BITMAP32;
    // An image that could not be created leaves the count as it is, so the next try reuses its
    // slot. The usable images thus fill slots 0 to m_nGroundImageCount - 1 without gaps, though
    // the numbers in their names may skip.
    for (int i = 0; i < GROUND_IMAGE_COUNT && m_nGroundImageCount < GROUND_IMAGE_COUNT; ++i)
    {
        KSceneGroundImage& image = m_GroundImages[m_nGroundImageCount];
        KDrawPicture& picture = image.Picture;
        picture = {};
        snprintf(picture.name, sizeof(picture.name), "_*PlaceGround*_#~%d~#_", i);
        picture.colour = 0xFF000000;
        picture.renderStyle = RENDER_STYLE_COPY;
        picture.imageType = static_cast<std::int16_t>(nType);
        picture.cacheIndex = -1;
        image.bInUse = image.bValid = 0;
        picture.nameId = g_pRepresent->CreateImage(picture.name, KSceneRegion::WIDTH, KSceneRegion::WIDTH, nType);
        if (picture.nameId)
            ++m_nGroundImageCount;
    }
}

// Stops the loading, invalidates what the loader still has in hand, then frees the regions.
// Calling it with no place open does nothing.
void KScenePlaceC::ClosePlace()
{
    if (!m_bInited || !m_szPlacePath[0])
        return;
    m_nPlaceId = -1;
    m_PlaceMap.ReleasePicture();
    if (m_bLoading)
        SetLoading(0);
    // Ending the loading state has just signalled this event; without the reset the next place
    // could wake from its first wait at once.
    ResetEvent(m_hReadyEvent);
    ResetEvent(m_hLoadEvent);
    {
        KLock list(m_ListLock);
        {
            // Entering the file lock waits for a load that is running. The list lock is held
            // meanwhile, so the loader cannot pick another region.
            KLock file(m_FileLock);
            m_nLoadCursor = -1;
            // The loader noted the old serial with its region, say 4; once it is 5, OnRegionLoaded
            // sees the difference and does not take the region as loaded.
            ++m_uLoadSerial;
            for (std::atomic<KSceneRegion*>& pVisible : m_pVisible)
                pVisible = nullptr;
        }
        // The loader's idle prefetch reads the regions while a place is open: not any more.
        m_szPlacePath[0] = 0;
        m_nPrefetchCount = 0;
        m_nPrefetchSprites = m_nPrefetchAsked = 0;
    }
    {
        // Entered only after the list lock is left. OnRegionLoaded takes the scene lock first and
        // the list lock second, so nesting them the other way round could deadlock.
        KLock scene(m_SceneLock);
        // The tree and m_TopObjects point into data of the regions, so they are emptied before the
        // regions are freed.
        ClearObjectTree(true);
        for (KSceneRegion& region : m_Regions)
            region.Free();
    }
    m_szPlaceName[0] = 0;
    m_bRebuild = 0;
    m_bGroundRedraw = 0;
    m_pWeather.reset();
}

// ---------------------------------------------------------------------------------------------
// The loading state

void KScenePlaceC::SetLoading(int bOn)
{
    if (!m_bInited)
        return;
    bool bChanged;
    {
        KLock list(m_ListLock);
        bChanged = EnterOrLeaveLoading(bOn != 0);
    }
    // An end is passed on even when the flag did not change, because the loader may have cleared
    // it without telling. TellLoading drops it if no start was shown.
    if (bChanged || !bOn)
        TellLoading(bOn != 0);
}

// Under the list lock, where the loader leaves the state too; entering forgets an old end.
bool KScenePlaceC::EnterOrLeaveLoading(bool bOn)
{
    // The result says whether this call changed the state, so that a caller can notify once and
    // after leaving the lock.
    if ((m_bLoading != 0) == bOn)
        return false;
    m_bLoading = bOn ? 1 : 0;
    if (bOn)
        ResetEvent(m_hReadyEvent);
    else
        SetEvent(m_hReadyEvent);
    return true;
}

// The user interface hears of the state on the main thread only: an end the loader brought about
// is told at the main thread's next step.
void KScenePlaceC::TellLoading(bool bOn)
{
    if (bOn)
    {
        // If the loader ended one loading and another began before Breathe could tell, the missing
        // end is sent first, so starts and ends stay paired.
        if (m_nLoadingShown)
            g_NotifyCoreDataChanged(CORENOTIFY_SCENE_LOADING, 0, 0);
        g_NotifyCoreDataChanged(CORENOTIFY_SCENE_LOADING, 0, 1);
        m_nLoadingShown = 1;
    }
    else if (m_nLoadingShown)
    {
        g_NotifyCoreDataChanged(CORENOTIFY_SCENE_LOADING, 0, 0);
        m_nLoadingShown = 0;
    }
}

// The main thread's step for each frame. The order matters: the wait for the loader comes before
// the rebuild, so regions that arrive during it are already in this frame's drawing order.
void KScenePlaceC::Breathe()
{
    if (!m_bInited)
        return;
    // Asked for by the last paint, done here where nothing walks the drawing order.
    if (m_bReloadAsked)
    {
        m_bReloadAsked = 0;
        SubWorld[0].ReloadMap();
    }
    std::uint32_t uAmbient = GetTimeColor(m_nMinutes);
    if (m_pWeather)
        m_pWeather->FilterLight(&uAmbient);
    m_Tree.m_uAmbient = uAmbient;
    if (m_bLoading)
    {
        // Gives the loader time while loading, but no longer than m_uLoadingWaitMs, so the frame
        // still goes on. The end of loading wakes it early.
        WaitForSingleObject(m_hReadyEvent, m_uLoadingWaitMs);
        m_bGroundRedraw = 1;
    }
    // Tested again because the loader may have ended the state during the wait.
    if (!m_bLoading)
        TellLoading(false);
    // The flag is cleared before the rebuild, so a request the loader raises while Preprocess runs
    // is kept for the next step.
    if (m_bRebuild.exchange(0))
        Preprocess();
    m_Tree.BreatheLights(g_GetFrameTime());
    AskPrefetchedFrames();
    if (m_pWeather)
    {
        if (m_pWeather->IsOver())
            m_pWeather.reset();
        else
            m_pWeather->Breathe();
    }
}

// The renderer is the main thread's: the frames the loader collected while idle are asked for
// here, a few each frame.
void KScenePlaceC::AskPrefetchedFrames()
{
    // The requests are copied under the list lock and made after leaving it, so the loader need
    // not wait for the renderer. With 150 noted sprites, three steps ask for 64, 64 and 22.
    KPrefetchSprite asks[kPrefetchAsksPerFrame];
    int nAsks = 0;
    {
        KLock list(m_ListLock);
        while (nAsks < kPrefetchAsksPerFrame && m_nPrefetchAsked < m_nPrefetchSprites)
            asks[nAsks++] = m_PrefetchSprite[m_nPrefetchAsked++];
        // Once everything is asked for, the buffer starts again at 0 and has its full room for the
        // loader.
        if (m_nPrefetchAsked == m_nPrefetchSprites)
            m_nPrefetchAsked = m_nPrefetchSprites = 0;
    }
    if (!g_pRepresent)
        return;
    for (int i = 0; i < nAsks; ++i)
    {
        int offset[2], size[2];
        // The offset and size are thrown away; the request itself is the purpose.
        g_pRepresent->GetImageFrameInfo(asks[i].szName, asks[i].nFrame, offset, size, IMAGE_TYPE_SPRITE);
    }
}

// ---------------------------------------------------------------------------------------------
// The focus and the cache of regions around it

void KScenePlaceC::SetFocusPosition(int nX, int nY, int nZ)
{
    (void)nZ;
    if (!m_bInited || !m_szPlacePath[0] || (nX == m_nFocusX && nY == m_nFocusY))
        return;
    if (m_bViewLocked)
    {
        // With a locked view the new position is only remembered; LockPlaceMapView moves the focus
        // there when the lock ends.
        m_nViewLockX = nX;
        m_nViewLockY = nY;
        return;
    }
    MoveFocus(nX, nY);
}

// The focus moves whether or not the view is locked: the place map's scrolling moves a locked view.
void KScenePlaceC::MoveFocus(int nX, int nY)
{
    // Moves camera, view rectangle and weather at every change of position. Only crossing into
    // another region goes further: it notes regions to prefetch, clears the drawing order, and
    // moves the cached block if it lags behind.
    if (!m_bInited || !m_szPlacePath[0] || (nX == m_nFocusX && nY == m_nFocusY))
        return;
    if (m_pWeather)
        m_pWeather->SetArea(nX - 600, nY - 1000, nX, nY);
    m_nFocusX = nX;
    m_nFocusY = nY;
    if (g_pRepresent)
        g_pRepresent->SetCamera(nX, nY, 0);
    // The shift is taken from where the rectangle should be, so left becomes nX - m_nHalfWidth and
    // top nY - m_nHeight while width and height stay the same.
    const int nShiftX = nX - m_nHalfWidth - m_nLeft;
    const int nShiftY = nY - m_nHeight - m_nTop;
    m_nLeft += nShiftX;
    m_nRight += nShiftX;
    m_nTop += nShiftY;
    m_nBottom += nShiftY;

    // Integer division rounds toward zero, so a position slightly below 0 still counts as region
    // 0.
    const int nRegionX = nX / KSceneRegion::WIDTH;
    const int nRegionY = nY / KSceneRegion::HEIGHT;
    const int nMoveX = nRegionX - m_nFocusRegionX;
    const int nMoveY = nRegionY - m_nFocusRegionY;
    if (!nMoveX && !nMoveY)
    {
        m_PlaceMap.SetViewPoint(nX + m_nPlaceMapOffsetX, nY + m_nPlaceMapOffsetY, 0);
        return;
    }
    {
        KLock list(m_ListLock);
        // Older notes are dropped at each crossing. A jump of two or more regions leaves none,
        // since it does not show where the walk is heading.
        m_nPrefetchCount = 0;
        if (std::abs(nMoveX) <= 1 && std::abs(nMoveY) <= 1)
        {
            const KPrefetchRow& row = kPrefetchTable[(nMoveY + 1) * 3 + nMoveX + 1];
            for (int k = 0; k < row.nCount; ++k)
            {
                m_Prefetch[k][0] = nRegionX + row.Offset[k][0];
                m_Prefetch[k][1] = nRegionY + row.Offset[k][1];
            }
            m_nPrefetchCount = row.nCount;
        }
    }
    m_PlaceMap.SetViewPoint(nX + m_nPlaceMapOffsetX, nY + m_nPlaceMapOffsetY, 1);
    // Adds up the moves since the block was last re-centred, so one region there and back is 0
    // again.
    m_nMoveX += nMoveX;
    m_nMoveY += nMoveY;
    m_nFocusRegionX = nRegionX;
    m_nFocusRegionY = nRegionY;
    // The light map starts at the top left corner of the visible 3 x 3 block.
    m_Tree.m_nLightMapX = (nRegionX - 1) * KSceneRegion::WIDTH;
    m_Tree.m_nLightMapY = (nRegionY - 1) * KSceneRegion::HEIGHT;
    {
        KLock scene(m_SceneLock);
        // Drops the pointers into region data before ReassignRegions may request those regions for
        // other places. Dynamic entries are kept, as their holders still own them.
        ClearObjectTree(false);
    }
    // A walk of one region keeps the cache; it is re-centred after the second.
    if (std::abs(m_nMoveX) > 1 || std::abs(m_nMoveY) > 1)
    {
        // A block centred on region 10 holds 7 to 13. At 12 the visible 11 to 13 are still cached,
        // so the new regions load out of view. At 14 the focus region itself is missing, hence the
        // loading state from a move of four on.
        ReassignRegions(std::abs(m_nMoveX) > 3 || std::abs(m_nMoveY) > 3);
        m_nMoveX = m_nMoveY = 0;
    }
    RefreshVisibleRegions();
}

void KScenePlaceC::GetFocusPosition(int* pnX, int* pnY, int* pnZ) const
{
    if (pnX)
        *pnX = m_nFocusX;
    if (pnY)
        *pnY = m_nFocusY;
    if (pnZ)
        *pnZ = 0;
}

bool KScenePlaceC::IsNearFocus(int nRegionX, int nRegionY) const
{
    // Widened before subtracting, because a caller's region or the stop marker can be so large
    // that the difference would overflow an int.
    return std::abs(static_cast<long long>(nRegionX) - m_nFocusRegionX) <= 1 &&
           std::abs(static_cast<long long>(nRegionY) - m_nFocusRegionY) <= 1;
}

// Sorts the regions so that those still useful come first, then hands the left-over ones to the
// positions the move brought in. Everything up to the signal happens under one hold of the list
// lock, so the loader never sees a half-built order.
void KScenePlaceC::ReassignRegions(bool bEnterLoading)
{
    if (!m_nMoveX && !m_nMoveY)
        return;
    const int nFocusX = m_nFocusRegionX, nFocusY = m_nFocusRegionY;
    auto kept = [&](const KSceneRegion* pRegion) {
        return std::abs(pRegion->m_nRegionX - nFocusX) <= 3 && std::abs(pRegion->m_nRegionY - nFocusY) <= 3;
    };
    bool bEntered = false;
    int nAssigned = 0;
    {
        KLock list(m_ListLock);
        // Done under the same lock as the new cursor, so a load that finishes now cannot end the
        // state before the new regions are queued.
        if (bEnterLoading)
            bEntered = EnterOrLeaveLoading(true);

        // 1. Kept regions to the front in their old sequence, the others to the back.
        KSceneRegion* pOrder[REGION_COUNT];
        int nFront = 0, nBack = REGION_COUNT - 1;
        auto place = [&](KSceneRegion* pRegion) {
            if (kept(pRegion))
                pOrder[nFront++] = pRegion;
            else
                pOrder[nBack--] = pRegion;
        };
        const int nOldCursor = m_nLoadCursor;
        // The regions before the cursor are loaded and those from it on are waiting; -1 means that
        // all 49 are loaded.
        const int nLoaded = nOldCursor < 0 ? REGION_COUNT : nOldCursor;
        for (int k = 0; k < nLoaded; ++k)
            place(m_pLoadOrder[k]);
        const int nKeptLoaded = nFront;
        KSceneRegion* const pAtCursor = nOldCursor < 0 ? nullptr : m_pLoadOrder[nOldCursor];
        // The region at the cursor is placed first among the waiting ones. If it is kept, it lands
        // exactly at the new cursor, and the load now running on it still counts.
        if (nOldCursor >= 0)
            for (int k = nOldCursor; k < REGION_COUNT; ++k)
                place(m_pLoadOrder[k]);
        // Only if every region is kept and loaded is there nothing to do; otherwise the loader
        // goes on with the first one after the loaded ones.
        m_nLoadCursor = nKeptLoaded == REGION_COUNT ? -1 : nKeptLoaded;

        // 2. The positions the move brought into the block, nearest first.
        const bool bAll = std::abs(m_nMoveX) > 6 || std::abs(m_nMoveY) > 6;
        // The left-over regions match the new positions in number: a move of (2, 0) frees two
        // columns, 14 regions, and brings in 14 positions. The spiral order makes the ones nearest
        // to the focus load first.
        int nFree = nFront;
        for (int nPosition = 0; nPosition < REGION_COUNT && nFree < REGION_COUNT; ++nPosition)
        {
            const int i = kSpiralCells.i[nPosition], j = kSpiralCells.j[nPosition];
            if (!bAll && !EnteredBand(i, m_nMoveX) && !EnteredBand(j, m_nMoveY))
                continue;
            // 4. The region being loaded is re-requested only once its load is over.
            KSceneRegion* pRegion = pOrder[nFree++];
            if (pRegion == pAtCursor)
            {
                // The loader holds the file lock while it loads, so entering and leaving it waits
                // for the end. It leaves that lock before asking for the list lock held here, so
                // the two cannot block each other.
                EnterCriticalSection(&m_FileLock);
                LeaveCriticalSection(&m_FileLock);
            }
            // Position 0 has i = j = 3 and so asks for the focus region; i = 0 is the column three
            // to its left.
            pRegion->Request(nFocusX - 3 + i, nFocusY - 3 + j);
            ++nAssigned;
        }
        std::memcpy(m_pLoadOrder, pOrder, sizeof(pOrder));
    }
    if (nAssigned)
        SetEvent(m_hLoadEvent);
    // Told after the lock is left, and only if this call entered the state.
    if (bEntered)
        TellLoading(true);
}

// Rebuilds the visible table from the loaded regions after the focus region has changed.
void KScenePlaceC::RefreshVisibleRegions()
{
    int nCursor;
    {
        KLock scene(m_SceneLock);
        KLock list(m_ListLock);
        for (std::atomic<KSceneRegion*>& pVisible : m_pVisible)
        {
            KSceneRegion* pRegion = pVisible;
            // Regions that went out of view give back their ground images first, so that the
            // binding below finds free ones for those that came in.
            if (pRegion && !IsNearFocus(pRegion->m_nRegionX, pRegion->m_nRegionY))
                pRegion->ReleaseGroundImage();
            pVisible = nullptr;
        }
        const int nLoaded = m_nLoadCursor < 0 ? REGION_COUNT : m_nLoadCursor;
        for (int k = 0; k < nLoaded; ++k)
            BindVisible(m_pLoadOrder[k]);
        nCursor = m_nLoadCursor;
    }
    // Rebuild only when positions 0 to 24 are loaded. Before that, OnRegionLoaded asks for it as
    // the missing regions arrive.
    if (nCursor < 0 || nCursor > 24)
    {
        m_bRebuild = 1;
        m_bGroundRedraw = 1;
    }
}

// Under the scene and the list lock: a loaded region next to the focus region joins the visible
// table and keeps or takes a ground image.
void KScenePlaceC::BindVisible(KSceneRegion* pRegion)
{
    if (pRegion->GetState() != KSceneRegion::STATE_LOADED || !IsNearFocus(pRegion->m_nRegionX, pRegion->m_nRegionY))
        return;
    // The focus region has index 4, its upper left neighbour 0 and its lower right one 8;
    // GetObstacle looks regions up by the same formula.
    const int nIndex = (pRegion->m_nRegionY - m_nFocusRegionY + 1) * 3 + (pRegion->m_nRegionX - m_nFocusRegionX + 1);
    m_pVisible[nIndex] = pRegion;
    // A region that already has an image keeps it. If no image is free, null is passed on.
    pRegion->SetGroundImage(pRegion->m_pImage ? pRegion->m_pImage : FreeGroundImage());
}

// Does not mark the image as taken, so a second call before it is in use returns the same one.
KSceneGroundImage* KScenePlaceC::FreeGroundImage()
{
    for (int i = 0; i < m_nGroundImageCount; ++i)
        if (!m_GroundImages[i].bInUse)
            return &m_GroundImages[i];
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The loader thread

DWORD WINAPI KScenePlaceC::LoaderThread(void* pParam)
{
    static_cast<KScenePlaceC*>(pParam)->LoaderLoop();
    return 0;
}

// Runs until the stop marker is seen. Each pass loads one region, or on a timeout uses the idle
// time for the prefetch notes.
void KScenePlaceC::LoaderLoop()
{
    for (;;)
    {
        const DWORD dwWait = WaitForSingleObject(m_hLoadEvent, m_uLoaderIdleMs);
        // Tested before anything else after a wait, also after a timeout, so the loop ends even if
        // the signal for it was reset.
        if (m_nFocusRegionX == STOP_MARKER || dwWait == WAIT_FAILED)
            return;
        if (dwWait == WAIT_TIMEOUT)
        {
            CollectPrefetchSprites();
            continue;
        }
        KSceneRegion* pRegion = nullptr;
        unsigned uSerial;
        char szPath[sizeof(m_szPlacePath)];
        {
            KLock list(m_ListLock);
            // The event is reset under the lock that guards the cursor, so that no request that
            // comes meanwhile is lost.
            if (m_nLoadCursor < 0)
                ResetEvent(m_hLoadEvent);
            else
                pRegion = m_pLoadOrder[m_nLoadCursor];
            uSerial = m_uLoadSerial;
            // A private copy, because ClosePlace may empty the path once the list lock is left.
            std::memcpy(szPath, m_szPlacePath, sizeof(szPath));
            // Taken before the list lock is left, so that a re-request of this region waits for its load.
            if (pRegion)
                EnterCriticalSection(&m_FileLock);
        }
        if (!pRegion)
            continue;
        // Runs under the file lock alone, so the main thread can still enter the list lock to move
        // the focus during a slow load.
        pRegion->Load(szPath);
        // Must be left before OnRegionLoaded takes the scene and list locks; otherwise a main
        // thread that holds the list lock and waits here for the load would wait for ever.
        LeaveCriticalSection(&m_FileLock);
        OnRegionLoaded(pRegion, uSerial);
    }
}

// A region that was requested anew, or whose place was closed, while its load was finishing is
// not taken as loaded: it waits for its own turn. A region next to the focus joins the visible
// table before the loading state may end, so the main thread wakes to a complete view.
void KScenePlaceC::OnRegionLoaded(KSceneRegion* pRegion, unsigned uSerial)
{
    // The scene lock too: the merge moves the ground-object lists that the painter reads.
    KLock scene(m_SceneLock);
    KLock list(m_ListLock);
    const bool bCurrent = uSerial == m_uLoadSerial && pRegion->GetState() == KSceneRegion::STATE_LOADED;
    const int nCursor = m_nLoadCursor;
    // The position of the region just loaded, and so also the number of loaded regions before it.
    const int n = nCursor < 0 ? REGION_COUNT - 1 : nCursor;
    // The cursor moves only if this region still stands there. After position 48 it becomes -1:
    // all loaded.
    if (bCurrent && nCursor >= 0 && m_pLoadOrder[nCursor] == pRegion)
        m_nLoadCursor = nCursor == REGION_COUNT - 1 ? -1 : nCursor + 1;
    if (m_nLoadCursor < 0)
        ResetEvent(m_hLoadEvent);
    if (!bCurrent)
        return;
    for (int k = 0; k < n; ++k)
    {
        // Done in both directions, because an object can reach over a border from either side.
        // Since each region merges with those before it, every loaded pair is joined whichever
        // came first.
        pRegion->MergeNeighbourObjects(m_pLoadOrder[k]);
        m_pLoadOrder[k]->MergeNeighbourObjects(pRegion);
    }
    const int nLoaded = m_nLoadCursor < 0 ? REGION_COUNT : m_nLoadCursor;
    if (IsNearFocus(pRegion->m_nRegionX, pRegion->m_nRegionY))
        for (int k = 0; k < nLoaded; ++k)
            if (m_pLoadOrder[k] == pRegion)
            {
                BindVisible(pRegion);
                // Position 8 is the last of the 3 x 3 block, so a first load rebuilds once the
                // visible block is complete, not after each of its regions.
                if (n > 7)
                    m_bRebuild = 1;
                break;
            }
    // Position 25 or later: the 5 x 5 block around the focus is complete.
    if (n > 24)
    {
        // Not SetLoading, which would also notify: that is left to the main thread, whose wait
        // this call ends.
        EnterOrLeaveLoading(false);
        m_bGroundRedraw = 1;
    }
}

// While idle, the built-in objects of the regions just ahead of the last one-region move are
// noted, for the main thread to have the renderer read their sprites ahead of need.
void KScenePlaceC::CollectPrefetchSprites()
{
    KLock list(m_ListLock);
    // Only with nothing left to load, since the objects of all 49 regions are read below, and only
    // if a one-region move left notes.
    if (!m_szPlacePath[0] || m_nLoadCursor != -1 || m_nPrefetchCount <= 0)
        return;
    for (KSceneRegion* pRegion : m_pLoadOrder)
    {
        bool bAhead = false;
        for (int k = 0; k < m_nPrefetchCount; ++k)
            bAhead |= pRegion->m_nRegionX == m_Prefetch[k][0] && pRegion->m_nRegionY == m_Prefetch[k][1];
        if (!bAhead)
            continue;
        int nObjects;
        const KSceneBuildinObject* pObjects = pRegion->GetObjects(&nObjects);
        // New names are added behind those not yet asked for; what does not fit the buffer is
        // dropped.
        for (int i = 0; i < nObjects && m_nPrefetchSprites < PREFETCH_SPRITES; ++i)
        {
            KPrefetchSprite& sprite = m_PrefetchSprite[m_nPrefetchSprites++];
            std::memcpy(sprite.szName, pObjects[i].szName, sizeof(sprite.szName));
            sprite.nFrame = pObjects[i].nFrame;
        }
    }
    // Each move is collected once, else every idle timeout would note the same sprites again.
    m_nPrefetchCount = 0;
}

// ---------------------------------------------------------------------------------------------
// Screen, time and obstacles

void KScenePlaceC::SetRepresentArea(int nWidth, int nHeight)
{
    // For 800 x 600 this gives 540 and 780, with the right edge at left + 1080 and the bottom at
    // top + 1680. The focus is then centred across, with 780 above and 900 below. Left and top
    // follow at the next change of the focus.
    m_nHalfWidth = nWidth / 2 + 140;
    m_nHeight = nHeight + 180;
    m_nRight = m_nLeft + nWidth + 280;
    m_nBottom = m_nTop + 2 * nHeight + 480;
}

void KScenePlaceC::ScreenToMap(int* pnX, int* pnY, int nZ) const
{
    if (g_pRepresent)
    {
        // The renderer's own camera decides if there is one. The lines below undo the margins and
        // the halved height by hand: on an 800 x 600 screen the point (400, 300) at height 0 gives
        // left + 540 and top + 780, which is the focus.
        g_pRepresent->ScreenToWorld(pnX, pnY, nZ);
        return;
    }
    *pnX = *pnX + m_nLeft + 140;
    *pnY = m_nTop + 2 * (*pnY + (nZ * 887 >> 10)) + 180;
}

void KScenePlaceC::ScreenToMapWithPlace(int* pnPlaceId, int* pnX, int* pnY, int nZ) const
{
    *pnPlaceId = m_nPlaceId;
    ScreenToMap(pnX, pnY, nZ);
}

void KScenePlaceC::ResetRenderCache()
{
    if (!m_bInited)
        return;
    KLock list(m_ListLock);
    // Marks every ground image as outdated. The lock is the one under which Paint renders the
    // ground.
    for (KSceneGroundImage& image : m_GroundImages)
        image.bValid = 0;
    m_bGroundRedraw = 1;
}

void KScenePlaceC::GetPlaceInfo(char* pszName, int* pnPlaceId, int* pnX, int* pnY) const
{
    // Copies the whole array, not just the text, so the caller's buffer must be at least as large
    // as m_szPlaceName.
    std::memcpy(pszName, m_szPlaceName, sizeof(m_szPlaceName));
    *pnPlaceId = m_nPlaceId;
    *pnX = m_nFocusX;
    *pnY = m_nFocusY;
}

void KScenePlaceC::GetPlaceMapInfo(char* pszName, int* pnPlaceId, int* pnX, int* pnY) const
{
    GetPlaceInfo(pszName, pnPlaceId, pnX, pnY);
    *pnX = *pnY = 0;
}

void KScenePlaceC::SetGameTime(unsigned uWorldTime)
{
    // A hundred units make a minute and 144000 a day: 150000 gives minute 1500, which wraps to 60.
    m_nMinutes = static_cast<int>(uWorldTime / 100 % 1440);
    m_Tree.m_nTimeOfDay = m_nMinutes;
}

void KScenePlaceC::SetDrawOption(int bOn)
{
    m_Tree.m_bLightMap = bOn ? 1 : 0;
}

// Blends the two keys of the current time span into an opaque colour. A minute outside the day
// gives black.
std::uint32_t KScenePlaceC::GetTimeColor(int nMinute) const
{
    if (nMinute < 0 || nMinute >= 1440)
        return 0xFF000000;
    const KTimeSpan* pSpan = kTimeSpans;
    for (const KTimeSpan& span : kTimeSpans)
        if (nMinute >= span.nFrom)
            pSpan = &span;
    const std::uint16_t* a = m_LightKeys[pSpan->nA];
    const std::uint16_t* b = m_LightKeys[pSpan->nB];
    // A held key has span 0; part 0 of 1 then yields key nA unchanged and avoids dividing by zero.
    const int nPart = pSpan->nSpan ? nMinute - pSpan->nFrom : 0;
    const int nWhole = pSpan->nSpan ? pSpan->nSpan : 1;
    std::uint32_t uColour = 0xFF000000;
    for (int c = 0; c < 3; ++c)
    {
        // With the outdoor defaults, minute 480 is halfway from Morning (55, 49, 57) to Forenoon
        // (68, 64, 60). The division cuts off the fraction, giving 61, 56, 58, or 0xFF3D383A.
        const int nValue = (a[c] * (nWhole - nPart) + b[c] * nPart) / nWhole;
        uColour |= static_cast<std::uint32_t>(nValue & 0xFF) << (16 - 8 * c);
    }
    return uColour;
}

int KScenePlaceC::GetObstacle(int nX, int nY) const
{
    return m_bInited ? ObstacleAt(nX, nY, 0, 0, KSceneRegion::CELL_SIZE) : 0;
}

int KScenePlaceC::GetObstacleFine(int nX, int nY, int nFineX, int nFineY) const
{
    // With a cell counted in 1/1024 pixels, the fine offsets can be added without losing precision
    // at slanted edges.
    return m_bInited ? ObstacleAt(nX, nY, nFineX, nFineY, KSceneRegion::CELL_SIZE * 1024) : 0;
}

// The cell's value where its shape covers the point; llCell is the cell's size in the units the
// offsets inside it are counted in (pixels, or 1/1024 of them with the fine offsets added).
int KScenePlaceC::ObstacleAt(int nX, int nY, long long llFineX, long long llFineY, long long llCell) const
{
    const int nRegionX = nX / KSceneRegion::WIDTH;
    const int nRegionY = nY / KSceneRegion::HEIGHT;
    // Outside the visible 3 x 3 block, or where its region is not loaded yet, the answer is 1, so
    // movement does not run into unknown ground.
    if (!IsNearFocus(nRegionX, nRegionY))
        return 1;
    const KSceneRegion* pRegion =
        m_pVisible[(nRegionY - m_nFocusRegionY + 1) * 3 + (nRegionX - m_nFocusRegionX + 1)].load();
    if (!pRegion)
        return 1;
    const long long llX = static_cast<long long>(nX) - pRegion->m_nOriginX;
    const long long llY = static_cast<long long>(nY) - pRegion->m_nOriginY;
    // Because division rounds toward zero, a point just before region 0 still selects region 0 and
    // can have a negative offset, which must not become an array index.
    if (llX < 0 || llY < 0)
        return 0;
    const long long llColumn = llX / KSceneRegion::CELL_SIZE, llRow = llY / KSceneRegion::CELL_SIZE;
    if (llColumn >= KSceneRegion::CELLS_X || llRow >= KSceneRegion::CELLS_Y)
        return 0;
    // Cells are stored column by column. The low four bits are the value and the next four the
    // shape: 0x31 is value 1 with shape 3.
    const std::uint32_t uWord = pRegion->m_Obstacle[llColumn * KSceneRegion::CELLS_Y + llRow];
    const int nValue = uWord & 0xF;
    // 1 for whole pixels, 1024 for the fine units, so both callers share the shape tests.
    const long long llScale = llCell / KSceneRegion::CELL_SIZE;
    const long long ox = (llX - llColumn * KSceneRegion::CELL_SIZE) * llScale + llFineX;
    const long long oy = (llY - llRow * KSceneRegion::CELL_SIZE) * llScale + llFineY;
    bool bCovered;
    // With y growing downward, shapes 2 and 5 are the upper left and lower right triangles, 3 and
    // 4 the upper right and lower left. For shape 3 the offset (10, 4) is covered and (4, 10) is
    // not; the diagonal belongs to both. Other shapes fill the cell.
    switch ((uWord >> 4) & 0xF)
    {
    case 2: bCovered = ox + oy <= llCell; break;
    case 3: bCovered = ox >= oy; break;
    case 4: bCovered = ox <= oy; break;
    case 5: bCovered = ox + oy >= llCell; break;
    default: bCovered = true; break;
    }
    return bCovered ? nValue : 0;
}

// ---------------------------------------------------------------------------------------------
// Weather

void KScenePlaceC::SetWeather(int nId)
{
    if (!m_bInited || !m_bWeatherEnabled)
        return;
    // One weather at a time: while one exists, another id is ignored and only the stop request has
    // an effect. It is removed in Breathe once it is over.
    if (m_pWeather)
    {
        if (nId == kNoWeather)
            m_pWeather->RequestStop();
        return;
    }
    if (nId == kNoWeather)
        return;
    std::unique_ptr<KWeather> pWeather(new KWeatherRain);
    // Kept only if it starts; otherwise the local pointer deletes it and no weather is set.
    if (!pWeather->Start(static_cast<unsigned>(nId)))
        return;
    pWeather->SetArea(m_nFocusX - 600, m_nFocusY - 1000, m_nFocusX, m_nFocusY);
    m_pWeather = std::move(pWeather);
}

void KScenePlaceC::EnableWeather(int bOn)
{
    bOn = bOn ? 1 : 0;
    if (!m_bInited || bOn == m_bWeatherEnabled)
        return;
    // The weather is asked to stop rather than deleted, so it can run out while Breathe still
    // drives it.
    if (!bOn && m_pWeather)
        m_pWeather->RequestStop();
    m_bWeatherEnabled = static_cast<std::uint8_t>(bOn);
}

// ---------------------------------------------------------------------------------------------
// The place map's operations

int KScenePlaceC::GetMapRect(int* pRecord) const
{
    // Fills ten ints, so pRecord must have room for them. Items 2 to 5 are the rectangle in which
    // the view may move, 6 to 9 a position and an offset to it; the result says whether there is a
    // picture.
    int nLeft, nTop, nRight, nBottom;
    m_PlaceMap.GetRect(&nLeft, &nTop, &nRight, &nBottom);
    pRecord[0] = 16;
    pRecord[1] = 32;
    pRecord[2] = nLeft + 2 * m_nHalfWidth;
    pRecord[3] = nTop + 2 * m_nHeight;
    // On a map smaller than the margins the right limit would fall before the left one; max makes
    // them equal and leaves no room to move.
    pRecord[4] = std::max(pRecord[2], nRight - 2 * m_nHalfWidth);
    pRecord[5] = std::max(pRecord[3], nBottom - 2 * m_nHeight);
    // In both cases position plus offset is the centre of the map view: the focus when locked, the
    // focus plus the scroll offset when not.
    if (m_bViewLocked)
    {
        pRecord[6] = m_nViewLockX;
        pRecord[7] = m_nViewLockY;
        pRecord[8] = m_nFocusX - m_nViewLockX;
        pRecord[9] = m_nFocusY - m_nViewLockY;
    }
    else
    {
        pRecord[6] = m_nFocusX;
        pRecord[7] = m_nFocusY;
        pRecord[8] = m_nPlaceMapOffsetX;
        pRecord[9] = m_nPlaceMapOffsetY;
    }
    return m_PlaceMap.HasPicture() ? 1 : 0;
}

void KScenePlaceC::SetPlaceMapFocus(int nFlags, int nSize)
{
    m_PlaceMap.SetFlags(nFlags);
    // nSize packs two 16-bit values: 0x00C80140 gives 320 from the low half and 200 from the high
    // one. The unsigned cast keeps a set top bit from spreading in the shift. Flags of 0 leave the
    // size as it was.
    if (nFlags)
        m_PlaceMap.SetViewSize(nSize & 0xFFFF, static_cast<int>(static_cast<unsigned>(nSize) >> 16));
}

void KScenePlaceC::PaintPlaceMap(int x, int y)
{
    m_PlaceMap.Paint(x, y);
}

// dx and dy replace the previous offset, they do not add to it. Unlocked, only the map view moves;
// locked, the real focus moves, measured from the remembered position.
void KScenePlaceC::ScrollPlaceMap(int dx, int dy)
{
    if (!m_bViewLocked)
    {
        m_nPlaceMapOffsetX = dx;
        m_nPlaceMapOffsetY = dy;
        m_PlaceMap.SetViewPoint(m_nFocusX + dx, m_nFocusY + dy, 1);
        return;
    }
    MoveFocus(m_nViewLockX + dx, m_nViewLockY + dy);
}

void KScenePlaceC::LockPlaceMapView(int bOn)
{
    bOn = bOn ? 1 : 0;
    if (bOn == m_bViewLocked)
        return;
    if (bOn)
    {
        // From here the remembered position stands in for the focus, and SetFocusPosition keeps it
        // up to date while the view is scrolled.
        m_nViewLockX = m_nFocusX;
        m_nViewLockY = m_nFocusY;
        m_nPlaceMapOffsetX = 0;
        m_nPlaceMapOffsetY = 0;
        m_PlaceMap.SetViewPoint(m_nFocusX, m_nFocusY, 1);
        m_bViewLocked = 1;
        return;
    }
    m_bViewLocked = 0;
    // Unlocking returns the focus to the remembered position but leaves the map view in place:
    // locked at 1000 and scrolled to 1300, the offset becomes 300. It must be set first, because
    // MoveFocus adds it to the view point and overwrites the focus.
    m_nPlaceMapOffsetX = m_nFocusX - m_nViewLockX;
    m_nPlaceMapOffsetY = m_nFocusY - m_nViewLockY;
    MoveFocus(m_nViewLockX, m_nViewLockY);
}

bool KScenePlaceC::HitPlaceMapMark(int x, int y) const
{
    return m_PlaceMap.HitMark(x, y);
}

// ---------------------------------------------------------------------------------------------
// The drawing order

namespace
{
// A paint that meets more moving things than this asks for the map to be loaded again.
const int kMaxDynamicEntries = 2000;
const std::uint32_t kGridColour = 0xFF507890;
const std::uint32_t kBorderColour = 0xFF00FF80;
const std::uint8_t kLargeStyle = 2;
}

// Creates, updates or removes the tree entry of a moving thing. The entry belongs to *ppHolder,
// which is null while the thing is out of range; leaving the 3 x 3 block or passing 0 layers
// deletes it.
KSceneTreeEntry* KScenePlaceC::MoveObject(int nKind, int nId, int nX, int nY, int nValue, KSceneTreeEntry** ppHolder,
                                          int nLayers)
{
    if (!m_bInited || !ppHolder)
        return nullptr;
    const bool bInRange = nLayers != 0 && IsNearFocus(nX / KSceneRegion::WIDTH, nY / KSceneRegion::HEIGHT);
    KSceneTreeEntry* e = *ppHolder;
    if (e && !bInRange)
    {
        KLock scene(m_SceneLock);
        // Unlinked under the scene lock before it is deleted, so the tree keeps no pointer to
        // freed memory.
        m_Tree.RemoveEntry(e);
        delete e;
        *ppHolder = nullptr;
        return nullptr;
    }
    if (!bInRange)
        return nullptr;
    if (!e)
    {
        e = new (std::nothrow) KSceneTreeEntry{};
        if (!e)
            return nullptr;
        e->nKind = KSceneTreeEntry::DYNAMIC;
        e->nCacheIndex = -1;
    }
    else
    {
        e->nObjKind = nKind;
        e->nObjId = nId;
        e->nValue = nValue;
        e->uLayers = static_cast<unsigned>(nLayers);
        // The entry is stored 6 below the given y, so the comparison adds the same 6. A thing that
        // stands still keeps its place in the tree and skips the removal and insertion.
        if (e->x1 == nX && e->y1 == nY + 6)
            return e;
    }
    KLock scene(m_SceneLock);
    // A new entry passes through here as well, though it is in no list yet.
    m_Tree.RemoveEntry(e);
    e->x1 = e->x2 = nX;
    e->y1 = e->y2 = nY + 6;
    e->nObjKind = nKind;
    e->nObjId = nId;
    e->nValue = nValue;
    e->uLayers = static_cast<unsigned>(nLayers);
    m_Tree.InsertPoint(e);
    *ppHolder = e;
    return e;
}

void KScenePlaceC::RemoveObject(KSceneTreeEntry** ppHolder)
{
    if (!ppHolder || !*ppHolder)
        return;
    // A place that was never started, or was made anew, has no lock and holds the entry in no list.
    if (m_bInited)
    {
        KLock scene(m_SceneLock);
        m_Tree.RemoveEntry(*ppHolder);
    }
    delete *ppHolder;
    *ppHolder = nullptr;
}

// Both callers hold the scene lock. Closing a place passes true; a change of region passes false,
// which spares the dynamic entries.
void KScenePlaceC::ClearObjectTree(bool bAll)
{
    m_TopObjects.clear();
    if (bAll)
        m_Tree.Clear();
    else
        m_Tree.ClearKeepDynamic();
}

// Builds the drawing order anew from the visible regions. The scene lock keeps OnRegionLoaded from
// changing the table or merging objects meanwhile. Fixed objects are inserted before the moving
// ones are put back, so these are sorted into a finished tree.
void KScenePlaceC::Preprocess()
{
    if (!m_bInited)
        return;
    KLock scene(m_SceneLock);
    m_TopObjects.clear();
    m_Tree.ClearKeepDynamic();
    m_Tree.SetRootLine(m_nFocusX, m_nFocusY);
    CollectTopObjects();
    InsertBuildinEntries();
    const unsigned uNow = g_GetFrameTime();
    for (const std::atomic<KSceneRegion*>& pVisible : m_pVisible)
        if (const KSceneRegion* pRegion = pVisible.load())
        {
            int nLights;
            const KSceneLight* pLights = pRegion->GetLights(&nLights);
            for (int i = 0; i < nLights; ++i)
                m_Tree.AddMapLight(pLights[i], uNow);
        }
    const int rx = m_nFocusRegionX, ry = m_nFocusRegionY;
    // The area reaches 592 left and 1104 above the corner of the focus region, and 1104 right and
    // 2128 below that corner.
    m_Tree.ReinsertPending(rx * KSceneRegion::WIDTH - 592, ry * KSceneRegion::HEIGHT - 1104,
                           rx * KSceneRegion::WIDTH + 1104, ry * KSceneRegion::HEIGHT + 2128);
    if (m_Tree.m_bLightMap)
        m_Tree.MarkOccluder();
}

// Sorted by anchor y, then z; equal keys keep the visible table's order.
void KScenePlaceC::CollectTopObjects()
{
    for (const std::atomic<KSceneRegion*>& pVisible : m_pVisible)
        if (KSceneRegion* pRegion = pVisible.load())
        {
            int nTop;
            KSceneBuildinObject* pTop = pRegion->GetTopObjects(&nTop);
            // Pointers into the regions' own arrays, valid until those regions are freed or
            // requested anew; MoveFocus and ClosePlace clear the list before that.
            for (int i = 0; i < nTop; ++i)
                m_TopObjects.push_back(&pTop[i]);
        }
    std::stable_sort(m_TopObjects.begin(), m_TopObjects.end(), [](const KSceneBuildinObject* a, const KSceneBuildinObject* b) {
        return a->Anchor[1] != b->Anchor[1] ? a->Anchor[1] < b->Anchor[1] : a->Anchor[2] < b->Anchor[2];
    });
}

void KScenePlaceC::InsertBuildinEntries()
{
    std::vector<KSceneTreeEntry*> groupA, groupB, groupC;
    for (const std::atomic<KSceneRegion*>& pVisible : m_pVisible)
        if (KSceneRegion* pRegion = pVisible.load())
        {
            // The entries belong to the regions and serve again at each rebuild, and the grouping
            // below overwrites their slope and intercept, so they are reset before use.
            pRegion->ResetTreeEntries();
            int nA, nB, nC;
            KSceneTreeEntry* pEntries = pRegion->GetGroupEntries(&nA, &nB, &nC);
            // The three groups lie one after another in one array: with nA = 2 and nB = 3, entries
            // 0 and 1 go to A, 2 to 4 to B and the rest to C.
            for (int i = 0; i < nA + nB + nC; ++i)
                (i < nA ? groupA : i < nA + nB ? groupB : groupC).push_back(&pEntries[i]);
        }

    // Collinear walls gather into lines; the longest lines go in first and split the others.
    struct KLineGroup
    {
        float fSlope, fIntercept;
        int nLeft, nRight;
        // The end points that belong to nLeft and nRight; their distance is the length by which
        // the lines are ranked.
        KScenePoint l, r;
        std::vector<KSceneTreeEntry*> Entries;
    };
    std::vector<KLineGroup> groups;   // newest last
    for (KSceneTreeEntry* e : groupA)
    {
        KLineGroup* pGroup = nullptr;
        // Searched from the newest group back, so where several are close enough the latest one
        // takes the wall.
        for (size_t k = groups.size(); k-- > 0;)
            if (std::fabs(groups[k].fSlope - e->fSlope) < 0.01f && std::fabs(groups[k].fIntercept - e->fIntercept) < 16)
            {
                pGroup = &groups[k];
                break;
            }
        if (!pGroup)
        {
            groups.push_back({e->fSlope, e->fIntercept, e->x1, e->x2, {e->x1, e->y1}, {e->x2, e->y2}, {}});
            pGroup = &groups.back();
        }
        // The wall takes over the line of its group: one with slope 0.505 and intercept 110 joins
        // a group of 0.5 and 100 and is then treated as lying exactly on it.
        e->fSlope = pGroup->fSlope;
        e->fIntercept = pGroup->fIntercept;
        // Keeps the walls of a line ordered from left to right; equal starts stay in order of
        // arrival.
        auto at = std::upper_bound(pGroup->Entries.begin(), pGroup->Entries.end(), e,
                                   [](const KSceneTreeEntry* a, const KSceneTreeEntry* b) { return a->x1 < b->x1; });
        pGroup->Entries.insert(at, e);
        if (e->x1 < pGroup->nLeft)
        {
            pGroup->nLeft = e->x1;
            pGroup->l = {e->x1, e->y1};
        }
        if (e->x2 > pGroup->nRight)
        {
            pGroup->nRight = e->x2;
            pGroup->r = {e->x2, e->y2};
        }
    }
    auto length2 = [](KScenePoint a, KScenePoint b) {
        // The squared length is enough for comparing, and 64 bits keep the squares from
        // overflowing.
        return (static_cast<long long>(b.x) - a.x) * (b.x - a.x) + (static_cast<long long>(b.y) - a.y) * (b.y - a.y);
    };
    std::vector<size_t> order;
    // Listed newest first, and the stable sort keeps that order between lines of equal length.
    for (size_t k = groups.size(); k-- > 0;)
        order.push_back(k);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return length2(groups[a].l, groups[a].r) > length2(groups[b].l, groups[b].r); });
    for (size_t k : order)
        for (KSceneTreeEntry* e : groups[k].Entries)
            m_Tree.InsertWall(e);

    // The segments follow the same rule, longest first, and the points go in last, when all lines
    // are in place.
    std::stable_sort(groupB.begin(), groupB.end(), [&](const KSceneTreeEntry* a, const KSceneTreeEntry* b) {
        return length2({a->x1, a->y1}, {a->x2, a->y2}) > length2({b->x1, b->y1}, {b->x2, b->y2});
    });
    for (KSceneTreeEntry* e : groupB)
        m_Tree.InsertSegment(e);
    for (KSceneTreeEntry* e : groupC)
        m_Tree.InsertPoint(e);
}

void KScenePlaceC::DrawTopObject(KSceneBuildinObject* pObject)
{
    if (!pObject || !g_pRepresent)
        return;
    // A top object keeps the renderer's lookup values where others keep their sort line's end.
    int nImageId = pObject->nLineX2;
    std::int16_t nCacheIndex = static_cast<std::int16_t>(pObject->nLineY2);
    g_DrawBuildinObject(*pObject, kLargeStyle, &nImageId, &nCacheIndex);
    // Written back so that the next frame starts from the values this draw ended with.
    pObject->nLineX2 = nImageId;
    pObject->nLineY2 = nCacheIndex;
}

void KScenePlaceC::Paint()
{
    if (!m_bInited || !m_szPlacePath[0] || !g_pRepresent)
        return;
    // Cleared before rendering, so a request the loader raises meanwhile leads to another pass in
    // the next frame.
    if (m_bGroundRedraw.exchange(0))
    {
        KLock list(m_ListLock);
        for (const std::atomic<KSceneRegion*>& pVisible : m_pVisible)
            if (KSceneRegion* pRegion = pVisible.load())
                pRegion->RenderGround(false);
    }
    int nDynamic;
    {
        // Held for the whole walk, so the loader cannot merge object lists while they are painted.
        KLock scene(m_SceneLock);
        for (const std::atomic<KSceneRegion*>& pVisible : m_pVisible)
            if (KSceneRegion* pRegion = pVisible.load())
                pRegion->PaintGround(true);
        const KSceneObjTree::KArea area = {m_nLeft, m_nTop, m_nRight, m_nBottom};
        // Later calls paint over earlier ones: ground, under layer, debugging lines, sorted
        // objects, top objects, over layer and finally the weather.
        m_Tree.PaintLayer(area, LAYER_UNDER);
        PaintOverlays();
        PaintCollisionOutlines();
        nDynamic = m_Tree.PaintLayer(area, LAYER_SORTED);
        for (KSceneBuildinObject* pObject : m_TopObjects)
            DrawTopObject(pObject);
        m_Tree.PaintLayer(area, LAYER_OVER);
        if (m_pWeather)
            m_pWeather->Paint(g_pRepresent);
    }
    // The reload frees what the paint walks: it waits for the next frame.
    if (nDynamic > kMaxDynamicEntries)
        m_bReloadAsked = 1;
}

// The missiles' collision tests of the last moments: a box lasts 150 ms, a hit mark 400 ms.
void KScenePlaceC::PaintCollisionOutlines()
{
    if (!g_GetDisplayOption(COPT_COLLISION_OUTLINES))
        return;
    const unsigned uNow = g_pfnFrameClock();
    std::vector<KDrawLine> lines;
    for (const KCollisionOutline& outline : g_CollisionOutlines)
    {
        const unsigned uLasts = outline.uColour == COLLISION_HIT_COLOUR ? 400 : 150;
        // The age is an unsigned difference, which stays right when the clock wraps past zero.
        // Only outlines of subworld 0 are drawn.
        if (outline.nCount <= 0 || outline.nSubWorld != 0 || uNow - outline.uTime > uLasts)
            continue;
        // Four points give four lines when closed and three when open; the modulo below joins the
        // last point to the first.
        const int nLines = outline.bClosed ? outline.nCount : outline.nCount - 1;
        for (int k = 0; k < nLines; ++k)
        {
            const int j = (k + 1) % outline.nCount;
            lines.push_back({outline.x[k], outline.y[k], 0, outline.x[j], outline.y[j], 0, outline.uColour});
        }
    }
    if (!lines.empty())
        g_pRepresent->DrawPrimitives(static_cast<int>(lines.size()), lines.data(), DRAW_GENRE_LINE, false);
}

// The debugging lines: the cell grid and the region borders of the visible regions.
void KScenePlaceC::PaintOverlays()
{
    const bool bBorders = g_GetDisplayOption(COPT_REGION_BORDERS) != 0;
    const bool bGrid = g_GetDisplayOption(COPT_CELL_GRID) != 0;
    if (!bBorders && !bGrid)
        return;
    const int nCellWidth = SubWorld[0].m_nCellWidth, nCellHeight = SubWorld[0].m_nCellHeight;
    std::vector<KDrawLine> borders;
    for (const std::atomic<KSceneRegion*>& pVisible : m_pVisible)
    {
        const KSceneRegion* pRegion = pVisible.load();
        if (!pRegion)
            continue;
        const int x = pRegion->m_nRegionX * KSceneRegion::WIDTH, y = pRegion->m_nRegionY * KSceneRegion::HEIGHT;
        const int x2 = x + KSceneRegion::WIDTH, y2 = y + KSceneRegion::HEIGHT;
        // A region wholly outside the view rectangle is skipped, borders included.
        if (x2 < m_nLeft || x > m_nRight || y2 < m_nTop || y > m_nBottom)
            continue;
        // A cell size of 0 would keep the loops below from ever advancing.
        if (bGrid && nCellWidth > 0 && nCellHeight > 0)
        {
            // Starts one cell inside, because the outer edges are drawn as borders.
            for (int gx = x + nCellWidth; gx < x2; gx += nCellWidth)
                if (gx >= m_nLeft && gx <= m_nRight)
                {
                    KDrawLine line = {gx, y, 0, gx, y2, 0, kGridColour};
                    g_pRepresent->DrawPrimitives(1, &line, DRAW_GENRE_LINE, false);
                }
            for (int gy = y + nCellHeight; gy < y2; gy += nCellHeight)
                if (gy >= m_nTop && gy <= m_nBottom)
                {
                    KDrawLine line = {x, gy, 0, x2, gy, 0, kGridColour};
                    g_pRepresent->DrawPrimitives(1, &line, DRAW_GENRE_LINE, false);
                }
        }
        // With the grid alone the edges take the grid's colour and simply close it. They are
        // collected and drawn after the grid lines, so they lie on top.
        const std::uint32_t uColour = bBorders ? kBorderColour : kGridColour;
        borders.push_back({x, y, 0, x2, y, 0, uColour});
        borders.push_back({x2, y, 0, x2, y2, 0, uColour});
        borders.push_back({x, y2, 0, x2, y2, 0, uColour});
        borders.push_back({x, y, 0, x, y2, 0, uColour});
    }
    if (!borders.empty())
        g_pRepresent->DrawPrimitives(static_cast<int>(borders.size()), borders.data(), DRAW_GENRE_LINE, false);
}
