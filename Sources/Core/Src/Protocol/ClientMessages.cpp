#include "Protocol/ClientMessages.h"

#include <cstdint>

#include "CoreGlobals.h"

namespace
{
// Id, direction byte and the amount, little-endian.
bool SendMoneyMessage(int nId, int nDirection, int nAmount)
{
    const std::uint32_t u = static_cast<std::uint32_t>(nAmount);
    const unsigned char message[6] = {static_cast<unsigned char>(nId), static_cast<unsigned char>(nDirection),
                                      static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                      static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    return g_SendNetMessage(message, sizeof(message));
}
}

bool g_SendExchangeMoney(int nFrom, int nAmount)
{
    return SendMoneyMessage(c2s_exchangemoney, nFrom, nAmount);
}

bool g_SendWithdrawMoney(int nTo, int nAmount)
{
    return SendMoneyMessage(c2s_withdrawmoney, nTo, nAmount);
}
