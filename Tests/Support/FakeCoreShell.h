#pragma once

// A core shell for the user interface's tests: every call is logged by slot number (CoreShellSlot)
// with its arguments, and answers are scripted. In a logged call, n holds the integer and pointer
// arguments in order; s holds the texts in order, and for SendPacket the data, for AutoPlaySetting
// with a text id the text, for ProcessNetMsg the message (its length from the scripted
// GetProtocolSize). A slot answers 0 unless scripted:
//
//   tq::FakeCoreShell core;
//   core.SetResult(tq::CoreShellSlot::GetPlayerCoin, 25);
//   core.SetAnswer(tq::CoreShellSlot::GetProtocolSize, [](const tq::RecordedCall& c) { return c.n[0] == 88 ? 5 : -1; });
//   core.AnswerGameData(GDC_PLAYER_RUNTIME, runtimeInfo);          // copied into out, answer 0
//   core.SetText(tq::CoreShellSlot::GetSkillName, "Skill");        // written into pOut
//   ... the window under test calls the core ...
//   auto ops = core.Log().OfSlot(int(tq::CoreShellSlot::OperationRequest));
// An answer function may write through the pointers it finds in n (out arguments).
#include <cstring>
#include <functional>
#include <map>
#include <type_traits>

#include "CallLog.h"
#include "iCoreShell.h"

namespace tq
{
enum class CoreShellSlot
{
    Breathe, Release, SetAccountName, GetPlayerNpcFlag, GetAutoPlayState, GetPing, GetMissleCount,
    GetProtocolSize, OperationRequest, ProcessMouse, GetSelectedNpc, FindSelectNpc, FindNpcByName,
    FindSelectObject, SetNpcChatBubble, ApplyJoinTeam, ApplyTradeInvite, ApplyTongInvite, CastSkillAtPoint,
    AttackNpc, SelectNpc, SelectObject, MoveToPoint, AddMoveMarker, ScreenToMap, MoveToDirection, TurnTo,
    ThrowAwayItem, GetNpcRelation, HasItemInHand, SceneOperation, TongOperation, TeamOperation,
    IsSkillCastable, AutoPlaySetting, GetGameData, DrawGameObject, PaintScene, SetClientCallback,
    ProcessNetMsg, SetRepresentShell, SetMusic, SetScreenSize, SetNetClient, SendPacket, GetItemSize,
    IsItemLocked, GetPlayerCoin, GetItemNature, GetItemFrameKind, GetItemGenre, IsItemDamaged,
    GetPlayerLockState, GetItemStackCount, GetPlayerSkillState, GetSkillName, GetSkillDesc,
    GetSkillLevelDesc, GetSkillMagicDesc, GetSkillIcon, GetSkillEquipLimit, GetSkillHand, GetMapName,
    GetItemSpecialPrice, GetNpcStallState, GetPlayerFightMode, SplitItemStack, FindNpcId, GetPlayerCurrency,
    GetShopPageItems, GetShopPageLayout, SkillListQuery, GetItemTradeFlag, GetItemDetailType,
    GetItemParticularType, GetItemLevel, GetItemSeries, GetItemUseState,
};

class FakeCoreShell : public iCoreShell
{
public:
    using Answer = std::function<int(const RecordedCall& call)>;
    using GameDataAnswer = std::function<int(void* pOut, intptr_t p1, int p2)>;

    void SetResult(CoreShellSlot slot, int nResult);
    void SetAnswer(CoreShellSlot slot, Answer answer);
    void AnswerGameData(unsigned uCode, GameDataAnswer answer);
    // Copies the record into out (when out is not null) and answers nResult. A lambda of the
    // answer's form is an answer, not a record.
    template <typename T, typename = std::enable_if_t<!std::is_invocable_v<const T&, void*, intptr_t, int>>>
    void AnswerGameData(unsigned uCode, const T& record, int nResult = 0)
    {
        AnswerGameData(uCode, GameDataAnswer([record, nResult](void* pOut, intptr_t, int) {
            if (pOut)
                std::memcpy(pOut, &record, sizeof record);
            return nResult;
        }));
    }
    // The text the text-out slots (GetSkillName .. GetSkillIcon, GetMapName) write.
    void SetText(CoreShellSlot slot, const std::string& text);

    const CallLog& Log() const { return m_Log; }
    std::vector<RecordedCall> Calls(CoreShellSlot slot) const { return m_Log.OfSlot(int(slot)); }
    void Clear() { m_Log.Clear(); }

    int Breathe(int nFrameBalance) override;
    int Release() override;
    void SetAccountName(const char* pszAccount) override;
    int GetPlayerNpcFlag() override;
    int GetAutoPlayState() override;
    unsigned GetPing() override;
    int GetMissleCount() override;
    int GetProtocolSize(int nId) override;
    int OperationRequest(int nOp, intptr_t p1, intptr_t p2, intptr_t p3) override;
    void ProcessMouse(unsigned uMsg, unsigned uKeyFlags, int nPackedPos) override;
    int GetSelectedNpc() override;
    int FindSelectNpc(int x, int y, int nRelationMask, bool bKeep, KUiNpcRef* pOut, int* pKind,
                      bool bTeamOnlyIfNameless) override;
    int FindNpcByName(const char* pszName, KUiNpcRef* pOut, int* pKind) override;
    int FindSelectObject(int x, int y, bool bKeep, int* pObjIndex, int* pObjKind) override;
    int SetNpcChatBubble(const KUiNpcRef* pNpc, const char* pszText, int nLength) override;
    void ApplyJoinTeam(const KUiNpcRef* pNpc) override;
    void ApplyTradeInvite(const KUiNpcRef* pNpc, int nFlag) override;
    void ApplyTongInvite(const KUiNpcRef* pNpc) override;
    int CastSkillAtPoint(int x, int y, int nSkillId) override;
    int AttackNpc(int nNpcIndex, int nSkillId) override;
    int SelectNpc(int nNpcIndex) override;
    int SelectObject(int nObjIndex) override;
    void MoveToPoint(int x, int y, int nMode) override;
    int AddMoveMarker(int x, int y) override;
    void ScreenToMap(int x, int y, int* pOut) override;
    void MoveToDirection(unsigned uDir, unsigned uMode) override;
    void TurnTo(unsigned uHow) override;
    int ThrowAwayItem() override;
    int GetNpcRelation(int nNpcIndex) override;
    int HasItemInHand() override;
    int SceneOperation(unsigned uCode, void* pRecord, intptr_t nParam) override;
    int TongOperation(unsigned uCode, void* pRecord, intptr_t nParam) override;
    int TeamOperation(unsigned uCode, void* pRecord, intptr_t nParam) override;
    int IsSkillCastable(int nSkillId) override;
    int AutoPlaySetting(int nId, intptr_t nValue, int nIndex, int nExtra) override;
    int GetGameData(unsigned uCode, void* pOut, intptr_t p1, int p2) override;
    void DrawGameObject(int nGenre, int nIndex, int x, int y, int nWidth, int nHeight, int nFlags) override;
    void PaintScene() override;
    int SetClientCallback(IClientCallback* pCallback) override;
    void ProcessNetMsg(const unsigned char* pMsg) override;
    int SetRepresentShell(iRepresentShell* pRepresent) override;
    void SetMusic(KMusic* pMusic) override;
    int SetScreenSize(int nWidth, int nHeight) override;
    void SetNetClient(IClient* pClient) override;
    void SendPacket(const void* pData, int nLength) override;
    void GetItemSize(int nItem, int* pWidth, int* pHeight) override;
    int IsItemLocked(int nItem) override;
    int GetPlayerCoin() override;
    int GetItemNature(int nIndex, int nGenre) override;
    int GetItemFrameKind(int nIndex, int nGenre) override;
    int GetItemGenre(int nIndex, int nGenre) override;
    int IsItemDamaged(int nItem) override;
    int GetPlayerLockState() override;
    int GetItemStackCount(int nItem) override;
    int GetPlayerSkillState(int nSkillId, int* pLevel) override;
    void GetSkillName(int nSkillId, char* pOut) override;
    void GetSkillDesc(int nSkillId, char* pOut) override;
    void GetSkillLevelDesc(int nSkillId, char* pOut) override;
    void GetSkillMagicDesc(int nSkillId, char* pOut, int nLevel) override;
    void GetSkillIcon(int nSkillId, char* pOut) override;
    int GetSkillEquipLimit(int nSkillId, int nLevel) override;
    int GetSkillHand(int nSkillId, int nLevel) override;
    void GetMapName(int nMapId, char* pOut) override;
    int GetItemSpecialPrice(int nItem) override;
    int GetNpcStallState(int nNpcIndex, int nNpcId) override;
    int GetPlayerFightMode() override;
    void SplitItemStack(const KUiObject* pObj, int nCount, int nParam) override;
    int FindNpcId(int nNpcId) override;
    int GetPlayerCurrency(unsigned uKind) override;
    int GetShopPageItems(int nPage, KUiShopPageEntry* pOut, int nUnused) override;
    int GetShopPageLayout(int nPage, KUiShopPageEntry* pOut, int nUnused) override;
    int SkillListQuery(unsigned uCode, int n) override;
    int GetItemTradeFlag(int nItem) override;
    int GetItemDetailType(int nItem) override;
    int GetItemParticularType(int nItem) override;
    int GetItemLevel(int nItem) override;
    int GetItemSeries(int nItem) override;
    int GetItemUseState(int nItem) override;

private:
    // Logs the call and gives the slot's scripted answer.
    int Call(CoreShellSlot slot, std::vector<long long> n, std::vector<std::string> s = {});
    void WriteText(CoreShellSlot slot, std::vector<long long> n, char* pOut, size_t size);

    CallLog m_Log;
    std::map<int, Answer> m_Answers;
    std::map<unsigned, GameDataAnswer> m_GameData;
    std::map<int, std::string> m_Texts;
};
}
