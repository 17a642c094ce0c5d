#pragma once

#include <cstdint>

#include "AutoPlaySettingIds.h"

class KNpc;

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
    std::uint32_t dwLastFollowCheck = 0;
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
    int nPickTarget = 0;
    int bPickTarget = 0;
    int nNearbyObject[NEARBY_OBJECTS] = {};
    int nIgnoredObject[IGNORED_OBJECTS] = {};
    std::uint32_t dwIgnoredTime[IGNORED_OBJECTS] = {};
    int nPickTries = 0;
    int nSoldItem[SOLD_ITEMS] = {};   // server ids, a ring
    int nSoldItemPos = 0;
    int nBattleStateTimer[BATTLE_STATE_TIMERS] = {};
    int bFollowing = 0;
    int nRouteCount = 0;              // points of the training route
    int nRoutePoint = 0;
    int nWanderPoint = 0;
    int nWanderCountdown = 0;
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
    void FollowCaptainPkMode(const KNpc& npc);
    bool IsWalkingRoute() const;
    void UseTownPortal();
    // A town-portal scroll was used, or meant to be: the town trip waits for the town.
    void BeginTownTrip();
    void ShowStatus(const char* pszText);
    void ShowOverHead(const char* pszText);
    bool FewQuestsDoneToday() const;
    void StartQuestChain();
    int  CurrentMapId() const;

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
};
