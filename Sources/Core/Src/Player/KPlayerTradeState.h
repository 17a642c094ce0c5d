#pragma once

// Where the player stands in a trade, as the server's trade messages set it.
enum TRADE_STATE
{
    TRADE_STATE_NONE = 0,
    TRADE_STATE_INVITING = 1,
    TRADE_STATE_READY = 2,       // the trade-ready advert is shown
    TRADE_STATE_TRADING = 3,
    TRADE_STATE_LAST = 6,        // the server's states 4..6 are kept as they come
};

struct KPlayerTradeState
{
    enum
    {
        ADVERT_SIZE = 512,
    };

    // States above TRADE_STATE_LAST are ignored.
    void SetState(int nState)
    {
        if (nState >= 0 && nState <= TRADE_STATE_LAST)
            m_nState = nState;
    }

    int  m_nState = TRADE_STATE_NONE;
    int  m_nPartner = -1;                  // server id, -1 none
    int  m_nWord1 = 0;                     // cleared with the state
    char m_szAdvert[ADVERT_SIZE] = {};     // the trade-ready text, at most 511 bytes
    int  m_nWord2 = 0;
};
