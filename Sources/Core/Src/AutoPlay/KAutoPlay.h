#pragma once

#include <cstdint>
#include <functional>

#include "AutoPlaySettingIds.h"

class KItem;
class KNpc;
class KRegion;
class KSkill;

// The per-frame state of automatic play, with the value each field starts from after a reset.
struct KAutoPlayWork
{
    enum
    {
        NPC_CANDIDATES = 40,
        NEARBY_OBJECTS = 40,
        IGNORED_OBJECTS = 40,
        SOLD_ITEMS = 40,
        BATTLE_STATE_TIMERS = 20,
        PREFERRED_SERIES = 3,
        STATUS_TEXT_SIZE = 512,
        SECOND_FRAMES = 18,
        INVITED_PLAYERS = 40,
    };
    // A player invited to the team, and the passes of invitations until it may be invited again.
    struct KInvited
    {
        int nId;         // server id, 0 free
        int nCountdown;
    };

    int nPlayerIndex = 0;
    int nFrame = 0;                   // within the second, 0..17
    int m_nWaitFrames = 0;
    int m_nSupportWaitFrames = 9;
    int m_nQuestFrames = 0;
    int nQuestPeriod = SECOND_FRAMES;
    int m_nActWaitFrames = 0;
    int m_nTargetFrames = 0;
    int m_nPkSkillFrames = 0;
    int m_nAfterTravelFrames = 0;
    int nReturnCountdown = 0;         // seconds
    int nStuckCount = 0;
    int nLastX = 0;
    int nLastY = 0;
    int nIdleInField = 0;
    int nKeptTarget = 0;
    int nSkippedTarget = 0;
    int nValue517 = 0;                // the player's task value 517
    // System tick counts of the last uses.
    std::uint32_t dwLastLifePotion = 0;
    std::uint32_t dwLastManaPotion = 0;
    std::uint32_t dwLastTownPortal = 0;
    std::uint32_t dwLastAntidote = 0;
    std::uint32_t dwLastChest = 0;
    std::uint32_t dwLastFollowCheck = 0;   // a leader last seen, or a fly request last sent
    std::uint32_t dwLastBuffItem = 0;
    std::uint32_t dwLastBattleItem = 0;
    int nScheduleCount = 0;
    int nSignUpCount = 0;
    int nMapKind = 0;
    int nMapId = 0;                   // at the last frame
    int nLoadedMapId = 0;             // at the last map load
    int nFightMode = 0;
    int bPaused = 0;
    int nTownStep = 0;
    int bGoingToTown = 0;
    int bNoPotionLeft = 0;
    int nBagSortSeconds = 0;
    int nEnemy[NPC_CANDIDATES] = {};
    int nAlly[NPC_CANDIDATES] = {};
    int nPreferredSeries[PREFERRED_SERIES] = {};
    int nPickTarget = 0;              // the object walked to and picked up, 0 none
    int nNearbyObject[NEARBY_OBJECTS] = {};
    int nIgnoredObject[IGNORED_OBJECTS] = {};
    std::uint32_t dwIgnoredTime[IGNORED_OBJECTS] = {};
    int nPickTries = 0;
    int nSoldItem[SOLD_ITEMS] = {};   // server ids, a ring
    int nSoldItemPos = 0;
    std::uint32_t nBattleStateTimer[BATTLE_STATE_TIMERS] = {};
    int bFollowing = 0;               // a leader was found and followed this frame
    KInvited invited[INVITED_PLAYERS] = {};
    int nRouteCount = 0;              // points of the training route
    int nRoutePoint = 0;
    int nFrontPoint = 0;              // of the front line or the wander points the player walks to
    int nFrontCountdown = 0;          // frames to the next front-line or wander step
    // The quest chain and the user interface's answers to its queries.
    int bQuestChain = 0;
    int nQuestStep = 0;
    int nQuestSubStep = 0;
    int nQuestRetries = 0;
    int nQuestCompleteRetries = 0;
    int nQuestItem = 0;
    int nQuestItemPlace = 0;
    int m_bDialogOpen = 0;
    int m_bQuestWindowOpen = 0;
    int m_bGiveWindowOpen = 0;
    int m_bShopOpen = 0;
    int m_bStorageOpen = 0;
    int m_nGiveContent = 0;
    char szStatus[STATUS_TEXT_SIZE] = {};
    int nServiceNpcResult = 0;        // the last approach to a service NPC
};

// Automatic play of the client's own player: the settings that the automatic-play windows and
// the pipe controller write, one id at a time, and the work state of its loop. Only the entry of
// the client's player is ever written.
class KAutoPlay
{
public:
    enum
    {
        SLOT_VALUES = 163,   // the slots of every slot table together
        AUTO_POSITIONS = 80,  // entries of the service-position table
    };
    // The service NPCs that the town trip and the quest chain walk to.
    enum KServiceRole
    {
        ROLE_SHOP = 0,          // potions, selling and repair
        ROLE_GENERAL_STORE = 1,
        ROLE_STORAGE = 2,
        ROLE_COACHMAN = 3,
        ROLE_QUEST_GIVER = 4,
    };
    // Where a service NPC stands in a town: map id, role, map pixels.
    struct KAutoPosition
    {
        int nMapId;
        int nRole;
        int nX;
        int nY;
    };
    // One keep rule of setting 34: an attribute and the least value it must reach.
    struct KKeepRule
    {
        int nAttrib;
        int nMin;
    };
    // One timed sign-up of setting 35; a free entry has activity 0.
    struct KSignUp
    {
        int nTime;       // minute of the day
        int nActivity;
        int nTeamCode;   // team * APS_SIGN_UP_TEAM_FACTOR + mode
    };

    KAutoPlay();

    // Every setting and work field back to its start value, except the kept settings.
    void Reset();

    // The core shell's setting call (AutoPlaySettingIds.h tells the arguments of each id): the
    // result the id gives, 0 for an id outside 0..APS_LAST_ID.
    int Setting(int nId, intptr_t nValue, int nIndex, int nExtra);

    void SetPause(bool bPaused);

    // Asks the server to move the local player's first item of nature 0 with this genre and
    // detail that is not worn into the bag; 1 when it found one.
    int TakeItemFromStorage(int nGenre, int nDetail);

    // ---- The main loop and its answers (KAutoPlayLoop.cpp) ----
    // One game frame of the client's player, in every map but 208.
    void Activate(int nPlayerIndex);
    // Map 208: automatic play goes off, telling the user interface and nothing else.
    void SwitchOffSilently();
    // A change of the switch, and every map load: the work lists emptied and the map taken anew.
    // False when switching on was refused (a secret-realm map without its pass): the switch is
    // then off, and the user interface has been told.
    bool Switch(int bOn);
    // The sub-world loaded a map.
    void OnMapLoaded();
    // The player used a scroll (an item of genre 5).
    void MarkItemUsed();
    void OnTaskValueChanged(int nTaskId);
    // The hourly and evening events and the quest chain's start on the hour; 1 when it sent a request.
    int  CheckSchedules();
    // Asks the server to take the player to the town point; 1 when the request went out.
    int  LeaveToTown();
    // The user interface's answer to a query (operation 69: value, AUTOPLAY_ANSWER); 1.
    int  StoreAnswer(int nValue, int nAnswer);
    // Item-list entries of nature 0 with this genre and detail in a place (-1 any; worn items never
    // count); with bFindOnly 1 at the first.
    int  CountItem(int nGenre, int nDetail, int nPlace, int bFindOnly) const;
    // Whether automatic play may travel from or to a map (0: the current one).
    bool IsMapAllowed(int nMapId) const;
    static bool IsNoActionMap(int nMapId);
    static bool IsNotBattleMap(int nMapId);
    // An attack or skill action of an NPC.
    static bool IsAttackAction(int nAction);

    // ---- Recovery, potions and state items (KAutoPlayRecovery.cpp) ----
    // The kinds of UseItemOfKind.
    enum KUseKind
    {
        USE_KIND_LIFE = 0,
        USE_KIND_MANA = 1,
        USE_KIND_TOWN_PORTAL = 2,
        USE_KIND_ANTIDOTE = 4,
        USE_KIND_CHEST = 6,   // a medicine chest that setting 70 selects
    };
    // Potions by thresholds, chests, the reasons to head for town, antidotes and the states that
    // items give; out of fight mode only the battle maps' horse and chests. 1 when it acted.
    int  Recover(int bFightMode);
    // Up to nCount potions (0 counts as 1), or one item of another kind: the quick bar first, then
    // the bag; 1 when all were used.
    int  UseItemOfKind(int nKind, int nCount);
    // The first item of genre 6 with this detail in the quick bar, else in the bag or the extra
    // bag; 1 when it was used.
    int  UseItemOfDetail(int nDetail);
    // Every state of the state-item table that the player lacks, from its item.
    void UseStateItems();
    // The player's NPC died.
    void UseEventItems();

    // ---- The front lines of maps 380 and 876 (KAutoPlayFront.cpp) ----
    // 1 when it acted.
    int  PatrolFront380();
    int  PatrolFront876();

    // ---- Fighting (KAutoPlayFight.cpp) ----
    // The fight step of the loop, in fight mode: a target chosen and attacked, else the training
    // route walked. True when it ends the frame.
    bool Fight();
    // The NPCs around of a relation (NPC_RELATION_ENEMY or NPC_RELATION_ALLY) into its list; 1 when
    // the list's first entry is set.
    int  CollectTargets(int nRelation);
    // The chosen enemy of the list, 0 none.
    int  PickTarget();
    // 1 when it acted or must wait, 0 when the target was dropped or not attacked.
    int  AttackTarget(int nNpc);
    int  IsBadTarget(int nNpc) const;
    bool IsInTrainingRadius(int nX, int nY) const;
    // A PK skill for the target at a distance: its id (0 none) and where it is cast (x -1: at the
    // NPC y).
    int  ChoosePkSkill(int nTarget, int nDistance, int* pnX, int* pnY) const;
    // 1 when it cast, or a missing debuff cannot be cast yet.
    int  CastDebuff(int nNpc);
    // The wander points of maps 480..485 and 337.
    void Wander();

    // ---- Buffs, heals and the skills of the hands (KAutoPlaySkills.cpp) ----
    // 1 when it cast.
    int  Support();
    void AlternateAura();
    // Nothing when bFlag is set: the fight skills of setting 91 take turns on the left hand.
    void SwitchFightSkill(int bFlag);
    // The player cast a skill.
    void OnCastSkill();
    void SkipTarget();
    // The left-hand skill that fits the weapon, and the faction's right-hand skill when none is set.
    void ChooseWeaponSkill(int nFaction);

    // ---- Team and following (KAutoPlayTeam.cpp) ----
    void ManageTeam();
    void InviteNearbyPlayers();
    // 1 for an empty name or one of the party list, byte for byte.
    int  IsNameInPartyList(const char* pszName) const;
    // The captain's PK mode asked for; 0.
    int  FollowCaptainPk();
    // 1 when it moved the player this frame.
    int  Follow();
    void StopAutoMove();

    // ---- Pick-up and the keep rules (KAutoPlayPickUp.cpp) ----
    // 1 when it acted this frame.
    int  PickUp();
    // 1 when it walked, picked or gave up this frame.
    int  PickUpObject(int nObj);
    // The item and money objects within the fight radius; 0 when the radius is below 1.
    int  CollectObjects();
    int  IsUnwantedObject(int nObj) const;
    // 1 when a keep rule keeps the item.
    int  HasKeptAttribute(int nIdx) const;
    // Never picked up again: what automatic play sold or dropped.
    void RememberSoldItem(int nItemId);

    // ---- Town trips, selling and travel (KAutoPlayTownTrip.cpp, KAutoPlayJunk.cpp,
    // KAutoPlayTravel.cpp, KAutoPlayPositions.cpp) ----
    // One step of the errands in town.
    void RunTownTrip();
    // The step left; the next one waits a little.
    int  NextTownStep();
    // 1 at the service NPC with its dialog opened, 2 while walking there, 0 when the map has none.
    int  GoToServiceNpc(int nRole);
    // In the player's region and its neighbours: the NPC of the template, else the dialog NPC of
    // the name; 0 none.
    int  FindServiceNpc(int nTemplateId, const char* pszName) const;
    // An NPC of any kind by its name, searched the same way.
    int  FindNearbyNpcByName(const char* pszName) const;
    // The entry of the service-position table for the role in the current map, -1 none.
    int  FindAutoPosition(int nRole);
    static const KAutoPosition& AutoPosition(int nEntry);
    // 1 when an equipped item needs repair.
    int  NeedsRepair();
    int  SellJunk(int bCheckOnly);
    int  IsJunk(int nEntry, int bDirect, int bCheckOnly);
    // Outside towns: sells junk, or takes it onto the cursor and drops it.
    void SellJunkHere();
    // The first bag entry that storage should take, 0 none.
    int  FindItemToStore() const;
    // Moves the item on the cursor, else that entry, into a storage page with room; true when it
    // asked to.
    bool StoreItem();
    int  SortBag();
    // 1 when a travel request went out.
    int  ReturnToTraining();
    int  TravelTo(int nMapId, int nX, int nY);
    void ReturnByCoachman();
    // By path, or straight where paths are not searched: the path search's result or the route
    // points still to walk.
    int  GoTo(int nX, int nY);
    // Straight to the middle of the cell of the point.
    int  MoveNear(int nX, int nY);
    // The return countdown of the main loop in town.
    void CountDownToTraining();

    // What the settings hold. A plain setting, or 0 for the ids that keep none.
    int Value(int nId) const;
    // Slot nSlot of a slot table (17, 19, 20, 22, 23, 27, 70, 73..75, 89..91, 126, 131, 132, 141,
    // 142); 0 outside the table.
    int Slot(int nId, int nSlot) const;
    const char* LeaderName() const { return m_szLeaderName; }
    // An empty text outside 0..APS_PARTY_NAME_SLOTS - 1.
    const char* PartyName(int nSlot) const;
    const KKeepRule& KeepRule(int nSlot) const { return m_KeepRule[nSlot]; }
    const KSignUp& SignUp(int nSlot) const { return m_SignUp[nSlot]; }

    KAutoPlayWork m_Work;

private:
    // The once-a-second work; true when it ends the frame.
    bool OnceASecond(KNpc& npc);
    bool LeaveWithFullBag(KNpc& npc);
    void WatchStuck(KNpc& npc);
    void ForgetIgnoredObjects();
    void WhilePaused(KNpc& npc);
    // True when a timed sign-up went out.
    bool SignUp(const KNpc& npc);
    bool IsWalkingRoute() const;
    // True when a scroll was used.
    bool UseTownPortal();
    bool BagHasRoom() const;
    // A town-portal scroll was used, or meant to be: the town trip waits for the town.
    void BeginTownTrip();
    void ShowStatus(const char* pszText);
    // A status text of a format and its values, cut to the status buffer.
    void ShowStatusFormat(const char* pszFormat, ...);
    void ShowOverHead(const char* pszText);
    bool FewQuestsDoneToday() const;
    void StartQuestChain();
    int  CurrentMapId() const;

    // Recovery.
    enum
    {
        QUICK_BAR_CELLS = 12,
        USE_FROM_QUICK_BAR = 1,
        USE_FROM_BAG = 2,
        USE_FROM_EXTRA_BAG = 4,
    };
    // The settings of drinking one kind of potion.
    struct KDrinkRule
    {
        int nSwitch;
        int nBelow;
        int nBelowPercent;
        int nInterval;
        int nCount;
        int nKind;
        const char* pszBadSetting;
    };
    // Uses up to nCount wanted items, the quick bar's cells first, then the list's entries in the
    // places of uPlaces; the number used.
    int  UseItems(const std::function<bool(const KItem&)>& isWanted, int nCount, unsigned uPlaces);
    bool IsSelectedChest(const KItem& item) const;
    bool Drink(const KDrinkRule& rule, int nCurrent, int nMax, std::uint32_t& uLast, std::uint32_t uNow);
    // True when a chest was opened or the player left for town.
    bool OpenChest(int nEnough, std::uint32_t uNow);
    bool HeadForTownIfNeeded(const KNpc& npc, std::uint32_t uNow);
    const char* OtherReasonForTown(const KNpc& npc) const;
    // The scroll home, unless one was used moments ago or the map keeps the player.
    bool PortalToTown(std::uint32_t uNow);
    bool KeepFieldStates(const KNpc& npc, std::uint32_t uNow);
    bool KeepBattleStates(const KNpc& npc, std::uint32_t uNow);
    int  RecoverOutOfFight(const KNpc& npc);
    // Front lines.
    int  PatrolFront(int nMapId);
    void DrawFrontPoint(int nMapId);
    // Fighting.
    enum KCastResult
    {
        CAST_REFUSED = 0,
        CAST_ACCEPTED = 1,
        CAST_HORSE = 2,   // the horse message went out first
    };
    // Skill s at a point, or (nX -1) at the NPC nY.
    KCastResult CastSkill(int nSkillId, int nX, int nY, bool bForce);
    // The player's learned skill that is castable now, with its object at the current level; null
    // for none.
    KSkill* UsableSkill(int nSkillId) const;
    bool IsAffordable(const KSkill& skill) const;
    void WalkRoute(const KNpc& npc);
    int  PickByMetric(int nMetric) const;
    int  CastBuffOn(int nNpc, int nSupportFrames, int nActFrames);
    // The left hand takes the first fight skill of setting 91, or the second when it holds the first.
    void AlternateFightSkill();
    // Pick-up.
    bool IsSoldItem(int nItemId) const;
    bool IsIgnoredObject(int nObjId) const;
    void IgnoreObject(int nObjId);
    bool IsNearbyListed(int nObj, int nListed) const;
    bool DropFromCursor();
    int  NearestWantedObject() const;
    // Town trips.
    // A question to the user interface, which answers before it returns.
    void Ask(int nQuery, int nValue = 0);
    bool IsDialogOpen();
    // The shop or the storage; also true while the player reaches both from anywhere.
    bool IsWindowOpen(int nQuery);
    // True when the player stands at the NPC with its dialog opened.
    bool WalkToRole(int nRole, const char* pszWalking);
    bool ReachWindow(int nQuery, int nRole, const char* pszWalking);
    bool StartErrand(bool bNeeded, int nQuery, int nRole, const char* pszWalking);
    // The first NPC found in the player's region, then in its neighbours.
    int  SearchAround(const std::function<int(const KRegion&)>& find) const;
    void WithdrawMoney();
    void RepairEquipment();
    void DepositMoney();
    void SellAtShop();
    void StoreInStorage();
    void SortStorage();
    void BuyPotions();
    void StandAtChest();
    void RideBack();
    bool IsJunkItem(int nIdx, bool bShortcut) const;
    bool ShouldStore(int nIdx) const;
    // Travel.
    bool HasSecretRealmPass() const;
    bool StaysIn520() const;
    // A path to the point, unless the one being walked leads there.
    int  SearchPathTo(int nX, int nY);

    int  SpecialSetting(int nId, intptr_t nValue, int nIndex, int nExtra);
    void SetSwitch(int nState);
    bool SetSlot(int nId, int nSlot, int nValue);
    bool IsLearnedSkill(int nSkillId) const;
    void SetRoutePoint(int nId, int nPoint, int nValue);
    void SetKeepRule(const char* pszKey, int nMin, int nSlot);
    void AddSignUp(int nTime, int nActivity, int nTeamCode);

    int       m_nValue[APS_LAST_ID + 1];
    int       m_nSlot[SLOT_VALUES];
    char      m_szLeaderName[APS_TEXT_SIZE];
    char      m_szPartyName[APS_PARTY_NAME_SLOTS][APS_TEXT_SIZE];
    KKeepRule m_KeepRule[APS_KEEP_RULE_SLOTS];
    KSignUp   m_SignUp[APS_SIGN_UP_SLOTS];
    int       m_bPositionsShown = 0;   // the position table's size went to the console
};
