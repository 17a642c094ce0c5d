#pragma once

// The one object through which the game program drives the logic library: data queries,
// operation requests and the dedicated operations, in a fixed slot order (other programs and the
// tests rely on it). The logic library's static KCoreShell implements it; CoreGetShell returns it.
#include <cstdint>

class IClient;
class IClientCallback;
class iRepresentShell;
class KMusic;
struct KUiNpcRef;
struct KUiObject;
struct KUiShopPageEntry;

// Text sizes of the skill texts the shell writes (slots 55..57); the writers cut at size - 1.
const int CORE_SKILL_NAME_SIZE = 64;
const int CORE_SKILL_DESC_SIZE = 256;
const int CORE_SKILL_LEVEL_DESC_SIZE = 512;
const int CORE_SKILL_MAGIC_DESC_SIZE = 256;   // slot 58 appends and keeps the whole text below this
const int CORE_ACCOUNT_NAME_LEN = 31;   // SetAccountName keeps at most this many characters

class iCoreShell
{
public:
    virtual int Breathe(int nFrameBalance) = 0;                            // 0: one logic frame; 1
    virtual int Release() = 0;                                             // 1: closes the world; 1
    virtual void SetAccountName(const char* pszAccount) = 0;               // 2
    virtual int GetPlayerNpcFlag() = 0;                                    // 3: flag byte of the player NPC
    virtual int GetAutoPlayState() = 0;                                    // 4: map id of the auto-play loop's last pass
    virtual unsigned GetPing() = 0;                                        // 5
    virtual int GetMissleCount() = 0;                                      // 6
    virtual int GetProtocolSize(int nId) = 0;                              // 7: message length, -1 variable, 0 ends the frame
    virtual int OperationRequest(int nOp, intptr_t p1, intptr_t p2, intptr_t p3) = 0;   // 8: CORE_OPERATION
    virtual void ProcessMouse(unsigned uMsg, unsigned uKeyFlags, int nPackedPos) = 0;   // 9: x low, y high 16 bits
    virtual int GetSelectedNpc() = 0;                                      // 10
    virtual int FindSelectNpc(int x, int y, int nRelationMask, bool bKeep, KUiNpcRef* pOut, int* pKind,
                              bool bTeamOnlyIfNameless) = 0;               // 11
    virtual int FindNpcByName(const char* pszName, KUiNpcRef* pOut, int* pKind) = 0;   // 12: kind 1 player, 3 dialog
    virtual int FindSelectObject(int x, int y, bool bKeep, int* pObjIndex, int* pObjKind) = 0;   // 13
    virtual int SetNpcChatBubble(const KUiNpcRef* pNpc, const char* pszText, int nLength) = 0;   // 14
    virtual void ApplyJoinTeam(const KUiNpcRef* pNpc) = 0;                 // 15
    virtual void ApplyTradeInvite(const KUiNpcRef* pNpc, int nFlag) = 0;   // 16
    virtual void ApplyTongInvite(const KUiNpcRef* pNpc) = 0;               // 17
    virtual int CastSkillAtPoint(int x, int y, int nSkillId) = 0;          // 18
    virtual int AttackNpc(int nNpcIndex, int nSkillId) = 0;                // 19
    virtual int SelectNpc(int nNpcIndex) = 0;                              // 20
    virtual int SelectObject(int nObjIndex) = 0;                           // 21
    virtual void MoveToPoint(int x, int y, int nMode) = 0;                 // 22: mode 0..2
    virtual int AddMoveMarker(int x, int y) = 0;                           // 23
    virtual void ScreenToMap(int x, int y, int* pOut) = 0;                 // 24: pOut[0] place, [1] x, [2] y
    virtual void MoveToDirection(unsigned uDir, unsigned uMode) = 0;       // 25: dir < 64, mode <= 2
    virtual void TurnTo(unsigned uHow) = 0;                                // 26: 0 previous, 1 next, 2 and 3 back
    virtual int ThrowAwayItem() = 0;                                       // 27
    virtual int GetNpcRelation(int nNpcIndex) = 0;                         // 28: 1 none, 2 self, 4 ally, 8 enemy, 16 dialog
    virtual int HasItemInHand() = 0;                                       // 29
    // The record is an integer for some codes; the parameter carries an address for some.
    virtual int SceneOperation(unsigned uCode, void* pRecord, intptr_t nParam) = 0;   // 30: SCENE_OPERATION
    virtual int TongOperation(unsigned uCode, void* pRecord, intptr_t nParam) = 0;    // 31: TONG_OPERATION
    virtual int TeamOperation(unsigned uCode, void* pRecord, intptr_t nParam) = 0;    // 32: TEAM_OPERATION
    virtual int IsSkillCastable(int nSkillId) = 0;                         // 33
    // A text setting passes a const char* in nValue (AutoPlaySettingIds.h).
    virtual int AutoPlaySetting(int nId, intptr_t nValue, int nIndex, int nExtra) = 0;   // 34
    // An integer passed in pOut is written (void*)n (GameDataCodes.h).
    virtual int GetGameData(unsigned uCode, void* pOut, intptr_t p1, int p2) = 0;        // 35
    virtual void DrawGameObject(int nGenre, int nIndex, int x, int y, int nWidth, int nHeight,
                                int nFlags) = 0;                           // 36
    virtual void PaintScene() = 0;                                         // 37
    virtual int SetClientCallback(IClientCallback* pCallback) = 0;         // 38: null clears it; 1
    virtual void ProcessNetMsg(const unsigned char* pMsg) = 0;             // 39
    virtual int SetRepresentShell(iRepresentShell* pRepresent) = 0;        // 40
    virtual void SetMusic(KMusic* pMusic) = 0;                             // 41
    virtual int SetScreenSize(int nWidth, int nHeight) = 0;                // 42
    virtual void SetNetClient(IClient* pClient) = 0;                       // 43
    virtual void SendPacket(const void* pData, int nLength) = 0;           // 44
    virtual void GetItemSize(int nItem, int* pWidth, int* pHeight) = 0;    // 45
    virtual int IsItemLocked(int nItem) = 0;                               // 46
    virtual int GetPlayerCoin() = 0;                                       // 47
    virtual int GetItemNature(int nIndex, int nGenre) = 0;                 // 48: genre 9 goods of the open page
    virtual int GetItemFrameKind(int nIndex, int nGenre) = 0;              // 49: 0..8
    virtual int GetItemGenre(int nIndex, int nGenre) = 0;                  // 50
    virtual int IsItemDamaged(int nItem) = 0;                              // 51
    virtual int GetPlayerLockState() = 0;                                  // 52
    virtual int GetItemStackCount(int nItem) = 0;                          // 53
    virtual int GetPlayerSkillState(int nSkillId, int* pLevel) = 0;        // 54
    virtual void GetSkillName(int nSkillId, char* pOut) = 0;               // 55: CORE_SKILL_NAME_SIZE bytes
    virtual void GetSkillDesc(int nSkillId, char* pOut) = 0;               // 56: CORE_SKILL_DESC_SIZE bytes
    virtual void GetSkillLevelDesc(int nSkillId, char* pOut) = 0;          // 57: CORE_SKILL_LEVEL_DESC_SIZE bytes
    virtual void GetSkillMagicDesc(int nSkillId, char* pOut, int nLevel) = 0;   // 58
    virtual void GetSkillIcon(int nSkillId, char* pOut) = 0;               // 59
    virtual int GetSkillEquipLimit(int nSkillId, int nLevel) = 0;          // 60: -2 invalid
    virtual int GetSkillHand(int nSkillId, int nLevel) = 0;                // 61: 3 invalid
    virtual void GetMapName(int nMapId, char* pOut) = 0;                   // 62: ids 1..999
    virtual int GetItemSpecialPrice(int nItem) = 0;                        // 63
    virtual int GetNpcStallState(int nNpcIndex, int nNpcId) = 0;           // 64
    virtual int GetPlayerFightMode() = 0;                                  // 65
    virtual void SplitItemStack(const KUiObject* pObj, int nCount, int nParam) = 0;   // 66
    virtual int FindNpcId(int nNpcId) = 0;                                 // 67
    virtual int GetPlayerCurrency(unsigned uKind) = 0;                     // 68: CURRENCY_KIND
    virtual int GetShopPageItems(int nPage, KUiShopPageEntry* pOut, int nUnused) = 0;    // 69
    virtual int GetShopPageLayout(int nPage, KUiShopPageEntry* pOut, int nUnused) = 0;   // 70
    virtual int SkillListQuery(unsigned uCode, int n) = 0;                 // 71: SKILL_LIST_QUERY
    virtual int GetItemTradeFlag(int nItem) = 0;                           // 72
    virtual int GetItemDetailType(int nItem) = 0;                          // 73
    virtual int GetItemParticularType(int nItem) = 0;                      // 74
    virtual int GetItemLevel(int nItem) = 0;                               // 75
    virtual int GetItemSeries(int nItem) = 0;                              // 76
    virtual int GetItemUseState(int nItem) = 0;                            // 77

protected:
    // The shell is a static object that nobody deletes; no destructor takes a slot.
    ~iCoreShell() {}
};

const int CORE_SHELL_SLOT_COUNT = 78;

// Exported by the logic library with plain C linkage. The first call starts the core (the argument
// is 1 with the 3D renderer, else 0); every call returns the same shell, never null.
extern "C" iCoreShell* CoreGetShell(int bIs3D);
