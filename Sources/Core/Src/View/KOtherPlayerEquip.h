#pragma once

// Another player's equipment as the client looks at it: the 27 worn items, rebuilt in the core's
// item table outside the player's own item list, and the viewed NPC's name and level.
class KProtocolReader;

class KOtherPlayerEquip
{
public:
    enum
    {
        EQUIP_PLACES = 27,
        NAME_SIZE = 32,
    };

    KOtherPlayerEquip();

    void Init();
    // Every item back to the pool; no owner, level 1, no name.
    void Clear();
    // Asks the server for the equipment of a player (client message 116).
    void ApplyView(int nNpcServerId, const char* pszName);
    // Server message 149: the view is replaced and the front end told.
    void SetData(const KProtocolReader& msg);

    int GetOwner() const { return m_nOwner; }
    int GetLevel() const { return m_nLevel; }
    const char* GetName() const { return m_szName; }
    // The item index at an equipment place, 0 for an empty or missing place.
    int GetItem(int nPlace) const { return nPlace >= 0 && nPlace < EQUIP_PLACES ? m_nItem[nPlace] : 0; }

private:
    int  m_nOwner;
    int  m_nLevel;
    char m_szName[NAME_SIZE];
    int  m_nItem[EQUIP_PLACES];
};

extern KOtherPlayerEquip g_OtherPlayerEquip;
