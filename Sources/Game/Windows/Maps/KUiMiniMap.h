#pragma once

// The mini map: the little map of the current place at a corner of the world view, with the place
// name, the player's coordinates, the lines of a guild city and a row of buttons (size, world map,
// cave map, destination flag, quest notices, three link pages, network). The core draws the little
// map; the window frames it, routes the mouse to it, lets the right button drag its view and takes
// typed coordinates to walk to. It also owns the process's map mode, which chooses between its
// four layouts, the world map, the cave map and nothing. One instance at most, on layer 1.
#include <cstdint>

#include "KImageDrawRecord.h"
#include "KWndButton.h"
#include "KWndImage.h"
#include "KWndPureTextBtn.h"
#include "KWndText.h"

struct KUiSceneInfo;

enum MINI_MAP_MODE
{
    MMM_NO_PICTURE = -1,     // a place without a little map
    MMM_SMALL = 0,
    MMM_BIG = 1,
    MMM_BIG_EXTENDED = 2,
    MMM_WORLD_MAP = 3,
    MMM_CAVE_MAP = 4,
    MMM_ALL_CLOSED = 5,
};

// The world map's and the cave map's windows as the mode machine opens and closes them; closing
// from here never toggles the mode back. An empty entry is skipped.
struct KMapWindowEntries
{
    void (*pfnOpenWorldMap)();
    void (*pfnCloseWorldMap)();
    void (*pfnOpenCaveMap)();
    void (*pfnCloseCaveMap)();
};
extern KMapWindowEntries g_MapWindowEntries;

// Shows a web page in the default browser (the shell's "open" in a normal window).
extern void (*g_pfnOpenUrl)(const char* pszUrl);

class KUiMiniMap : public KWndImage
{
public:
    // Made on first use with the layout of the current mode; plays UI sound 0 and shows it on top.
    static KUiMiniMap* OpenWindow();
    // Ends a right-button drag, switches the core's little map off and hides, or destroys.
    static void        CloseWindow(bool bDestroy);
    static KUiMiniMap* GetIfVisible();
    static KUiMiniMap* GetInstance() { return s_pSelf; }
    // The layout of the current mode from the scheme folder, when the mini map exists.
    static void        LoadScheme(const char* pszScheme);
    static void        SetMapMode(int nMode);
    // Small, big, closed, small again; the world and cave maps go back to small.
    static void        ToggleMapMode();
    // Between the world map and the cave map without passing the mini map.
    static void        SwitchWorldCaveMap(bool bToCave);
    static int         GetMapMode();
    static int         GetRememberedMode();
    static bool        HasRememberedMode();
    static bool        IsFlagMode();
    static void        CancelFlagMode();

    // The player bar's place record, on every update.
    void UpdatePlaceInfo(const KUiSceneInfo& place);

    ~KUiMiniMap() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;
    void Show() override;
    void Hide() override;
    void Tick() override;

    enum BUTTON
    {
        BTN_SWITCH,
        BTN_WORLD_MAP,
        BTN_FLAG,
        BTN_CAVE_MAP,
        BTN_NOTI_QUEST,
        BTN_INTERNET,
        BTN_LINK_1,
        BTN_LINK_2,
        BTN_LINK_RVH,
        BTN_COUNT,
        LINK_COUNT = BTN_COUNT - BTN_LINK_1
    };
    KWndButton&      GetButton(BUTTON eButton) { return m_Buttons[eButton]; }
    KWndText&        GetSceneName() { return m_SceneName; }
    KWndText&        GetTongInfo(int n) { return m_TongInfo[n]; }
    // 0 the x, 1 the y coordinate.
    KWndPureTextBtn& GetScenePos(int n) { return m_ScenePos[n]; }
    bool             HasLittleMap() const { return m_bHasLittleMap; }

private:
    // The map rectangle, relative to the window.
    struct KMapRect
    {
        int nLeft, nTop, nWidth, nHeight;
    };
    enum DRAG_STATE
    {
        DRAG_IDLE,
        DRAG_ACTIVE,       // the right button is held
        DRAG_RELEASED,     // the view waits where it was left before it follows the player again
    };

    KUiMiniMap();
    void LoadLayout(const char* pszScheme);
    void ReadFlagImage(KIniFile& ini);
    bool InMapRect(int x, int y) const;
    // Little-map coordinates of the point, packed x << 16 | y.
    std::intptr_t MapPoint(int x, int y) const;
    void OnLeftButton(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam);
    void OnMouseMove(std::uintptr_t wParam, std::intptr_t lParam);
    void DragView(std::uintptr_t wParam, int x, int y);
    void ReleaseDrag(std::uintptr_t wParam);
    void EndDrag();
    void OnChildDragged(std::uintptr_t wParam, std::intptr_t lParam);
    void OnButton(std::uintptr_t wParam);
    void OpenLink(int nLink);
    void OnCoordinates(std::intptr_t lParam);
    void FocusLittleMap();

    static void ChangeMode(int nMode);
    static void ActOnMode(int nMode);
    static void ShowMiniMap();

    static KUiMiniMap* s_pSelf;

    KWndText80       m_SceneName;
    KWndText256      m_TongInfo[2];
    KWndPureTextBtn  m_ScenePos[2];
    KWndButton       m_Buttons[BTN_COUNT];
    KMapRect         m_MapRect = {};
    char             m_szFlagImage[64] = {};
    int              m_nFlagOffset = 0;
    KImageDrawRecord m_FlagPicture = {};
    char             m_szLinks[LINK_COUNT][256] = {};
    bool             m_bHasLittleMap = true;
    DRAG_STATE       m_eDrag = DRAG_IDLE;
    int              m_nDragX = 0, m_nDragY = 0;    // the cursor at the last step
    unsigned int     m_uReleaseTime = 0;
};
