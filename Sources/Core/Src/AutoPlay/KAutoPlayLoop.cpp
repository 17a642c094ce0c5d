// Automatic play's main loop: what the client's player does on its own in each game frame, the
// switch, the map classes, the schedules and the user interface's answers to its queries.
#include "KAutoPlay.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "AutoPlayMaps.h"
#include "AutoPlayQuery.h"
#include "AutoPlayTime.h"
#include "CoreNotify.h"
#include "Item/KItem.h"
#include "KAutoPipeServer.h"
#include "KUiObject.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "Player/KPlayer.h"
#include "Player/KTeam.h"
#include "Scene/KScenePlaceC.h"
#include "Shell/CoreQueryHelpers.h"
#include "Start/CoreFrameTime.h"
#include "Start/CoreGlobals.h"
#include "Start/CoreKeyState.h"
#include "StringValues.h"
#include "Tcvn3Text.h"
#include "World/KSubWorld.h"

namespace
{
const int kMapNoLoop = 896;          // a prison: the loop does nothing there
const int kMapCommandCentre = 208;
const int kMapHourlyBattle = 380;
const int kMapHourlyWaiting = 325;   // where the hourly battle's players wait
const int kMapEveningEvent = 396;
const int kMapEveningBattle = 397;
const int kMapStayable = 520;
const int kMapNoTravel = 242;

// On these maps no repair trip, sign-up or schedule is started, and a full bag brings only a
// message.
const KMapRange kNoActionMaps[] = {{21, 21}, {242, 242}, {396, 396}, {591, 595}};
// A full bag does not pull the character out of these maps.
const KMapRange kBattleMaps[] = {{380, 380}, {397, 397}, {710, 710}, {876, 876}};
// Besides the fields: where the team is managed, and where a leader is followed.
const KMapRange kTeamMaps[] = {{220, 220}, {337, 337}, {435, 435}, {480, 485}, {520, 520}, {925, 927}};
const KMapRange kFollowMaps[] = {{220, 220}, {337, 337}, {393, 393}, {435, 435}, {480, 485},
                                 {845, 850}, {853, 853}, {925, 927}, {968, 968}};
const KMapRange kWanderMaps480[] = {{480, 485}};

const int kPortalWaitFrames = 18;
const int kFullBagWidth = 2;
const int kFullBagHeight = 3;
const int kStuckCheckSeconds = 3;
const int kIdleSecondsInField = 5;
const int kLeaveFieldWaitFrames = 36;
const unsigned kIgnoredObjectMs = 10000;
const int kPausedTownWaitFrames = 54;
const int kAfterRequestFrames = 180;
const int kSignUpFightFrames = 90;
const int kSignUpFrames = 180;
const int kScheduleFightFrames = 18;
const int kScheduleFrames = 54;
const int kMapLoadWaitFrames = 18;
// While the trip's step is below this, Activate ends the frame after the town part; from step 11
// on the later steps run as well.
const int kLastTownTripStep = 11;
const int kTownTripQuestFrames = 36;
const int kBagSortSeconds = 300;
const int kMapRouteEvent = 337;

const int kHourlyBattleCommand = 14;
const int kHourlyWaitingCommand = 15;
const int kEveningEventCommand = 28;
const int kTravelCommand = 30;
const int kSignUpCommand = 23;
const int kSignUpKind = 26;
const int kEveningMinMoney = 500000;
const int kJoinMinutes = 25;      // an event takes players this long after it opens
// Where the town point sends the player when none is set.
const int kDefaultTownMap = 78;
const int kDefaultTownX = 50464;
const int kDefaultTownY = 103616;

const int kSecretRealmPassGenre = item_magicscript;
const int kSecretRealmPassDetail = 4717;
const int kPortalScrollGenre = item_townportal;
const int kPortalScrollSkippedDetail = 2;
const int kQuestsDoneTask = 31;
const int kDailyQuests = 30;

constexpr KTcvn3Text kSpeaker(u8"Auto");
constexpr KTcvn3Text kFullBagLeaving(u8"<color=green>rương đầy<color> -> phù phù phù");
constexpr KTcvn3Text kFullBag(u8"rương đầy, rương đầy");
constexpr KTcvn3Text kNoSecretRealmPass(u8"Khônng tìm thấy Bí Cảnh trong hành trang...");

// During these actions Activate does nothing further in the frame except recover, and that only in
// fight mode.
bool IsBusyAction(int nAction)
{
    switch (nAction)
    {
    case NPC_ACTION_JUMP:
    case NPC_ACTION_DEATH:
    case NPC_ACTION_RUSH:
    case NPC_ACTION_RUNATTACK:
    case NPC_ACTION_MULTICAST:
    case NPC_ACTION_DEAD:
        return true;
    default:
        return false;
    }
}

// Gives null unless the index lies between 1 and MAX_NPC - 1, so callers have to test the result
// before use.
KNpc* NpcOf(const KPlayer& player)
{
    return player.m_nIndex > 0 && player.m_nIndex < MAX_NPC ? &Npc[player.m_nIndex] : nullptr;
}

KPlayer& Me()
{
    return Player[CLIENT_PLAYER_INDEX];
}

// A figure of 0 alone does not make a captain; the team flag must be set too.
bool IsCaptain(const KPlayer& player)
{
    return player.m_cTeam.m_nFlag && player.m_cTeam.m_nFigure == 0;
}
}   // namespace

bool KAutoPlay::IsNoActionMap(int nMapId)
{
    return g_IsMapInRanges(kNoActionMaps, nMapId);
}

bool KAutoPlay::IsNotBattleMap(int nMapId)
{
    return !g_IsMapInRanges(kBattleMaps, nMapId);
}

// A map id of 0 stands for the map the player is on.
bool KAutoPlay::IsMapAllowed(int nMapId) const
{
    const int nMap = nMapId ? nMapId : CurrentMapId();
    return g_GetMapKind(nMap) != MAP_KIND_SPECIAL && nMap != kMapNoTravel && nMap != kMapEveningEvent;
}

// Falls back to the first sub-world when the player has no valid NPC or its sub-world index is out
// of range, so there is always an id to return.
int KAutoPlay::CurrentMapId() const
{
    const KNpc* pNpc = NpcOf(Me());
    const bool bOwn = pNpc && pNpc->m_nSubWorldIndex >= 0 && pNpc->m_nSubWorldIndex < MAX_SUBWORLD;
    return SubWorld[bOwn ? pNpc->m_nSubWorldIndex : 0].m_SubWorldID;
}

// The numbered steps run in order of priority, and a step that has taken the frame returns, so
// later ones run only when the earlier ones leave them the frame. Moving a step changes what can
// hold back what: the waits of step 5, for instance, stop all that follows but not the
// controller's commands or the check made once a second.
void KAutoPlay::Activate(int nPlayerIndex)
{
    // 1. The controller's commands come before any decision of the frame.
    KAutoPipeServer::GetInstance().Update();
    // 2.
    KAutoPlayWork& w = m_Work;
    w.nPlayerIndex = nPlayerIndex;
    KNpc* pNpc = NpcOf(Player[nPlayerIndex]);
    if (!pNpc)
        return;
    KNpc& npc = *pNpc;
    // The map, its kind and the fight mode are refreshed here in each frame, because the methods
    // called below read them from m_Work instead of asking again.
    w.nMapId = CurrentMapId();
    w.nMapKind = g_GetMapKind(w.nMapId);
    w.nFightMode = npc.m_nFightMode;
    // 3.
    if (w.nMapId == kMapNoLoop || npc.m_bStall || npc.m_btGatherPercent || npc.m_nAction == NPC_ACTION_DEAD)
        return;
    // 4.
    if (++w.nFrame >= KAutoPlayWork::SECOND_FRAMES)
    {
        // Steps 6 and 20 use a zero nFrame as their own once-a-second test. The counter runs on
        // during a wait, so a zero that falls into one passes without them.
        w.nFrame = 0;
        if (OnceASecond(npc))
            return;
    }
    // 5.
    if (w.m_nWaitFrames > 0)
    {
        // This wait stops the whole frame, unlike the four counters of step 7, which hold back
        // only the code that looks at them.
        --w.m_nWaitFrames;
        return;
    }
    // 6.
    if (w.nFrame == 0 && !w.bGoingToTown && w.nMapKind == MAP_KIND_FIELD && !IsNoActionMap(w.nMapId) && NeedsRepair())
    {
        UseTownPortal();
        // Sets bGoingToTown, which keeps this step from firing again a second later.
        BeginTownTrip();
    }
    // 7.
    for (int* pnFrames : {&w.m_nPkSkillFrames, &w.m_nActWaitFrames, &w.m_nSupportWaitFrames, &w.m_nAfterTravelFrames})
        if (*pnFrames > 0)
            --*pnFrames;
    // 8.
    if (IsBusyAction(npc.m_nAction))
    {
        if (npc.m_nFightMode)
            Recover(1);
        return;
    }
    // 9.
    if (w.bPaused)
        WhilePaused(npc);
    // 10.
    if (!Value(APS_SWITCH))
        return;
    // 11.
    if (CheckSchedules())
    {
        // A nonzero m_nAfterTravelFrames shuts the town part of step 18, so a trip through the
        // shops does not get in the way of the request just sent.
        w.m_nAfterTravelFrames = w.m_nQuestFrames = kAfterRequestFrames;
        return;
    }
    // 12.
    if (SignUp(npc))
        return;
    // 14.
    if (!npc.m_btGatherPercent && Value(APS_ALTERNATE_AURAS))
        AlternateAura();
    // 15.
    Recover(npc.m_nFightMode);
    // 16.
    FollowCaptainPk();
    // 17. A trip that has started gives way to the fight; a flag just set by a scroll stays.
    if (npc.m_nFightMode)
    {
        // When Support has acted, the frame ends before the trip is given up, so the fields below
        // keep their values until a frame without support.
        if (!w.bPaused && Support())
            return;
        w.nReturnCountdown = 0;
        // BeginTownTrip leaves the step at 0, which is how a trip merely asked for is told from
        // one under way: at step 3 the trip is dropped, at step 0 bGoingToTown survives until the
        // character is in town.
        if (w.nTownStep)
            w.nTownStep = w.bGoingToTown = 0;
    }
    // 18.
    else if (w.nMapKind == MAP_KIND_TOWN && w.nMapId != kMapEveningEvent && w.m_nAfterTravelFrames == 0)
    {
        if (w.bGoingToTown)
        {
            // Renewed in each frame of the trip, so it cannot run out before the trip is over.
            w.m_nQuestFrames = kTownTripQuestFrames;
            RunTownTrip();
        }
        CountDownToTraining();
        // The flag is read afresh because RunTownTrip and CountDownToTraining have run since the
        // first test.
        if (w.bGoingToTown && w.nTownStep < kLastTownTripStep)
            return;
    }
    // 19.
    if (w.bPaused || g_ScenePlace.m_PlaceMap.IsAutoMoving() ||
        (Value(APS_WAIT_FOR_ROUTE) && w.nMapKind == MAP_KIND_FIELD && IsWalkingRoute()))
        return;
    const bool bField = w.nMapKind == MAP_KIND_FIELD;
    // 20.
    if (w.nFrame == 0 && (bField || g_IsMapInRanges(kTeamMaps, w.nMapId)) && Value(APS_TEAM_AUTOMATION) &&
        npc.m_nFightMode)
        ManageTeam();
    // 21.
    if (bField && npc.m_nFightMode && Value(APS_SORT_BAG) && w.nBagSortSeconds > kBagSortSeconds && SortBag())
        return;
    // 22. Junk goes on the spot in the fields and the one event map that has a route.
    const bool bSellHere = Value(APS_SELL_JUNK_HERE) || (Value(APS_SELL_JUNK_IN_TOWN) && Me().IsSpecialValueSet());
    // Gives no result to act on, so following and fighting go on in the same frame.
    if (bSellHere && npc.m_nFightMode && (bField || w.nMapId == kMapRouteEvent))
        SellJunkHere();
    // 23.
    if ((w.nMapKind == MAP_KIND_TOWN || bField || g_IsMapInRanges(kFollowMaps, w.nMapId)) && Follow())
        return;
    // 24.
    if (Value(APS_PICK_BEFORE_FIGHT) && PickUp())
        return;
    // Without the key the frame ends here, before the fight, the patrols, the wandering and the
    // late picking up. The picking up of step 24 has had its turn by then.
    if (Value(APS_SPACE_HELD_ONLY) && !g_IsKeyDown(VK_SPACE))
        return;
    // 25.
    if (!IsAttackAction(npc.m_nAction))
    {
        if (npc.m_nFightMode && Fight())
            return;
        // Reached in the fight only when Fight had nothing to do, and directly when out of it,
        // which is where the patrols handle the potions and the NPC.
        if ((Value(APS_HOURLY_BATTLE) && PatrolFront380()) || (Value(APS_FRONT_876) && PatrolFront876()))
            return;
        if ((Value(APS_WANDER_480) && g_IsMapInRanges(kWanderMaps480, w.nMapId)) ||
            (Value(APS_WANDER_337) && w.nMapId == kMapRouteEvent))
            Wander();
    }
    // 26.
    if (!Value(APS_PICK_BEFORE_FIGHT) && bField)
        PickUp();
}

// True only when a full bag has started a trip, which ends the frame. It runs before the switch is
// tested, so the sorting seconds and the ignored objects keep their time even with automatic play
// off.
bool KAutoPlay::OnceASecond(KNpc& npc)
{
    // 4.1
    ++m_Work.nBagSortSeconds;
    // 4.2
    if (LeaveWithFullBag(npc))
        return true;
    // 4.3
    if (Value(APS_SWITCH))
        WatchStuck(npc);
    // 4.4
    ForgetIgnoredObjects();
    return false;
}

bool KAutoPlay::LeaveWithFullBag(KNpc& npc)
{
    KAutoPlayWork& w = m_Work;
    // A running wait counts as not full, so no portal is used in the middle of another step's
    // pause.
    const bool bFull = w.m_nWaitFrames == 0 && npc.m_nFightMode && IsNotBattleMap(w.nMapId) &&
                       w.nMapKind == MAP_KIND_FIELD && !BagHasRoom();
    if (!bFull)
    {
        if (npc.m_nFightMode && w.nTownStep)
            w.nTownStep = 0;
        return false;
    }
    if (!Value(APS_TOWN_FULL_BAG))
        return false;
    // With the switch off, or on a map where nothing is to be started, the player is only told;
    // the result false lets the frame go on.
    if (!Value(APS_SWITCH) || IsNoActionMap(w.nMapId))
    {
        ShowOverHead(kFullBag.c_str());
        return false;
    }
    ShowStatus(kFullBagLeaving.c_str());
    ShowOverHead(kFullBagLeaving.c_str());
    UseTownPortal();
    BeginTownTrip();
    return true;
}

// A character that stands where it stood a second ago without acting is told its last action
// has ended, every third second; one that idles in a field leaves for town.
void KAutoPlay::WatchStuck(KNpc& npc)
{
    KAutoPlayWork& w = m_Work;
    int nX = 0, nY = 0;
    npc.GetMapPos(&nX, &nY);
    if (nX == w.nLastX && nY == w.nLastY)
    {
        // Counts seconds without movement, so the test below can fire at 3, 6, 9 and so on.
        ++w.nStuckCount;
        if (npc.m_nAction == NPC_ACTION_STAND && !npc.m_bActionDone && w.nStuckCount % kStuckCheckSeconds == 0)
            npc.m_bActionDone = 1;
    }
    else
    {
        w.nStuckCount = 0;
        w.nLastX = nX;
        w.nLastY = nY;
    }
    if (w.nMapKind != MAP_KIND_FIELD || npc.m_nFightMode || IsNoActionMap(w.nMapId))
        return;
    // Counts while the character is out of fight mode in a field. The fifth second only reaches
    // the limit; the sixth sends the character to town.
    if (++w.nIdleInField > kIdleSecondsInField)
    {
        w.nIdleInField = 0;
        // Keeps Activate still for 36 frames so that the travel request is not followed at once by
        // other actions.
        w.m_nWaitFrames = kLeaveFieldWaitFrames;
        LeaveToTown();
    }
}

// The ages are unsigned differences, which stay right when the clock wraps: a time stamped 5000 ms
// before the wrap and read 5001 ms after it gives 10001, and the object is forgotten. An index of
// 0 marks a free place.
void KAutoPlay::ForgetIgnoredObjects()
{
    KAutoPlayWork& w = m_Work;
    const unsigned uNow = g_pfnFrameClock();
    for (int i = 0; i < KAutoPlayWork::IGNORED_OBJECTS; ++i)
        if (w.nIgnoredObject[i] && uNow - w.dwIgnoredTime[i] > kIgnoredObjectMs)
            w.nIgnoredObject[i] = 0;
}

// Does not end the frame. Activate still goes through schedules, sign-ups, recovery and a town
// trip under way, and stops at step 19, before following and fighting.
void KAutoPlay::WhilePaused(KNpc& npc)
{
    KAutoPlayWork& w = m_Work;
    w.dwLastFollowCheck = g_pfnFrameClock();
    w.nReturnCountdown = w.nIdleInField = 0;
    // A target that is a dialogue NPC is left selected, so a pause does not break off the player's
    // dealings with it.
    const int nTarget = npc.m_nTargetIndex;
    if (nTarget > 0 && nTarget < MAX_NPC && Npc[nTarget].m_nKind != kind_dialoger)
        npc.SetSelectedNpc(0, true);
    // In town this lets one frame in 55 through: the frame that sets it, then 54 that only count
    // down.
    if (w.nMapKind == MAP_KIND_TOWN && !npc.m_nFightMode)
        w.m_nWaitFrames = kPausedTownWaitFrames;
}

bool KAutoPlay::SignUp(const KNpc& npc)
{
    KAutoPlayWork& w = m_Work;
    if (!Value(APS_TIMED_SIGN_UPS) || w.nMapKind == MAP_KIND_SPECIAL || IsNoActionMap(w.nMapId))
        return false;
    // The count goes up only in calls that pass the test above, and half as many are needed in the
    // fight as outside it.
    if (++w.nSignUpCount < (npc.m_nFightMode ? kSignUpFightFrames : kSignUpFrames))
        return false;
    w.nSignUpCount = 0;
    const KLocalTime now = g_GetLocalTime();
    // Entries hold their time as minutes since midnight, so 20:30 is 1230. The match is exact, and
    // a minute in which no check falls is missed.
    const int nMinute = now.nHour * 60 + now.nMinute;
    for (const KSignUp& entry : m_SignUp)
    {
        if (entry.nTime != nMinute || !entry.nActivity)
            continue;
        // One number carries both values: if the factor were 10, a code of 23 would mean team 2
        // and mode 3. A team of 0 marks an entry that needs no captain.
        const int nTeam = entry.nTeamCode / APS_SIGN_UP_TEAM_FACTOR;
        const int nMode = entry.nTeamCode % APS_SIGN_UP_TEAM_FACTOR;
        g_ConsolePrint("Team: %d, Mode: %d, Captain: %d, dwID: %d\n", nTeam, nMode, g_Team[0].m_nCaptain,
                       static_cast<int>(npc.m_dwServerId));
        // An entry for a team is the captain's to send.
        if (nTeam != 0 && !IsCaptain(Me()))
            continue;
        Me().SendGeneralCommand(kSignUpCommand, kSignUpKind, entry.nActivity, entry.nTeamCode);
        w.m_nAfterTravelFrames = w.m_nQuestFrames = kAfterRequestFrames;
        // At most one request goes out per check. A team entry passed over for want of a captain
        // does not stop the search, so later entries still get their chance.
        return true;
    }
    return false;
}

bool KAutoPlay::IsWalkingRoute() const
{
    const KSubWorld& world = SubWorld[0];
    return !world.m_Path.empty() && world.m_nAutoMoveX > 0 && world.m_nAutoMoveY > 0;
}

// The first scroll of the quick bar, else of the bag, that is not of the kind that only marks a
// place.
bool KAutoPlay::UseTownPortal()
{
    const bool bUsed = UseItems(
        [](const KItem& item) {
            return item.m_nGenre == kPortalScrollGenre && item.m_nDetailType != kPortalScrollSkippedDetail;
        },
        1, USE_FROM_QUICK_BAR | USE_FROM_BAG);
    // The pause is set only when a scroll was really used; a failed search leaves the counter
    // alone.
    if (bUsed)
        m_Work.m_nActWaitFrames = kPortalWaitFrames;
    return bUsed;
}

bool KAutoPlay::BagHasRoom() const
{
    // The measure is a free space 2 wide and 3 high, so a bag counts as full while it still has
    // smaller gaps.
    return Me().m_ItemList.SearchEquipment(kFullBagWidth, kFullBagHeight) != 0;
}

// The flag with a step of 0 means a trip asked for but not yet begun, and step 17 of Activate
// relies on that pair. Calling this during a trip starts it over.
void KAutoPlay::BeginTownTrip()
{
    m_Work.dwLastTownPortal = g_pfnFrameClock();
    m_Work.bGoingToTown = 1;
    m_Work.nTownStep = 0;
}

// Text longer than the buffer is cut. The receiver gets the address of a local buffer, so it must
// use or copy the text before the call returns.
void KAutoPlay::ShowStatus(const char* pszText)
{
    char szText[KAutoPlayWork::STATUS_TEXT_SIZE];
    // The text goes in as an argument and not as the format, so a percent sign in an item's name
    // is shown as it is.
    std::snprintf(szText, sizeof(szText), "%s", pszText);
    g_NotifyCoreDataChanged(CORENOTIFY_AUTOPLAY_MESSAGE, static_cast<intptr_t>(std::strlen(szText)),
                            reinterpret_cast<intptr_t>(szText));
}

void KAutoPlay::ShowStatusFormat(const char* pszFormat, ...)
{
    char szText[KAutoPlayWork::STATUS_TEXT_SIZE];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(szText, sizeof(szText), pszFormat, args);
    va_end(args);
    ShowStatus(szText);
}

void KAutoPlay::ShowOverHead(const char* pszText)
{
    if (KNpc* pNpc = NpcOf(Me()))
        pNpc->SetChatBubble(kSpeaker.c_str(), pszText, static_cast<int>(std::strlen(pszText)), true);
}

// Leaves alone what Switch would reset, namely the remembered items and the selected target. When
// the switch is already off, the windows are not told again.
void KAutoPlay::SwitchOffSilently()
{
    if (!m_nValue[APS_SWITCH])
        return;
    g_NotifyCoreDataChanged(CORENOTIFY_AUTOPLAY_SWITCH, 0, 0);
    m_nValue[APS_SWITCH] = 0;
}

// Clears what was remembered of sold, nearby and ignored things, whichever way it is switched. It
// does not store bOn; only a refusal writes the setting, to 0, and only then is the result false.
bool KAutoPlay::Switch(int bOn)
{
    KAutoPlayWork& w = m_Work;
    std::memset(w.nSoldItem, 0, sizeof(w.nSoldItem));
    w.nSoldItemPos = 0;
    std::memset(w.nNearbyObject, 0, sizeof(w.nNearbyObject));
    std::memset(w.nIgnoredObject, 0, sizeof(w.nIgnoredObject));
    std::memset(w.dwIgnoredTime, 0, sizeof(w.dwIgnoredTime));
    w.nReturnCountdown = w.m_nActWaitFrames = 0;
    // Refreshed here because OnMapLoaded calls this outside Activate, when m_Work may still
    // describe the previous map.
    w.nMapId = CurrentMapId();
    w.nMapKind = g_GetMapKind(w.nMapId);
    // Switching on there without the pass is refused: the portal takes the player out instead.
    const bool bRefused = bOn && g_IsSecretRealmMap(w.nMapId) &&
                          !CountItem(kSecretRealmPassGenre, kSecretRealmPassDetail, -1, 1);
    if (bRefused)
    {
        ShowStatus(kNoSecretRealmPass.c_str());
        UseTownPortal();
        m_nValue[APS_SWITCH] = 0;
        g_NotifyCoreDataChanged(CORENOTIFY_AUTOPLAY_SWITCH, 0, 0);
    }
    if (KNpc* pNpc = NpcOf(Me()))
        pNpc->SetSelectedNpc(0, true);
    return !bRefused;
}

// Running Switch again with the current setting drops the old map's objects and applies the secret
// realm's pass rule on arrival, so a character without the pass is sent out there too.
void KAutoPlay::OnMapLoaded()
{
    Switch(m_nValue[APS_SWITCH]);
    if (const int nOn = Value(APS_ON_AFTER_MAP_CHANGE))
        g_NotifyCoreDataChanged(CORENOTIFY_AUTOPLAY_SWITCH, nOn, 0);
    g_NotifyCoreDataChanged(CORENOTIFY_AUTOPLAY_QUERY, 0, APQ_CLOSE_DIALOGS);
    if (KNpc* pNpc = NpcOf(Me()))
        pNpc->DoStand();
    // Relies on Switch above having just refreshed nMapId.
    m_Work.nLoadedMapId = m_Work.nMapId;
    m_Work.m_nWaitFrames = kMapLoadWaitFrames;
}

// Begins a town trip when an item was used in fight mode. Outside the fields a trip already asked
// for is left alone; in a field it starts again from step 0.
void KAutoPlay::MarkItemUsed()
{
    const KNpc* pNpc = NpcOf(Me());
    if (pNpc && pNpc->m_nFightMode && (m_Work.nMapKind == MAP_KIND_FIELD || !m_Work.bGoingToTown))
        BeginTownTrip();
}

// The limit itself is excluded: 29 quests still count as few, 30 do not.
bool KAutoPlay::FewQuestsDoneToday() const
{
    return ZNT_StringGetValue(3, Me().m_cTask.GetTaskValue(kQuestsDoneTask), 1) < kDailyQuests;
}

// The windows' quest-chain switch follows the chain's own.
void KAutoPlay::StartQuestChain()
{
    m_Work.bQuestChain = 1;
    g_NotifyCoreDataChanged(CORENOTIFY_AUTOPLAY_QUERY, 1, APQ_QUEST_SWITCH);
}

// Lets the quest chain start as soon as the day's count changes, without waiting for the full hour
// as CheckSchedules does. The test of bQuestChain keeps it from starting twice.
void KAutoPlay::OnTaskValueChanged(int nTaskId)
{
    const KAutoPlayWork& w = m_Work;
    if (nTaskId == kQuestsDoneTask && Value(APS_QUEST_START_ON_HOUR) && !w.bQuestChain &&
        w.nMapKind != MAP_KIND_SPECIAL && !IsNoActionMap(w.nMapId) && FewQuestsDoneToday())
        StartQuestChain();
}

// A result of 1 means that a request was made, and Activate then ends the frame and sets its
// waits. Leaving for town from a waiting or event map returns 0.
int KAutoPlay::CheckSchedules()
{
    KAutoPlayWork& w = m_Work;
    // 1.
    if (w.nMapKind == MAP_KIND_SPECIAL || IsNoActionMap(w.nMapId) ||
        (!Value(APS_HOURLY_BATTLE) && !Value(APS_EVENING_EVENT) && !Value(APS_QUEST_START_ON_HOUR)))
        return 0;
    // 2.
    if (++w.nScheduleCount < (w.nFightMode ? kScheduleFightFrames : kScheduleFrames))
        return 0;
    w.nScheduleCount = 0;
    const KLocalTime now = g_GetLocalTime();
    // Covers minutes 0 to 24, so 12:24 is still in time and 12:25 is not.
    const bool bJoinTime = now.nMinute < kJoinMinutes;
    KPlayer& player = Me();
    // 3. The battle of 12, 16 and 21 o'clock; none at 21 on Tuesdays and Thursdays.
    if (Value(APS_HOURLY_BATTLE))
    {
        const bool bHour = now.nHour == 12 || now.nHour == 16 || now.nHour == 21;
        if (bHour && bJoinTime)
        {
            if (now.nHour == 21 && (now.nWeekday == 2 || now.nWeekday == 4))
                return 0;
            // A player already in the battle needs no request, and the check goes on to the later
            // schedules.
            if (w.nMapId != kMapHourlyBattle)
            {
                player.SendGeneralCommand(w.nMapId == kMapHourlyWaiting ? kHourlyWaitingCommand : kHourlyBattleCommand,
                                          0, 0, 0);
                return 1;
            }
        }
        else if (w.nMapId == kMapHourlyWaiting)
        {
            // Outside the joining time there is nothing left to wait for here, so the character
            // does not stay behind on the waiting map.
            LeaveToTown();
            return 0;
        }
    }
    // 4. The event of 22 o'clock on Wednesdays and Fridays, which costs money to join.
    if (Value(APS_EVENING_EVENT))
    {
        if ((now.nWeekday == 3 || now.nWeekday == 5) && now.nHour == 22 && bJoinTime)
        {
            // Joining takes two checks when the bag is short: the first moves 500000 out of
            // storage, and a later one sends the request. As long as the bag stays below that sum,
            // no request goes out.
            if (player.m_ItemList.GetEquipmentMoney() < kEveningMinMoney)
            {
                player.m_ItemList.ExchangeMoney(room_repository, room_equipment, kEveningMinMoney);
                return 1;
            }
            if (w.nMapId != kMapEveningEvent && w.nMapId != kMapEveningBattle)
            {
                player.SendGeneralCommand(kEveningEventCommand, 0, 0, 0);
                return 1;
            }
        }
        else if (w.nMapId == kMapEveningEvent)
        {
            LeaveToTown();
            return 0;
        }
    }
    // 5.
    if (Value(APS_QUEST_START_ON_HOUR) && !w.bQuestChain && now.nMinute == 0 && FewQuestsDoneToday())
        StartQuestChain();
    return 0;
}

// Returns 0 without sending anything on special maps and on a map the player chose to stay on. The
// tests read m_Work, so the map kind there must be up to date.
int KAutoPlay::LeaveToTown()
{
    const KAutoPlayWork& w = m_Work;
    if (w.nMapKind == MAP_KIND_SPECIAL || (w.nMapId == kMapStayable && Value(APS_STAY_IN_520)))
        return 0;
    // The setting's slots hold map, x and y. A map of 0 means that no point is set, and then the
    // default is used for all three.
    const int nMap = Slot(APS_TOWN_POINT, 0);
    if (nMap)
        Me().SendGeneralCommand(kTravelCommand, nMap, Slot(APS_TOWN_POINT, 1), Slot(APS_TOWN_POINT, 2));
    else
        Me().SendGeneralCommand(kTravelCommand, kDefaultTownMap, kDefaultTownX, kDefaultTownY);
    return 1;
}

// Takes what the windows report back. Some answers move the quest steps and ignore nValue; the
// others store nValue for later steps to read. The result is 1 even for an answer not listed.
int KAutoPlay::StoreAnswer(int nValue, int nAnswer)
{
    KAutoPlayWork& w = m_Work;
    switch (nAnswer)
    {
    case APA_STEP_RESET:
    case APA_STEP_RESET_B:
        w.nQuestSubStep = 0;
        break;
    case APA_REWARD_SHOWN:
        // The main step is set outright and the sub-step goes back to 0, so the quest goes on from
        // the window shown, whatever step it had reached before.
        w.nQuestStep = 4;
        w.nQuestSubStep = 0;
        break;
    case APA_HAND_IN_SHOWN:
        w.nQuestStep = 6;
        w.nQuestSubStep = 0;
        break;
    case APA_CLOSED:
        w.nQuestSubStep = 4;
        break;
    case APA_DIALOG_OPEN:
        w.m_bDialogOpen = nValue;
        break;
    case APA_REWARD_WINDOW_OPEN:
        w.m_bQuestWindowOpen = nValue;
        break;
    case APA_HAND_IN_WINDOW_OPEN:
        w.m_bGiveWindowOpen = nValue;
        break;
    case APA_SHOP_OPEN:
        w.m_bShopOpen = nValue;
        break;
    case APA_STORAGE_OPEN:
        w.m_bStorageOpen = nValue;
        break;
    case APA_GIVE_CONTENT:
        w.m_nGiveContent = nValue;
        break;
    default:
        break;
    }
    return 1;
}

// An nPlace of -1 takes in all places except worn equipment, which is left out even when asked for
// by its place. The count is of entries, not of pieces in a stack; with bFindOnly the walk stops
// at the first match and gives 1.
int KAutoPlay::CountItem(int nGenre, int nDetail, int nPlace, int bFindOnly) const
{
    const KItemList& list = Me().m_ItemList;
    int nCount = 0;
    for (int i = list.m_UsedEntries.GetNext(0); i > 0; i = list.m_UsedEntries.GetNext(i))
    {
        const PlayerItem& entry = list.m_aEntries[i];
        if (entry.nIdx <= 0 || entry.nIdx >= MAX_ITEM || entry.nPlace == IP_EQUIP ||
            (nPlace != -1 && entry.nPlace != nPlace))
            continue;
        const KItem& item = Item[entry.nIdx];
        // Items with a nonzero m_nNature are not counted, even when genre and detail match.
        if (item.m_nNature != 0 || item.m_nGenre != nGenre || item.m_nDetailType != nDetail)
            continue;
        if (bFindOnly)
            return 1;
        ++nCount;
    }
    return nCount;
}
