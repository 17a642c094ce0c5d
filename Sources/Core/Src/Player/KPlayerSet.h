#pragma once

// The player tables the core loads once at start-up: experience per level, the gains of each
// series, the experience of skill levels, the leadership levels, the starting attributes, the
// stamina rules and the sprites that decorate player names. Its start also resets both players.
#include "KTabFile.h"

// The rules of the player's stamina from "\settings\npc\player\stamina.ini": what standing,
// sitting and the kinds of running give or take each time. The NPC code reads the two running
// limits of the fights.
struct KStaminaRules
{
    int nNormalAdd = 1;
    int nExerciseRunSub = 1;
    int nFightRunSub = 1;
    int nKillRunSub = 18;     // below this, a run in a killing fight is a walk
    int nTongWarRunSub = 8;   // the same in a guild war
    int nSitAdd = 10;
};

class KPlayerSet
{
public:
    enum
    {
        MAX_LEVEL = 200,
        TRANSLIFE_COLUMNS = 10,   // TransLife levels 0..9
        SERIES = 5,
        SERIES_COLUMNS = 15,      // level_add.txt columns 2..16
        MAX_LEAD_LEVEL = 100,
        EMBLEMS = 6,
        RANKS = 11,
        SPRITE_NAME_SIZE = 260,
        // Series columns, counted from level_add.txt's column 2.
        COL_LIFE_PER_LEVEL = 0,
        COL_STAMINA_PER_LEVEL_MALE = 1,
        COL_STAMINA_PER_LEVEL_FEMALE = 2,
        COL_MANA_PER_LEVEL = 3,
        COL_LIFE_PER_VITALITY = 4,
        COL_STAMINA_PER_VITALITY = 5,
        COL_MANA_PER_ENERGY = 6,
        COL_VALUE9 = 7,
        COL_RESIST1 = 8,          // columns 10..14: the five level-scaled resistances
        COL_VALUE15 = 13,
    };

    struct KBaseAttribute
    {
        int nStrength;
        int nDexterity;
        int nVitality;
        int nEnergy;
        int nLucky;
    };

    KPlayerSet();

    // 1 when every file loaded; 0 at the first that did not, whose later files stay unread.
    int Init();
    // Reads the stamina rules; a missing key keeps its default. 0 when the file is missing.
    int LoadStaminaRules();
    // Reads "\settings\npc\player\magic_level_exp.txt" and keeps it; 0 when the file is missing.
    int LoadMagicLevelExp();

    int GetLevelExp(int nLevel, int nTransLife) const;
    int GetLifePerVitality(int nSeries) const { return Series(nSeries, COL_LIFE_PER_VITALITY); }
    int GetStaminaPerVitality(int nSeries) const { return Series(nSeries, COL_STAMINA_PER_VITALITY); }
    int GetManaPerEnergy(int nSeries) const { return Series(nSeries, COL_MANA_PER_ENERGY); }
    // level * column / 100 of resistance 1..5 (the order of the NPC's resistances).
    int GetLevelResist(int nResist, int nSeries, int nLevel) const;
    int GetLevelResist1(int nSeries, int nLevel) const { return GetLevelResist(1, nSeries, nLevel); }
    int GetLevelResist2(int nSeries, int nLevel) const { return GetLevelResist(2, nSeries, nLevel); }
    int GetLevelResist3(int nSeries, int nLevel) const { return GetLevelResist(3, nSeries, nLevel); }
    int GetLevelResist4(int nSeries, int nLevel) const { return GetLevelResist(4, nSeries, nLevel); }
    int GetLevelResist5(int nSeries, int nLevel) const { return GetLevelResist(5, nSeries, nLevel); }
    // The experience a skill level needs: the row named by the skill id, the column "LEVEL<level>".
    // The table holds tenths of the larger values: a value up to 999999 counts ten times.
    int GetMagicLevelExp(int nSkillId, int nLevel);
    int GetLeadLevel(int nExp, int nHint) const;
    int GetLeadLevelExp(int nLevel) const;
    int GetLeadLevelMemberCount(int nLevel) const;
    int GetLeadMemberCountByExp(int nExp) const;

    int GetLifePerLevel(int nSeries) const { return Series(nSeries, COL_LIFE_PER_LEVEL); }
    int GetManaPerLevel(int nSeries) const { return Series(nSeries, COL_MANA_PER_LEVEL); }
    int GetStaminaPerLevel(int nSex, int nSeries) const;
    int GetSeriesValue9(int nSeries) const { return Series(nSeries, COL_VALUE9); }
    int GetSeriesValue15(int nSex, int nSeries) const;

    // Series 0..4; null for another.
    const KBaseAttribute* GetBaseAttribute(int nSeries) const;
    const char* GetEmblemSprite(int n) const { return n >= 0 && n < EMBLEMS ? m_szEmblem[n] : ""; }
    const char* GetFortuneRankSprite(int n) const { return n >= 0 && n < RANKS ? m_szFortuneRank[n] : ""; }
    const char* GetTransLifeSprite(int n) const { return n >= 0 && n < RANKS ? m_szTransLife[n] : ""; }
    const char* GetVipRankSprite(int n) const { return n >= 0 && n < RANKS ? m_szVipRank[n] : ""; }

    KStaminaRules m_Stamina;
    KTabFile      m_MagicLevelExp;

private:
    int  Series(int nSeries, int nColumn) const;
    int  LoadLevelTables();
    int  LoadLeadTable();
    int  LoadBaseAttributes();
    void LoadRankSprites();
    void ResetPlayers();

    int        m_nLevelExp[MAX_LEVEL];
    int        m_nTransLifeExp[MAX_LEVEL][TRANSLIFE_COLUMNS];
    int        m_nSeries[SERIES][SERIES_COLUMNS];
    int        m_nLeadExp[MAX_LEAD_LEVEL];
    int        m_nLeadMembers[MAX_LEAD_LEVEL];
    KBaseAttribute m_BaseAttribute[SERIES];
    char       m_szEmblem[EMBLEMS][SPRITE_NAME_SIZE];
    char       m_szFortuneRank[RANKS][SPRITE_NAME_SIZE];
    char       m_szTransLife[RANKS][SPRITE_NAME_SIZE];
    char       m_szVipRank[RANKS][SPRITE_NAME_SIZE];
};

extern KPlayerSet g_PlayerSet;
