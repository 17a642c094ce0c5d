/*
 * Keeps the state of one trade at a time between the local player and a partner. StartTrade fills
 * it and refuses while a trade runs, so Release has to come between two trades. In between,
 * SetLockState takes over both sides' flags from the server's message and tells the interface,
 * while OnMoneyChanged renews the saved money and withdraws both decisions without touching the
 * locks.
 */
#include "KPlayerTrade.h"

#include <cstdio>
#include <cstring>

#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "Protocol/KProtocolReader.h"
#include "Tcvn3Text.h"

namespace
{
constexpr KTcvn3Text kOwnLocked(u8"Bạn đã khóa chức năng giao dịch vật phẩm, chờ đối phương trả lời");
constexpr KTcvn3Text kPartnerLocked(u8"Ngươi chơi [%s] đã khóa chức năng giao dịch vật phẩm");
}

void KPlayerTrade::Release()
{
    m_nTrading = 0;
    m_nPartner = -1;
    m_nOwnDecision = m_nOwnLock = 0;
    m_nOpenValue = 0;
    m_nSavedCarried = m_nSavedStorage = 0;
    m_nPartnerDecision = m_nPartnerLock = 0;
    std::memset(m_szPartnerName, 0, sizeof(m_szPartnerName));
}

bool KPlayerTrade::StartTrade(int nPartner, int nOpenValue, int nCarried, int nStorage)
{
    if (m_nTrading || nPartner < 0)
        return false;
    m_nTrading = 1;
    m_nPartner = nPartner;
    m_nOpenValue = nOpenValue;
    m_nSavedCarried = nCarried;
    m_nSavedStorage = nStorage;
    m_nOwnDecision = m_nOwnLock = m_nPartnerDecision = m_nPartnerLock = 0;
    std::memset(m_szPartnerName, 0, sizeof(m_szPartnerName));
    // The name is looked up once, here. If the partner's NPC is not found it stays empty, and the
    // copy leaves out the last byte, which the memset above keeps zero as terminator.
    const int nNpc = NpcSet.SearchID(static_cast<std::uint32_t>(nPartner));
    if (nNpc > 0 && nNpc < MAX_NPC)
        std::memcpy(m_szPartnerName, Npc[nNpc].m_szName, sizeof(m_szPartnerName) - 1);
    return true;
}

void KPlayerTrade::SetLockState(const unsigned char* pMsg, unsigned uSize)
{
    const KProtocolReader msg(pMsg, uSize);
    const int nOwnLock = msg.U8(9) ? 1 : 0;
    const int nPartnerLock = msg.U8(10) ? 1 : 0;
    // Both notices compare with the stored locks, so they must run before those are overwritten
    // below. A lock that was already set stays silent when the server repeats it.
    if (nOwnLock && !m_nOwnLock)
        g_ShowSystemMessage(kOwnLocked.c_str());
    if (nPartnerLock && !m_nPartnerLock)
        g_ShowNamedMessage(kPartnerLocked.c_str(), m_szPartnerName);
    m_nOwnLock = nOwnLock;
    m_nPartnerLock = nPartnerLock;
    m_nOwnDecision = msg.U8(11) ? 1 : 0;
    m_nPartnerDecision = msg.U8(12) ? 1 : 0;
    g_NotifyCoreDataChanged(CORENOTIFY_TRADE_STATE, msg.I32(1), msg.I32(5));
}

void KPlayerTrade::SetOwnLock(int bLock)
{
    if (bLock)
        m_nOwnLock = 1;
    else
        m_nOwnLock = m_nPartnerLock = 0;
}

void KPlayerTrade::OnMoneyChanged(int nCarried, int nStorage)
{
    m_nOwnDecision = m_nPartnerDecision = 0;
    m_nSavedCarried = nCarried;
    m_nSavedStorage = nStorage;
}
