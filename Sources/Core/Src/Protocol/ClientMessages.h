#pragma once

// The client's requests to the game server. Each reports whether the link took it; without a link
// nothing is sent.
enum
{
    c2s_exchangemoney = 110,
    c2s_withdrawmoney = 111,
};

// Money between the bag and storage: direction 0 bag to storage, 1 storage to bag.
bool g_SendExchangeMoney(int nFrom, int nAmount);
bool g_SendWithdrawMoney(int nTo, int nAmount);
