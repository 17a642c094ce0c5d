#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Start/KIniCache.h"
#include "KPlaceMap.h"
#include "KSceneObjTree.h"
#include "KSceneRegion.h"
#include "KWeather.h"

// The client's picture of the map the local player stands on: which place is open, where the view
// is focused, and the drawing data of the 7 x 7 regions around the focus, which a loader thread of
// its own reads from the region files. Of those, the 3 x 3 around the focus are the visible ones:
// they are drawn and answer the scene's obstacle queries. The place map follows the focus, and the
// weather the server starts runs here.
//
// Threads: everything runs on the main thread except the loader. Three locks, always taken in the
// order scene, list, file: the scene lock guards the visible table, the bound ground images and what
// the painter reads of the regions; the list lock the load order, the load cursor and the prefetch
// lists; the file lock a region while the loader reads its files. The loader never calls the renderer
// or the client callback: what it finds for them waits for the main thread's next per-frame step.
class KScenePlaceC
{
public:
    enum
    {
        REGION_COUNT = 49,
        VISIBLE_COUNT = 9,
        GROUND_IMAGE_COUNT = 9,
        PREFETCH_REGIONS = 5,
        PREFETCH_SPRITES = 1024,
        LIGHT_KEYS = 7,
        INI_CACHE_SLOTS = 10,
        LOADING_WAIT_MS = 30000,
        LOADER_IDLE_MS = 1000,
    };
    static const int STOP_MARKER;   // written into the focus region's x to end the loader

    KScenePlaceC();
    // Closes the place, ends the loader and removes the ground images from the renderer.
    ~KScenePlaceC();

    // Creates the events, the locks and the loader thread, once.
    bool Init();
    bool OpenPlace(int nPlaceId, int nPlaceMapParam);
    void ClosePlace();
    // The per-frame step, after the world's loops.
    void Breathe();

    // Moves the view focus (map pixels); z is ignored. While the place-map view is locked, only the
    // position to come back to moves.
    void SetFocusPosition(int nX, int nY, int nZ);
    // The focus; z is always 0.
    void GetFocusPosition(int* pnX, int* pnY, int* pnZ) const;
    void SetRepresentArea(int nWidth, int nHeight);
    void ScreenToMap(int* pnX, int* pnY, int nZ) const;
    void ScreenToMapWithPlace(int* pnPlaceId, int* pnX, int* pnY, int nZ) const;
    // After a renderer change: every ground image is drawn again.
    void ResetRenderCache();
    // pszName takes at least 80 bytes. The place with the view's focus; the place map's head has
    // no position of its own (0, 0).
    void GetPlaceInfo(char* pszName, int* pnPlaceId, int* pnX, int* pnY) const;
    void GetPlaceMapInfo(char* pszName, int* pnPlaceId, int* pnX, int* pnY) const;
    // The time of day from the world's frame counter.
    void SetGameTime(unsigned uWorldTime);
    // The obstacle value at a map point of the visible regions; 1 outside them and while the region
    // there is not loaded. With the in-cell position in 1/1024 units for half-blocked cells.
    int  GetObstacle(int nX, int nY) const;
    int  GetObstacleFine(int nX, int nY, int nFineX, int nFineY) const;
    void SetDrawOption(int bOn);
    // The ambient colour of a minute of the day from the place's light keys.
    std::uint32_t GetTimeColor(int nMinute) const;
    // A settings file through the place's cache of ten.
    KIniFile* GetIniFile(const char* pszPath);
    // Enters or leaves the loading state, in which each per-frame step waits for the loader.
    void SetLoading(int bOn);

    // The server's weather id; 255 asks the running effect to stop. Only while weather is enabled.
    void SetWeather(int nId);
    // The player's weather switch; switching it off stops the running effect.
    void EnableWeather(int bOn);
    KWeather* GetWeather() const { return m_pWeather.get(); }

    // The drawing order. A moving thing keeps its entry in a holder of its own: the entry follows
    // its moves, leaves the tree with layers 0 or more than one region from the focus, and is freed
    // then (the holder cleared). Layers are SCENE_LAYER bits.
    KSceneTreeEntry* MoveObject(int nKind, int nId, int nX, int nY, int nValue, KSceneTreeEntry** ppHolder, int nLayers);
    void RemoveObject(KSceneTreeEntry** ppHolder);
    // Builds the drawing order of the visible regions anew, keeping the moving things.
    void Preprocess();
    void ClearObjectTree(bool bAll);
    void DrawTopObject(KSceneBuildinObject* pObject);
    // Draws the world view: ground, the three passes of the drawing order, top objects, weather.
    void Paint();

    // The place map's ten values (ints): 16 and 32 map units a pixel, the range of the focus
    // (left, top, right, bottom), then the player's position and the place-map offset from it. The
    // result: whether the place has a picture.
    int  GetMapRect(int* pRecord) const;
    // With flags, also the view size: width in the low 16 bits of size, height in the high.
    void SetPlaceMapFocus(int nFlags, int nSize);
    void PaintPlaceMap(int x, int y);
    void ScrollPlaceMap(int dx, int dy);
    // Holds the scene's view at the player's position while the place map is scrolled.
    void LockPlaceMapView(int bOn);
    bool HitPlaceMapMark(int x, int y) const;
    void PlaceMapStub() {}

    struct KPrefetchSprite
    {
        char szName[128];
        int  nFrame;
    };

    KPlaceMap          m_PlaceMap;
    std::uint8_t       m_bInited;
    std::atomic<int>   m_bLoading;
    std::uint8_t       m_bWeatherEnabled;
    std::uint8_t       m_bViewLocked;          // the place map holds the view at a fixed point
    std::atomic<int>   m_bRebuild;             // the drawing order must be built anew
    int                m_nViewLockX;           // the player's position while the view is locked
    int                m_nViewLockY;
    int                m_nPlaceMapOffsetX;     // added to the focus for the place map's view point
    int                m_nPlaceMapOffsetY;
    int                m_nFocusX;
    int                m_nFocusY;
    std::atomic<int>   m_nFocusRegionX;
    std::atomic<int>   m_nFocusRegionY;
    int                m_nMoveX;               // region movement since the cache was last re-centred
    int                m_nMoveY;
    HANDLE             m_hLoadEvent;           // manual reset: the loader has work
    HANDLE             m_hReadyEvent;          // auto reset: the loading state ended
    CRITICAL_SECTION   m_SceneLock;
    CRITICAL_SECTION   m_FileLock;
    CRITICAL_SECTION   m_ListLock;
    KSceneRegion       m_Regions[REGION_COUNT];
    KSceneGroundImage  m_GroundImages[GROUND_IMAGE_COUNT];
    // Index (ry' - ry + 1) * 3 + (rx' - rx + 1) for a region next to the focus region; read without
    // a lock by the obstacle queries.
    std::atomic<KSceneRegion*> m_pVisible[VISIBLE_COUNT];
    char               m_szPlacePath[80];      // "\Maps\<folder>"; empty when no place is open
    char               m_szPlaceName[80];
    int                m_nGroundImageCount;
    int                m_nPlaceId;             // -1 when no place is open
    int                m_nLoadCursor;          // next position of the load order to load; -1 none
    KSceneRegion*      m_pLoadOrder[REGION_COUNT];
    unsigned           m_uLoadSerial;          // counts the places closed, so stale loads are known
    HANDLE             m_hThread;
    KSceneObjTree      m_Tree;
    int                m_nLeft;                // the drawing area in map units
    int                m_nTop;
    int                m_nRight;
    int                m_nBottom;
    int                m_nHalfWidth;
    int                m_nHeight;
    std::atomic<int>   m_bGroundRedraw;        // the ground images of the visible regions are stale
    int                m_nMinutes;             // time of day, 0..1439
    std::uint16_t      m_LightKeys[LIGHT_KEYS][3];
    std::unique_ptr<KWeather> m_pWeather;      // none when no weather runs
    std::vector<KSceneBuildinObject*> m_TopObjects;   // drawn after the sorted pass, in this order
    int                m_bReloadAsked;         // a paint met too many moving things: reload the map
    int                m_nPrefetchCount;
    int                m_Prefetch[PREFETCH_REGIONS][2];
    int                m_nPrefetchSprites;     // collected by the loader while idle
    int                m_nPrefetchAsked;       // of those, asked of the renderer by the main thread
    KPrefetchSprite    m_PrefetchSprite[PREFETCH_SPRITES];
    int                m_nLoadingShown;        // what the user interface was last told of it
    std::atomic<unsigned> m_uLoaderIdleMs;     // how long the loader waits before it prefetches
    unsigned           m_uLoadingWaitMs;       // how long a per-frame step waits for the loader
    KIniCacheSlot      m_IniCache[INI_CACHE_SLOTS];
    int                m_nIniCacheClock;

private:
    void MoveFocus(int nX, int nY);
    void ReassignRegions(bool bEnterLoading);
    void RefreshVisibleRegions();
    static DWORD WINAPI LoaderThread(void* pParam);
    void LoaderLoop();
    void OnRegionLoaded(KSceneRegion* pRegion, unsigned uSerial);
    void CollectPrefetchSprites();
    void AskPrefetchedFrames();
    bool EnterOrLeaveLoading(bool bOn);
    void TellLoading(bool bOn);
    void CreateGroundImages();
    KSceneGroundImage* FreeGroundImage();
    void BindVisible(KSceneRegion* pRegion);
    void ReadLightKeys(KIniFile* pMapFile, int bIndoor);
    int  ObstacleAt(int nX, int nY, long long llFineX, long long llFineY, long long llCell) const;
    bool IsNearFocus(int nRegionX, int nRegionY) const;
    void CollectTopObjects();
    void InsertBuildinEntries();
    void PaintOverlays();
    void PaintCollisionOutlines();

    KScenePlaceC(const KScenePlaceC&) = delete;
    KScenePlaceC& operator=(const KScenePlaceC&) = delete;
};

extern KScenePlaceC g_ScenePlace;
