/*
 * Brings up the core by running its subsystems and settings tables in one fixed sequence.
 * g_InitCore handles the protocol, random seeds, root path and sound itself, then hands over to
 * five helpers: items, object pools, settings tables, skills with NPCs, and players with the
 * world. The helpers return nothing, so a failed load does not stop the sequence. Steps pass data
 * on through globals, as with g_MisslesSetting, which must be loaded before g_LoadMissleSettings
 * reads it.
 */
#include "CoreStartup.h"

#include <windows.h>
#undef SendMessage
#undef PostMessage

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "CoreAdjustColor.h"
#include "CoreSettings.h"
#include "CoreSoundCache.h"
#include "FilePath.h"
#include "Item/KBuySell.h"
#include "Item/KGoldTokenTable.h"
#include "Item/KItemChangeRes.h"
#include "Item/KItemGenerator.h"
#include "Item/KItemSet.h"
#include "Item/KMagicDesc.h"
#include "KFactionTable.h"
#include "Missile/KMissle.h"
#include "Missile/KMissleSet.h"
#include "Npc/KNpcSet.h"
#include "Npc/KNpcTemplate.h"
#include "Object/KObjSet.h"
#include "Player/KPlayerSet.h"
#include "Player/KTongData.h"
#include "World/KSubWorldSet.h"
#include "Npc/KNpcResList.h"
#include "Protocol/KCoreProtocol.h"
#include "Random.h"
#include "Scene/KScenePlaceC.h"
#include "Script/ScriptEngine.h"
#include "Skill/KSkillManager.h"
#include "StringResource.h"

namespace
{
const int SOUND_CACHE_NODES = 256;
const char MAP_TRAFFIC_FILE[] = "\\settings\\MapTraffic.ini";
const char MASK_RES_FILE[] = "\\settings\\item\\MaskRes.txt";
const char GAME_SETTING_FILE[] = "\\settings\\GameSetting.ini";
const char WEAPON_SKILL_FILE[] = "\\settings\\ClientWeaponSkill.txt";
const char NPC_KINDS_FILE[] = "\\settings\\npcres\\NpcKinds.txt";
const char STRING_RESOURCE_FILE[] = "\\settings\\StringResource.txt";
const char RANK_SETTING_FILE[] = "\\settings\\RankSetting.txt";

// The root the engine took when the program started stays the game root: the working folder may
// have moved since (a file dialog, a folder scan). Only a process without one takes the working
// folder now.
void KeepRootPath()
{
    // An empty string from g_GetRootPath is the sign that no root has been set yet.
    char szRoot[MAX_PATH + 1];
    g_GetRootPath(szRoot);
    if (!szRoot[0])
        g_SetRootPath(nullptr);
}

void InitItemTables()
{
    g_ItemSet.Init();
    g_ItemGenerator.Init();
    g_LoadAdjustColorList();
    g_MagicDesc.Load();
    g_ItemChangeRes.Init();
}

void InitObjectPools()
{
    NpcSet.Init();
    g_ObjSet.Init();
    MissleSet.Init();
    g_IniScriptEngine();
}

void LoadSettingsTables()
{
    printf("Load Skills.txt\n");
    g_OrdinSkillsSetting.Load("\\settings\\Skills.txt");
    printf("Load Missles.txt\n");
    g_MisslesSetting.Load("\\settings\\Missles.txt");
    printf("Init MissleSetting ");
    // The templates are filled while the argument is evaluated, so removing this print would also
    // remove the loading. It has to stay after the load of Missles.txt, whose rows it reads.
    printf("\tnMissleNum: %d\n", g_LoadMissleSettings());
    printf("Load NpcS.txt\n");
    g_NpcSetting.Load("\\settings\\NpcS.txt");
    printf("Init MapTraffic.ini\n");
    if (!g_MapTraffic.Load(MAP_TRAFFIC_FILE))
        printf("Can not load g_MapTraffic: %s", MAP_TRAFFIC_FILE);
    printf("Init MaskRes.txt\n");
    if (!g_MaskChangeRes.Load(MASK_RES_FILE))
        printf("Can not load g_MaskChangeRes: %s", MASK_RES_FILE);
    printf("Init GoldToken.txt\n");
    if (!g_GoldTokens.Load(GOLD_TOKEN_FILE))
        printf("Can not load g_GoldTokens: %s", GOLD_TOKEN_FILE);
    printf("Init GameSetting.ini\n");
    if (!g_GameSetting.Load(GAME_SETTING_FILE))
        printf("Can not load g_GameSetting: %s", GAME_SETTING_FILE);
}

void InitSkillsAndNpcs()
{
    printf("Init SkillSetting\n");
    g_SkillManager.Init();
    // This keeps the whole table in memory; g_LoadWeaponSkillTables later parses the same file
    // through a table of its own to fill the skill arrays.
    if (!g_ClientWeaponSkill.Load(WEAPON_SKILL_FILE))
        printf("Can Not Load %s", WEAPON_SKILL_FILE);
    printf("Init NpcSetting\n");
    g_ClearNpcTemplateCache();
    if (!g_NpcKindSetting.Load(NPC_KINDS_FILE))
        printf("Can not load: %s", NPC_KINDS_FILE);
    // Without the resource list the NPCs are drawn without their parts; the world still runs.
    g_NpcResList.Init();
    if (!g_StringResource.Load(STRING_RESOURCE_FILE))
        printf("[TASK]CAN NOT LOAD %s", STRING_RESOURCE_FILE);
    if (!g_RankSetting.Load(RANK_SETTING_FILE))
        printf("[TASK]CAN NOT LOAD %s", RANK_SETTING_FILE);
}

void InitPlayersAndWorld()
{
    // A zero result from an Init here is printed and the next one still runs, so a missing faction
    // file, for example, leaves the factions at their initial values.
    if (!g_PlayerSet.Init())
        printf("\t***Init PlayerSet Error!!!!\n");
    if (!g_TongData.Init())
        printf("\t***Init TongData Error!!!!\n");
    g_SubWorldSet.LoadFile_WorldSet();
    g_ScenePlace.Init();
    if (!KFactionTable::Init())
        printf("\t***Init Faction Error!!!!\n");
    printf("Init ClientWeaponSkill.txt\n");
    g_LoadWeaponSkillTables();
    if (!g_BuySell.Init())
        printf("\t***Init BuySell Error!!!!\n");
}
}

int g_InitMath()
{
    printf("init g_InitMath\n");
    return 1;
}

int g_LoadMissleSettings()
{
    // The header row is not counted: a table of height 201 has 200 data rows, at rows 2 to 201. An
    // empty table gives -1, which skips the loop.
    const int nRows = g_MisslesSetting.GetHeight() - 1;
    const int nIdColumn = g_FindTabColumn(g_MisslesSetting, "MissleId");
    for (int nRow = 2; nRow <= nRows + 1; ++nRow)
    {
        int nId = -1;
        g_MisslesSetting.GetInteger(nRow, nIdColumn, -1, &nId);
        // The id is used as an index into g_MisslesLib, so the range check has to come first. A
        // row without a usable id is skipped but still counts in the number returned.
        if (nId < 1 || nId >= MAX_MISSLE_TEMPLATE)
            continue;
        // Templates are placed by id and not by row, so if two rows share an id the later one
        // loads over the earlier.
        KMissle& missle = g_MisslesLib[nId];
        missle.LoadSetting(nRow);
        // Set after LoadSetting so that the id checked above has the last word.
        missle.m_nMissleId = nId;
        missle.m_nIndex = nId;
    }
    // Keeps the -1 of an empty table from reaching the caller.
    return nRows > 0 ? nRows : 0;
}

void g_InitCore(int)
{
    const std::time_t now = std::time(nullptr);
    // The text from ctime ends in its own line break, so the format has none.
    printf("Stasting Core.... %s", std::ctime(&now));
    g_InitProtocol();
    // Two generators are seeded separately: the core's own from the tick count, the C library's
    // from the clock time.
    g_RandomSeed(GetTickCount());
    std::srand(static_cast<unsigned>(now));
    // Comes before the settings helpers, whose "\settings\..." paths are meant from the game root.
    KeepRootPath();
    g_SoundCache.Init(SOUND_CACHE_NODES);
    g_SubWorldSet.m_Music.Init();
    // The five-series tables are constant data.
    g_InitMath();
    InitItemTables();
    InitObjectPools();
    LoadSettingsTables();
    InitSkillsAndNpcs();
    InitPlayersAndWorld();
}
