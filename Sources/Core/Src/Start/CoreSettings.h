#pragma once

// The settings tables that the core's start-up loads and keeps for the life of the process.
#include "KIniFile.h"
#include "KTabFile.h"

extern KTabFile g_OrdinSkillsSetting;   // "\settings\Skills.txt": one row per skill
extern KTabFile g_NpcSetting;           // "\settings\NpcS.txt": one row per NPC template
extern KTabFile g_NpcKindSetting;       // "\settings\npcres\NpcKinds.txt": one row per character type
extern KTabFile g_MisslesSetting;       // "\settings\Missles.txt": one row per missile template
extern KIniFile g_GameSetting;          // "\settings\GameSetting.ini": names of limits and classes, money units, elements
extern KIniFile g_MapTraffic;           // "\settings\MapTraffic.ini": kept loaded beside the place map's own copy
extern KTabFile g_MaskChangeRes;        // "\settings\item\MaskRes.txt": the masks' appearances, for the data queries
extern KTabFile g_ClientWeaponSkill;    // "\settings\ClientWeaponSkill.txt": other players' weapon attacks
extern KTabFile g_RankSetting;          // "\settings\RankSetting.txt": the rank names of the data queries
// The local player's basic attack by the weapon in hand: a skill id per particular type of melee
// and of ranged weapons, and one for bare hands; 0 means none.
enum
{
    WEAPON_SKILL_TYPES = 100,
};
extern int g_MeleeWeaponSkill[WEAPON_SKILL_TYPES];
extern int g_RangeWeaponSkill[WEAPON_SKILL_TYPES];
extern int g_DefaultWeaponSkill;
// Fills the two weapon tables from "\settings\ClientWeaponSkill.txt" (a skill id outside 1..1999
// or a particular type outside 0..99 is ignored; a later row wins). The bare-hand skill changes
// only when a row names it. False when the file does not load; the tables are cleared either way.
bool g_LoadWeaponSkillTables();

// The column whose header (row 1) is exactly the name, or -1. The tables' own lookup takes the
// first header that merely begins with the name, which "StandFrame" and "StandFrame1" defeat.
int g_FindTabColumn(KITabFile& table, const char* pszName);
// The same for the row whose first cell is exactly the name ("1" is not "10").
int g_FindTabRow(KITabFile& table, const char* pszName);
