#pragma once

// Where the player stands in a trade, as the server's trade messages set it.
enum TRADE_STATE
{
    TRADE_STATE_NONE = 0,
    TRADE_STATE_INVITING = 1,
    TRADE_STATE_READY = 2,       // the trade-ready advert is shown
    TRADE_STATE_TRADING = 3,
};

struct KPlayerTradeState
{
    int m_nState = TRADE_STATE_NONE;
};
