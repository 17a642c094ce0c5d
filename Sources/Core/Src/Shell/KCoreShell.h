/*
 * Puts a concrete class behind the iCoreShell interface, so that the game program reaches the
 * logic core through virtual calls and needs none of the core's own types to compile. The requests
 * come in two shapes: slots with typed parameters, and slots that take a code plus loosely typed
 * words, where the code decides how the words are read. Results come back as plain ints or through
 * buffers that the caller owns. The class declares no fields, so what one call leaves for a later
 * one lies in the core's global tables.
 */
#pragma once

#include <cstdint>

#include "iCoreShell.h"

// The logic library's side of the shell the game program drives (iCoreShell.h gives the slots).
// It has no data of its own: every slot works on the core's static world, and the objects the game
// program hands in live in the core globals.
class KCoreShell : public iCoreShell
{
public:
    // The trailing numbers run from 0 to 77 in declaration order. The dispatch order itself comes
    // from iCoreShell, so moving a line here changes nothing for callers, whereas a changed
    // parameter list stops compiling at the override until the interface agrees.
    int Breathe(int nFrameBalance) override;                                        // 0
    int Release() override;                                                         // 1
    void SetAccountName(const char* pszAccount) override;                           // 2
    int GetPlayerNpcFlag() override;                                                // 3
    int GetAutoPlayState() override;                                                // 4
    unsigned GetPing() override;                                                    // 5
    int GetMissleCount() override;                                                  // 6
    int GetProtocolSize(int nId) override;                                          // 7
    // The three words are intptr_t because that type holds either a number or a cast pointer; the
    // compiler cannot check which of the two a caller passes.
    int OperationRequest(int nOp, intptr_t p1, intptr_t p2, intptr_t p3) override;  // 8
    void ProcessMouse(unsigned uMsg, unsigned uKeyFlags, int nPackedPos) override;  // 9
    int GetSelectedNpc() override;                                                  // 10
    int FindSelectNpc(int x, int y, int nRelationMask, bool bKeep, KUiNpcRef* pOut, int* pKind,
                      bool bTeamOnlyIfNameless) override;                           // 11
    int FindNpcByName(const char* pszName, KUiNpcRef* pOut, int* pKind) override;   // 12
    int FindSelectObject(int x, int y, bool bKeep, int* pObjIndex, int* pObjKind) override;   // 13
    int SetNpcChatBubble(const KUiNpcRef* pNpc, const char* pszText, int nLength) override;   // 14
    void ApplyJoinTeam(const KUiNpcRef* pNpc) override;                             // 15
    void ApplyTradeInvite(const KUiNpcRef* pNpc, int nFlag) override;               // 16
    void ApplyTongInvite(const KUiNpcRef* pNpc) override;                           // 17
    int CastSkillAtPoint(int x, int y, int nSkillId) override;                      // 18
    int AttackNpc(int nNpcIndex, int nSkillId) override;                            // 19
    int SelectNpc(int nNpcIndex) override;                                          // 20
    int SelectObject(int nObjIndex) override;                                       // 21
    void MoveToPoint(int x, int y, int nMode) override;                             // 22
    int AddMoveMarker(int x, int y) override;                                       // 23
    void ScreenToMap(int x, int y, int* pOut) override;                             // 24
    void MoveToDirection(unsigned uDir, unsigned uMode) override;                   // 25
    void TurnTo(unsigned uHow) override;                                            // 26
    int ThrowAwayItem() override;                                                   // 27
    int GetNpcRelation(int nNpcIndex) override;                                     // 28
    int HasItemInHand() override;                                                   // 29
    // This slot and the two after it share one form: the record travels as void*, so its type is
    // not checked, and caller and implementation have to agree on the record that goes with each
    // code.
    int SceneOperation(unsigned uCode, void* pRecord, intptr_t nParam) override;    // 30
    int TongOperation(unsigned uCode, void* pRecord, intptr_t nParam) override;     // 31
    int TeamOperation(unsigned uCode, void* pRecord, intptr_t nParam) override;     // 32
    // 1 when automatic play may put the skill into its skill slots: a skill of 1..1999 with a
    // level-1 object that is no aura, no passive state and none of the basic attacks.
    int IsSkillCastable(int nSkillId) override;                                     // 33
    // Writes one automatic-play setting of the client's player (AutoPlaySettingIds.h).
    int AutoPlaySetting(int nId, intptr_t nValue, int nIndex, int nExtra) override; // 34
    // One entry point for many reads, chosen by uCode. pOut is usually the caller's buffer, but
    // for some codes it is the input reference (tips, images, trade information) or a bare number
    // cast to a pointer (the money and trade-state codes). p1 is likewise a number or a second
    // buffer. An unknown code answers 0, which is also a valid answer of many known ones. A few
    // codes build on each other: the market goods query composes the text that the tip query later
    // returns.
    int GetGameData(unsigned uCode, void* pOut, intptr_t p1, int p2) override;      // 35
    void DrawGameObject(int nGenre, int nIndex, int x, int y, int nWidth, int nHeight, int nFlags) override;   // 36
    void PaintScene() override;                                                     // 37
    int SetClientCallback(IClientCallback* pCallback) override;                     // 38
    void ProcessNetMsg(const unsigned char* pMsg) override;                         // 39
    int SetRepresentShell(iRepresentShell* pRepresent) override;                    // 40
    void SetMusic(KMusic* pMusic) override;                                         // 41
    int SetScreenSize(int nWidth, int nHeight) override;                            // 42
    void SetNetClient(IClient* pClient) override;                                   // 43
    void SendPacket(const void* pData, int nLength) override;                       // 44
    void GetItemSize(int nItem, int* pWidth, int* pHeight) override;                // 45
    int IsItemLocked(int nItem) override;                                           // 46
    int GetPlayerCoin() override;                                                   // 47
    int GetItemNature(int nIndex, int nGenre) override;                             // 48
    int GetItemFrameKind(int nIndex, int nGenre) override;                          // 49
    int GetItemGenre(int nIndex, int nGenre) override;                              // 50
    int IsItemDamaged(int nItem) override;                                          // 51
    int GetPlayerLockState() override;                                              // 52
    int GetItemStackCount(int nItem) override;                                      // 53
    int GetPlayerSkillState(int nSkillId, int* pLevel) override;                    // 54
    // No buffer size crosses the interface here, nor in the other getters that write to a bare
    // char pointer, so the caller has to bring a buffer as long as the text the implementation
    // writes.
    void GetSkillName(int nSkillId, char* pOut) override;                           // 55
    void GetSkillDesc(int nSkillId, char* pOut) override;                           // 56
    void GetSkillLevelDesc(int nSkillId, char* pOut) override;                      // 57
    void GetSkillMagicDesc(int nSkillId, char* pOut, int nLevel) override;          // 58
    void GetSkillIcon(int nSkillId, char* pOut) override;                           // 59
    int GetSkillEquipLimit(int nSkillId, int nLevel) override;                      // 60
    int GetSkillHand(int nSkillId, int nLevel) override;                            // 61
    void GetMapName(int nMapId, char* pOut) override;                               // 62
    int GetItemSpecialPrice(int nItem) override;                                    // 63
    int GetNpcStallState(int nNpcIndex, int nNpcId) override;                       // 64
    int GetPlayerFightMode() override;                                              // 65
    void SplitItemStack(const KUiObject* pObj, int nCount, int nParam) override;    // 66
    int FindNpcId(int nNpcId) override;                                             // 67
    int GetPlayerCurrency(unsigned uKind) override;                                 // 68
    int GetShopPageItems(int nPage, KUiShopPageEntry* pOut, int nUnused) override;  // 69
    // With a null pOut this gives the number of entries alone; a second call with a buffer fills
    // them. The shop query of GetGameData relies on that order: it counts first and skips the
    // filling call when the count is 0.
    int GetShopPageLayout(int nPage, KUiShopPageEntry* pOut, int nUnused) override; // 70
    int SkillListQuery(unsigned uCode, int n) override;                             // 71
    int GetItemTradeFlag(int nItem) override;                                       // 72
    int GetItemDetailType(int nItem) override;                                      // 73
    int GetItemParticularType(int nItem) override;                                  // 74
    int GetItemLevel(int nItem) override;                                           // 75
    int GetItemSeries(int nItem) override;                                          // 76
    int GetItemUseState(int nItem) override;                                        // 77
};

// The one shell of the process, which CoreGetShell hands out.
extern KCoreShell g_CoreShell;
