/*
 * Sends the player's PK requests to the server and keeps the PK state that comes back. The request
 * methods only check and send; the mode, the enmity and the sparring fields change in the Set
 * methods. A non-zero enmity state blocks new vendetta requests, sparring requests and sparring
 * replies alike. Targets are named by server id and must be players in view, while the local
 * player's NPC supplies the fight mode and receives the PK mode.
 */
#include "KPlayerPK.h"

#include <cstdio>
#include <cstring>

#include "Start/CoreGlobals.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "KPlayer.h"
#include "Protocol/KClientMessage.h"
#include "Tcvn3Text.h"

namespace
{
enum
{
    c2s_pkmode = 114,
    c2s_enmity = 115,
    c2s_exercise = 133,
    // One message, c2s_enmity, serves both a vendetta request and the answer to a sparring
    // request; this last field tells them apart.
    ENMITY_KIND_VENDETTA = 0,
    ENMITY_KIND_SPARRING = 1,
};

constexpr KTcvn3Text kModeTraining(u8"Trạng thái PK ở dạng luyện công");
constexpr KTcvn3Text kModeFight(u8"Trạng thái PK ở dạng chiến đấu");
constexpr KTcvn3Text kModeKilling(u8"Trạng thái PK ở dạng thức giết người");
constexpr KTcvn3Text kModeTongWar(u8"Trạng thái PK ở dạng thức bang chiến");
constexpr KTcvn3Text kModeUnknown(u8"Trạng thái PK ở dạng thức chưa rõ");
constexpr KTcvn3Text kBusy(u8"Bạn đang cùng với người khác giết thù!");
constexpr KTcvn3Text kNotFighting(u8"Bạn hiện giờ đang ở trong trạng thái phi chiến đấu!");
constexpr KTcvn3Text kExerciseAsked(u8"Bạn gửi lời mời tỷ thí võ nghệ đến [%s]");
constexpr KTcvn3Text kSparringEnded(u8"Trạng thái tỷ võ kết thúc");
constexpr KTcvn3Text kVendettaEnded(u8"Trạng thái cừu sát kết thúc");
constexpr KTcvn3Text kSparringAnnounced(u8"[%s] cùng với Bạn tiến hành tỷ võ");
constexpr KTcvn3Text kVendettaAnnounced(u8"[%s] cùng với Bạn tiến hành cừu sát");
constexpr KTcvn3Text kSparringSoon(u8"Sau 5 giây bắt đầu tiến hành tỷ võ");
constexpr KTcvn3Text kVendettaSoon(u8"Sau 10 giây bắt đầu tiến hành cừu sát");
constexpr KTcvn3Text kSparringStarted(u8"Bắt đầu tiến hành tỷ võ");
constexpr KTcvn3Text kVendettaStarted(u8"Bắt đầu tiến hành cừu sát");
// This text is the format string of SetPKValue's snprintf, so it must keep exactly one %d.
constexpr KTcvn3Text kPKValue(u8"Trị số PK hiện tại là %d");

// A mode outside 0..3 gets the "unknown" text, so callers need not check the range first.
const char* ModeText(int nMode)
{
    switch (nMode)
    {
    case 0:
        return kModeTraining.c_str();
    case 1:
        return kModeFight.c_str();
    case 2:
        return kModeKilling.c_str();
    case 3:
        return kModeTongWar.c_str();
    default:
        return kModeUnknown.c_str();
    }
}

// The player NPC in view with that server id; 0 for none or another kind.
int PlayerInView(std::uint32_t dwId)
{
    // Id 0 is never searched for. The range tests stand before the kind test because that one
    // reads Npc[].
    const int nNpc = dwId ? NpcSet.SearchID(dwId) : 0;
    return nNpc > 0 && nNpc < MAX_NPC && Npc[nNpc].m_nKind == kind_player ? nNpc : 0;
}

// Null while the local player has no NPC index in 1..MAX_NPC - 1; callers must test it.
KNpc* LocalNpc()
{
    const int n = Player[CLIENT_PLAYER_INDEX].m_nIndex;
    return n > 0 && n < MAX_NPC ? &Npc[n] : nullptr;
}

// pszTo must hold NAME_SIZE bytes. The zero fill and the limit of 31 keep the result terminated: a
// name of 40 bytes is cut to 31. pszFrom must not point into pszTo, which is emptied first. Null
// gives an empty name.
void CopyName(char* pszTo, const char* pszFrom)
{
    std::memset(pszTo, 0, KPlayerPK::NAME_SIZE);
    if (pszFrom)
        std::strncpy(pszTo, pszFrom, KPlayerPK::NAME_SIZE - 1);
}

// The three numbers go out in the order id, word, kind. A vendetta request has word 0; a sparring
// answer has 1 to accept and 0 to refuse.
bool SendEnmity(std::uint32_t dwId, int nWord, int nKind)
{
    return KClientMessage(c2s_enmity).I32(static_cast<int>(dwId)).I32(nWord).I32(nKind).Send();
}
}

// Only asks: m_nPKMode stays as it is until SetPKMode is called.
bool KPlayerPK::ApplySetPKMode(int nMode)
{
    return KClientMessage(c2s_pkmode).U8(nMode).Send();
}

void KPlayerPK::SetPKMode(int nMode, bool bShow)
{
    // An unchanged mode ends here, so a repeated one neither writes to the NPC nor shows its text
    // again.
    if (nMode == m_nPKMode)
        return;
    m_nPKMode = nMode;
    if (KNpc* pNpc = LocalNpc())
        pNpc->m_btPKFight = static_cast<std::uint8_t>(nMode);
    if (bShow)
        g_ShowSystemMessage(ModeText(nMode));
}

void KPlayerPK::ApplyEnmity(std::uint32_t dwTarget)
{
    if (m_nEnmityState)
    {
        g_ShowSystemMessage(kBusy.c_str());
        return;
    }
    const KNpc* pNpc = LocalNpc();
    if (!pNpc || !pNpc->m_nFightMode)
    {
        g_ShowSystemMessage(kNotFighting.c_str());
        return;
    }
    // A target out of view, or one that is not a player, is dropped without a message, unlike the
    // two refusals above.
    if (PlayerInView(dwTarget))
        SendEnmity(dwTarget, 0, ENMITY_KIND_VENDETTA);
}

void KPlayerPK::ApplyExercise(std::uint32_t dwTarget)
{
    if (m_nEnmityState)
    {
        g_ShowSystemMessage(kBusy.c_str());
        return;
    }
    const int nNpc = PlayerInView(dwTarget);
    if (!nNpc)
        return;
    KClientMessage(c2s_exercise).I32(static_cast<int>(Npc[nNpc].m_dwServerId)).Send();
    g_ShowNamedMessage(kExerciseAsked.c_str(), Npc[nNpc].m_szName);
}

void KPlayerPK::ReplyExercise(std::uint32_t dwRequester, int bRefuse)
{
    if (m_nEnmityState)
    {
        g_ShowSystemMessage(kBusy.c_str());
        return;
    }
    if (PlayerInView(dwRequester))
        SendEnmity(dwRequester, bRefuse ? 0 : 1, ENMITY_KIND_SPARRING);
}

// Leaves the sparring arrangement (the m_nExercise fields) alone; SetExercise handles those
// itself.
void KPlayerPK::ClearEnmity()
{
    m_nEnmityState = 0;
    m_dwEnmityPartner = 0;
    m_nCountdown = 0;
    std::memset(m_szEnmityName, 0, sizeof(m_szEnmityName));
}

void KPlayerPK::SetEnmityState(int nState, std::uint32_t dwPartner, const char* pszName, int nKind)
{
    // Any kind other than 0 is treated as sparring.
    const bool bSparring = nKind != ENMITY_KIND_VENDETTA;
    switch (nState)
    {
    case 0:
        // The end is announced only if something was running, but the fields are cleared either
        // way, which also removes a partner and name that were merely announced.
        if (m_nEnmityState)
            g_ShowSystemMessage(bSparring ? kSparringEnded.c_str() : kVendettaEnded.c_str());
        ClearEnmity();
        break;
    case 1:
        m_dwEnmityPartner = dwPartner;
        // The countdown is in frames: 100 and 200 fit the 5 and 10 seconds of the texts at 20
        // frames a second.
        m_nCountdown = bSparring ? SPARRING_COUNTDOWN : VENDETTA_COUNTDOWN;
        CopyName(m_szEnmityName, pszName);
        g_ShowNamedMessage(bSparring ? kSparringAnnounced.c_str() : kVendettaAnnounced.c_str(), m_szEnmityName);
        g_ShowSystemMessage(bSparring ? kSparringSoon.c_str() : kVendettaSoon.c_str());
        break;
    case 2:
        m_nEnmityState = ENMITY_ACTIVE;
        m_nCountdown = 0;
        // An id of 0, or one that is negative as a signed number, keeps the partner from the
        // announcement; an empty name below likewise keeps the announced name.
        if (static_cast<int>(dwPartner) > 0)
            m_dwEnmityPartner = dwPartner;
        if (pszName && pszName[0])
            CopyName(m_szEnmityName, pszName);
        g_ShowSystemMessage(bSparring ? kSparringStarted.c_str() : kVendettaStarted.c_str());
        break;
    default:
        break;
    }
}

void KPlayerPK::SetExercise(int bOn, std::uint32_t dwPartner, const char* pszName)
{
    // The state must be read before ClearEnmity resets it, or the ending would never be shown.
    if (m_nEnmityState)
        g_ShowSystemMessage(kVendettaEnded.c_str());
    ClearEnmity();
    // The old name is wiped for both cases, so switching off leaves no name behind.
    std::memset(m_szExerciseName, 0, sizeof(m_szExerciseName));
    if (bOn)
    {
        m_nExercise = 1;
        m_dwExercisePartner = dwPartner;
        CopyName(m_szExerciseName, pszName);
    }
    else
    {
        m_nExercise = 0;
        m_dwExercisePartner = 0;
    }
}

void KPlayerPK::SetPKValue(int nValue)
{
    if (nValue == m_nPKValue)
        return;
    // Values are clamped to 0..10, so 14 is stored and shown as 10 and -3 as 0.
    m_nPKValue = nValue < 0 ? 0 : nValue > MAX_PK_VALUE ? MAX_PK_VALUE : nValue;
    char szText[64];
    std::snprintf(szText, sizeof(szText), kPKValue.c_str(), m_nPKValue);
    g_ShowSystemMessage(szText);
}

void KPlayerPK::Activate()
{
    if (m_nEnmityState == 1 && m_nCountdown > 0)
        --m_nCountdown;
}
