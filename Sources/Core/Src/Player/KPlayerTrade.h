#pragma once

#include <cstdint>

// The trade that runs: the partner, both sides' lock and decision flags and the money the player
// had when it started, which a failed trade gives back.
class KPlayerTrade
{
public:
    enum
    {
        NAME_SIZE = 32,
    };

    KPlayerTrade() { Release(); }

    void Release();
    // Refused (false) while a trade runs or for a negative partner id.
    bool StartTrade(int nPartner, int nOpenValue, int nCarried, int nStorage);
    // The server's lock message (123): both sides' locks and decisions.
    void SetLockState(const unsigned char* pMsg, unsigned uSize);
    // A non-zero flag locks the own side; 0 clears both locks.
    void SetOwnLock(int bLock);
    // The server's money message during a trade: both decisions are taken back and the money
    // becomes what a failed trade restores.
    void OnMoneyChanged(int nCarried, int nStorage);

    int  m_nTrading;          // 1 during a trade
    int  m_nPartner;          // server id, -1 none
    int  m_nOwnDecision;
    int  m_nOwnLock;
    int  m_nOpenValue;
    int  m_nSavedCarried;
    int  m_nSavedStorage;
    int  m_nPartnerDecision;
    int  m_nPartnerLock;
    char m_szPartnerName[NAME_SIZE];
};
