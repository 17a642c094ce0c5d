#pragma once

// The faction the player belongs to (an index of the faction table, -1 none), the first it joined
// and how many it has joined.
class KPlayerFaction
{
public:
    enum
    {
        MAX_SERIES = 4,
        PAIRED_FACTIONS = 10,   // 0..9: two a series
        LAST_FACTION = 14,
    };

    int  GetCurFaction() const { return m_nCurFaction; }
    // The server's faction-left message: only the current faction goes.
    void LeaveFaction() { m_nCurFaction = -1; }
    // Joins the faction of that name; 1 when joined.
    int  AddFaction(int nSeries, const char* pszName);
    int  AddFactionByIndex(int nSeries, int nIndex);
    // Without a current faction 4 once factions were joined, else 0; with one its camp.
    int  GetCamp() const;
    // The current faction's name or shown name; empty without one.
    void GetFactionName(char* pszBuffer, int nSize) const;
    void GetFactionShowName(char* pszBuffer, int nSize) const;

    int m_nCurFaction = -1;
    int m_nFirstFaction = -1;
    int m_nFactionCount = 0;
};
