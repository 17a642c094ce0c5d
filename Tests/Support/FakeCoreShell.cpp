/*
 * Records calls made to the core and plays back answers that a test scripted beforehand. Nearly
 * all overrides only pack their arguments into numbers and texts and pass them to Call, which logs
 * them and then looks up the slot's answer. Text-out slots go through WriteText, and GetGameData
 * has a second table of answers keyed by its code. Scripts must be set before the code under test
 * makes the call; they stay until replaced, and clearing the log does not remove them.
 */
#include "FakeCoreShell.h"

#include "AutoPlaySettingIds.h"

namespace tq
{
namespace
{
// Pointers are logged as plain numbers, so a logged call keeps the address but not what it points
// to. An answer turns the number back into a pointer to read or write through it while the call is
// still running.
long long N(const void* pointer)
{
    return reinterpret_cast<intptr_t>(pointer);
}

// For these ids AutoPlaySetting's nValue is the address of a zero-terminated text; for other ids
// it is logged as a number and not followed.
bool IsTextSetting(int nId)
{
    return nId == APS_LEADER_NAME || nId == APS_PARTY_NAME || nId == APS_KEEP_RULE || nId == APS_FIND_ATTRIB;
}

// The text-out slots without a size of their own get room for a picture or map name.
const size_t kOtherTextSize = 128;
}

// Shares one table with SetAnswer, so whichever of the two was called last for a slot wins.
void FakeCoreShell::SetResult(CoreShellSlot slot, int nResult)
{
    m_Answers[int(slot)] = [nResult](const RecordedCall&) { return nResult; };
}

// The answer runs inside the call, so it can branch on the arguments or fill out parameters. It
// must not replace its own slot's answer while it runs, because that would destroy the function
// being executed.
void FakeCoreShell::SetAnswer(CoreShellSlot slot, Answer answer)
{
    m_Answers[int(slot)] = std::move(answer);
}

// Keyed by the code alone: an answer that depends on p1 or p2 has to tell them apart itself, and a
// second answer for the same code replaces the first.
void FakeCoreShell::AnswerGameData(unsigned uCode, GameDataAnswer answer)
{
    m_GameData[uCode] = std::move(answer);
}

// Takes effect only for slots that pass through WriteText; for the others the text is stored but
// not used.
void FakeCoreShell::SetText(CoreShellSlot slot, const std::string& text)
{
    m_Texts[int(slot)] = text;
}

// The call is logged before its answer runs, so an answer that looks at the log already finds the
// current call there. The slot's enum value serves as both log number and table key.
int FakeCoreShell::Call(CoreShellSlot slot, std::vector<long long> n, std::vector<std::string> s)
{
    RecordedCall call{int(slot), std::move(n), std::move(s)};
    m_Log.Add(call);
    auto it = m_Answers.find(int(slot));
    return it != m_Answers.end() ? it->second(call) : 0;
}

// Any scripted answer runs first and its result is dropped; a scripted text then overwrites what
// that answer put at the start of the buffer. Without a scripted text, or with a null pOut, this
// function itself writes nothing.
void FakeCoreShell::WriteText(CoreShellSlot slot, std::vector<long long> n, char* pOut, size_t size)
{
    Call(slot, std::move(n));
    auto it = m_Texts.find(int(slot));
    if (pOut && it != m_Texts.end())
    {
        // Leaves room for the terminating zero: with a size of 128, a text of 127 characters fits
        // whole, while one of 128 or more is cut to 127.
        size_t count = it->second.size() < size ? it->second.size() : size - 1;
        std::memcpy(pOut, it->second.data(), count);
        pOut[count] = '\0';
    }
}

int FakeCoreShell::Breathe(int nFrameBalance) { return Call(CoreShellSlot::Breathe, {nFrameBalance}); }
int FakeCoreShell::Release() { return Call(CoreShellSlot::Release, {}); }
void FakeCoreShell::SetAccountName(const char* pszAccount)
{
    Call(CoreShellSlot::SetAccountName, {}, {TextOf(pszAccount)});
}
int FakeCoreShell::GetPlayerNpcFlag() { return Call(CoreShellSlot::GetPlayerNpcFlag, {}); }
int FakeCoreShell::GetAutoPlayState() { return Call(CoreShellSlot::GetAutoPlayState, {}); }
// The scripted int is converted, so a result of -1 reaches the caller as the largest unsigned
// value.
unsigned FakeCoreShell::GetPing() { return unsigned(Call(CoreShellSlot::GetPing, {})); }
int FakeCoreShell::GetMissleCount() { return Call(CoreShellSlot::GetMissleCount, {}); }
int FakeCoreShell::GetProtocolSize(int nId) { return Call(CoreShellSlot::GetProtocolSize, {nId}); }
// The three parameters are logged as raw numbers even where a caller passes a pointer in one, so a
// test that needs the data behind it must read it in an answer.
int FakeCoreShell::OperationRequest(int nOp, intptr_t p1, intptr_t p2, intptr_t p3)
{
    return Call(CoreShellSlot::OperationRequest, {nOp, p1, p2, p3});
}
void FakeCoreShell::ProcessMouse(unsigned uMsg, unsigned uKeyFlags, int nPackedPos)
{
    Call(CoreShellSlot::ProcessMouse, {uMsg, uKeyFlags, nPackedPos});
}
int FakeCoreShell::GetSelectedNpc() { return Call(CoreShellSlot::GetSelectedNpc, {}); }
// The out pointers sit at n[4] and n[5]; an answer has to fill them, since the fake leaves them
// untouched. The two bools are logged as 0 or 1.
int FakeCoreShell::FindSelectNpc(int x, int y, int nRelationMask, bool bKeep, KUiNpcRef* pOut, int* pKind,
                                 bool bTeamOnlyIfNameless)
{
    return Call(CoreShellSlot::FindSelectNpc, {x, y, nRelationMask, bKeep, N(pOut), N(pKind), bTeamOnlyIfNameless});
}
// The name goes into s, so the out pointers come first in n, at n[0] and n[1], unlike the
// parameter order.
int FakeCoreShell::FindNpcByName(const char* pszName, KUiNpcRef* pOut, int* pKind)
{
    return Call(CoreShellSlot::FindNpcByName, {N(pOut), N(pKind)}, {TextOf(pszName)});
}
int FakeCoreShell::FindSelectObject(int x, int y, bool bKeep, int* pObjIndex, int* pObjKind)
{
    return Call(CoreShellSlot::FindSelectObject, {x, y, bKeep, N(pObjIndex), N(pObjKind)});
}
int FakeCoreShell::SetNpcChatBubble(const KUiNpcRef* pNpc, const char* pszText, int nLength)
{
    // The text is taken by length, not up to a zero. A negative length copies no bytes but is
    // still logged as given in n[1].
    return Call(CoreShellSlot::SetNpcChatBubble, {N(pNpc), nLength}, {BytesOf(pszText, nLength > 0 ? nLength : 0)});
}
void FakeCoreShell::ApplyJoinTeam(const KUiNpcRef* pNpc) { Call(CoreShellSlot::ApplyJoinTeam, {N(pNpc)}); }
void FakeCoreShell::ApplyTradeInvite(const KUiNpcRef* pNpc, int nFlag)
{
    Call(CoreShellSlot::ApplyTradeInvite, {N(pNpc), nFlag});
}
void FakeCoreShell::ApplyTongInvite(const KUiNpcRef* pNpc) { Call(CoreShellSlot::ApplyTongInvite, {N(pNpc)}); }
int FakeCoreShell::CastSkillAtPoint(int x, int y, int nSkillId)
{
    return Call(CoreShellSlot::CastSkillAtPoint, {x, y, nSkillId});
}
int FakeCoreShell::AttackNpc(int nNpcIndex, int nSkillId) { return Call(CoreShellSlot::AttackNpc, {nNpcIndex, nSkillId}); }
int FakeCoreShell::SelectNpc(int nNpcIndex) { return Call(CoreShellSlot::SelectNpc, {nNpcIndex}); }
int FakeCoreShell::SelectObject(int nObjIndex) { return Call(CoreShellSlot::SelectObject, {nObjIndex}); }
void FakeCoreShell::MoveToPoint(int x, int y, int nMode) { Call(CoreShellSlot::MoveToPoint, {x, y, nMode}); }
int FakeCoreShell::AddMoveMarker(int x, int y) { return Call(CoreShellSlot::AddMoveMarker, {x, y}); }
// The result is void, but a scripted answer still runs and can write the map position through
// n[2].
void FakeCoreShell::ScreenToMap(int x, int y, int* pOut) { Call(CoreShellSlot::ScreenToMap, {x, y, N(pOut)}); }
void FakeCoreShell::MoveToDirection(unsigned uDir, unsigned uMode) { Call(CoreShellSlot::MoveToDirection, {uDir, uMode}); }
void FakeCoreShell::TurnTo(unsigned uHow) { Call(CoreShellSlot::TurnTo, {uHow}); }
int FakeCoreShell::ThrowAwayItem() { return Call(CoreShellSlot::ThrowAwayItem, {}); }
int FakeCoreShell::GetNpcRelation(int nNpcIndex) { return Call(CoreShellSlot::GetNpcRelation, {nNpcIndex}); }
int FakeCoreShell::HasItemInHand() { return Call(CoreShellSlot::HasItemInHand, {}); }
// One slot serves all codes, so an answer for a single operation has to check n[0]. The record is
// logged by address only; its fields must be read during the call. The tong and team variants work
// alike.
int FakeCoreShell::SceneOperation(unsigned uCode, void* pRecord, intptr_t nParam)
{
    return Call(CoreShellSlot::SceneOperation, {uCode, N(pRecord), nParam});
}
int FakeCoreShell::TongOperation(unsigned uCode, void* pRecord, intptr_t nParam)
{
    return Call(CoreShellSlot::TongOperation, {uCode, N(pRecord), nParam});
}
int FakeCoreShell::TeamOperation(unsigned uCode, void* pRecord, intptr_t nParam)
{
    return Call(CoreShellSlot::TeamOperation, {uCode, N(pRecord), nParam});
}
int FakeCoreShell::IsSkillCastable(int nSkillId) { return Call(CoreShellSlot::IsSkillCastable, {nSkillId}); }
int FakeCoreShell::AutoPlaySetting(int nId, intptr_t nValue, int nIndex, int nExtra)
{
    std::vector<std::string> text;
    // The text is copied during the call, so a test can check it after the caller's buffer has
    // gone. n[1] still holds the address.
    if (IsTextSetting(nId))
        text.push_back(TextOf(reinterpret_cast<const char*>(nValue)));
    return Call(CoreShellSlot::AutoPlaySetting, {nId, nValue, nIndex, nExtra}, text);
}
int FakeCoreShell::GetGameData(unsigned uCode, void* pOut, intptr_t p1, int p2)
{
    // Logs the call and runs any SetAnswer function, but the value returned comes from the table
    // by code. SetResult on this slot therefore does not change what the caller gets; a code
    // without an entry answers 0.
    Call(CoreShellSlot::GetGameData, {uCode, N(pOut), p1, p2});
    auto it = m_GameData.find(uCode);
    return it != m_GameData.end() ? it->second(pOut, p1, p2) : 0;
}
void FakeCoreShell::DrawGameObject(int nGenre, int nIndex, int x, int y, int nWidth, int nHeight, int nFlags)
{
    Call(CoreShellSlot::DrawGameObject, {nGenre, nIndex, x, y, nWidth, nHeight, nFlags});
}
void FakeCoreShell::PaintScene() { Call(CoreShellSlot::PaintScene, {}); }
int FakeCoreShell::SetClientCallback(IClientCallback* pCallback)
{
    return Call(CoreShellSlot::SetClientCallback, {N(pCallback)});
}
void FakeCoreShell::ProcessNetMsg(const unsigned char* pMsg)
{
    std::string message;
    // The size answer is called directly, not through Call, so working out the length adds no
    // GetProtocolSize entry to the log. With no such answer, or a null message, s[0] is logged
    // empty.
    auto sizeAnswer = m_Answers.find(int(CoreShellSlot::GetProtocolSize));
    if (pMsg && sizeAnswer != m_Answers.end())
    {
        int size = sizeAnswer->second({int(CoreShellSlot::GetProtocolSize), {pMsg[0]}, {}});
        // A negative size means the message carries its own length: 16 bits, low byte first, after
        // the first byte, which that length does not count. Bytes 2C 01 there give 300 + 1 = 301
        // bytes.
        if (size < 0)
            size = (pMsg[1] | pMsg[2] << 8) + 1;
        message = BytesOf(pMsg, size);
    }
    Call(CoreShellSlot::ProcessNetMsg, {N(pMsg)}, {message});
}
int FakeCoreShell::SetRepresentShell(iRepresentShell* pRepresent)
{
    return Call(CoreShellSlot::SetRepresentShell, {N(pRepresent)});
}
void FakeCoreShell::SetMusic(KMusic* pMusic) { Call(CoreShellSlot::SetMusic, {N(pMusic)}); }
int FakeCoreShell::SetScreenSize(int nWidth, int nHeight) { return Call(CoreShellSlot::SetScreenSize, {nWidth, nHeight}); }
void FakeCoreShell::SetNetClient(IClient* pClient) { Call(CoreShellSlot::SetNetClient, {N(pClient)}); }
void FakeCoreShell::SendPacket(const void* pData, int nLength)
{
    // The data is in s[0] and only the length in n, so the packet can be compared after the sender
    // has reused its buffer.
    Call(CoreShellSlot::SendPacket, {nLength}, {BytesOf(pData, nLength > 0 ? nLength : 0)});
}
// Width and height stay as the caller set them unless an answer writes through n[1] and n[2].
void FakeCoreShell::GetItemSize(int nItem, int* pWidth, int* pHeight)
{
    Call(CoreShellSlot::GetItemSize, {nItem, N(pWidth), N(pHeight)});
}
int FakeCoreShell::IsItemLocked(int nItem) { return Call(CoreShellSlot::IsItemLocked, {nItem}); }
int FakeCoreShell::GetPlayerCoin() { return Call(CoreShellSlot::GetPlayerCoin, {}); }
int FakeCoreShell::GetItemNature(int nIndex, int nGenre) { return Call(CoreShellSlot::GetItemNature, {nIndex, nGenre}); }
int FakeCoreShell::GetItemFrameKind(int nIndex, int nGenre)
{
    return Call(CoreShellSlot::GetItemFrameKind, {nIndex, nGenre});
}
int FakeCoreShell::GetItemGenre(int nIndex, int nGenre) { return Call(CoreShellSlot::GetItemGenre, {nIndex, nGenre}); }
int FakeCoreShell::IsItemDamaged(int nItem) { return Call(CoreShellSlot::IsItemDamaged, {nItem}); }
int FakeCoreShell::GetPlayerLockState() { return Call(CoreShellSlot::GetPlayerLockState, {}); }
int FakeCoreShell::GetItemStackCount(int nItem) { return Call(CoreShellSlot::GetItemStackCount, {nItem}); }
int FakeCoreShell::GetPlayerSkillState(int nSkillId, int* pLevel)
{
    return Call(CoreShellSlot::GetPlayerSkillState, {nSkillId, N(pLevel)});
}
// The caller's buffer must hold CORE_SKILL_NAME_SIZE bytes, since a long scripted text is cut to
// that size and not to the buffer's real one. The other text slots rely on their own limits in the
// same way.
void FakeCoreShell::GetSkillName(int nSkillId, char* pOut)
{
    WriteText(CoreShellSlot::GetSkillName, {nSkillId, N(pOut)}, pOut, CORE_SKILL_NAME_SIZE);
}
void FakeCoreShell::GetSkillDesc(int nSkillId, char* pOut)
{
    WriteText(CoreShellSlot::GetSkillDesc, {nSkillId, N(pOut)}, pOut, CORE_SKILL_DESC_SIZE);
}
void FakeCoreShell::GetSkillLevelDesc(int nSkillId, char* pOut)
{
    WriteText(CoreShellSlot::GetSkillLevelDesc, {nSkillId, N(pOut)}, pOut, CORE_SKILL_LEVEL_DESC_SIZE);
}
// The scripted text is the same for every skill and level; the ones asked for are in n[0] and
// n[2].
void FakeCoreShell::GetSkillMagicDesc(int nSkillId, char* pOut, int nLevel)
{
    WriteText(CoreShellSlot::GetSkillMagicDesc, {nSkillId, N(pOut), nLevel}, pOut, kOtherTextSize);
}
void FakeCoreShell::GetSkillIcon(int nSkillId, char* pOut)
{
    WriteText(CoreShellSlot::GetSkillIcon, {nSkillId, N(pOut)}, pOut, kOtherTextSize);
}
int FakeCoreShell::GetSkillEquipLimit(int nSkillId, int nLevel)
{
    return Call(CoreShellSlot::GetSkillEquipLimit, {nSkillId, nLevel});
}
int FakeCoreShell::GetSkillHand(int nSkillId, int nLevel) { return Call(CoreShellSlot::GetSkillHand, {nSkillId, nLevel}); }
void FakeCoreShell::GetMapName(int nMapId, char* pOut)
{
    WriteText(CoreShellSlot::GetMapName, {nMapId, N(pOut)}, pOut, kOtherTextSize);
}
int FakeCoreShell::GetItemSpecialPrice(int nItem) { return Call(CoreShellSlot::GetItemSpecialPrice, {nItem}); }
int FakeCoreShell::GetNpcStallState(int nNpcIndex, int nNpcId)
{
    return Call(CoreShellSlot::GetNpcStallState, {nNpcIndex, nNpcId});
}
int FakeCoreShell::GetPlayerFightMode() { return Call(CoreShellSlot::GetPlayerFightMode, {}); }
// The object is logged by address alone, so its fields have to be read by an answer during the
// call.
void FakeCoreShell::SplitItemStack(const KUiObject* pObj, int nCount, int nParam)
{
    Call(CoreShellSlot::SplitItemStack, {N(pObj), nCount, nParam});
}
int FakeCoreShell::FindNpcId(int nNpcId) { return Call(CoreShellSlot::FindNpcId, {nNpcId}); }
int FakeCoreShell::GetPlayerCurrency(unsigned uKind) { return Call(CoreShellSlot::GetPlayerCurrency, {uKind}); }
// The entries for a page come only from an answer that writes through n[1]; SetResult alone sets
// the return value and leaves them unfilled. GetShopPageLayout behaves the same way under its own
// slot.
int FakeCoreShell::GetShopPageItems(int nPage, KUiShopPageEntry* pOut, int nUnused)
{
    return Call(CoreShellSlot::GetShopPageItems, {nPage, N(pOut), nUnused});
}
int FakeCoreShell::GetShopPageLayout(int nPage, KUiShopPageEntry* pOut, int nUnused)
{
    return Call(CoreShellSlot::GetShopPageLayout, {nPage, N(pOut), nUnused});
}
int FakeCoreShell::SkillListQuery(unsigned uCode, int n) { return Call(CoreShellSlot::SkillListQuery, {uCode, n}); }
// A fixed result here and in the item queries below applies to every item; to tell items apart,
// script an answer that checks n[0].
int FakeCoreShell::GetItemTradeFlag(int nItem) { return Call(CoreShellSlot::GetItemTradeFlag, {nItem}); }
int FakeCoreShell::GetItemDetailType(int nItem) { return Call(CoreShellSlot::GetItemDetailType, {nItem}); }
int FakeCoreShell::GetItemParticularType(int nItem) { return Call(CoreShellSlot::GetItemParticularType, {nItem}); }
int FakeCoreShell::GetItemLevel(int nItem) { return Call(CoreShellSlot::GetItemLevel, {nItem}); }
int FakeCoreShell::GetItemSeries(int nItem) { return Call(CoreShellSlot::GetItemSeries, {nItem}); }
int FakeCoreShell::GetItemUseState(int nItem) { return Call(CoreShellSlot::GetItemUseState, {nItem}); }
}
