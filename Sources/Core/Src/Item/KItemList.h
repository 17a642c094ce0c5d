#pragma once

// Where an item lies: a place code, and its top-left cell or slot there.
struct ItemPos
{
    int nPlace;
    int nX;
    int nY;
};

enum
{
    IP_TRADE = 11,   // the player's own offer in a trade
};

// One player's possession of items. The client asks the server for every item move and waits for
// its answer: while a request is pending the list is locked, and further moves are not asked for.
class KItemList
{
public:
    KItemList() : m_nOperationLock(0) {}

    void LockOperation() { m_nOperationLock = 1; }
    void UnlockOperation() { m_nOperationLock = 0; }
    bool IsLockOperation() const { return m_nOperationLock != 0; }

private:
    int m_nOperationLock;

    KItemList(const KItemList&) = delete;
    KItemList& operator=(const KItemList&) = delete;
};
