/*
 * Edits the moving settings and keeps the controls, the page's own members, the settings file and
 * the core in step. Loading fills the members and passes them on through Setting; clicks and menu
 * choices change a member first, then refresh the control and send the value. Route positions pass
 * through RebuildMapList and the two special ones through SendSpot, so a change to either has to
 * end in that call. World units are stored and sent, while cells appear in the texts alone.
 */
#include "KUiMoving.h"

#include <cstdio>
#include <cstring>

#include "AppShells.h"
#include "AutoPlayMaps.h"
#include "CoreOperations.h"
#include "Dialogs/KUiInformation.h"
#include "KAutoPlayNearby.h"
#include "KIniFile.h"
#include "KUiPlayerBaseInfo.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"
#include "iCoreShell.h"

namespace
{
constexpr KTcvn3Text kNoPosition(u8"Không thiết lập");
constexpr KTcvn3Text kInvalidMap(u8"Bản đồ không hợp lệ");
constexpr KTcvn3Text kClose(u8"Đóng (ESC)");
const int  kFollowMenu = 16;
const char kPositionSection[] = "MoveMpsList";
const int  kFollowRadiusDefault = 600;
// The list shows positions in cells of the map: 256 by 512 world units.
const int  kCellWidth = 256;
const int  kCellHeight = 512;

// A special position: its layout, its keys and where the core keeps it.
struct KSpotTable
{
    const char* pszGuide;
    const char* pszButton;
    const char* pszMapKey;
    const char* pszXKey;
    const char* pszYKey;
    const char* pszNameKey;
};
// Indexed by SPOT, so the rows keep the order of that enum.
const KSpotTable kSpots[KUiMoving::S_COUNT] = {
    {"BCGuide", "BCPos", "BC_MapId", "BC_X", "BC_Y", "BCName"},
    {"TrainGuide", "TrainNevelDie", "TrainNevelDie_MapId", "TrainNevelDie_X", "TrainNevelDie_Y", "TrainNevelDie_Name"},
};

// Needs a core, which WndProc tests before any click gets here. The record starts zeroed, so an
// operation that fills nothing gives map 0.
KUiPlayerBaseInfo Whereabouts()
{
    KUiPlayerBaseInfo me = {};
    g_pCoreShell->SceneOperation(SOP_PLAYER_BASE_INFO, &me, 0);
    // SetSpot prints the name with %s, which needs a terminator inside the array even if the name
    // fills it.
    me.szMapName[sizeof me.szMapName - 1] = 0;
    return me;
}

bool IsSpotMap(KUiMoving::SPOT eSpot, int nMap)
{
    return eSpot == KUiMoving::S_SECRET_REALM ? g_IsSecretRealmMap(nMap) : g_GetMapKind(nMap) == MAP_KIND_FIELD;
}
}

// The rows follow the CHECK enum, because loading and saving name spans by it: C_FOLLOW to
// C_WAIT_FOR_ROUTE covers rows 1 to 6. The last row carries kNoSetting in place of a core setting.
const KUiAutoPlayPage::CheckBox KUiMoving::kChecks[C_COUNT] = {
    {"MoveMpsCK", "MoveCK", 0, APS_WALK_ROUTE},
    {"FollowChecker", "Follow", 0, APS_FOLLOW_LEADER},
    {"FlyFollowChecker", "FlyFollow", 0, APS_FLY_TO_LEADER},
    {"LenNguaChecker", "LenNgua", 1, APS_RIDE_TO_LEADER},
    {"TheoSauDoiTruongChecker", "TheoSauDoiTruong", 1, APS_FOLLOW_CAPTAIN},
    {"AutoLenNgua", "AutoLenNgua", 0, APS_RIDE_IN_BATTLE},
    {"BoQuaiTrenDuongDi", "BoQuaiTrenDuongDi", 0, APS_WAIT_FOR_ROUTE},
    {"KhongTroLaiDDC", "KhongTroLaiDDC", 0, APS_STAY_IN_520},
    {"SuDungToaDoHeThong", "MoveCK_HE_THONG", 0, kNoSetting},
};

KUiMoving::KUiMoving() : m_Positions(), m_szFollowName(), m_Spots(), m_szSpotNames()
{
}

void KUiMoving::Initialize()
{
    for (int i = 0; i < S_COUNT; ++i)
    {
        m_Spots[i] = Position();
        m_szSpotNames[i][0] = 0;
    }
    AddSyncButton();
    AddChild(&m_FollowText);
    for (KWndLabeledButton& check : m_Checks)
        AddChild(&check);
    AddChild(&m_FollowEdit);
    AddChild(&m_FollowPopupBtn);
    AddChild(&m_FollowRadius);
    AddChild(&m_PositionShadow);
    AddChild(&m_PositionList);
    AddChild(&m_PositionScroll);
    for (KWndLabeledButton& button : m_Buttons)
        AddChild(&button);
    for (int i = 0; i < S_COUNT; ++i)
    {
        AddChild(&m_SpotGuides[i]);
        AddChild(&m_SpotButtons[i]);
    }
    m_PositionList.SetScrollbar(&m_PositionScroll);
}

void KUiMoving::LoadScheme(KIniFile* pIni)
{
    LayoutPage(pIni);
    m_FollowText.Init(pIni, "FollowPVText");
    for (int i = 0; i < C_COUNT; ++i)
        m_Checks[i].Init(pIni, kChecks[i].pszSection);
    m_FollowEdit.Init(pIni, "FollowEdit");
    m_FollowPopupBtn.Init(pIni, "FollowPopupBtn");
    m_FollowRadius.Init(pIni, "FollowRadiusEdit");
    m_PositionShadow.Init(pIni, "MoveMpsShadow");
    m_PositionList.Init(pIni, "MoveMpsL");
    m_PositionScroll.Init(pIni, "MoveMpsL_Scroll");
    m_Buttons[L_ADD_POSITION].Init(pIni, "MoveMpsGetBtn");
    m_Buttons[L_CLEAR_POSITIONS].Init(pIni, "MoveMpsDelAllBtn");
    for (int i = 0; i < S_COUNT; ++i)
    {
        m_SpotGuides[i].Init(pIni, kSpots[i].pszGuide);
        m_SpotButtons[i].Init(pIni, kSpots[i].pszButton);
    }
}

void KUiMoving::LoadSettings(KIniFile* pFile)
{
    if (!pFile)
        return;
    LoadChecks(pFile, kChecks, m_Checks, C_WALK_ROUTE, C_WALK_ROUTE);
    LoadPositions(pFile);
    LoadChecks(pFile, kChecks, m_Checks, C_FOLLOW, C_WAIT_FOR_ROUTE);
    ReadText(pFile, "FollowName", "", m_szFollowName, sizeof m_szFollowName);
    m_FollowEdit.SetText(m_szFollowName, -1);
    Setting(APS_LEADER_NAME, reinterpret_cast<std::intptr_t>(m_szFollowName));
    const int nRadius = ReadInt(pFile, "FollowRadius", kFollowRadiusDefault);
    m_FollowRadius.SetIntText(nRadius < 0 ? 0 : nRadius);
    LoadChecks(pFile, kChecks, m_Checks, C_STAY_IN_520, C_STAY_IN_520);
    LoadSpot(pFile, S_SECRET_REALM);
    LoadSpot(pFile, S_TRAINING);
    LoadChecks(pFile, kChecks, m_Checks, C_SYSTEM_POINTS, C_SYSTEM_POINTS);
}

void KUiMoving::LoadPositions(KIniFile* pFile)
{
    for (int i = 0; i < APS_ROUTE_POINTS; ++i)
    {
        char szKey[8];
        std::snprintf(szKey, sizeof szKey, "%d", i);
        Position& position = m_Positions[i];
        // Emptied first, so that nothing of the previous list stays in the slot if the read stores
        // nothing.
        position = Position();
        pFile->GetInteger3(kPositionSection, szKey, &position.nMap, &position.nX, &position.nY);
    }
    RebuildMapList();
}

// A position of another kind of map is not taken: the one held so far stays.
void KUiMoving::LoadSpot(KIniFile* pFile, SPOT eSpot)
{
    const KSpotTable& keys = kSpots[eSpot];
    const int nMap = ReadInt(pFile, keys.pszMapKey, 0);
    Position& spot = m_Spots[eSpot];
    if (IsSpotMap(eSpot, nMap))
    {
        spot.nMap = nMap;
        spot.nX = ReadInt(pFile, keys.pszXKey, 0);
        spot.nY = ReadInt(pFile, keys.pszYKey, 0);
        ReadText(pFile, keys.pszNameKey, kNoPosition.c_str(), m_szSpotNames[eSpot], sizeof m_szSpotNames[eSpot]);
    }
    // A spot without a map shows the placeholder, whatever name the file or an earlier load left.
    if (!spot.nMap)
        std::strcpy(m_szSpotNames[eSpot], kNoPosition.c_str());
    m_SpotButtons[eSpot].CheckButton(spot.nMap != 0);
    m_SpotButtons[eSpot].SetLabel(m_szSpotNames[eSpot]);
    SendSpot(eSpot);
}

// The two spots travel differently. The secret realm has a setting of its own, whose second
// argument picks map, x or y by 0, 1 or 2. The training position uses the route's three settings,
// with the index APS_RETURN_POINT in place of a route slot.
void KUiMoving::SendSpot(SPOT eSpot)
{
    const Position& spot = m_Spots[eSpot];
    if (eSpot == S_SECRET_REALM)
    {
        Setting(APS_SECRET_REALM_POINT, 0, spot.nMap);
        Setting(APS_SECRET_REALM_POINT, 1, spot.nX);
        Setting(APS_SECRET_REALM_POINT, 2, spot.nY);
        return;
    }
    Setting(APS_ROUTE_MAP, APS_RETURN_POINT, spot.nMap);
    Setting(APS_ROUTE_X, APS_RETURN_POINT, spot.nX);
    Setting(APS_ROUTE_Y, APS_RETURN_POINT, spot.nY);
}

int KUiMoving::SaveSettings(KIniFile* pFile)
{
    if (!pFile)
        return 1;
    // The results are joined with &=, which does not short-circuit: after a failed write the
    // remaining ones still run, and the 0 it returned stays in nResult.
    int nResult = SaveChecks(pFile, kChecks, m_Checks, C_WALK_ROUTE, C_WALK_ROUTE);
    nResult &= SavePositions(pFile);
    nResult &= SaveChecks(pFile, kChecks, m_Checks, C_FOLLOW, C_WAIT_FOR_ROUTE);
    nResult &= WriteText(pFile, "FollowName", m_szFollowName);
    nResult &= WriteInt(pFile, "FollowRadius", m_FollowRadius.GetIntNumber());
    nResult &= SaveChecks(pFile, kChecks, m_Checks, C_STAY_IN_520, C_STAY_IN_520);
    nResult &= SaveSpot(pFile, S_SECRET_REALM);
    nResult &= SaveSpot(pFile, S_TRAINING);
    nResult &= SaveChecks(pFile, kChecks, m_Checks, C_SYSTEM_POINTS, C_SYSTEM_POINTS);
    return nResult;
}

// Only the positions with a map, numbered from 0: the gaps close up.
int KUiMoving::SavePositions(KIniFile* pFile) const
{
    int nResult = 1;
    int nWritten = 0;
    for (const Position& position : m_Positions)
    {
        if (!position.nMap)
            continue;
        char szKey[8];
        // The number advances on written entries alone: slots 0, 3 and 4 go out as keys 0, 1 and 2
        // and come back in slots 0 to 2.
        std::snprintf(szKey, sizeof szKey, "%d", nWritten++);
        nResult &= pFile->WriteInteger35(kPositionSection, szKey, position.nMap, position.nX, position.nY);
    }
    return nResult;
}

int KUiMoving::SaveSpot(KIniFile* pFile, SPOT eSpot)
{
    const KSpotTable& keys = kSpots[eSpot];
    const Position& spot = m_Spots[eSpot];
    int nResult = WriteInt(pFile, keys.pszMapKey, spot.nMap);
    nResult &= WriteInt(pFile, keys.pszXKey, spot.nX);
    nResult &= WriteInt(pFile, keys.pszYKey, spot.nY);
    nResult &= WriteText(pFile, keys.pszNameKey, m_szSpotNames[eSpot]);
    return nResult;
}

void KUiMoving::RebuildMapList()
{
    m_PositionList.ResetContent();
    for (int i = 0; i < APS_ROUTE_POINTS; ++i)
    {
        Position& position = m_Positions[i];
        // The member itself is emptied, so a forbidden map is gone from the next save too.
        if (position.nMap && !g_IsMoveListMapAllowed(position.nMap))
            position = Position();
        // Empty slots are sent as well; otherwise the core would not hear of a point that was
        // cleared here.
        Setting(APS_ROUTE_MAP, i, position.nMap);
        Setting(APS_ROUTE_X, i, position.nX);
        Setting(APS_ROUTE_Y, i, position.nY);
        if (!position.nMap)
            continue;
        char szRow[48];
        // Integer division drops the place within the cell: map 53 at 51300, 102500 shows as
        // 53:200/200. Three ints of up to 11 characters with the separators and the terminator
        // take 36 bytes at most.
        std::snprintf(szRow, sizeof szRow, "%d:%d/%d", position.nMap, position.nX / kCellWidth, position.nY / kCellHeight);
        m_PositionList.AddItem(i, szRow, false);
    }
}

void KUiMoving::ShowPlayerMenu(int nOwner)
{
    KAutoPlayNearby::ShowMenu(this, &m_FollowEdit, nOwner);
}

int KUiMoving::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_MENU_SELECT:
        // Three things must hold: the menu belongs to this page, it was opened with the follow
        // owner value, and an item was chosen. Other menu messages end here without effect.
        if (wParam == reinterpret_cast<std::uintptr_t>(this) && UiMenuSelectOwnerValue(lParam) == kFollowMenu &&
            IsMenuItem(lParam))
            OnFollowChoice(UiMenuSelectItem(lParam));
        return 0;
    case UIMSG_SCROLL_POS:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_PositionScroll))
            m_PositionList.SetTopItemIndex(static_cast<int>(lParam));
        return 0;
    case UIMSG_BUTTON_CLICK:
        // AddCurrentPosition and SetSpot ask the core for the player's place, so without a core
        // the click is dropped, check boxes included.
        if (g_pCoreShell)
            OnButtonClick(wParam);
        return 0;
    // The sender is not looked at, so a change in either edit sends the radius.
    case UIMSG_EDIT_CHANGED:
        Setting(APS_FOLLOW_DISTANCE, m_FollowRadius.GetIntNumber());
        return 0;
    default:
        break;
    }
    return KUiAutoPlayPage::WndProc(uMsg, wParam, lParam);
}

void KUiMoving::OnButtonClick(std::uintptr_t wParam)
{
    if (ClickCheck(kChecks, m_Checks, C_COUNT, wParam))
        return;
    if (wParam == reinterpret_cast<std::uintptr_t>(&m_FollowPopupBtn))
        ShowPlayerMenu(kFollowMenu);
    else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Buttons[L_ADD_POSITION]))
        AddCurrentPosition();
    else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Buttons[L_CLEAR_POSITIONS]))
    {
        for (Position& position : m_Positions)
            position = Position();
        RebuildMapList();
    }
    else
    {
        for (int i = 0; i < S_COUNT; ++i)
            if (wParam == reinterpret_cast<std::uintptr_t>(&m_SpotButtons[i]))
                SetSpot(static_cast<SPOT>(i));
    }
}

// A choice without a name leaves the followed player as it was; a name too long for the buffer is
// cut.
void KUiMoving::OnFollowChoice(int nItem)
{
    const char* pszName = KAutoPlayNearby::NameOf(nItem);
    if (!pszName)
        return;
    std::snprintf(m_szFollowName, sizeof m_szFollowName, "%s", pszName);
    m_FollowEdit.SetText(m_szFollowName, -1);
    Setting(APS_LEADER_NAME, reinterpret_cast<std::intptr_t>(m_szFollowName));
}

// Walks the slots until it meets the same place, which ends the call unchanged, or an empty slot,
// which takes the new one. With every slot taken the loop ends without storing, and the rebuild
// leaves the route as it is.
void KUiMoving::AddCurrentPosition()
{
    const KUiPlayerBaseInfo me = Whereabouts();
    if (!g_IsMoveListMapAllowed(me.nMapId))
    {
        g_ShowMessageBox(kInvalidMap.c_str(), this, kClose.c_str(), nullptr, 0, -1);
        return;
    }
    for (Position& position : m_Positions)
    {
        if (position.nMap == me.nMapId && position.nX == me.nX && position.nY == me.nY)
            return;
        if (!position.nMap && !position.nX && !position.nY)
        {
            position = {me.nMapId, me.nX, me.nY};
            break;
        }
    }
    RebuildMapList();
}

// A refused map also unchecks the button, so that it agrees with the cleared position it shows.
void KUiMoving::SetSpot(SPOT eSpot)
{
    const KUiPlayerBaseInfo me = Whereabouts();
    Position& spot = m_Spots[eSpot];
    KWndLabeledButton& button = m_SpotButtons[eSpot];
    char* pszLabel = m_szSpotNames[eSpot];
    if (!IsSpotMap(eSpot, me.nMapId))
    {
        g_ShowMessageBox(kInvalidMap.c_str(), this, kClose.c_str(), nullptr, 0, -1);
        spot = Position();
        button.CheckButton(0);
        // sizeof names the array here because pszLabel is a pointer and would give the pointer's
        // size.
        std::snprintf(pszLabel, sizeof m_szSpotNames[eSpot], "%s", kNoPosition.c_str());
    }
    else if (button.IsButtonChecked())
    {
        // The button has toggled before this test, so checked means the position is to be set now.
        // The world coordinates are kept, and the label shows cells: 51300, 102500 gives 200/200
        // with the map name in brackets.
        spot = {me.nMapId, me.nX, me.nY};
        std::snprintf(pszLabel, sizeof m_szSpotNames[eSpot], "%d/%d [%s]", me.nX / kCellWidth, me.nY / kCellHeight,
                      me.szMapName);
    }
    else
    {
        // The training position keeps its place for the core, only without a map.
        if (eSpot == S_TRAINING)
            spot.nMap = 0;
        else
            spot = Position();
        std::snprintf(pszLabel, sizeof m_szSpotNames[eSpot], "%s", kNoPosition.c_str());
    }
    button.SetLabel(pszLabel);
    // Runs after all three branches, so a refused or cleared spot reaches the core as well.
    SendSpot(eSpot);
}
