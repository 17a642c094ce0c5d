#pragma once

// Another player's stall as the client looks into it: the goods that player sells, rebuilt in the
// core's item table outside the player's own item list, with the value the server gave each,
// which a purchase sends back.
#include <cstdint>

class KProtocolReader;

class KOtherPlayerStall
{
public:
    enum
    {
        MAX_ITEMS = 84,
    };

    KOtherPlayerStall();

    void Init();
    // Every item back to the pool; no owner, no items.
    void Clear();
    // With either flag set: the view is cleared and the stall of the owner asked for again.
    void ApplyView(int bRequest, int nOwnerId, int bRefresh);
    int  GetItemCount() const { return m_nItemCount; }
    // The kept value of the first slot holding the item, 0 when none does.
    int  GetServerItemId(int nItemIndex) const;
    int  GetOwner() const { return m_nOwner; }
    // The item index in slot i, 0 for an empty or missing slot.
    int  GetItem(int i) const { return i >= 0 && i < MAX_ITEMS ? m_Slot[i].nItem : 0; }
    int  GetItemX(int i) const { return i >= 0 && i < MAX_ITEMS ? m_Slot[i].nX : 0; }
    int  GetItemY(int i) const { return i >= 0 && i < MAX_ITEMS ? m_Slot[i].nY : 0; }

    // Server message 156, one stall item.
    void AddItem(const KProtocolReader& msg);
    // Server message 155.
    void OnViewOpened(int nOwnerId);
    void OnViewClosed();

private:
    struct KSlot
    {
        int nItem;
        int nX;
        int nY;
    };

    int   m_nOwner;
    int   m_nItemCount;
    KSlot m_Slot[MAX_ITEMS];
    int   m_nKeptValue[MAX_ITEMS];
};

extern KOtherPlayerStall g_OtherPlayerStall;
