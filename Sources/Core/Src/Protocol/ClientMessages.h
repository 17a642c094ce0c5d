#pragma once

// The client's requests to the game server. Each is built whole and sent at once; each sender
// reports whether the link took it, and without a link nothing is built or sent.

enum
{
    c2s_npcwalk = 75,
    c2s_npcrun = 76,
    c2s_npcsit = 108,
    c2s_exchangemoney = 110,
    c2s_withdrawmoney = 111,
};

enum
{
    MOVE_KIND_REPORT = 1,       // a run of mode 2: the position the player stopped at
    MOVE_KIND_WALK = 2,
    MOVE_KIND_RUN = 3,
    MOVE_REPEAT_MS = 100,       // the same move within this time is not sent again
    RUN_MODE_REPORT = 2,
};

// The last walk or run sent, to leave out repeats; times are multimedia-timer milliseconds.
struct KLastMove
{
    int      nKind;
    int      nX;
    int      nY;
    unsigned uTime;
};
extern KLastMove g_LastMove;

// True when the local player's NPC is already doing that move to that point, sent under 100 ms ago.
bool g_IsRepeatedMove(int nKind, int nX, int nY, unsigned uNow);
bool g_SendWalkTo(int nX, int nY);
bool g_SendRunTo(int nX, int nY, int nMode);
bool g_SendSit(bool bSit);

// Money between the bag and storage: direction 0 bag to storage, 1 storage to bag.
bool g_SendExchangeMoney(int nFrom, int nAmount);
bool g_SendWithdrawMoney(int nTo, int nAmount);
