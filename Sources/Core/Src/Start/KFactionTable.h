#pragma once

// The fifteen factions, each bound to a series and a camp, loaded once from
// "\settings\faction.ini". Records 0..9 hold two factions per series (series s in 2s and 2s + 1,
// in the file's section order); records 10..14 have a fixed series each.
enum
{
    FACTION_COUNT = 15,
    FACTION_NAME_LENGTH = 64,   // the name's characters and its end
};

// Camps decide how NPCs of different camps treat each other.
enum FACTION_CAMP
{
    camp_begin = 0,
    camp_justice = 1,
    camp_evil = 2,
    camp_balance = 3,
    camp_free = 4,
    camp_animal = 5,
    camp_gm = 6,
    camp_tongwar = 7,
    camp_none = 8,   // the camp of an empty "Camp" value
    CAMP_COUNT = 9,
};

struct KFactionInfo
{
    int nIndex;                              // its own position, 0..14
    int nSeries;                             // 0 gold .. 4 earth
    int nCamp;                               // FACTION_CAMP
    char szName[FACTION_NAME_LENGTH];        // internal name: the server names factions by it
    char szShowName[FACTION_NAME_LENGTH];    // the name players see
};

class KFactionTable
{
public:
    // Prints "Init faction.ini\n"; 1 when the file was loaded, 0 with every record at its initial
    // value (series 0, camp 1, empty names).
    static int Init();
    // The first record whose name equals pszName exactly; -1 for a series above 4, a null or
    // empty name, or no match. The series is not searched by: only its range counts.
    static int FindByName(int nSeries, const char* pszName);
    // The record's camp for 0..14, else -1.
    static int GetCamp(int nIndex);
    // The record for 0..14, else null.
    static const KFactionInfo* GetInfo(int nIndex);

private:
    static void Reset();
    static int ClaimRecord(int nSection, const char* pszSeries);

    static KFactionInfo m_aInfo[FACTION_COUNT];
};
