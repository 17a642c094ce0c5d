/*
 * Reads NPC templates out of the settings table and caches them by id. The first request for an id
 * allocates a record, fills it through a table that pairs column names with members, and keeps it;
 * later requests return the same pointer. Clearing the cache deletes the records, so pointers
 * obtained before that must not be used afterwards.
 */
#include "KNpcTemplate.h"

#include <cstring>

#include "Start/CoreSettings.h"

// A null entry means the template has not been read yet.
KNpcTemplate* g_NpcTemplateCache[MAX_NPC_TEMPLATE];

namespace
{
// Ties a header name to the integer member it fills and the value used when the cell gives none.
struct KTemplateColumn
{
    const char* pszName;
    int KNpcTemplate::*pValue;
    int nDefault;
};

// A new integer column needs just a row here and a member, as Load walks the whole list.
const KTemplateColumn g_TemplateColumns[] = {
    {"Kind", &KNpcTemplate::m_nKind, 0},
    {"Camp", &KNpcTemplate::m_nCamp, 0},
    {"Series", &KNpcTemplate::m_nSeries, 0},
    {"HeadImage", &KNpcTemplate::m_nHeadImage, 0},
    {"ClientOnly", &KNpcTemplate::m_bClientOnly, 0},
    {"CorpseIdx", &KNpcTemplate::m_nCorpseIdx, 0},
    {"DeathFrame", &KNpcTemplate::m_nDeathFrames, 12},
    {"WalkFrame", &KNpcTemplate::m_nWalkFrames, 15},
    {"StandFrame", &KNpcTemplate::m_nStandFrames, 15},
    {"StandFrame1", &KNpcTemplate::m_nStandFrames1, 15},
    {"RunFrame", &KNpcTemplate::m_nRunFrames, 15},
    {"HurtFrame", &KNpcTemplate::m_nHurtFrames, 10},
    {"WalkSpeed", &KNpcTemplate::m_nWalkSpeed, 5},
    {"AttackSpeed", &KNpcTemplate::m_nAttackFrames, 20},
    {"CastSpeed", &KNpcTemplate::m_nCastFrames, 20},
    {"RunSpeed", &KNpcTemplate::m_nRunSpeed, 10},
    {"ArmorType", &KNpcTemplate::m_nArmorType, 0},
    {"HelmType", &KNpcTemplate::m_nHelmType, 0},
    {"WeaponType", &KNpcTemplate::m_nWeaponType, 0},
    {"HorseType", &KNpcTemplate::m_nHorseType, -1},
    {"RideHorse", &KNpcTemplate::m_bRideHorse, 0},
    {"Stature", &KNpcTemplate::m_nStature, 0},
};
}

void KNpcTemplate::Load(KITabFile& table, int nTemplateId)
{
    const int nRow = nTemplateId + 2;
    const int nNameColumn = g_FindTabColumn(table, "Name");
    table.GetString(nRow, nNameColumn, "", m_szName, sizeof(m_szName));
    for (const KTemplateColumn& column : g_TemplateColumns)
        table.GetInteger(nRow, g_FindTabColumn(table, column.pszName), column.nDefault, &(this->*column.pValue));
    m_nTemplateId = nTemplateId;
    m_bLoaded = 1;
}

KNpcTemplate* g_GetNpcTemplate(int nTemplateId)
{
    if (nTemplateId < 0 || nTemplateId >= MAX_NPC_TEMPLATE)
        return nullptr;
    // A reference to the cache entry, so the assignment below stores the new record in the cache
    // itself.
    KNpcTemplate*& pTemplate = g_NpcTemplateCache[nTemplateId];
    if (!pTemplate)
    {
        // The braces zero every member before Load fills them.
        pTemplate = new KNpcTemplate{};
        pTemplate->Load(g_NpcSetting, nTemplateId);
    }
    return pTemplate;
}

void g_ClearNpcTemplateCache()
{
    for (KNpcTemplate*& pTemplate : g_NpcTemplateCache)
    {
        delete pTemplate;
        // Nulling the entry makes the next request read the row again instead of returning a
        // deleted record.
        pTemplate = nullptr;
    }
}
