/*
 * Shows the cave picture named in the settings and puts an animated marker at the player's map.
 * One instance is held in a static pointer: OpenWindow builds it on first use, then calls Prepare
 * and Push each time, and CloseWindow gives it up through Dismiss. Refresh reads the settings and
 * the player's place again, and Tick advances the marker while it is shown.
 */
#include "KUiCaveList.h"

#include <cstdio>

#include "AppShells.h"
#include "CoreOperations.h"
#include "KIniFile.h"
#include "KUiMiniMap.h"
#include "KUiSceneInfo.h"
#include "KUiWorldmap.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiCaveList* KUiCaveList::s_pSelf = nullptr;

namespace
{
const char kCaveListFile[] = "\\settings\\CaveList.ini";
const char kLayoutFile[] = "UiCaveList.ini";
const char kSection[] = "CaveMap";
const int kMarkerRaise = 15;
}

KUiCaveList::~KUiCaveList()
{
    // CloseWindow has already cleared the pointer, and a newer window may have taken it, so only
    // the instance's own registration is removed.
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiCaveList* KUiCaveList::OpenWindow()
{
    if (!s_pSelf)
    {
        s_pSelf = new KUiCaveList;
        s_pSelf->Initialize();
    }
    s_pSelf->Prepare();
    s_pSelf->Push();
    return s_pSelf;
}

void KUiCaveList::CloseWindow(bool bToggleMapMode)
{
    // The pointer is cleared before Dismiss runs, so GetInstance and GetIfVisible already answer
    // null during the closing.
    KUiCaveList* pSelf = s_pSelf;
    s_pSelf = nullptr;
    Dismiss(pSelf, bToggleMapMode);
}

void KUiCaveList::Close(bool bToggleMapMode)
{
    CloseWindow(bToggleMapMode);
}

void KUiCaveList::SwitchMap()
{
    KUiMiniMap::SwitchWorldCaveMap(false);
}

void KUiCaveList::Initialize()
{
    AddChild(&m_Marker);
    AddChild(&m_MapBtn);
    AddChild(&m_GoBtn);
    AddChild(&m_CloseBtn);
    AddChild(&m_SearchEdit);
    m_View.Initialize();
    KIniFile ini;
    if (LoadLayout(ini, kLayoutFile, kSection, 128, 17, 132, 94))
    {
        Init(&ini, kSection);
        m_Marker.Init(&ini, "Sign");
        m_MapBtn.Init(&ini, "MapBtn");
        m_GoBtn.Init(&ini, "GoBtn");
        m_CloseBtn.Init(&ini, "CloseX");
        m_SearchEdit.Init(&ini, "Search");
    }
    ApplyBakedMode();
    m_GoBtn.Hide();
    g_AddTopWindow(this, WL_TOPMOST);
}

void KUiCaveList::Refresh()
{
    // Hiding the marker first means that each early return below leaves it hidden and not at an
    // outdated position.
    m_Marker.Hide();
    if (!g_pCoreShell)
        return;
    KIniFile caveList;
    char szImage[128] = {};
    if (!caveList.Load(kCaveListFile))
        return;
    caveList.GetString("List", "CaveMapImage", "", szImage, sizeof szImage);
    if (!szImage[0])
        return;
    ShowPicture(szImage);
    KUiSceneInfo place = {};
    g_pCoreShell->SceneOperation(SOP_PLACE_INFO, &place, 0);
    m_View.SetCurrentMap(place.nPlaceId);
    KUiWorldmap::UpdateOccupation();
    m_View.m_bRelayout = true;
    m_View.LayoutPlaces();
    char szKey[24];
    // Marker positions are keyed by place, so place 37 looks up "37_MapPos"; a place without such
    // a key gets no marker.
    std::snprintf(szKey, sizeof szKey, "%d_MapPos", place.nPlaceId);
    int x = 0, y = 0;
    if (!caveList.GetInteger2("List", szKey, &x, &y))
        return;
    int w = 0, h = 0;
    m_Marker.GetSize(&w, &h);
    // The marker is centred on the point and then raised: for y 200 and a height of 20 its top is
    // 200 - 15 - 10 = 175.
    m_Marker.SetPosition(x - w / 2, y - kMarkerRaise - h / 2);
    if (!KUiWorldmap::HasBakedImage())
        m_Marker.Show();
}

void KUiCaveList::Tick()
{
    KWorldMapWindow::Tick();
    if (m_Marker.IsVisible())
        m_Marker.NextFrame();
}
