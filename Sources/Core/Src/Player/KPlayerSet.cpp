/*
 * Loads the player tables at start-up and answers lookups in them. Init reads the files in a fixed
 * order, stopping at the first that fails, and resets the player slots between the leadership
 * table and the starting attributes. Levels count from 1 in the lookups but from 0 in the arrays,
 * so the getters subtract one. Arguments out of range give a fallback such as 0, 1 or null instead
 * of an array access.
 */
#include "KPlayerSet.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "Start/CoreSettings.h"
#include "KIniFile.h"
#include "KPlayer.h"

KPlayerSet g_PlayerSet;

namespace
{
const char kLevelExpFile[] = "\\settings\\npc\\player\\level_exp.txt";
const char kLevelAddFile[] = "\\settings\\npc\\player\\level_add.txt";
const char kMagicLevelExpFile[] = "\\settings\\npc\\player\\magic_level_exp.txt";
const char kLeadExpFile[] = "\\settings\\npc\\player\\level_lead_exp.txt";
const char kBaseAttributeFile[] = "\\settings\\npc\\player\\NewPlayerBaseAttribute.ini";
const char kStaminaFile[] = "\\settings\\npc\\player\\stamina.ini";
// The position is the series number used throughout this class, so the order must match the rows
// of level_add.txt.
const char* const kSeriesSections[KPlayerSet::SERIES] = {"metal", "wood", "water", "fire", "earth"};
// Skill experience above this is stored as it is; below it, in tenths.
const int kMagicExpScaleLimit = 999999;

bool ValidSeries(int nSeries)
{
    return nSeries >= 0 && nSeries < KPlayerSet::SERIES;
}

// nValue starts as the default, so a lookup that leaves it untouched still returns a defined
// number.
int Cell(KTabFile& table, int nRow, int nColumn, int nDefault)
{
    int nValue = nDefault;
    table.GetInteger(nRow, nColumn, nDefault, &nValue);
    return nValue;
}
}

KPlayerSet::KPlayerSet()
    : m_nLevelExp{}, m_nTransLifeExp{}, m_nSeries{}, m_nLeadExp{}, m_nLeadMembers{}, m_BaseAttribute{},
      m_szEmblem{}, m_szFortuneRank{}, m_szTransLife{}, m_szVipRank{}
{
}

int KPlayerSet::Init()
{
    printf("Init KPlayerSet\n");
    if (!LoadLevelTables())
        return 0;
    if (!LoadMagicLevelExp())
        return 0;
    if (!LoadLeadTable())
        return 0;
    // A failure in the tables above leaves the players untouched; one in the files below comes
    // after they have been reset.
    ResetPlayers();
    if (!LoadBaseAttributes() || !LoadStaminaRules())
        return 0;
    // Returns nothing, so missing sprite names cannot make Init fail.
    LoadRankSprites();
    return 1;
}

int KPlayerSet::LoadLevelTables()
{
    KTabFile levels;
    if (!levels.Load(kLevelExpFile))
        return 0;
    for (int i = 0; i < MAX_LEVEL; ++i)
    {
        // Data starts at row 2: level 1 is index 0 and row 2, level 200 is index 199 and row 201.
        // The TransLife columns 0..9 are file columns 3..12.
        m_nLevelExp[i] = Cell(levels, i + 2, 2, 0);
        for (int t = 0; t < TRANSLIFE_COLUMNS; ++t)
            m_nTransLifeExp[i][t] = Cell(levels, i + 2, 3 + t, 0);
    }
    KTabFile gains;
    if (!gains.Load(kLevelAddFile))
        return 0;
    for (int s = 0; s < SERIES; ++s)
        for (int c = 0; c < SERIES_COLUMNS; ++c)
            m_nSeries[s][c] = Cell(gains, s + 2, c + 2, 0);
    return 1;
}

int KPlayerSet::LoadLeadTable()
{
    KTabFile lead;
    if (!lead.Load(kLeadExpFile))
        return 0;
    for (int i = 0; i < MAX_LEAD_LEVEL; ++i)
    {
        m_nLeadExp[i] = Cell(lead, i + 2, 2, 0);
        // A missing member count becomes 1, not 0, the same value GetLeadLevelMemberCount gives
        // for a level out of range.
        m_nLeadMembers[i] = Cell(lead, i + 2, 3, 1);
    }
    return 1;
}

void KPlayerSet::ResetPlayers()
{
    for (int i = 0; i < MAX_PLAYER; ++i)
    {
        KPlayer& player = Player[i];
        // Release comes before the index is handed out, so nothing it clears can undo the calls
        // that follow.
        player.Release();
        player.SetPlayerIndex(i);
        player.m_cTong.Bind(i);
        player.m_ItemList.Init(i);
        player.m_Node.m_nIndex = i;
    }
}

int KPlayerSet::LoadBaseAttributes()
{
    KIniFile ini;
    if (!ini.Load(kBaseAttributeFile))
        return 0;
    for (int s = 0; s < SERIES; ++s)
    {
        KBaseAttribute& base = m_BaseAttribute[s];
        ini.GetInteger(kSeriesSections[s], "Strength", 0, &base.nStrength);
        ini.GetInteger(kSeriesSections[s], "Dexterity", 0, &base.nDexterity);
        ini.GetInteger(kSeriesSections[s], "Vitality", 0, &base.nVitality);
        // The key is looked up exactly as spelled here, so it can only change together with the
        // ini file.
        ini.GetInteger(kSeriesSections[s], "Engergy", 0, &base.nEnergy);
        ini.GetInteger(kSeriesSections[s], "Lucky", 10, &base.nLucky);
    }
    return 1;
}

int KPlayerSet::LoadStaminaRules()
{
    KIniFile ini;
    if (!ini.Load(kStaminaFile))
        return 0;
    // The defaults come from a fresh object, not from m_Stamina, so on a second load a key that
    // has gone returns to its default instead of keeping the earlier value.
    const KStaminaRules defaults;
    ini.GetInteger("stamina", "NormalAdd", defaults.nNormalAdd, &m_Stamina.nNormalAdd);
    ini.GetInteger("stamina", "ExerciseRunSub", defaults.nExerciseRunSub, &m_Stamina.nExerciseRunSub);
    ini.GetInteger("stamina", "FightRunSub", defaults.nFightRunSub, &m_Stamina.nFightRunSub);
    ini.GetInteger("stamina", "KillRunSub", defaults.nKillRunSub, &m_Stamina.nKillRunSub);
    ini.GetInteger("stamina", "TongWarRunSub", defaults.nTongWarRunSub, &m_Stamina.nTongWarRunSub);
    ini.GetInteger("stamina", "SitAdd", defaults.nSitAdd, &m_Stamina.nSitAdd);
    return 1;
}

int KPlayerSet::LoadMagicLevelExp()
{
    return m_MagicLevelExp.Load(kMagicLevelExpFile);
}

// The core's game settings may lack the sections: the names then stay empty.
void KPlayerSet::LoadRankSprites()
{
    for (int j = 0; j < RANKS; ++j)
    {
        char szKey[16];
        std::snprintf(szKey, sizeof(szKey), "Spr_%d", j);
        // There are 11 ranks but only 6 emblems; without this test, j = 6 would write past
        // m_szEmblem.
        if (j < EMBLEMS)
            g_GameSetting.GetString("NationalEmblem", szKey, "", m_szEmblem[j], SPRITE_NAME_SIZE);
        g_GameSetting.GetString("FortuneRank", szKey, "", m_szFortuneRank[j], SPRITE_NAME_SIZE);
        g_GameSetting.GetString("VipRank", szKey, "", m_szVipRank[j], SPRITE_NAME_SIZE);
        // The TransLife section uses bare numbers as keys ("3"), the others "Spr_3", so the buffer
        // is filled again.
        std::snprintf(szKey, sizeof(szKey), "%d", j);
        g_GameSetting.GetString("TransLife", szKey, "", m_szTransLife[j], SPRITE_NAME_SIZE);
    }
}

int KPlayerSet::Series(int nSeries, int nColumn) const
{
    return ValidSeries(nSeries) && nColumn >= 0 && nColumn < SERIES_COLUMNS ? m_nSeries[nSeries][nColumn] : 0;
}

// A TransLife level beyond the table's ten columns adds nothing.
int KPlayerSet::GetLevelExp(int nLevel, int nTransLife) const
{
    if (nLevel < 1 || nLevel > MAX_LEVEL)
        return 0;
    const int nExtra = nTransLife >= 0 && nTransLife < TRANSLIFE_COLUMNS ? m_nTransLifeExp[nLevel - 1][nTransLife] : 0;
    return m_nLevelExp[nLevel - 1] + nExtra;
}

int KPlayerSet::GetLevelResist(int nResist, int nSeries, int nLevel) const
{
    if (nResist < 1 || nResist > 5 || !ValidSeries(nSeries) || nLevel < 1 || nLevel > MAX_LEVEL)
        return 0;
    // Resistance 3 reads index 8 + 3 - 1 = 10, which is file column 12. The division drops the
    // fraction: a column of 30 gives 15 at level 50 but 0 at level 3.
    return nLevel * m_nSeries[nSeries][COL_RESIST1 + nResist - 1] / 100;
}

int KPlayerSet::GetMagicLevelExp(int nSkillId, int nLevel)
{
    char szRow[16], szColumn[24];
    std::snprintf(szRow, sizeof szRow, "%d", nSkillId);
    std::snprintf(szColumn, sizeof szColumn, "LEVEL%d", nLevel);
    int nValue = 0;
    m_MagicLevelExp.GetInteger(g_FindTabRow(m_MagicLevelExp, szRow), g_FindTabColumn(m_MagicLevelExp, szColumn), 0,
                               &nValue);
    // A stored 500 is returned as 5000, while 1000000 comes back unchanged. The limit also keeps
    // the multiplication below within int.
    if (nValue > kMagicExpScaleLimit)
        return nValue;
    // A negative value (never a real one) is kept from overflowing.
    return nValue < INT_MIN / 10 ? INT_MIN : nValue * 10;
}

// The level is the first whose table entry lies above nExp, so the entries must rise. nHint is a
// shortcut, normally the level held so far, and must not be above the true level, since it is not
// checked downwards.
int KPlayerSet::GetLeadLevel(int nExp, int nHint) const
{
    // Zero experience is level 1 whatever the table's first entry holds.
    if (nExp == 0)
        return 1;
    if (nHint > 99)
        return MAX_LEAD_LEVEL;
    // If the first entries were 100, 300 and 600, a hint of 2 would give level 2 for 250 and level
    // 3 for 450; 700 would go on to the full search. The test above keeps nHint at 99 or less, so
    // m_nLeadExp[nHint] stays inside the table.
    if (nHint >= 1)
    {
        if (nExp < m_nLeadExp[nHint - 1])
            return nHint;
        if (nExp < m_nLeadExp[nHint])
            return nHint + 1;
    }
    for (int i = 0; i < MAX_LEAD_LEVEL; ++i)
        if (m_nLeadExp[i] > nExp)
            return i + 1;
    return MAX_LEAD_LEVEL;
}

int KPlayerSet::GetLeadLevelExp(int nLevel) const
{
    return nLevel >= 1 && nLevel <= MAX_LEAD_LEVEL ? m_nLeadExp[nLevel - 1] : 0;
}

int KPlayerSet::GetLeadLevelMemberCount(int nLevel) const
{
    return nLevel >= 1 && nLevel <= MAX_LEAD_LEVEL ? m_nLeadMembers[nLevel - 1] : 1;
}

// The same search as in GetLeadLevel without a hint, returning the member count of the level
// found; experience beyond the last entry gets the last level's count.
int KPlayerSet::GetLeadMemberCountByExp(int nExp) const
{
    if (nExp == 0)
        return m_nLeadMembers[0];
    for (int i = 0; i < MAX_LEAD_LEVEL; ++i)
        if (m_nLeadExp[i] > nExp)
            return m_nLeadMembers[i];
    return m_nLeadMembers[MAX_LEAD_LEVEL - 1];
}

int KPlayerSet::GetStaminaPerLevel(int nSex, int nSeries) const
{
    if (nSex < 0 || nSex > 1)
        return 0;
    return Series(nSeries, nSex == 0 ? COL_STAMINA_PER_LEVEL_MALE : COL_STAMINA_PER_LEVEL_FEMALE);
}

int KPlayerSet::GetSeriesValue15(int nSex, int nSeries) const
{
    // Without this check a sex of -1 would pass Series' own range test and read the column of the
    // fifth resistance.
    if (nSex < 0 || nSex > 1)
        return 0;
    return Series(nSeries, COL_VALUE15 + nSex);
}

// The pointer leads into this object's own table, so the caller must not free it and must test for
// null.
const KPlayerSet::KBaseAttribute* KPlayerSet::GetBaseAttribute(int nSeries) const
{
    return ValidSeries(nSeries) ? &m_BaseAttribute[nSeries] : nullptr;
}
