// How automatic play moves the character: walking by path or straight, the travel requests that
// take it back to its training point, the coachman's ride, and the countdown back from town.
#include "KAutoPlay.h"

#include "AutoPlayMaps.h"
#include "AutoPlayQuery.h"
#include "Item/KItem.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "Protocol/OperationMessages.h"
#include "Scene/KScenePlaceC.h"
#include "Shell/CoreClientPlayer.h"
#include "Start/CoreGlobals.h"
#include "Tcvn3Text.h"
#include "World/KSubWorld.h"

namespace
{
// On this map the setting APS_STAY_IN_520 holds the player back from every travel method here, the
// countdown included.
const int kMapStayable = 520;
// ReturnToTraining refuses this map even if it counts as a field map; TravelTo does not look at
// it.
const int kMapNoTravel = 242;
const int kTravelCommand = 7;        // of message 126: to a point of a field map
const int kCoachmanCode = 7;         // of message 125
const int kCellSize = 32;
const int kCountdownShown = 46;      // seconds of the countdown before its text shows
const int kCountdownTravel = 90;
const int kSecretRealmPassGenre = item_magicscript;
const int kSecretRealmPassDetail = 4717;

constexpr KTcvn3Text kNoTrainingPoint(u8"Tọa độ đang thiết lập sai, không thể quay lại bãi train...");
constexpr KTcvn3Text kBadTrainingPoint(u8"Thiết lập tọa độ quanh điểm không hợp lý, không thể quay lại bãi train...");
constexpr KTcvn3Text kNoSecretRealmPass(u8"Khônng tìm thấy <color=green>Bí Cảnh<color> trong hành trang...");
constexpr KTcvn3Text kCountdown(u8"Chuẩn bị trở lại bãi train\nsau: <color=green>%d giây<color>");

// A point counts only when map and both coordinates are non-zero, so a half-filled setting is the
// same as none.
struct KPoint
{
    int nMapId;
    int nX;
    int nY;
    bool IsSet() const { return nMapId && nX && nY; }
};

// The waypoint position can lie at or past the end of the path, for which this gives 0 and not a
// negative number.
int RoutePointsLeft(const KSubWorld& world)
{
    const int nLeft = static_cast<int>(world.m_Path.size()) - world.m_nWaypointPos;
    return nLeft > 0 ? nLeft : 0;
}
}   // namespace

bool KAutoPlay::HasSecretRealmPass() const
{
    return CountItem(kSecretRealmPassGenre, kSecretRealmPassDetail, -1, 1) != 0;
}

bool KAutoPlay::StaysIn520() const
{
    return m_Work.nMapId == kMapStayable && Value(APS_STAY_IN_520);
}

// Returns 1 if the travel request was sent and 0 if not. The point is chosen first and checked
// afterwards, so a bad choice is refused with a message and not replaced by the next point.
int KAutoPlay::ReturnToTraining()
{
    KAutoPlayWork& w = m_Work;
    // 1.
    if (StaysIn520())
        return 0;
    // 2.
    const KPoint realm = {Slot(APS_SECRET_REALM_POINT, 0), Slot(APS_SECRET_REALM_POINT, 1),
                          Slot(APS_SECRET_REALM_POINT, 2)};
    const KPoint back = {Slot(APS_ROUTE_MAP, APS_RETURN_POINT), Slot(APS_ROUTE_X, APS_RETURN_POINT),
                         Slot(APS_ROUTE_Y, APS_RETURN_POINT)};
    const KPoint route = {Slot(APS_ROUTE_MAP, 0), Slot(APS_ROUTE_X, 0), Slot(APS_ROUTE_Y, 0)};
    const bool bPass = HasSecretRealmPass();
    // The realm point needs both its full coordinates and the pass; without the pass the return
    // point is taken, then the first route point. The later pass check thus matters for those two,
    // which may lie in a secret realm themselves.
    const KPoint* pTo = realm.IsSet() && bPass ? &realm : back.IsSet() ? &back : route.IsSet() ? &route : nullptr;
    const char* pszRefused = nullptr;
    if (!pTo)
        pszRefused = kNoTrainingPoint.c_str();
    // 3.
    else if (g_GetMapKind(pTo->nMapId) != MAP_KIND_FIELD || pTo->nMapId == kMapNoTravel)
        pszRefused = kBadTrainingPoint.c_str();
    // 4.
    else if (g_IsSecretRealmMap(pTo->nMapId) && !bPass)
        pszRefused = kNoSecretRealmPass.c_str();
    if (pszRefused)
    {
        ShowStatus(pszRefused);
        // Starts the countdown over, so a refused return is tried again after 90 seconds and not
        // every second.
        w.nReturnCountdown = 0;
        return 0;
    }
    // 5.
    return g_ClientPlayer().SendGeneralCommand(kTravelCommand, pTo->nMapId, pTo->nX, pTo->nY) ? 1 : 0;
}

// The same request for a point the caller has chosen. Most refusals are silent; only a missing
// pass shows a message and restarts the countdown.
int KAutoPlay::TravelTo(int nMapId, int nX, int nY)
{
    const KAutoPlayWork& w = m_Work;
    if (!nMapId || !nX || !nY || w.nMapKind == MAP_KIND_SPECIAL || IsNoActionMap(w.nMapId) || StaysIn520() ||
        g_GetMapKind(nMapId) != MAP_KIND_FIELD)
        return 0;
    if (g_IsSecretRealmMap(nMapId) && !HasSecretRealmPass())
    {
        ShowStatus(kNoSecretRealmPass.c_str());
        m_Work.nReturnCountdown = 0;
        return 0;
    }
    return g_ClientPlayer().SendGeneralCommand(kTravelCommand, nMapId, nX, nY) ? 1 : 0;
}

// Closes the dialogs itself and then sends the ride's code, so the caller needs no choice in the
// coachman's dialog.
void KAutoPlay::ReturnByCoachman()
{
    const KNpc* pNpc = g_ClientPlayerNpc();
    if (!pNpc || pNpc->m_nFightMode || StaysIn520())
        return;
    Ask(APQ_CLOSE_DIALOGS);
    g_SendTrackerCode(kCoachmanCode, 0);
}

// Back to the training point from town, once a second, after a countdown whose last 44 seconds
// are shown.
void KAutoPlay::CountDownToTraining()
{
    KAutoPlayWork& w = m_Work;
    // Looks at the map numbers only, to decide whether counting makes sense; ReturnToTraining
    // checks the coordinates when the time is up.
    const bool bPointSet =
        Slot(APS_SECRET_REALM_POINT, 0) || Slot(APS_ROUTE_MAP, APS_RETURN_POINT) || Slot(APS_ROUTE_MAP, 0);
    // Frame 0 comes once a second, which makes nReturnCountdown a count of seconds. When another
    // condition fails the count pauses and keeps its value.
    if (w.nFrame != 0 || !Value(APS_RETURN_TO_TRAINING) || StaysIn520() || w.nMapKind == MAP_KIND_SPECIAL ||
        IsNoActionMap(w.nMapId) || !bPointSet)
        return;
    ++w.nReturnCountdown;
    // At 46 the text shows 44 seconds, at 89 it shows 1.
    if (w.nReturnCountdown >= kCountdownShown && w.nReturnCountdown < kCountdownTravel)
        ShowStatusFormat(kCountdown.c_str(), kCountdownTravel - w.nReturnCountdown);
    // A request that was sent does not reset the count, so it is repeated each second until the
    // count is cleared elsewhere.
    if (w.nReturnCountdown >= kCountdownTravel)
        ReturnToTraining();
}

// Keeps the current route if it leads to the same point and has waypoints left, so repeated calls
// do not restart the walk. Otherwise the old movement is stopped before the new search.
int KAutoPlay::SearchPathTo(int nX, int nY)
{
    KSubWorld& world = g_ClientSubWorld();
    const int nLeft = RoutePointsLeft(world);
    if (nLeft > 0 && world.m_nAutoMoveX == nX && world.m_nAutoMoveY == nY)
        return nLeft;
    g_ScenePlace.m_PlaceMap.StopAutoMove();
    return world.SearchPath(nX, nY, 0, 0);
}

// Paths are not searched in the secret realms and the special maps.
int KAutoPlay::GoTo(int nX, int nY)
{
    if (g_IsSecretRealmMap(m_Work.nMapId) || m_Work.nMapKind == MAP_KIND_SPECIAL)
        return MoveNear(nX, nY);
    g_ClientPlayer().m_nClickCounter = 0;
    return SearchPathTo(nX, nY);
}

int KAutoPlay::MoveNear(int nX, int nY)
{
    KNpc* pNpc = g_ClientPlayerNpc();
    if (!pNpc)
        return 0;
    g_ClientPlayer().m_nClickCounter = 0;
    int nOwnX, nOwnY;
    pNpc->GetMapPos(&nOwnX, &nOwnY);
    // Shifts the target by half a cell less the player's own offset in its cell. At 645 the offset
    // is 5, so a target of 1000 becomes 1011.
    return pNpc->MoveTo(nX - nOwnX % kCellSize + kCellSize / 2, nY - nOwnY % kCellSize + kCellSize / 2, 0) ? 1 : 0;
}
