// The core shell's guild and team operations.
#include "KCoreShell.h"

#include <cstring>

#include "CoreClientPlayer.h"
#include "Start/CoreGlobals.h"
#include "CoreOperations.h"
#include "FileNameId.h"
#include "Npc/KNpcSet.h"
#include "Player/KTeam.h"
#include "Player/KTongData.h"
#include "KUiNpcRef.h"
#include "TeamRecords.h"
#include "TongRecords.h"

namespace
{
// A plain cast with no check: a null record stays null, and the callers rely on that to skip their
// request.
const KUiNpcRef* NpcRef(void* pRecord)
{
    return static_cast<const KUiNpcRef*>(pRecord);
}

// The NPC a guild question is about: the record's, or the player's for a null record.
const KNpc* TongNpc(void* pRecord)
{
    if (!pRecord)
        return g_ClientPlayerNpc();
    // Index 0 and anything outside 1 to MAX_NPC - 1 gives null, so TOP_IN_TONG and TOP_RANK answer
    // 0 and never read outside the Npc array.
    const int nIndex = NpcRef(pRecord)->nNpcIndex;
    return nIndex > 0 && nIndex < MAX_NPC ? &Npc[nIndex] : nullptr;
}

// Turns one member command into the matching call on the player's guild object. The meaning of the
// nValue entries depends on the command, and nParam is a KUiTongTarget pointer except for
// TMC_JOIN_BY_NAME, where it points to a name. TongOperation discards the result.
int TongMember(const KUiTongOperation& op, intptr_t nParam)
{
    KPlayerTong& tong = g_ClientPlayer().m_cTong;
    const KUiTongTarget* pTarget = reinterpret_cast<const KUiTongTarget*>(nParam);
    const char* pszTarget = pTarget ? pTarget->szName : "";
    // The record's text may fill its array with no closing zero, so it is copied into a zeroed
    // buffer one byte longer.
    char szText[sizeof(op.szText) + 1] = {};
    std::memcpy(szText, op.szText, sizeof(op.szText));
    const int* w = op.nValue;
    switch (op.nCommand)
    {
    case TMC_KICK:
        return tong.ApplyKick(w[0], w[1], pszTarget);
    case TMC_INSTATE:
        return tong.ApplyInstate(w[0], w[1], w[2], w[3], pszTarget);
    case TMC_CHANGE_MASTER:
        return tong.ApplyChangeMaster(w[0], w[1], pszTarget);
    case TMC_LEAVE:
        return tong.ApplyLeave();
    case TMC_JOIN_BY_NAME:
    {
        const char* pszName = reinterpret_cast<const char*>(nParam);
        KUiNpcRef found{};
        int nKind = 0;
        // The join call takes an NPC id, so the name is looked up first; a null or unknown name
        // returns 0 and sends nothing.
        if (pszName && g_CoreShell.FindNpcByName(pszName, &found, &nKind))
            return tong.ApplyJoin(found.uNpcId);
        return 0;
    }
    case TMC_CHANGE_TITLE:
        return tong.ApplyChangeTitle(w[0], w[1], pszTarget, szText);
    case TMC_CHANGE_AGNAME:
    case TMC_CHANGE_AGNAME_B:
        // Both commands pass the same text; only the last argument tells them apart, 0 for the
        // first and 1 for the B form.
        return tong.ApplyChangeAgname(szText, op.nCommand == TMC_CHANGE_AGNAME_B ? 1 : 0);
    case TMC_CAMP_1:
    case TMC_CAMP_2:
    case TMC_CAMP_3:
        // The camp number is the code's distance from TMC_CAMP_1 plus 1, so the three codes must
        // stay consecutive: TMC_CAMP_3 then gives 3.
        return tong.ApplyChangeCamp(op.nCommand - TMC_CAMP_1 + 1);
    default:
        return 0;
    }
}

// A member-list page of the player's own guild only.
void TongListPage(const KUiTongListHead& head)
{
    KPlayerTong& tong = g_ClientPlayer().m_cTong;
    char szName[sizeof(head.szTongName) + 1] = {};
    std::memcpy(szName, head.szTongName, sizeof(head.szTongName));
    // The guild is recognised by the id computed from its name. With no guild, or a name whose id
    // differs from the player's own, the request is dropped silently.
    const std::uint32_t dwNameId = g_FileName2Id(szName);
    if (!tong.m_nFlag || tong.m_dwTongNameID != dwNameId)
        return;
    const int nPlayerNpc = g_ClientPlayer().m_nIndex;
    // Types 0 and 1 ask by guild name id, and only when the guild object's own check passes. Types
    // 2 and 3 ask by the player's NPC index; type 3 ignores the requested start and passes the
    // same zeros as TOP_INFO.
    switch (head.nListType)
    {
    case 0:
        if (tong.CheckTongNameId(dwNameId))
            tong.ApplyInfo(4, static_cast<int>(dwNameId), head.nStart, 5, nullptr);
        break;
    case 1:
        if (tong.CheckTongMember(dwNameId))
            tong.ApplyInfo(3, static_cast<int>(dwNameId), head.nStart, 5, nullptr);
        break;
    case 2:
        tong.ApplyInfo(6, nPlayerNpc, head.nStart, 5, nullptr);
        break;
    case 3:
        tong.ApplyInfo(6, nPlayerNpc, 0, 0, nullptr);
        break;
    default:
        break;
    }
}
}

// What pRecord points to depends on uCode and is cast unchecked, so the caller must pair them
// correctly. TOP_CREATE, TOP_IN_TONG, TOP_RANK and TOP_VALUE return an answer; the other codes
// return 0 whether or not a request went out.
int KCoreShell::TongOperation(unsigned uCode, void* pRecord, intptr_t nParam)
{
    KPlayerTong& tong = g_ClientPlayer().m_cTong;
    // For codes where nParam is a number. TongMember gets the full nParam instead, because there
    // it carries a pointer that an int could cut short.
    const int n = static_cast<int>(nParam);
    switch (uCode)
    {
    case TOP_CREATE:
        return tong.ApplyCreate(n, static_cast<const char*>(pRecord));
    case TOP_IN_TONG:
    {
        const KNpc* pNpc = TongNpc(pRecord);
        return pNpc && pNpc->m_nTongId != 0 ? 1 : 0;
    }
    case TOP_RANK:
    {
        const KNpc* pNpc = TongNpc(pRecord);
        // A 0 also stands for no NPC or no guild; TOP_IN_TONG tells those cases apart.
        return pNpc && pNpc->m_nTongId != 0 ? pNpc->m_nTongRank : 0;
    }
    case TOP_RECRUIT_OPTION:
        // The pointer is only a flag here and is never read: non-null sets the option to 1, null
        // to 0.
        tong.ApplySetOption(pRecord ? 1 : 0);
        return 0;
    case TOP_MEMBER:
        if (pRecord)
            TongMember(*static_cast<const KUiTongOperation*>(pRecord), nParam);
        return 0;
    case TOP_ANSWER_JOIN:
    case TOP_ANSWER_INVITE:
        if (const KUiNpcRef* pNpc = NpcRef(pRecord))
        {
            // The id is computed from a zero-terminated name, which the record's own array need
            // not be; hence the longer zeroed copy.
            char szName[sizeof(pNpc->szName) + 1] = {};
            std::memcpy(szName, pNpc->szName, sizeof(pNpc->szName));
            const int nNameId = static_cast<int>(g_FileName2Id(szName));
            if (uCode == TOP_ANSWER_JOIN)
                tong.ReplyJoinRequest(pNpc->nNpcIndex, nNameId, n);
            else
                tong.ReplyInviteRequest(pNpc->nNpcIndex, nNameId, n);
        }
        return 0;
    case TOP_INFO:
        if (const KUiNpcRef* pNpc = NpcRef(pRecord))
            tong.ApplyInfo(6, pNpc->nNpcIndex, 0, 0, nullptr);
        return 0;
    case TOP_LIST_PAGE:
        if (pRecord)
            TongListPage(*static_cast<const KUiTongListHead*>(pRecord));
        return 0;
    case TOP_TREASURY:
        if (pRecord)
        {
            int nAmount;
            // The amount is the eleventh int of the record, at byte 40 with 4-byte ints. Copying
            // the bytes makes no demand on the record's alignment.
            std::memcpy(&nAmount, static_cast<const char*>(pRecord) + 10 * sizeof(int), sizeof(nAmount));
            // 0 pays in and 1 takes out; other values do nothing.
            if (n == 0)
                tong.ApplySaveMoney(nAmount);
            else if (n == 1)
                tong.ApplyGetMoney(nAmount);
        }
        return 0;
    case TOP_SAVE_SETTINGS:
        if (const KUiTongInfo* pInfo = static_cast<const KUiTongInfo*>(pRecord))
        {
            // The closing zeros go into a copy, so the caller's record stays unchanged. A text
            // that fills its array loses its last byte.
            KUiTongInfo info = *pInfo;
            info.szName[sizeof(info.szName) - 1] = 0;
            info.szNotice[sizeof(info.szNotice) - 1] = 0;
            tong.ApplySaveSetting(info.szName, info.nSettings, info.szNotice);
        }
        return 0;
    case TOP_VALUE:
        return tong.m_nValue;
    case TOP_SETTINGS_BLOCK:
        // No size is passed, so the caller's buffer must have room for the whole m_sTongParam
        // block.
        if (pRecord)
            std::memcpy(pRecord, &g_TongData.m_sTongParam, sizeof(g_TongData.m_sTongParam));
        return 0;
    default:
        return 0;
    }
}

// Routes a team code to the player, the player's team state or g_Team[0], the player's own team.
// The first four codes return an answer; the rest return 0, even when a missing record meant
// nothing was done.
int KCoreShell::TeamOperation(unsigned uCode, void* pRecord, intptr_t nParam)
{
    KPlayer& me = g_ClientPlayer();
    const int n = static_cast<int>(nParam);
    // Made for every code but used only where the record is an NPC reference; TMO_SUMMARY and
    // TMO_MEMBERS cast pRecord to their own types.
    const KUiNpcRef* pNpc = NpcRef(pRecord);
    switch (uCode)
    {
    case TMO_SUMMARY:
        return pRecord ? me.m_cTeam.GetInfo(static_cast<KUiTeamSummary*>(pRecord)) : 0;
    case TMO_TEAM_ID:
        // g_Team[0] counts only while the player's team flag is set; otherwise the answer is -1.
        return me.m_cTeam.m_nFlag ? g_Team[0].m_nTeamId : -1;
    case TMO_MEMBERS:
        return g_Team[0].GetInfo(static_cast<KUiTeamPlayer*>(pRecord), n);
    case TMO_REFUSE_INVITE:
        return me.m_cTeam.GetRefuseInvite();
    case TMO_LIST_CANDIDATES:
        // An open team asks only for players who have chosen a camp.
        NpcSet.SendTeamAdverts(me.m_cTeam.m_nFlag && g_Team[0].m_nOpen);
        return 0;
    case TMO_APPLY_JOIN:
        if (pNpc)
            me.ApplyJoinTeam(pNpc->nNpcIndex);
        return 0;
    case TMO_CREATE:
        me.ApplyCreateTeam();
        return 0;
    case TMO_CHANGE_CAPTAIN:
        // Mind which key each request takes: captain change, invite and kick pass the NPC id,
        // while joining and answering an invite pass the NPC index.
        if (pNpc)
            me.ApplyTeamChangeCaptain(pNpc->uNpcId);
        return 0;
    case TMO_INVITE:
        if (pNpc)
        {
            // Same zeroed copy as in the guild code, since the name may fill its array.
            char szName[sizeof(pNpc->szName) + 1] = {};
            std::memcpy(szName, pNpc->szName, sizeof(pNpc->szName));
            me.ApplyTeamInvite(pNpc->uNpcId, szName);
        }
        return 0;
    case TMO_KICK:
        if (pNpc)
            me.ApplyTeamKickMember(pNpc->uNpcId);
        return 0;
    case TMO_LEAVE:
        me.ApplyLeaveTeam();
        return 0;
    case TMO_OPEN:
        me.ApplyTeamOpen(n);
        return 0;
    case TMO_MEMBER_OPTION:
        me.ApplyTeamMemberOption(n);
        return 0;
    case TMO_MODE:
        me.ApplyTeamMode(n);
        return 0;
    case TMO_SET_REFUSE_INVITE:
        me.m_cTeam.SetRefuseInvite(n);
        return 0;
    case TMO_ANSWER_APPLICANT:
        if (pNpc)
        {
            if (n)
                me.ApplyTeamKickOrLeave(pNpc->uNpcId);
            else
                me.m_cTeam.DeleteApplicant(pNpc->uNpcId);
        }
        return 0;
    case TMO_ANSWER_INVITE:
        if (pNpc)
            me.m_cTeam.ReplyInvite(pNpc->nNpcIndex, n);
        return 0;
    case TMO_COMMAND_10:
        // Commands 10 and 12 carry the caller's number; 13 sends only zeros and ignores nParam.
        me.SendGeneralCommand(10, n, 0, 0);
        return 0;
    case TMO_COMMAND_12:
        me.SendGeneralCommand(12, n, 0, 0);
        return 0;
    case TMO_COMMAND_13:
        me.SendGeneralCommand(13, 0, 0, 0);
        return 0;
    default:
        return 0;
    }
}
