/*
 * Fills a skill's fields from its row of the skills table and answers small requests about its
 * icon, cast sound and added damage. The constructor leaves a zeroed skill with a few defaults,
 * LoadRow reads the row, largely through a table pairing column names with fields, and CopyRowData
 * hands the result to another level without reading again. DrawIcon draws the icon LoadRow settled
 * on and keeps its name in the picture record, which GetDrawnIconFile reads back.
 * GetAddSkillDamage sums records that LoadRow leaves alone.
 */
#include "KSkill.h"

#include <cstring>

#include "Start/CoreGlobals.h"
#include "Scene/CorePicture.h"
#include "Start/CoreSettings.h"
#include "Start/CoreSoundCache.h"
#include "StringFunctions.h"

// Static storage starts both entries null, which means not set.
KSkillCastHooks g_SkillCastHooks;

namespace
{
// \spr\skill\图标\通用.spr, its folder and file names in GBK.
const char kDefaultIcon[] = "\\spr\\skill\\\xCD\xBC\xB1\xEA\\\xCD\xA8\xD3\xC3.spr";
// Stands in when the renderer finds no picture under the row's icon name.
const char kUnknownIcon[] = "\\spr\\item\\unknownitem36.spr";

// A required level of 150 and up (and the negative ones, read as 16 bits) is 130; 80 is 30.
unsigned short TransformReqLevel(int nValue)
{
    // Only the low 16 bits count: -1 becomes 65535 and so ends as 130, while 65546 becomes 10 and
    // stays 10.
    const unsigned short usValue = static_cast<unsigned short>(nValue);
    if (usValue > 149)
        return 130;
    if (usValue == 80)
        return 30;
    return usValue;
}

// Pairs a column header with the field it fills, so LoadRow can read these columns in one loop.
// The member pointer takes int fields only; the required level is an unsigned short and is read on
// its own.
struct KIntColumn
{
    const char* pszName;
    int KSkill::*pField;
    int nDefault;
};

// The number columns in the order they are read.
const KIntColumn kIntColumns[] = {
    {"EqtLimit", &KSkill::m_nEquiptLimited, KSkill::NO_EQUIP_LIMIT},
    {"HorseLimit", &KSkill::m_nHorseLimited, 0},
    {"ChildSkillNum", &KSkill::m_nChildSkillNum, 0},
    {"MisslesForm", &KSkill::m_eMisslesForm, 0},
    {"CharClass", &KSkill::m_nCharClass, 0},
    {"SkillStyle", &KSkill::m_nStyle, 0},
    {"CharAnimId", &KSkill::m_nCharActionId, 0},
    {"IsPhysical", &KSkill::m_bIsPhysical, 0},
    {"IsAura", &KSkill::m_bIsAura, 0},
    {"IsUseAR", &KSkill::m_bUseAttackRate, 0},
    {"TargetOnly", &KSkill::m_bTargetOnly, 0},
    {"TargetEnemy", &KSkill::m_bTargetEnemy, 0},
    {"TargetAlly", &KSkill::m_bTargetAlly, 0},
    {"TargetObj", &KSkill::m_bTargetObj, 0},
    {"TargetNoNpc", &KSkill::m_bTargetNoNpc, 0},
    {"BaseSkill", &KSkill::m_bIsBaseSkill, 0},
    {"ByMissle", &KSkill::m_bByMissle, 0},
    {"ChildSkillId", &KSkill::m_nChildSkillId, 0},
    {"StartEvent", &KSkill::m_bStartEvent, 0},
    {"StartSkillId", &KSkill::m_nStartSkillId, 0},
    {"FlyEvent", &KSkill::m_bFlyingEvent, 0},
    {"FlySkillId", &KSkill::m_nFlySkillId, 0},
    {"FlyEventTime", &KSkill::m_nFlyEventTime, 0},
    {"CollideEvent", &KSkill::m_bCollideEvent, 0},
    {"CollidSkillId", &KSkill::m_nCollideSkillId, 0},
    {"VanishedEvent", &KSkill::m_bVanishedEvent, 0},
    {"VanishedSkillId", &KSkill::m_nVanishedSkillId, 0},
    {"SkillCostType", &KSkill::m_nSkillCostType, 0},
    {"CostValue", &KSkill::m_nCost, 0},
    {"TimePerCast", &KSkill::m_nTimePerCast, 0},
    {"TimePerCastOnHorse", &KSkill::m_nTimePerCastOnHorse, 0},
    {"Param1", &KSkill::m_nValue1, 0},
    {"Param2", &KSkill::m_nValue2, 0},
    {"ChildSkillLevel", &KSkill::m_nChildSkillLevel, 0},
    {"EventSkillLevel", &KSkill::m_nEventSkillLevel, 0},
    {"IsMelee", &KSkill::m_bIsMelee, 0},
    {"MslsGenerate", &KSkill::m_eMisslesGenerateStyle, 0},
    {"MslsGenerateData", &KSkill::m_nMisslesGenerateData, 0},
    {"MaxShadowNum", &KSkill::m_nMaxShadowNum, 0},
    {"AttackRadius", &KSkill::m_nAttackRadius, 50},
    {"WaitTime", &KSkill::m_nWaitTime, 0},
    {"ClientSend", &KSkill::m_bClientSend, 0},
    {"TargetSelf", &KSkill::m_bTargetSelf, 0},
    {"StopWhenMove", &KSkill::m_bStopWhenMove, 0},
    {"HeelAtParent", &KSkill::m_bHeelAtParent, 0},
    {"ShowEvent", &KSkill::m_nShowEvent, 0},
    {"StateSpecialId", &KSkill::m_nStateSpecialId, 0},
    {"IsExpSkill", &KSkill::m_nIsExpSkill, 0},
    {"Series", &KSkill::m_nSeries, -1},
    {"ShowAddition", &KSkill::m_nShowAddition, 0},
};

// Columns by their exact header: the table's own lookup would take "TimePerCastOnHorse" for
// "TimePerCast" when it came first.
int ReadInt(int nRow, const char* pszColumn, int nDefault)
{
    // Preset, so the default still comes back if the read leaves the value untouched.
    int nValue = nDefault;
    g_OrdinSkillsSetting.GetInteger(nRow, g_FindTabColumn(g_OrdinSkillsSetting, pszColumn), nDefault, &nValue);
    return nValue;
}

// Uses the same exact-header lookup as ReadInt; nSize is the size of the whole output buffer.
void ReadText(int nRow, const char* pszColumn, char* pszOut, int nSize)
{
    g_OrdinSkillsSetting.GetString(nRow, g_FindTabColumn(g_OrdinSkillsSetting, pszColumn), "", pszOut, nSize);
}
}

// Clearing starts at m_nLevel to spare the virtual table pointer before it. m_nLevel must
// therefore stay the first field, and each field must be one that can be wiped to zero bytes; a
// field declared ahead of it would stay uncleared.
KSkill::KSkill()
{
    // Every field is a plain number or text: all zero, as a new skill starts.
    std::memset(static_cast<void*>(&m_nLevel), 0,
                reinterpret_cast<char*>(this + 1) - reinterpret_cast<char*>(&m_nLevel));
    // These must follow the clearing. They match the defaults in kIntColumns, so a skill that was
    // never loaded agrees with a row that lacks these columns.
    m_nAttackRadius = 50;
    m_nEquiptLimited = NO_EQUIP_LIMIT;
    m_nSeries = -1;
    // Set once here, because DrawIcon fills the other drawing fields but not the colour.
    m_IconPicture.colour = 0xff000000;
}

int KSkill::LoadRow(int nRow)
{
    // Leaves before any field changes, so a skill keeps its earlier values.
    if (nRow < 0)
        return 0;
    ReadText(nRow, "SkillName", m_szName, sizeof m_szName);
    m_nId = ReadInt(nRow, "SkillId", 0);
    m_nAttrib = ReadInt(nRow, "Attrib", 0);
    m_usReqLevel = TransformReqLevel(ReadInt(nRow, "ReqLevel", 0));
    // No column is read for these two, so they are reset here; otherwise a second load would keep
    // old values.
    m_nMissleSpeed = 0;
    m_nMissleLifeTime = 0;
    for (const KIntColumn& column : kIntColumns)
        this->*column.pField = ReadInt(nRow, column.pszName, column.nDefault);
    // Built from flags the loop has just read, so it must come after it. Enemy and self give 8 + 2
    // = 10; all three give 14.
    m_nTargetMask = (m_bTargetEnemy ? 8 : 0) + (m_bTargetAlly ? 4 : 0) + (m_bTargetSelf ? 2 : 0);
    m_nLRSkill = ReadInt(nRow, "LRSkill", 0);
    ReadText(nRow, "SkillDesc", m_szSkillDesc, sizeof m_szSkillDesc);
    m_bNeedShadow = ReadInt(nRow, "NeedShadow", 0);
    ReadText(nRow, "SkillIcon", m_szSkillIcon, sizeof m_szSkillIcon);
    // The default goes in before the picture check, so it is checked too and can itself give way
    // to the unknown icon.
    if (!m_szSkillIcon[0])
        g_StrCpyLen(m_szSkillIcon, kDefaultIcon, sizeof m_szSkillIcon);
    KImageInfo info;
    // Without a renderer the check is skipped and the name stays as it is.
    if (g_pRepresent && !g_pRepresent->GetImageInfo(m_szSkillIcon, &info, IMAGE_TYPE_SPRITE))
        g_StrCpyLen(m_szSkillIcon, kUnknownIcon, sizeof m_szSkillIcon);
    ReadText(nRow, "PreCastSpr", m_szPreCastEffectFile, sizeof m_szPreCastEffectFile);
    ReadText(nRow, "ManCastSnd", m_szManCastSnd, sizeof m_szManCastSnd);
    ReadText(nRow, "FMCastSnd", m_szFMCastSnd, sizeof m_szFMCastSnd);
    return 1;
}

// The copy includes m_nLevel, the level lists and the level description, so anything specific to
// the new level must be set afterwards or it is overwritten.
void KSkill::CopyRowData(const KSkill& first)
{
    // A plain assignment: every field but the object's own virtual table.
    *this = first;
}

// Value 0 of a record is the skill id and value 1 the amount. Repeated ids add up: records (10, 5)
// and (10, 7) give 12 for skill 10, and an id with no record gives 0. The count must not exceed
// MAX_ADD_SKILL_DAMAGE.
int KSkill::GetAddSkillDamage(int nSkillId) const
{
    int nSum = 0;
    for (int i = 0; i < m_nAddSkillDamageNum; ++i)
        if (m_AddSkillDamage[i].nValue[0] == nSkillId)
            nSum += m_AddSkillDamage[i].nValue[1];
    return nSum;
}

bool KSkill::IsMarkedAttrib() const
{
    static const int kMarked[] = {403, 803, 1003, 1010, 1015};
    for (int nAttrib : kMarked)
        if (m_nAttrib == nAttrib)
            return true;
    // This one skill is matched by its id, whatever its Attrib.
    return m_nId == 1924;
}

void KSkill::DrawIcon(int x, int y, int /*nWidth*/, int /*nHeight*/)
{
    // Returning here leaves the picture record alone, so GetDrawnIconFile still reports the
    // previous icon.
    if (!m_szSkillIcon[0] || !g_pRepresent)
        return;
    m_IconPicture.x = x;
    m_IconPicture.y = y;
    m_IconPicture.z = 0;
    g_StrCpyLen(m_IconPicture.name, m_szSkillIcon, sizeof m_IconPicture.name);
    m_IconPicture.imageType = IMAGE_TYPE_SPRITE;
    m_IconPicture.frame = 0;
    // Reset on each draw, so nothing held from an earlier icon reaches the renderer with the new
    // name.
    m_IconPicture.cacheIndex = -1;
    m_IconPicture.nameId = 0;
    g_pRepresent->DrawPrimitives(1, &m_IconPicture, DRAW_GENRE_PICTURE, true);
}

void KSkill::GetDrawnIconFile(char* pszBuffer) const
{
    // The buffer must hold as many bytes as the picture's name field. Before the first draw that
    // name is empty, unless CopyRowData brought one along.
    if (pszBuffer)
        g_StrCpyLen(pszBuffer, m_IconPicture.name, sizeof m_IconPicture.name);
}

void KSkill::PlayCastSound(int bFemale, int x, int y)
{
    g_PlaySoundAt(bFemale ? m_szFMCastSnd : m_szManCastSnd, x, y, 0);
}
