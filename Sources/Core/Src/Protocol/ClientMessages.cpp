#include "Protocol/ClientMessages.h"

#include <cstdint>

#include "CoreFrameTime.h"
#include "CoreGlobals.h"
#include "KNpc.h"
#include "KPlayer.h"

KLastMove g_LastMove = {};

namespace
{
// The local player's NPC; null while the player has none.
KNpc* LocalNpc()
{
    const int nIndex = Player[CLIENT_PLAYER_INDEX].m_nIndex;
    return nIndex > 0 && nIndex < MAX_NPC ? &Npc[nIndex] : nullptr;
}

void PutInt(unsigned char* pOut, int nValue)
{
    const std::uint32_t u = static_cast<std::uint32_t>(nValue);
    for (int i = 0; i < 4; ++i)
        pOut[i] = static_cast<unsigned char>(u >> (8 * i));
}

bool SendMove(int nId, int nKind, int nX, int nY, int nMode, unsigned uNow)
{
    unsigned char message[10] = {static_cast<unsigned char>(nId)};
    PutInt(message + 1, nX);
    PutInt(message + 5, nY);
    unsigned uLength = 9;
    if (nId == c2s_npcrun)
        message[uLength++] = static_cast<unsigned char>(nMode);
    if (!g_SendNetMessage(message, uLength))
        return false;
    g_LastMove = KLastMove{nKind, nX, nY, uNow};
    return true;
}

// Id, direction byte and the amount, little-endian.
bool SendMoneyMessage(int nId, int nDirection, int nAmount)
{
    unsigned char message[6] = {static_cast<unsigned char>(nId), static_cast<unsigned char>(nDirection)};
    PutInt(message + 2, nAmount);
    return g_SendNetMessage(message, sizeof(message));
}
}

bool g_IsRepeatedMove(int nKind, int nX, int nY, unsigned uNow)
{
    const KNpc* pNpc = LocalNpc();
    return pNpc && pNpc->m_nAction == nKind && g_LastMove.nKind == nKind && g_LastMove.nX == nX &&
           g_LastMove.nY == nY && uNow - g_LastMove.uTime < MOVE_REPEAT_MS;
}

bool g_SendWalkTo(int nX, int nY)
{
    KNpc* pNpc = LocalNpc();
    if (!g_pNetClient || !pNpc)
        return false;
    if (!pNpc->CanMove())
    {
        if (pNpc->m_nAction != NPC_ACTION_STAND)
            pNpc->DoStand();
        return false;
    }
    const unsigned uNow = g_pfnFrameClock();
    if (g_IsRepeatedMove(MOVE_KIND_WALK, nX, nY, uNow))
        return false;
    return SendMove(c2s_npcwalk, MOVE_KIND_WALK, nX, nY, 0, uNow);
}

bool g_SendRunTo(int nX, int nY, int nMode)
{
    KNpc* pNpc = LocalNpc();
    if (!g_pNetClient || !pNpc)
        return false;
    // The report of where the player stopped goes out even when it cannot move.
    if (nMode != RUN_MODE_REPORT && !pNpc->CanMove())
        return false;
    const unsigned uNow = g_pfnFrameClock();
    if (nMode == 0 && g_IsRepeatedMove(MOVE_KIND_RUN, nX, nY, uNow))
        return false;
    return SendMove(c2s_npcrun, nMode == RUN_MODE_REPORT ? MOVE_KIND_REPORT : MOVE_KIND_RUN, nX, nY, nMode, uNow);
}

bool g_SendSit(bool bSit)
{
    const unsigned char message[2] = {c2s_npcsit, static_cast<unsigned char>(bSit ? 1 : 0)};
    return g_SendNetMessage(message, sizeof(message));
}

bool g_SendExchangeMoney(int nFrom, int nAmount)
{
    return SendMoneyMessage(c2s_exchangemoney, nFrom, nAmount);
}

bool g_SendWithdrawMoney(int nTo, int nAmount)
{
    return SendMoneyMessage(c2s_withdrawmoney, nTo, nAmount);
}
