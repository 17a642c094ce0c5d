// The level data of a skill: what its level script makes of the level settings of its row.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Start/CoreSettings.h"
#include "FilePath.h"
#include "Item/MagicAttribName.h"
#include "KLuaScript.h"
#include "Script/ScriptFunctions.h"
#include "KSkill.h"
#include "StringFunctions.h"
#include "StringValues.h"

namespace
{
enum
{
    // LEVEL_SETTINGS is the number of LvlSetting/LvlData column pairs read from a row, numbered
    // from 1.
    LEVEL_SETTINGS = 20,
    SCRIPT_NAME_LENGTH = 260,
    SETTING_LENGTH = 100,
};

// The damage table's slot of each damage attribute; -1 for the others.
int DamageSlot(int nAttrib)
{
    // The result indexes m_DamageAttribs. The two attack rating attributes share slot 0 and the
    // two physics ones share slot 9, so within a pair the later setting replaces the earlier.
    switch (nAttrib)
    {
    case magic_attackrating_v:
    case magic_attackrating_p: return 0;
    case magic_ignoredefense_p: return 1;
    case magic_scale_dmg_p: return 2;
    case magic_seriesdamage_p: return 3;
    case magic_deadlystrike_p: return 4;
    case magic_fatallystrike_p: return 5;
    case magic_steallife_p: return 6;
    case magic_stealmana_p: return 7;
    case magic_skill_dohurt: return 8;
    case magic_physicsdamage_v:
    case magic_physicsenhance_p: return 9;
    case magic_colddamage_v: return 10;
    case magic_firedamage_v: return 11;
    case magic_lightingdamage_v: return 12;
    case magic_poisondamage_v: return 13;
    case magic_stun_p: return 14;
    case magic_ignorenegativestate_p: return 15;
    case magic_randmove: return 16;
    case magic_frozen_action: return 17;
    case magic_antimove_action: return 18;
    case magic_palsy_action: return 19;
    default: return -1;
    }
}

bool IsMissleAttrib(int nAttrib)
{
    // Both tests rely on the order of the attribute enum: a missile attribute placed outside these
    // two ranges would fall through to the other branches of SetLevelValue.
    return (nAttrib >= magic_missle_movekind_v && nAttrib <= magic_missle_reserve5) ||
           (nAttrib >= magic_missle_range && nAttrib <= magic_missle_exp_rev5);
}

int FindMagicAttrib(const char* pszName)
{
    // The index found is used as the attribute number, so the name table must keep the order of
    // the magic_ constants. The match is exact, including case.
    for (int i = 0; i < MAGIC_ATTRIB_NAME_COUNT; ++i)
        if (std::strcmp(g_MagicAttribName[i], pszName) == 0)
            return i;
    return -1;
}

// The level data's error lines go to the standard output at once.
void PrintLine(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    std::vprintf(pszFormat, args);
    va_end(args);
    std::fflush(stdout);
}

void Append(KSkillAttribList& list, const KMagicAttrib& attrib)
{
    // An attribute that finds the list full is dropped without a message.
    if (list.nCount < KSkillAttribList::MAX_ATTRIBS)
        list.Attrib[list.nCount++] = attrib;
}
}

int KSkill::AddToLevelList(const KMagicAttrib& attrib)
{
    // The second value picks the list: 10,0,0 goes to the immediate attributes, 10,90,0 to the
    // state attributes. Only a full state list is reported and returns 0; a full immediate list
    // still returns 1.
    if (attrib.nValue[1] == 0)
    {
        Append(m_ImmediateAttribs, attrib);
        return 1;
    }
    if (m_StateAttribs.nCount >= KSkillAttribList::MAX_ATTRIBS)
    {
        PrintLine("[ERROR!] IMPORTAIN Limited m_nStateAttribsNum \n");
        return 0;
    }
    m_StateAttribs.Attrib[m_StateAttribs.nCount++] = attrib;
    return 1;
}

int KSkill::SetLevelValue(int /*nLevel*/, const char* pszSetting, const char* pszText)
{
    // Returns 0 for a name that is not in the attribute table, before anything is changed.
    const int nAttrib = FindMagicAttrib(pszSetting);
    if (nAttrib < 0)
        return 0;
    KMagicAttrib attrib = {nAttrib, {0, 0, 0}};
    const char* pszCursor = pszText;
    // Reads up to three numbers parted by commas, so "5,18,3" gives v1 = 5, v2 = 18 and v3 = 3.
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0)
            ZNT_StringSkipSymbol(&pszCursor, ',');
        attrib.nValue[i] = ZNT_StringGetInt(&pszCursor, 0);
    }
    const int v1 = attrib.nValue[0], v2 = attrib.nValue[1], v3 = attrib.nValue[2];

    if (nAttrib >= magic_addskilldamage1 && nAttrib <= magic_addskilldamage9)
    {
        // Further entries are ignored once the array is full, and the setting still counts as
        // handled.
        if (m_nAddSkillDamageNum < MAX_ADD_SKILL_DAMAGE)
            m_AddSkillDamage[m_nAddSkillDamageNum++] = attrib;
        return 1;
    }
    if (IsMissleAttrib(nAttrib))
    {
        // Speed and lifetime are copied to fields of their own and, like the other missile
        // attributes, also join the missile list.
        if (nAttrib == magic_missle_speed_v)
            m_nMissleSpeed = v1;
        else if (nAttrib == magic_missle_lifetime_v)
            m_nMissleLifeTime = v1;
        Append(m_MissleAttribs, attrib);
        return 1;
    }
    const int nSlot = DamageSlot(nAttrib);
    if (nSlot >= 0)
    {
        // The slot is fixed by the attribute while nCount rises by one per setting, so nCount is
        // no bound for the slots in use: cold damage alone fills slot 10 and leaves nCount at 1.
        // The attribute also goes on to the immediate or state list.
        m_DamageAttribs.Attrib[nSlot] = attrib;
        if (m_DamageAttribs.nCount < DAMAGE_SLOTS)
            ++m_DamageAttribs.nCount;
        return AddToLevelList(attrib);
    }
    // Cases that return keep their value in the skill's fields alone, apart from the fly event.
    // Cases that break set their field and then join the immediate or state list as well, as do
    // attributes without a case.
    switch (nAttrib)
    {
    case magic_skill_cost_v: m_nCost = v1; return 1;
    case magic_skill_costtype_v: m_nSkillCostType = v1; return 1;
    case magic_skill_mintimepercast_v: m_nTimePerCast = v1; return 1;
    case magic_skill_misslenum_v: m_nChildSkillNum = v1; return 1;
    case magic_skill_misslesform_v: m_eMisslesForm = v1; return 1;
    case magic_skill_param1_v: m_nValue1 = v1; return 1;
    case magic_skill_param2_v: m_nValue2 = v2; return 1;   // the second number, not the first
    case magic_skill_attackradius: m_nAttackRadius = v1; return 1;
    case magic_skill_eventskilllevel: m_nEventSkillLevel = v1; return 1;
    case magic_skill_showevent: m_nShowEvent = v1; return 1;
    case magic_skill_appendskill:
        if (m_nAppendSkillNum < MAX_APPEND_SKILL)
            m_nAppendSkillId[m_nAppendSkillNum++] = v1;
        return 1;
    case magic_skill_reserve3: return 1;
    case magic_lifereplenish_v: m_bHasLifeReplenish = 1; break;
    case magic_poisonres_p:
    case magic_fireres_p:
    case magic_lightingres_p:
    case magic_physicsres_p:
    case magic_coldres_p: m_bHasResistance = 1; break;
    case magic_skill_mintimepercastonhorse_v: m_nTimePerCastOnHorse = v1; break;
    // The first number switches the event and the third is the skill it starts. The second is not
    // stored in a field here, but it still decides which list AddToLevelList takes.
    case magic_skill_collideevent: m_bCollideEvent = v1, m_nCollideSkillId = v3; break;
    case magic_skill_vanishedevent: m_bVanishedEvent = v1, m_nVanishedSkillId = v3; break;
    case magic_skill_startevent: m_bStartEvent = v1, m_nStartSkillId = v3; break;
    // The second number is the event's time here, so AddToLevelList would take a non-zero time for
    // a state attribute. Appending directly keeps the event among the immediate ones.
    case magic_skill_flyevent:
        m_bFlyingEvent = v1, m_nFlyEventTime = v2, m_nFlySkillId = v3;
        Append(m_ImmediateAttribs, attrib);
        return 1;
    case magic_skill_bymissle: m_bByMissle = v1; break;
    default: break;
    }
    return AddToLevelList(attrib);
}

// A script that does not load or fails while it runs ends the level data there (result 0), with
// the reason on the standard output; the level keeps its row's data and what came before.
int KSkill::LoadLevelData(int nLevel, int nRow)
{
    // Emptied before any early return, so a row without a level script ends with empty lists and
    // not with those of the level loaded before.
    m_MissleAttribs.nCount = 0;
    m_DamageAttribs.nCount = 0;
    m_ImmediateAttribs.nCount = 0;
    m_StateAttribs.nCount = 0;
    m_nAddSkillDamageNum = 0;
    if (nRow <= 1)
        return 1;
    char szScript[SCRIPT_NAME_LENGTH];
    g_OrdinSkillsSetting.GetString(nRow, g_FindTabColumn(g_OrdinSkillsSetting, "LvlSetScript"), "", szScript,
                                   sizeof szScript);
    // A row that names no script is a normal case and counts as success.
    if (!szScript[0])
        return 1;

    g_SetFilePath("\\");
    KLuaScript script;
    script.Init();
    if (!script.Load(szScript))
    {
        PrintLine("[Error!] Can't load [nRowId: %d][%s]\n", nRow, szScript);
        return 0;
    }
    lua_State* L = script.GetLuaState();
    int nTop = 0;
    script.SafeCallBegin(&nTop);
    int nResult = 1;
    for (int b = 1; b <= LEVEL_SETTINGS; ++b)
    {
        char szColumn[32], szSetting[SETTING_LENGTH], szData[SETTING_LENGTH];
        std::snprintf(szColumn, sizeof szColumn, "LvlSetting%d", b);
        g_OrdinSkillsSetting.GetString(nRow, g_FindTabColumn(g_OrdinSkillsSetting, szColumn), "", szSetting,
                                       sizeof szSetting);
        std::snprintf(szColumn, sizeof szColumn, "LvlData%d", b);
        g_OrdinSkillsSetting.GetString(nRow, g_FindTabColumn(g_OrdinSkillsSetting, szColumn), "", szData,
                                       sizeof szData);
        // Only the first character of the data is tested, so "0" and also "0,5" skip the setting,
        // while empty data is still passed to the script. A gap does not end the loop; later
        // columns are still read.
        if (!szSetting[0] || szData[0] == '0')
            continue;
        script.SafeCallEnd(nTop);
        // The script function gets the setting's name, its data text and the level, and leaves one
        // result on top of the Lua stack.
        if (!script.CallFunction("GetSkillLevelData", 1, "ssd", szSetting, szData, nLevel))
        {
            PrintLine("[Error!] Skill level script failed [nRowId: %d][%s] Lv.%d Setting: %s\n", nRow, szScript,
                        nLevel, szSetting);
            nResult = 0;
            break;
        }
        // The exact type is tested, so a string such as "12" takes the string branch even though
        // Lua could convert it to a number.
        const int nType = lua_type(L, -1);
        if (nType == LUA_TNUMBER)
        {
            char szNumber[16];
            // A number is turned into text so that both kinds of result go through the same
            // parser. The longest int, -2147483648, needs 11 characters and the terminator, which
            // fits in 16.
            std::snprintf(szNumber, sizeof szNumber, "%d", g_ScriptNumberToInt(lua_tonumber(L, -1)));
            // The result is not checked, so a setting with an unknown name is passed over and the
            // loop goes on.
            SetLevelValue(nLevel, szSetting, szNumber);
        }
        else if (nType == LUA_TSTRING)
        {
            // Lua owns this string, and the pointer is good only while the value stays on the
            // stack, so it is copied or parsed before the next SafeCallEnd.
            const char* pszValue = lua_tostring(L, -1);
            // The description is plain text rather than numbers, so it must be caught before
            // SetLevelValue.
            if (std::strcmp(szSetting, "skill_desc") == 0)
                g_StrCpyLen(m_szLevelDesc, pszValue, sizeof m_szLevelDesc);
            else
                SetLevelValue(nLevel, szSetting, pszValue);
        }
        else
        {
            // Any other type, such as nil, ends the loop too, but the result stays 1, unlike a
            // failed call.
            PrintLine("[Error!] LoadSkillLevelData Lv.%d Setting: %s Data: %s\n", nLevel, szSetting, szData);
            break;
        }
    }
    // Both ways of breaking out of the loop also come through here, so the stack is restored and
    // the script closed after an error as well.
    script.SafeCallEnd(nTop);
    script.Exit();
    return nResult;
}
