#pragma once

#include <cstdint>

#include "AutoPlay/KAutoPlay.h"
#include "Item/KItemList.h"
#include "KIndexNode.h"
#include "KPlayerChatRoom.h"
#include "KPlayerFaction.h"
#include "KPlayerPK.h"
#include "KPlayerTask.h"
#include "KPlayerTeam.h"
#include "KPlayerTong.h"
#include "KPlayerTrade.h"
#include "KPlayerTradeState.h"
#include "ShopRecords.h"

class KLuaScript;
struct KUiPlayerAttribute;
class KNpc;
struct ItemPos;
struct KPlayerSelectAnswer;
struct KScriptActionData;

// The client's own player: entry 1 of the player table. Its body in the world is the NPC whose
// index it holds; its region node lists it in the region that NPC stands in.
class KPlayer
{
public:
    enum
    {
        FIRST_DISPLAY_OPTION = 6,
        DISPLAY_OPTIONS = 11,   // options 6..16 of the core's option operation
        SPEAKER_NAME_SIZE = 80,
        MAX_ANSWER = 20,
        ANSWER_NAME_SIZE = 32,
        PLAYER_DATA_VALUES = 3,
        CLICK_MOVE_FRAMES = 5,       // frames between two moves by mouse clicks
        GENERAL_COMMAND_ID = 126,
        GENERAL_COMMAND_SIZE = 17,
    };

    KPlayer();

    // The empty state, before the server's player data.
    void Release();
    // The player's work of one frame, while its NPC stands in an active region.
    void Activate();

    void SetPlayerIndex(int nIndex) { m_nPlayerIndex = nIndex > 0 ? nIndex : 0; }
    int  GetPlayerIndex() const { return m_nPlayerIndex; }

    // Calls a function of a loaded script for the player, with the globals PlayerIndex, PlayerId
    // and SubWorld set; 1 on success. A name "f(3,4)" calls f with those integers (up to five).
    // pszError names the caller in the line an exception prints.
    int ExecuteScriptById(const char* pszError, std::uint32_t dwScriptId, const char* pszFunc, int nParam);
    int ExecuteScriptByIdWithString(const char* pszError, std::uint32_t dwScriptId, const char* pszFunc,
                                    const char* pszParam);
    int ExecuteScript(const char* pszFile, const char* pszFunc, int nParam);
    int ExecuteScriptWithString(const char* pszFile, const char* pszFunc, const char* pszParam);
    // The same steps with other arguments; they never read integers out of the name.
    int ExecuteScriptByIdWithResults(std::uint32_t dwScriptId, const char* pszFunc, int nResults, int n1, int n2);
    int ExecuteScriptWithResults(const char* pszFile, const char* pszFunc, int nResults, int n1, int n2);
    int ExecuteScriptByIdWithResults3(std::uint32_t dwScriptId, const char* pszFunc, int nResults, int n1, int n2,
                                      int n3);
    int ExecuteScriptWithResults3(const char* pszFile, const char* pszFunc, int nResults, int n1, int n2, int n3);
    int ExecuteScriptByIdWithStrings(std::uint32_t dwScriptId, const char* pszFunc, const char* psz1,
                                     const char* psz2);
    int ExecuteScriptWithStrings(const char* pszFile, const char* pszFunc, const char* psz1, const char* psz2);
    int ExecuteScriptByIdWithIntegers(std::uint32_t dwScriptId, const char* pszFunc, int n1, int n2);
    int ExecuteScriptWithIntegers(const char* pszFile, const char* pszFunc, int n1, int n2);
    // A script's drop rate: 0 when its DropRate ran, 1 without the script or on failure.
    int ExecuteDropRate(std::uint32_t dwScriptId, int nParam);
    // The script console's text, run in a script of its own; the execution's result, 0 when the
    // text does not load.
    int ExecuteScriptBuffer(const char* pszText);

    // Opens NPC n's dialog: its client script's main, or the server's dialog (message 103).
    void DialogNpc(int nNpc);
    // The front end's answer of a dialog (kind SELECT_FROM_DIALOG) or a box (SELECT_FROM_BOX):
    // answered here when a local script asked, else sent to the server as message 96.
    void SelectFromUI(const KPlayerSelectAnswer* pAnswer, int nKind);
    void ProcessPlayerSelectFromUI(const KPlayerSelectAnswer* pAnswer);
    // An action the script functions built.
    void OnScriptAction(const KScriptActionData* pAction);
    // Server message 116, as the dispatcher hands it over: the record is the whole message.
    void OnServerScriptAction(const KScriptActionData* pAction);

    // The skills of the mouse buttons; only a learned skill is taken.
    void SetLeftSkill(int nSkillId);
    void SetRightSkill(int nSkillId);
    // Both buttons get the basic attack of the weapon in hand.
    void SetDefaultBasicSkill();

    // A current attribute changes with its effects on the NPC.
    void ChangeCurStrength(int nDelta);
    void ChangeCurDexterity(int nDelta);
    void ChangeCurVitality(int nDelta);
    void ChangeCurEnergy(int nDelta);
    // Rebuilds every current value of the player and its NPC from the bases, the task-value
    // bonuses and the equipment; the life that mana-to-life added, 0 when none.
    int  RecalcAllAttributes();
    // The equipped items' attributes onto the NPC, then the basic attack that fits the weapon.
    void ApplyEquipmentAttributes();

    // While the NPC stands or sits: an eighth of a turn left or right, or half a turn.
    void TurnToPrevDirection();
    void TurnToNextDirection();
    void TurnToBackDirection();
    // Sends the NPC toward the point two steps away in a direction 0..63.
    void MoveToDirection(int nDir, int nStep);
    bool IsOtherNpc(int nNpc) const { return nNpc != 0 && nNpc != m_nIndex; }
    // The NPC or the world object under a screen point becomes the selection (0 none); a hidden
    // NPC is never selected.
    void FindSelectNpc(int nX, int nY, int nRelationMask);
    void FindSelectObject(int nX, int nY);
    // As FindSelectNpc, without changing the selection.
    int  GetNpcAtPoint(int nX, int nY, int nRelationMask) const;

    // The server's messages about the player, whole as the dispatcher cut them: the player data
    // (68), the experience (92), a level-up (107) and a base attribute (109).
    void SyncFromServer(const unsigned char* pMsg, unsigned uSize);
    void SetExperience(int nExp);
    void LevelUp(const unsigned char* pMsg, unsigned uSize);
    void SyncBaseAttribute(const unsigned char* pMsg, unsigned uSize);
    void SetSelectedNpcTarget(int nValue) { m_nTargetValue = nValue; }
    void SetSpecialPair(int nFirst, int nSecond);
    void SetExtraValue1(int nValue) { m_nExtraValue1 = nValue; }
    void SetExtraValue2(int nValue) { m_nExtraValue2 = nValue; }
    // Only while the title text (task 202) is 1 to 15 characters long.
    void SetTitleValue(int nValue);
    bool IsSpecialValueSet() const { return m_nSpecialValue516 > 0; }
    // Message 126; false when it was not sent.
    bool SendGeneralCommand(int nCommand, int nA, int nB, int nC);

    // The character sheet's skill damage figures: the skill of field UPA_DAMAGE_SKILL_ID (0: the
    // left skill) at the level of UPA_DAMAGE_SKILL_LEVEL (0: its current level), with the figures
    // of its companion skill added.
    void GetSkillDamageInfo(KUiPlayerAttribute* pRecord);
    // The figures of one skill: nPart 1 is the skill itself, 2 its companion.
    void CalcSkillDamageInfo(KUiPlayerAttribute* pRecord, int nSkillId, int* pnLevel, int nPart);
    // The attack rating of the skill of a mouse button (0 left, 1 right); 0 when it uses none.
    void GetSkillAttackRating(int* pnOut, int nButton);
    // Spends attribute points (kind 0..3: strength, dexterity, vitality, energy) or skill points;
    // true when the request was sent.
    bool ApplyAddBaseAttribute(int nKind, int nCount);
    bool ApplyAddSkillLevel(int nSkillId, int nCount);

    // ---- Items, money, world objects and the mouse over the world (KPlayerItems.cpp, KPlayerMouse.cpp) ----
    // Uses the item at (place, x, y): 1 when the use was sent (message 90); equipment is put on
    // by three move requests instead, and the answer is then 0.
    int  UseItem(int nIdx, int nPlace, int nX, int nY);
    // Into the bag (-1), a room (kinds 5..17) or the open item box (18), by three move requests.
    void MoveItemToBox(int nIdx, int nKind);
    void ApplyMoveItem(const ItemPos* pFrom, const ItemPos* pTo);
    // Drops the item in the hand (message 95); 1 when sent.
    int  ApplyThrowAwayItem();
    // Acts on a world object the player has reached: picks up items and money, opens boxes and props.
    void DoObjectAction(int nObj);
    void PickUpObjectAtFeet();
    void PickUpObject(int nObj);
    void ActOnObject(int nObj);
    bool HasRoomForItem(int nIdx) const;
    // The mouse over the world view: a window message, its key flags and the point (x in the low
    // 16 bits, y in the high 16 bits).
    void ProcessMouse(unsigned uMessage, unsigned uFlags, int nPosition);
    void RepeatClick(int nX, int nY, unsigned uFlags, int nButton);
    // Selects what lies under the point and sets the cursor by it.
    void UpdateHover(int nX, int nY);
    // The server's money message (114), whole.
    void SetMoney(const unsigned char* pMsg, unsigned uSize);

    // True while the trade runs or, unless bIgnoreStall, while the player's NPC keeps a stall.
    bool CheckTrading(bool bIgnoreStall) const;
    int  GetFaction() const { return m_cFaction.GetCurFaction(); }
    void GetFactionName(char* pszBuffer, int nSize) const { m_cFaction.GetFactionName(pszBuffer, nSize); }
    void GetFactionShowName(char* pszBuffer, int nSize) const { m_cFaction.GetFactionShowName(pszBuffer, nSize); }
    int  GetFactionCamp() const { return m_cFaction.GetCamp(); }

    // Team requests; each sends nothing and gives 0 when it does not fit the player's state.
    int  ApplyCreateTeam() { return m_cTeam.ApplyCreate(); }
    int  ApplyTeamOpen(int bOpen);
    int  ApplyTeamMemberOption(int nValue);
    int  ApplyTeamMode(int nMode);
    int  ApplyJoinTeam(int nNpcIndex);
    void ApplyTeamKickOrLeave(std::uint32_t dwId);
    int  ApplyLeaveTeam();
    int  ApplyTeamKickMember(std::uint32_t dwId);
    int  ApplyTeamChangeCaptain(std::uint32_t dwId);
    // Two team requests the windows do not make yet: message 86 (a captain's alone) and message
    // 87 with one byte; 1 when sent.
    int  ApplyTeamCaptainRequest();
    int  ApplyTeamByteRequest(int nValue);
    int  ApplyTeamInvite(std::uint32_t dwId, const char* pszName) { return m_cTeam.ApplyInvite(dwId, pszName); }
    // The server's join request of an applicant (message 99).
    void OnTeamJoinRequest(const unsigned char* pMsg, unsigned uSize);
    // Message 78 with the own NPC's server id; nothing while it is 0.
    void SendTeamLeaveNotice();

    // Trade requests and the server's trade messages (118, 137, 120, 121).
    int  ApplyTradeOpen(const char* pszText, int nLength);
    int  ApplyTradeClose();
    int  ApplyTradeInvite(int nNpcIndex, int nKind);
    int  TradeSetMoney(int nAmount, int nValue);
    int  TradeDecision(int nDecision, int nValue);
    int  TradeLock();
    void OnTradeAnswer(const unsigned char* pMsg, unsigned uSize);
    void OnTradeRequest(const unsigned char* pMsg, unsigned uSize);
    void OnTradeMoney(const unsigned char* pMsg, unsigned uSize);
    void OnTradeEnd(const unsigned char* pMsg, unsigned uSize);
    // The server's sparring request.
    void OnExerciseRequest(const unsigned char* pMsg, unsigned uSize);
    // The weapon's damage range onto the NPC: a melee weapon adds strength / 4, a ranged one
    // dexterity / 3.
    void UpdateWeaponDamage();
    // After equipping or taking off.
    void RefreshEquipDamage();

    int           m_nIndex;         // the player's NPC, 1..511; 0 while it has none
    int           m_RunStatus;      // non-zero: the player runs instead of walking
    int           m_nSelectedNpc;   // the NPC under the mouse, 0 none: its name is drawn larger
    int           m_nSelectedTarget = 0;   // the NPC with the selection ring, 0 none
    int           m_nRememberedAura = 0;   // the last aura of the two that the player keeps
    KIndexNode    m_Node;
    KPlayerPK     m_cPK;
    KPlayerTeam   m_cTeam;
    KPlayerTrade  m_cTrade;
    KPlayerFaction  m_cFaction;
    KPlayerTong     m_cTong;
    KPlayerChatRoom m_cChatRoom;
    int           m_nDisplayOption[DISPLAY_OPTIONS];   // option 6 first (CoreDisplayOptions.h)
    int           m_nPlayerIndex;                   // own index in Player
    std::uint32_t m_dwID;                           // the player id: file-name id of the role name
    int           m_nDialogNpc;                     // the NPC whose dialog was opened last
    char          m_szSpeakerName[SPEAKER_NAME_SIZE];   // replaces the NPC's name when set
    char          m_szAnswerFunc[MAX_ANSWER][ANSWER_NAME_SIZE];
    int           m_nAnswerCount;
    int           m_bDialogWaiting;                 // a dialog handed to the UI waits for its choice
    std::uint32_t m_dwDialogScriptId;               // the script of the local dialog
    std::uint32_t m_dwBoxScriptId;                  // the script of the local message boxes
    // What the item list reads of the player.
    int               m_nCurStrength = 0;
    int               m_nCurDexterity = 0;
    int               m_nCurVitality = 0;
    int               m_nCurEnergy = 0;
    int               m_nExtraBagExpiry = 0;     // ZNT_GetCurSec second until which the extra bag opens
    int               m_nExtraValue2 = 0;        // extra storage chests opened, 0..5
    int               m_nItemRestrict = 0;       // the server's item restriction: only the bag and
    int               m_nItemRestrictPlace = 0;  // this place take moves while it is set
    KPlayerTradeState m_cTradeState;
    KItemList         m_ItemList;
    // The player's own values, which its NPC lacks.
    int           m_nSpecialValue513 = 0;   // task ids 513..518 carry these, not texts
    int           m_nSpecialValue514 = 0;
    int           m_nSpecialValue515 = 0;
    int           m_nSpecialValue516 = 0;
    int           m_nSpecialValue518 = 0;
    int           m_bEntered = 0;           // 1 once the server's player data was applied
    int           m_nClickCounter = CLICK_MOVE_FRAMES;
    int           m_nExp = 0;               // inside the current level
    int           m_nNextLevelExp = 100;    // completes the current level
    int           m_nLeadExp = 0;
    int           m_nLeadLevel = 1;         // 1..100
    int           m_nNextLevelLeadExp = 0;
    int           m_nTargetValue = 0;       // of server message 164
    int           m_nSelectedObj = 0;       // the world object under the mouse, 0 none
    int           m_nBaseStrength = 0;
    int           m_nBaseDexterity = 0;
    int           m_nBaseVitality = 0;
    int           m_nBaseEnergy = 0;
    int           m_nAttributePoint = 0;    // free points
    int           m_nSkillPoint = 0;
    int           m_nLucky = 0;
    int           m_nDataValue[PLAYER_DATA_VALUES] = {};   // of the player data, for the data queries
    int           m_nExtraValue1 = 0;
    int           m_nTongJoinTime = 0;      // server second until which no guild may be joined
    int           m_nTeamSkill = 0;
    int           m_nLeftSkill = 0;
    int           m_nRightSkill = 0;
    int           m_nTitleValue = 0;
    int           m_nSpecialPair[2] = {};
    KPlayerTask   m_cTask;
    std::uint8_t  m_btServerBlock[144] = {};      // of server message 167, kept for the server
    std::uint8_t  m_btServerRecords[10 * 100] = {};
    int           m_nItemBoxKind = 0;        // the open item box, 16..22; 0 none
    int           m_anBoxItem[3] = {};       // box kind 17: the items put into its three slots
    int           m_bEquipLock = 0;          // equipment is not put on or taken off while set
    int           m_nApproachObj = 0;        // the world object the player walks to
    int           m_bLeftHeld = 0;           // a mouse button went down over the world and is held
    int           m_bRightHeld = 0;
    KUiShopRecord     m_BuyInfo{};                 // the open shop, from the server's shop messages
    KAutoPlay         m_cAutoPlay;
    // Kept for the core shell.
    char          m_szAccountName[32] = {};
    int           m_nLockState = 0;         // what the lock window set
    int           m_nCoin = 0;              // the coin amount

private:
    template <typename Call>
    int RunScript(std::uint32_t dwScriptId, const char* pszError, const char* pszFunc, const char* pszExceptionLine,
                  Call call);
    void SetScriptGlobals(KLuaScript& script) const;
    void CarryOutScriptAction(const KScriptActionData& action);
    void ShowDialog(const KScriptActionData& action);
    void ShowTextRecords(const KScriptActionData& action);
    void ShowQuestNote(const KScriptActionData& action);
    void ShowSystemMessage(const KScriptActionData& action);
    void ShowNews(const KScriptActionData& action);
    void PlayScriptMusic(const KScriptActionData& action);
    KNpc* OwnNpc() const;
    void  OpenTrade(int nValue);
    void  SetBasicSkillFor(int nWeaponType, int nLeft, int nRight);
    void  ApplyTaskBonuses();
    void  CastPassiveSkills(KNpc& npc);
    void  ShowExpGain(int nGain);
    void  SetBaseDefaults(KNpc& npc);
    bool  LoadStartingAttributes(int* pnValues);
    void  MouseClick(int nX, int nY, unsigned uFlags, int nButton);
    void  CastFromClick(KNpc& npc, int nSkillId, int nMapX, int nMapY, int nX, int nY);
    void  SendThreeMoves(const ItemPos& item, const ItemPos& to);
    void  ClearObjectSelection(int nKind);
    void  DoPickUp(int nObj);


    KPlayer(const KPlayer&) = delete;
    KPlayer& operator=(const KPlayer&) = delete;
};

enum
{
    MAX_PLAYER = 2,
    CLIENT_PLAYER_INDEX = 1,
};

extern KPlayer Player[MAX_PLAYER];

// The skill whose damage the character sheet shows for a skill on a mouse button: some skills
// show the figures of another one; every other id stands for itself.
int g_MapDamageSkill(int nSkillId);
