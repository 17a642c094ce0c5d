// The tooltip of a skill for the skill windows and quick bars: its name, requirements and level
// blocks, or with Alt held the technical view of its parts, their damage and their missiles.
#include "KSkillDesc.h"

#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "Start/CoreKeyState.h"
#include "Start/CoreSettings.h"
#include "Item/KMagicDesc.h"
#include "Item/MagicAttribName.h"
#include "KIniFile.h"
#include "Missile/KMissle.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "Player/KPlayer.h"
#include "World/KSubWorld.h"
#include "KSkill.h"
#include "KSkillManager.h"
#include "Tcvn3Text.h"

namespace
{
// MAX_SKILL_ID is exclusive and MAX_SKILL_LEVEL inclusive in SkillAt. TREE_CAPACITY limits the
// tree text and also sizes the buffers for single bodies. Times are divided by FRAMES_PER_SECOND
// for display, so 45 frames read as 2.5 seconds.
enum
{
    TREE_CAPACITY = 2048,
    TREE_QUEUE = 32,
    TREE_DEEPEST_STAGE = 15,
    REASON_SIZE = 256,
    MAX_SKILL_ID = 2000,
    MAX_SKILL_LEVEL = 60,
    CHILD_CHAIN_STEPS = 16,
    // Stages inside stages: a skill data set whose event skills lead back to themselves would
    // otherwise describe itself for ever.
    MAX_STAGE_DEPTH = 4,
    WORDS_PER_LINE = 8,
    FRAMES_PER_SECOND = 18,
    MOST_TARGETS = 9,
};

constexpr KTcvn3Text kLevelWord(u8"Đẳng cấp");
constexpr KTcvn3Text kMeridianWord(u8"Kinh mạch");

bool Alt()
{
    return g_IsKeyDown(VK_MENU);
}

// These ids differ only in wording: the level line and the heading of the next level use other
// terms for them.
bool IsMeridian(int nSkillId)
{
    return nSkillId >= 1850 && nSkillId <= 1857;
}

// The local player's NPC, 0 while there is none.
int LocalNpc()
{
    const int nIndex = Player[CLIENT_PLAYER_INDEX].m_nIndex;
    return nIndex > 0 && nIndex < MAX_NPC ? nIndex : 0;
}

// Slot 0 means that the skill was not found. The result points into the NPC's own list, so it is
// for use at once and not for keeping.
const KSkillListEntry* LocalEntry(int nSkillId)
{
    const int nNpc = LocalNpc();
    if (!nNpc)
        return nullptr;
    const KSkillList& list = Npc[nNpc].m_SkillList;
    const int nSlot = list.FindSkill(nSkillId);
    return nSlot ? &list.m_Skills[nSlot] : nullptr;
}

int LocalAddSkillDamage(int nSkillId)
{
    const int nNpc = LocalNpc();
    return nNpc ? Npc[nNpc].m_SkillList.GetAddSkillDamage(nSkillId) : 0;
}

int LocalAttrib(int nAttrib)
{
    const int nNpc = LocalNpc();
    return nNpc ? Npc[nNpc].GetMagicAttribValue(nAttrib) : 0;
}

// Both bounds are tested before the manager is asked. At level 60 the request for level 61 gives
// null, which is how the tooltip of a skill at the top level loses its next-level block.
KSkill* SkillAt(int nSkillId, int nLevel)
{
    if (nSkillId < 1 || nSkillId >= MAX_SKILL_ID || nLevel < 1 || nLevel > MAX_SKILL_LEVEL)
        return nullptr;
    return g_SkillManager.GetCachedSkill(nSkillId, nLevel);
}

// The first slot with the attribute wins; a later one of the same type is not looked at. Null
// means that the table has no such attribute.
const KMagicAttrib* DamageOf(const KMagicAttrib* pTable, int nAttrib)
{
    for (int i = 0; i < KSkill::DAMAGE_SLOTS; ++i)
        if (pTable[i].nAttribType == nAttrib)
            return &pTable[i];
    return nullptr;
}

const KMagicAttrib* DamageOf(const KSkill& skill, int nAttrib)
{
    return DamageOf(skill.m_DamageAttribs.Attrib, nAttrib);
}

// The MagicDesc line of an attribute record of a skill, empty when it has none.
const char* MagicLine(const KMagicAttrib& attrib)
{
    const char* pszText = g_GetMagicAttribDesc(&attrib, false, -1, false, false, false, false, 0, 5);
    // Null becomes an empty string, so callers need only test the first character.
    return pszText ? pszText : "";
}

// The result is cut at 1023 characters, terminator apart, so longer pieces must be joined from
// several calls.
std::string Format(const char* pszFormat, ...)
{
    char szText[1024];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(szText, sizeof szText, pszFormat, args);
    va_end(args);
    return szText;
}

std::string Int64Text(std::int64_t nValue)
{
    return std::to_string(static_cast<long long>(nValue));
}
}

// Appends behind the text already in the buffer, which therefore must be terminated. What does not
// fit is cut, and a full buffer stays as it is.
void KSkillText::Add(const char* pszText)
{
    if (!m_pszText || !pszText)
        return;
    const int nLength = static_cast<int>(std::strlen(m_pszText));
    if (nLength >= m_nSize - 1)
        return;
    std::snprintf(m_pszText + nLength, static_cast<size_t>(m_nSize - nLength), "%s", pszText);
}

// The piece is formatted into a buffer of its own first, so it is limited to 1023 characters even
// where the target has more room.
void KSkillText::AddFormat(const char* pszFormat, ...)
{
    char szText[1024];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(szText, sizeof szText, pszFormat, args);
    va_end(args);
    Add(szText);
}

int KSkillText::Length() const
{
    return m_pszText ? static_cast<int>(std::strlen(m_pszText)) : 0;
}

// Invalid arguments and an unknown skill return before anything is written. The rest appends in
// order to one text, so the order of the steps is the order of the tooltip, and a small buffer
// loses its end first.
void g_GetSkillDesc(int nSkillId, int nLevel, char* pszText, int nNpc, int bShowNext, int nSize)
{
    if (!pszText || nNpc < 1 || nNpc >= MAX_NPC || nSize <= 0 || Npc[nNpc].m_nIndex != nNpc)
        return;
    // 1. The skill at the level and at the next one.
    KSkill* pSkill = SkillAt(nSkillId, nLevel ? nLevel : 1);
    // Level 0, a skill not learned yet, describes level 1 as the skill and also as its next level.
    // Level 5 is followed by 6.
    KSkill* pNext = SkillAt(nSkillId, nLevel ? nLevel + 1 : 1);
    if (!pSkill)
        return;
    // The entry comes from the local player's list even when nNpc is another NPC. L and A are the
    // trained and the added levels, and both stay 0 when the player lacks the skill.
    const KSkillListEntry* pEntry = LocalEntry(nSkillId);
    const int L = pEntry ? pEntry->btLevel : 0;
    const int A = pEntry ? pEntry->btAddLevel : 0;
    KSkillText text(pszText, nSize);
    const KSkill& skill = *pSkill;

    // 2. The name.
    text.AddFormat("<color=255,255,0>%s", skill.m_szName);
    if (Alt())
    {
        // 3. The technical view.
        text.AddFormat(" #%d<color=255,255,255>", nSkillId);
        if (skill.m_nEquiptLimited != KSkill::NO_EQUIP_LIMIT)
        {
            constexpr KTcvn3Text kWeaponLimit(u8"\nHạn chế vũ khí: ");
            char szKey[16], szName[128];
            // The key follows the same rule as the message of a refused cast: F1 for -1, otherwise
            // the number.
            if (skill.m_nEquiptLimited == -1)
                std::snprintf(szKey, sizeof szKey, "F1");
            else
                std::snprintf(szKey, sizeof szKey, "%d", skill.m_nEquiptLimited);
            g_GameSetting.GetString("WeaponLimit", szKey, "N/A", szName, sizeof szName);
            text.Add(kWeaponLimit.c_str());
            text.Add(szName);
        }
        if (skill.m_nHorseLimited == 1 || skill.m_nHorseLimited == 2)
        {
            char szName[128];
            g_GameSetting.GetString("HorseLimit", skill.m_nHorseLimited == 1 ? "1" : "2", "", szName, sizeof szName);
            text.Add("\n");
            text.Add(szName);
        }
        // A negative series passes this test but must not index kSeries; it skips the element name
        // and still gets the melee or ranged part.
        if (skill.m_nSeries <= 4)
        {
            static constexpr KTcvn3Text<64> kSeries[] = {
                KTcvn3Text<64>(u8"Ngũ hành kỹ năng: <color=metal>Kim<color>"),
                KTcvn3Text<64>(u8"Ngũ hành kỹ năng: <color=wood>Mộc<color>"),
                KTcvn3Text<64>(u8"Ngũ hành kỹ năng: <color=water>Thủy<color>"),
                KTcvn3Text<64>(u8"Ngũ hành kỹ năng: <color=fire>Hỏa<color>"),
                KTcvn3Text<64>(u8"Ngũ hành kỹ năng: <color=earth>Thổ<color>"),
            };
            constexpr KTcvn3Text kMelee(u8" | <color=Pink>Cận Chiến<color>");
            constexpr KTcvn3Text kRanged(u8" | <color=Pink>Tầm Xa<color>");
            text.Add("\n");
            if (skill.m_nSeries >= 0)
                text.Add(kSeries[skill.m_nSeries].c_str());
            text.Add(skill.m_bIsMelee ? kMelee.c_str() : kRanged.c_str());
        }
        if (!skill.IsPhysical() && skill.m_nSeries <= 4)
        {
            constexpr KTcvn3Text kInner(u8"\nNội công vẫn có thể: <color=green>hút nội lực / sinh lực<color>");
            text.Add(kInner.c_str());
        }
        if (skill.IsUseAR())
        {
            constexpr KTcvn3Text kRating(u8"\nKỹ năng có tương tác với độ chính xác và né tránh");
            text.Add(kRating.c_str());
        }
        text.Add("\n");
        // The tree computes damage for nNpc, while the level blocks further down compute it for
        // the local player.
        skill.GetTreeText(text, nNpc, 0);
    }
    else
    {
        // 4. The normal view.
        if (skill.m_usReqLevel)
        {
            constexpr KTcvn3Text kRequiredRed(u8"\n<color=red>Đẳng cấp yêu cầu: %d");
            constexpr KTcvn3Text kRequired(u8"\n<color=255,255,255>Đẳng cấp yêu cầu: %d");
            const int nLocal = LocalNpc();
            // With no local NPC the requirement counts as not met and is shown in red.
            const bool bBelow = !nLocal || Npc[nLocal].m_nLevel < skill.m_usReqLevel;
            text.AddFormat(bBelow ? kRequiredRed.c_str() : kRequired.c_str(), skill.m_usReqLevel);
        }
        text.Add("<color=255,255,255>\n");
        // The line breaks are written into a copy, because the skill is shared and its description
        // must stay unchanged.
        char szDesc[KSkill::DESC_LENGTH];
        std::snprintf(szDesc, sizeof szDesc, "%s", skill.m_szSkillDesc);
        int nSpaces = 0;
        // Every eighth space becomes a line break. A space is replaced rather than a character
        // added, so the text keeps its length and fits the copy.
        for (char* p = szDesc; *p; ++p)
            if (*p == ' ' && ++nSpaces % WORDS_PER_LINE == 0)
                *p = '\n';
        text.Add(szDesc);
        if (!skill.IsBasicSkill())
        {
            // Read from the file for each tooltip, so that its texts can change while the game runs.
            KIniFile settings;
            // szAttrib starts empty, so a file that fails to load simply leaves out the attribute
            // line.
            char szKey[16], szAttrib[512] = "";
            std::snprintf(szKey, sizeof szKey, "%d", skill.m_nAttrib);
            if (settings.Load("\\settings\\GameSetting.ini"))
                settings.GetString("SkillAttrib", szKey, "", szAttrib, sizeof szAttrib);
            if (szAttrib[0])
            {
                text.Add("\n");
                text.Add(szAttrib);
            }
            const KMagicAttrib& state = skill.m_StateAttribs.Attrib[0];
            // For these four kinds the first state attribute gives the duration, with nValue[1] in
            // frames: 90 is shown as 5.0 seconds. An empty list or a zero first value writes no
            // line.
            const bool bTimedKind = skill.m_nAttrib == 403 || skill.m_nAttrib == 803 || skill.m_nAttrib == 1003 ||
                                    skill.m_nAttrib == 1010;
            if (bTimedKind && skill.m_StateAttribs.nCount > 0 && state.nAttribType > 0 && state.nValue[0] != 0)
            {
                constexpr KTcvn3Text kLasts(u8"Thời gian duy trì: %0.1f giây\n");
                text.AddFormat(kLasts.c_str(), state.nValue[1] / double(FRAMES_PER_SECOND));
            }
        }
    }

    // 5. The level line.
    const char* pszWord = IsMeridian(nSkillId) ? kMeridianWord.c_str() : kLevelWord.c_str();
    if (!skill.IsBasicSkill())
    {
        constexpr KTcvn3Text kAdded(u8"\n<color=100,100,255>%s hiện tại: %d (%d+%d)<color>");
        constexpr KTcvn3Text kOutOf(u8"\n%s hiện tại: %d/%d");
        const int nMax = g_SkillManager.GetMaxLevel(nSkillId);
        // A passed level of 12 with 10 trained and 2 added reads "12 (10+2)". The total is nLevel
        // as passed in, not the sum of L and A. Without added levels the line shows the level
        // against the highest one.
        if (A > 0 && nLevel)
            text.AddFormat(kAdded.c_str(), pszWord, nLevel, L, A);
        else if (A > 0)
            text.AddFormat(kOutOf.c_str(), kLevelWord.c_str(), 0, nMax);
        else
            text.AddFormat(kOutOf.c_str(), pszWord, nLevel, nMax);
    }
    // 6. What the player's other skills add.
    if (const int nAdded = LocalAddSkillDamage(nSkillId))
    {
        // Only a positive addition is shown; a negative one writes nothing.
        if (nAdded > 0)
        {
            constexpr KTcvn3Text kSupport(u8"\nNhận hỗ trợ từ các kỹ năng khác: <color=Pink>%d%% <color>");
            text.AddFormat(kSupport.c_str(), nAdded);
        }
    }
    // 7. This level, 8. the next one.
    if (nLevel)
        skill.GetLevelText(nSkillId, text, 0, 0, 0);
    if (bShowNext && pNext)
    {
        constexpr KTcvn3Text kNextLevel(u8"\n<color=255,0,0>[ Đẳng cấp kế tiếp ]\n");
        constexpr KTcvn3Text kNextStage(u8"\n<color=255,0,0>[ Tầng kế tiếp ]\n");
        text.Add(IsMeridian(nSkillId) ? kNextStage.c_str() : kNextLevel.c_str());
        // The next-level flag leaves out the training progress and the critical figures, which
        // belong to the player's present state.
        pNext->GetLevelText(nSkillId, text, 1, 0, 0);
    }
}

namespace
{
// The ids whose training progress is never shown.
bool HidesTraining(int nSkillId)
{
    if (nSkillId >= 1055 && nSkillId <= 1131)
        return true;
    for (int nId : {1369, 1384, 1985, 1969, 1911, 1896, 1945, 1946, 1730, 1749})
        if (nId == nSkillId)
            return true;
    return false;
}

// The damage line of one damage slot; empty for the slots that have lines of their own.
std::string DamageLine(const KMagicAttrib& attrib, bool bPhysical, bool bAlt)
{
    // Defence and series values are written by GetLevelText in its second step, and the strike
    // values go into its critical figures. The deadly strike gets a separate line here only while
    // Alt is held.
    switch (attrib.nAttribType)
    {
    case 0:
    case magic_ignoredefense_p:
    case magic_seriesdamage_p:
    case magic_ignorenegativestate_p:
    case magic_skill_dohurt:
    case magic_fatallystrike_p:
        return "";
    case magic_deadlystrike_p:
        if (!bAlt)
            return "";
        break;
    default:
        break;
    }
    constexpr KTcvn3Text kInner(u8"nội công");
    constexpr KTcvn3Text kOuter(u8"ngoại công");
    const char* pszKind = bPhysical ? kOuter.c_str() : kInner.c_str();
    // For the elements in the table below, nValue[0] and nValue[2] are the two ends of the range.
    const int v1 = attrib.nValue[0], v3 = attrib.nValue[2];
    struct KDamageText
    {
        int nAttrib;
        KTcvn3Text<160> range;
        KTcvn3Text<160> single;
    };
    static constexpr KDamageText kTexts[] = {
        {magic_colddamage_v, KTcvn3Text<160>(u8"Băng sát - %s: <color=Water>%d<color> đến <color=Water>%d<color> điểm\n"),
         KTcvn3Text<160>(u8"Băng sát - %s: <color=Water>%d<color> điểm\n")},
        {magic_firedamage_v, KTcvn3Text<160>(u8"Hỏa sát - %s: <color=fire>%d<color> đến <color=fire>%d<color> điểm\n"),
         KTcvn3Text<160>(u8"Hỏa sát - %s: <color=fire>%d<color> điểm\n")},
        {magic_lightingdamage_v,
         KTcvn3Text<160>(u8"Lôi sát - %s: <color=earth>%d<color> đến <color=earth>%d<color> điểm\n"),
         KTcvn3Text<160>(u8"Lôi sát - %s: <color=earth>%d<color> điểm\n")},
        {magic_physicsdamage_v,
         KTcvn3Text<160>(u8"Sát thương vật lý - %s: <color=metal>%d<color> đến <color=metal>%d<color> điểm\n"),
         KTcvn3Text<160>(u8"Sát thương vật lý - %s: <color=metal>%d<color> điểm\n")},
    };
    // Poison has no range in its line: the first value alone is printed.
    if (attrib.nAttribType == magic_poisondamage_v)
    {
        constexpr KTcvn3Text kPoison(u8"Độc sát - %s: <color=wood>%d<color> điểm\n");
        return Format(kPoison.c_str(), pszKind, v1);
    }
    // Ends of 40 and 60 use the range text, while 40 and 40 use the single one, so no range with
    // equal ends appears.
    for (const KDamageText& entry : kTexts)
        if (entry.nAttrib == attrib.nAttribType)
            return v1 != v3 ? Format(entry.range.c_str(), pszKind, v1, v3) : Format(entry.single.c_str(), pszKind, v1);
    // Attributes without a text here fall back to the general description, and one that has none
    // there adds no empty line.
    const char* pszLine = MagicLine(attrib);
    return pszLine[0] ? std::string(pszLine) + "\n" : "";
}

// The depth of the stage being written, counted by GetLevelText's nested blocks.
int s_nStageDepth = 0;
}

// Writes one level as a block and comes back to itself through AppendStageBody for append and
// event skills. bNextLevel drops the player's present figures, bNested drops the cost, and
// bSkipDamageTable drops the lines that AppendStageBody or the outer block deals with.
void KSkill::GetLevelText(int nSkillId, KSkillText& text, int bNextLevel, int bNested, int bSkipDamageTable) const
{
    const bool bAlt = Alt();
    const bool bTop = !bNextLevel && !bNested;
    const int nLocal = LocalNpc();
    // 1. How far the skill is trained.
    if (bTop)
    {
        const KSkillListEntry* pEntry = LocalEntry(m_nId);
        // Progress appears for trained levels 1 to 19 of a skill that gains experience. The test
        // for a positive nNextLevelExp also protects the division below: 250 of 1000 reads 25.00%.
        if (pEntry && !pEntry->nServerFlag && !HidesTraining(m_nId) && pEntry->btLevel >= 1 && pEntry->btLevel <= 59 &&
            IsExpSkill() && pEntry->nNextLevelExp > 0 && pEntry->btLevel < 20)
        {
            constexpr KTcvn3Text kTraining(u8"Mức độ luyện: <color=25,141,250>%0.2f%%<color>");
            text.AddFormat(kTraining.c_str(), pEntry->nExp * 100.0 / pEntry->nNextLevelExp);
            text.Add("\n");
        }
        if (!IsBasicSkill())
            text.Add("\n");
    }
    // 2. The damage table's own lines; the strike values are kept for step 5 in any case.
    const KMagicAttrib* pDeadly = DamageOf(*this, magic_deadlystrike_p);
    // The enhancing attribute serves only when the table has no plain deadly strike; the two are
    // never added together.
    if (!pDeadly)
        pDeadly = DamageOf(*this, magic_deadlystrikeenhance_p);
    const int nDeadly = pDeadly ? pDeadly->nValue[0] : 0;
    const KMagicAttrib* pFatal = DamageOf(*this, magic_fatallystrike_p);
    const int nFatal = pFatal ? pFatal->nValue[0] : 0;
    if (!bSkipDamageTable)
    {
        if (const KMagicAttrib* pSeries = DamageOf(*this, magic_seriesdamage_p))
        {
            constexpr KTcvn3Text kSeries(u8"Ngũ hành tương khắc: <color=Pink>%d%% <color>\n");
            // The shown value is held between -50 and 50, so 70 reads as 50 and -80 as -50.
            const int v = pSeries->nValue[0] < -50 ? -50 : pSeries->nValue[0] > 50 ? 50 : pSeries->nValue[0];
            text.AddFormat(kSeries.c_str(), v);
        }
        if (const KMagicAttrib* pIgnore = DamageOf(*this, magic_ignoredefense_p))
        {
            constexpr KTcvn3Text kIgnore(u8"Bỏ qua né tránh: <color=Yellow>%d%%<color>\n");
            text.AddFormat(kIgnore.c_str(), pIgnore->nValue[0]);
        }
        // 3. Cast times.
        if (m_nTimePerCastOnHorse != m_nTimePerCast)
        {
            // When the two times differ, each gets its own line, but a time below one frame is
            // left out. 27 frames read as 1.5 seconds.
            constexpr KTcvn3Text kOnHorse(u8"Hồi chiêu - trên ngựa: %0.1f giây\n");
            constexpr KTcvn3Text kOnFoot(u8"Hồi chiêu - dưới ngựa: %0.1f giây\n");
            if (m_nTimePerCastOnHorse >= 1)
                text.AddFormat(kOnHorse.c_str(), m_nTimePerCastOnHorse / double(FRAMES_PER_SECOND));
            if (m_nTimePerCast >= 1)
                text.AddFormat(kOnFoot.c_str(), m_nTimePerCast / double(FRAMES_PER_SECOND));
        }
        else if (m_nTimePerCast >= 1)
        {
            constexpr KTcvn3Text kCast(u8"Thời gian hồi chiêu: %0.1f giây\n");
            text.AddFormat(kCast.c_str(), m_nTimePerCast / double(FRAMES_PER_SECOND));
        }
        // 4. The number of missiles.
        if (m_nChildSkillNum >= 2)
        {
            constexpr KTcvn3Text kRays(u8"Số lượng tia: <color=Yellow>%d<color>\n");
            text.AddFormat(kRays.c_str(), m_nChildSkillNum);
        }
    }
    // 5. Critical figures.
    if (!bNextLevel && (m_nStyle == 0 || m_nStyle == 1))
    {
        // Physical skills take the chance from the weapon bonus, others from the magic attribute,
        // and the skill's own strike value is added to either. A bonus of 8 and a strike of 5 give
        // 13; a sum of 0 writes no line.
        const int nChance =
            (IsPhysical() ? (nLocal ? Npc[nLocal].GetWeaponKindBonus2() : 0) : LocalAttrib(magic_deadlystrikeenhance_magic_p)) +
            nDeadly;
        if (nChance)
        {
            constexpr KTcvn3Text kCritical(u8"Tỷ lệ/ Sát thương chí mạng: <color=Yellow>%d%%/%d%%<color>\n");
            // The damage figure starts at 200 percent. With a bonus of 30, a skill that uses the
            // attack rating shows 230 and one that does not shows 180.
            text.AddFormat(kCritical.c_str(), nChance,
                           200 + LocalAttrib(magic_critical_damage_p) - (IsUseAR() ? 0 : 50));
        }
        const int nFatalChance = LocalAttrib(magic_fatallystrikeenhance_p) + nFatal;
        if (nFatalChance)
        {
            constexpr KTcvn3Text kFatal(u8"Tỷ lệ chí tử: <color=fire>%d%%<color>\n");
            text.AddFormat(kFatal.c_str(), nFatalChance);
        }
    }
    // 6. The cost.
    if (!bNested && m_nCost != 0 && m_nSkillCostType >= 0 && m_nSkillCostType <= 7)
    {
        // The cost type is the index, so the order of these texts is fixed and the range test
        // above has to follow the table's size. Types 3 to 5 print a share of the maximum, the
        // others an amount.
        static constexpr KTcvn3Text<96> kCosts[] = {
            KTcvn3Text<96>(u8"Tiêu hao nội lực: %d\n"),
            KTcvn3Text<96>(u8"Tiêu hao thể lực: %d\n"),
            KTcvn3Text<96>(u8"Tiêu hao sinh lực: %d\n"),
            KTcvn3Text<96>(u8"Tiêu hao: <color=Fire>%d%%<color> nội lực tối đa\n"),
            KTcvn3Text<96>(u8"Tiêu hao: <color=Fire>%d%%<color> thể lực tối đa\n"),
            KTcvn3Text<96>(u8"Tiêu hao: <color=Fire>%d%%<color> sinh lực tối đa\n"),
            KTcvn3Text<96>(u8"Tiêu hao: <color=yellow>%d Nộ Khí<color>\n"),
            KTcvn3Text<96>(u8"Tiêu hao: <color=yellow>%d Âm Luật<color>\n"),
        };
        text.AddFormat(kCosts[m_nSkillCostType].c_str(), m_nCost);
    }
    // 7. The reach, 8. the level's own text.
    if (!IsAura() && m_nAttackRadius >= 1)
    {
        constexpr KTcvn3Text kReach(u8"Tầm đánh: %d\n");
        text.AddFormat(kReach.c_str(), m_nAttackRadius);
    }
    if (m_szLevelDesc[0])
        text.Add(m_szLevelDesc);
    // 9. A line per damage slot.
    for (const KMagicAttrib& attrib : m_DamageAttribs.Attrib)
        text.Add(DamageLine(attrib, IsPhysical() != 0, bAlt).c_str());
    // 10. The total damage for the player.
    if (!bAlt)
    {
        // The total is built in a buffer of its own and then appended. Without a local NPC the
        // index is 0, CalcDamageRange refuses it, and no line appears. Under Alt the total is left
        // to the tree.
        char szTotal[TREE_CAPACITY] = "";
        AppendTotalDamage(szTotal, sizeof szTotal, nLocal);
        text.Add(szTotal);
    }
    // Stages describe further skills, each of which may have stages again.
    if (s_nStageDepth >= MAX_STAGE_DEPTH)
        return;
    // The return above comes before the count is raised, so the counter stays balanced. A block at
    // depth 4 ends with its own lines: no stages, no state lines and no additions to other skills.
    ++s_nStageDepth;
    // 11. Append-skill stages.
    const int nAppend = m_nAppendSkillNum < MAX_APPEND_SKILL ? m_nAppendSkillNum : MAX_APPEND_SKILL;
    for (int k = 0; k < nAppend; ++k)
    {
        const int nId = m_nAppendSkillId[k];
        if (nId < 1 || nId > 1999)
            continue;
        const int nOwn = nLocal ? Npc[nLocal].m_SkillList.GetCurrentLevel(nId) : 0;
        // A stage is described at the lower of this skill's level and the player's level in the
        // stage skill: 10 against 6 gives 6. A stage skill the player lacks gives 0 and is left
        // out.
        const int nStageLevel = m_nLevel < nOwn ? m_nLevel : nOwn;
        const KSkill* pStage = nStageLevel >= 1 ? SkillAt(nId, nStageLevel) : nullptr;
        if (!pStage)
            continue;
        constexpr KTcvn3Text kStage(u8"<color=100,100,255>Tầng %d:<color><color=255,255,0> ");
        // The described skill is tier 1 itself, so the first append skill is tier 2. The number
        // comes from the slot, and a skipped slot leaves a gap.
        text.AddFormat(kStage.c_str(), k + 2);
        text.Add(pStage->m_szName);
        if (bAlt)
            text.AddFormat("\n %d ", nId);
        text.Add("<color>");
        pStage->AppendStageBody(text);
        text.Add("\n");
    }
    // 12. The state's lines.
    for (int i = 0; i < m_StateAttribs.nCount && i < KSkillAttribList::MAX_ATTRIBS; ++i)
    {
        const KMagicAttrib& attrib = m_StateAttribs.Attrib[i];
        // Types 56 to 82 are kept out of the state lines, with 76 as the one exception.
        // GetStateDesc leaves out 76 as well.
        if (attrib.nAttribType >= 56 && attrib.nAttribType <= 82 && attrib.nAttribType != 76)
            continue;
        const char* pszLine = MagicLine(attrib);
        if (pszLine[0])
        {
            text.Add(pszLine);
            text.Add("\n");
        }
    }
    // 13. Event stages.
    int nStage = 2;
    int nWritten = 0;
    // m_nShowEvent both switches these stages on and limits their number: with 2, a third matching
    // attribute is not described.
    if (m_nShowEvent)
        for (int i = 0; i < m_ImmediateAttribs.nCount && i < KSkillAttribList::MAX_ATTRIBS && nWritten < m_nShowEvent;
             ++i)
        {
            const KMagicAttrib& attrib = m_ImmediateAttribs.Attrib[i];
            const int nType = attrib.nAttribType;
            // Only the four event attributes qualify, and a first value of 0 marks the event as
            // off.
            if ((nType != magic_skill_collideevent && nType != magic_skill_vanishedevent &&
                 nType != magic_skill_startevent && nType != magic_skill_flyevent) ||
                attrib.nValue[0] == 0)
                continue;
            // The third value of an event attribute is the id of the skill it casts, while the
            // level comes from this skill.
            const KSkill* pEvent = SkillAt(attrib.nValue[2], m_nEventSkillLevel);
            if (!pEvent)
                continue;
            constexpr KTcvn3Text kEventStage(u8"\n<color=100,100,255>Tầng %d:<color><color=255,255,0> ");
            // The number rises only for a stage that is really written, so skipped events leave no
            // gap.
            text.AddFormat(kEventStage.c_str(), nStage++);
            text.Add(pEvent->m_szName);
            if (bAlt)
                text.AddFormat(" #%d", pEvent->m_nId);
            text.Add("<color>");
            pEvent->AppendStageBody(text);
            ++nWritten;
        }
    // With nothing written from the attributes, the stages come from the skill's event fields
    // instead. This way one event is not described from both sources.
    if (!nWritten)
    {
        // The order of this table sets the tier numbers: start, vanish, fly, collide. An event
        // that is off or has no loadable skill takes no number.
        const struct
        {
            int bFlag;
            int nId;
        } events[] = {{m_bStartEvent, m_nStartSkillId},
                      {m_bVanishedEvent, m_nVanishedSkillId},
                      {m_bFlyingEvent, m_nFlySkillId},
                      {m_bCollideEvent, m_nCollideSkillId}};
        for (const auto& event : events)
            if (event.bFlag && event.nId && m_nEventSkillLevel > 0)
                if (const KSkill* pEvent = SkillAt(event.nId, m_nEventSkillLevel))
                    pEvent->AppendEventStage(text, nStage++);
    }
    // Lowered only after both kinds of stages are done, so that they nest under the same limit.
    --s_nStageDepth;
    // 15. What this skill adds to others.
    bool bFirst = true;
    for (int i = 0; i < m_nAddSkillDamageNum && i < MAX_ADD_SKILL_DAMAGE; ++i)
    {
        // The first value is the id of the skill that gains and the third the percentage. Level 1
        // is loaded merely to read the name and the display flag, which also decides whether the
        // line appears.
        const KMagicAttrib& attrib = m_AddSkillDamage[i];
        const KSkill* pOther = SkillAt(attrib.nValue[0], 1);
        if (!pOther || pOther->m_nShowAddition == 0 || pOther->m_szName[0] == 'z')
            continue;
        // The empty line goes before the first bonus actually written, so a list with no
        // displayable skill adds no gap.
        if (bFirst)
            text.Add("\n");
        bFirst = false;
        constexpr KTcvn3Text kBonus(u8"Kỹ năng <color=25,141,250>%s<color> +%d%%\n");
        text.AddFormat(kBonus.c_str(), pOther->m_szName, attrib.nValue[2]);
    }
    (void)nSkillId;
}

// Called on the event skill, not on the one that casts it, so the name, the id and the body are
// the event skill's own.
void KSkill::AppendEventStage(KSkillText& text, int nStage) const
{
    constexpr KTcvn3Text kStage(u8"\n<color=100,100,255>Tầng %d:<color><color=255,255,0> %s");
    text.AddFormat(kStage.c_str(), nStage, m_szName);
    if (Alt())
        text.AddFormat(" #%d", m_nId);
    text.Add("<color>");
    AppendStageBody(text);
}

// 14. The body of a stage: what supports it, its missiles and its level as a nested block.
void KSkill::AppendStageBody(KSkillText& text) const
{
    text.Add("\n");
    // The support line is left out while Alt is held, and a negative addition is not shown.
    if (!Alt())
        if (const int nAdded = LocalAddSkillDamage(m_nId))
            if (nAdded > 0)
            {
                constexpr KTcvn3Text kSupport(u8"Nhận hỗ trợ từ các kỹ năng khác: <color=Pink>%d%% <color>\n");
                text.AddFormat(kSupport.c_str(), nAdded);
            }
    // The missile count has to be written here, because the nested block below skips the step that
    // would print it.
    if (m_nChildSkillNum > 1)
    {
        constexpr KTcvn3Text kRays(u8"Số lượng tia: <color=Yellow>%d<color>\n");
        text.AddFormat(kRays.c_str(), m_nChildSkillNum);
    }
    // This call closes the circle of nested blocks; s_nStageDepth in GetLevelText is what ends it.
    GetLevelText(m_nId, text, 0, 1, 1);
}

// Walks the skills breadth first: each queue entry is written and then puts the skills it leads to
// at the end of the queue, one tier deeper. All of tier 2 is thus written before tier 3.
void KSkill::GetTreeText(KSkillText& text, int nNpc, int bNoMissileText) const
{
    if (m_nShowAddition <= 0)
        return;
    struct KTreeEntry
    {
        const KSkill* pSkill;
        int nStage;
        char szReason[REASON_SIZE];
    };
    // The queue is static and refilled from slot 0 by each call, which keeps its reason texts of
    // 256 bytes per entry off the stack. A call therefore has to finish before another begins.
    static KTreeEntry s_Queue[TREE_QUEUE];
    int nCount = 1;
    s_Queue[0] = {this, 1, ""};
    bool bTruncated = false;
    // The tree stops at 2048 characters even in a larger buffer, counting the text already there
    // before the tree starts.
    const int nRoom = text.Size() < TREE_CAPACITY ? text.Size() : TREE_CAPACITY;
    for (int n = 0; n < nCount; ++n)
    {
        const KTreeEntry entry = s_Queue[n];
        const KSkill& skill = *entry.pSkill;
        constexpr KTcvn3Text kHead(u8"\n<color=255,219,74>[ Tầng %d ] %.80s<color>\n%s");
        const std::string head = Format(kHead.c_str(), entry.nStage, skill.m_szName, entry.szReason);
        char szBody[TREE_CAPACITY] = "";
        skill.AppendTotalDamage(szBody, sizeof szBody, nNpc);
        // A base skill's child id names a missile template from 1 to 999; for another skill the
        // same field names a further skill. The missile text therefore belongs to base skills
        // only.
        if (!bNoMissileText && skill.m_bIsBaseSkill && skill.m_nChildSkillId >= 1 && skill.m_nChildSkillId <= 999)
            skill.AppendMissileText(szBody, sizeof szBody);
        const int nHead = static_cast<int>(head.size());
        const int nBody = static_cast<int>(std::strlen(szBody));
        // Head and body must fit together before either is tried, so a tier that is too big is
        // dropped whole.
        if (text.Length() + nHead + nBody >= nRoom)
            bTruncated = true;
        else
        {
            // Each piece also has to leave 100 characters free for the short lines that follow.
            // With room for 2048 and 1500 used, a head of 100 goes in (1700), but a body of 400
            // then needs 2100 and is left out.
            if (text.Length() + nHead + 100 < nRoom)
                text.Add(head.c_str());
            else
                bTruncated = true;
            if (text.Length() + nBody + 100 < nRoom)
                text.Add(szBody);
            else
                bTruncated = true;
        }

        // The skills that come of this one.
        const struct
        {
            // bUse decides whether a row counts at all. The child row uses its own level, then the
            // skill's level, then 1; the event rows share the event level, and SkillAt drops them
            // when that is 0.
            int bUse;
            int nId;
            int nLevel;
            KTcvn3Text<96> reason;
        } related[] = {
            {!skill.m_bIsBaseSkill && skill.m_nChildSkillId >= 1 && skill.m_nChildSkillId <= 1999, skill.m_nChildSkillId,
             skill.m_nChildSkillLevel ? skill.m_nChildSkillLevel : (skill.m_nLevel ? skill.m_nLevel : 1),
             KTcvn3Text<96>(u8"Tạo đường đạn cùng lúc <color=255,219,74>[ %s ]<color>\n")},
            {skill.m_bStartEvent, skill.m_nStartSkillId, skill.m_nEventSkillLevel,
             KTcvn3Text<96>(u8"Cùng lúc với <color=255,219,74>[ %s ]<color>\n")},
            {skill.m_bFlyingEvent, skill.m_nFlySkillId, skill.m_nEventSkillLevel,
             KTcvn3Text<96>(u8"Trên đường bay của <color=255,219,74>[ %s ]<color>\n")},
            {skill.m_bCollideEvent, skill.m_nCollideSkillId, skill.m_nEventSkillLevel,
             KTcvn3Text<96>(u8"Khi <color=255,219,74>[ %s ]<color> trúng mục tiêu\n")},
            {skill.m_bVanishedEvent, skill.m_nVanishedSkillId, skill.m_nEventSkillLevel,
             KTcvn3Text<96>(u8"Khi <color=255,219,74>[ %s ]<color> hết hiệu lực\n")},
        };
        for (const auto& next : related)
        {
            if (!next.bUse)
                continue;
            const KSkill* pNext = SkillAt(next.nId, next.nLevel);
            if (!pNext)
                continue;
            const std::string reason = Format(next.reason.c_str(), skill.m_szName);
            int nKnown = -1;
            // Known skills are found by pointer, which relies on the manager returning the same
            // object for the same id and level. The queue keeps entries already written, so a loop
            // back to the first skill is caught too.
            for (int i = 0; i < nCount; ++i)
                if (s_Queue[i].pSkill == pNext)
                    nKnown = i;
            if (nKnown >= 0)
            {
                constexpr KTcvn3Text kKnown(u8"  %s -> [ Tầng %d - đã có ]\n");
                std::string line = reason;
                // The reason ends with a line break, which has to go because the arrow and the
                // tier number follow on the same line.
                while (!line.empty() && line.back() == '\n')
                    line.pop_back();
                text.AddFormat(kKnown.c_str(), line.c_str(), s_Queue[nKnown].nStage);
                continue;
            }
            // A full queue or an entry beyond tier 15 adds no further skills, so tier 16 is the
            // deepest written. The loss is recorded for the note at the end.
            if (nCount >= TREE_QUEUE || entry.nStage > TREE_DEEPEST_STAGE)
            {
                bTruncated = true;
                continue;
            }
            KTreeEntry& added = s_Queue[nCount++];
            added.pSkill = pNext;
            added.nStage = entry.nStage + 1;
            std::snprintf(added.szReason, sizeof added.szReason, "%s", reason.c_str());
        }
    }
    // The note is 34 characters long and appears only if it fits whole.
    if (bTruncated && text.Length() + 34 < nRoom)
        text.Add("\n<color>... [ full size tooltip ]\n");
}

// Appends one line for the total damage to a terminated text, or nothing when the chain, the NPC
// or the room doesn't allow it.
void KSkill::AppendTotalDamage(char* pszText, int nSize, int nNpc) const
{
    if (!pszText || nSize <= 0)
        return;
    // 1. Down the chain of child skills to the one that makes the missiles.
    const KSkill* pSkill = this;
    // Each step moves from a skill to its child until a base skill is reached. A child that is the
    // skill itself ends the walk at once, and a longer loop ends after 16 steps, both without a
    // line.
    for (int nStep = 0; !pSkill->m_bIsBaseSkill; ++nStep)
    {
        if (nStep >= CHILD_CHAIN_STEPS)
            return;
        const int nChild = pSkill->m_nChildSkillId;
        // The child's level falls back to the parent's and then to 1, the same rule as in the
        // tree, so both describe the same child.
        const int nLevel = pSkill->m_nChildSkillLevel ? pSkill->m_nChildSkillLevel : (pSkill->m_nLevel ? pSkill->m_nLevel : 1);
        if (nChild < 1 || nChild > 1999 || nLevel > MAX_SKILL_LEVEL)
            return;
        const KSkill* pChild = SkillAt(nChild, nLevel);
        if (!pChild || pChild == pSkill)
            return;
        pSkill = pChild;
    }
    // 2. Its damage for the NPC.
    if (pSkill->m_nChildSkillId < 1 || pSkill->m_nChildSkillId > 999)
        return;
    std::int64_t nMin = 0, nMax = 0;
    KSkillDamageRange range = {};
    // A total of zero writes no line, so skills without damage stay silent here.
    if (!pSkill->CalcDamageRange(nNpc, &nMin, &nMax, &range) || nMin + nMax == 0)
        return;
    constexpr KTcvn3Text kTotal(u8"Tổng sát thương: <color=Yellow>%s<color> điểm");
    std::string line = Format(kTotal.c_str(), Int64Text((nMin + nMax) / 2).c_str());
    // 3. Its parts, when there are several.
    static const char* const kTags[KSkillDamageRange::ELEMENTS] = {"<color=metal>", "<color=cyan>", "<color=fire>",
                                                                   "<color=earth>", "<color=wood>"};
    int nParts = 0;
    // Each comparison adds 1 for an element with a value. With a single element the brackets would
    // only repeat the total, so they need at least two.
    for (int e = 0; e < KSkillDamageRange::ELEMENTS; ++e)
        nParts += range.nMin[e] || range.nMax[e];
    if (nParts > 1)
    {
        line += " (";
        bool bFirst = true;
        for (int e = 0; e < KSkillDamageRange::ELEMENTS; ++e)
        {
            if (!range.nMin[e] && !range.nMax[e])
                continue;
            // Poison is taken from the low end alone and the others from the middle of the range:
            // 180 and 220 give 200. The sum is widened first so that two large ints cannot
            // overflow.
            const std::int64_t nValue =
                e == KSkillDamageRange::POISON ? range.nMin[e] : (std::int64_t(range.nMin[e]) + range.nMax[e]) / 2;
            line += Format("%s%s%s<color>", bFirst ? "" : " + ", kTags[e], Int64Text(nValue).c_str());
            bFirst = false;
        }
        line += ")";
    }
    line += "\n";
    // 4. Only whole.
    const size_t nLength = std::strlen(pszText);
    // The comparison leaves a byte for the terminator, which the copy includes. A line that
    // doesn't fit is dropped entirely, because a cut could fall inside a colour tag.
    if (nLength + line.size() < static_cast<size_t>(nSize))
        std::memcpy(pszText + nLength, line.c_str(), line.size() + 1);
}

// The three outputs are optional. Both totals are zeroed before the checks and so are defined even
// on failure, while pRange is filled only on success; a caller has to clear it first or test the
// result.
int KSkill::CalcDamageRange(int nNpc, std::int64_t* pnMin, std::int64_t* pnMax, KSkillDamageRange* pRange) const
{
    if (pnMin)
        *pnMin = 0;
    if (pnMax)
        *pnMax = 0;
    // 1. An NPC in use; the local player's only once its player data arrived.
    if (nNpc < 1 || nNpc >= MAX_NPC || Npc[nNpc].m_nIndex != nNpc)
        return 0;
    const KNpc& npc = Npc[nNpc];
    if (nNpc == LocalNpc() && (npc.m_nPlayerIndex != CLIENT_PLAYER_INDEX || npc.m_nCurLifeMax <= 0))
        return 0;
    // 2. The skill's damage with the NPC's bonuses; a skill without damage keeps its own table.
    const bool bPhysical = IsPhysical() != 0;
    KMagicAttrib aBuilt[DAMAGE_SLOTS];
    const KMagicAttrib* pTable = m_DamageAttribs.Attrib;
    for (int i = 0; i < DAMAGE_SLOTS; ++i)
        if (m_DamageAttribs.Attrib[i].nAttribType)
        {
            // One call builds the whole table, so the loop stops at the first used slot. Later
            // look-ups go through pTable, which points to the built copy or, when no slot is used,
            // to the skill's own table.
            npc.BuildSkillDamage(m_nId, bPhysical, m_DamageAttribs.Attrib, aBuilt);
            pTable = aBuilt;
            break;
        }
    // Bonuses are widened here, so the multiplication by a percentage below is done in 64 bits.
    auto A = [&npc](int nAttrib) { return std::int64_t(npc.GetMagicAttribValue(nAttrib)); };
    struct KElement
    {
        int nDamage, nMaxP[2], nAddV[2], nAntiRes;
    };
    // Physical, cold, fire, lightning, poison: [0] of a physical skill, [1] of a magic one.
    static const KElement kElements[KSkillDamageRange::ELEMENTS] = {
        {magic_physicsdamage_v, {magic_add_physic_physic_max_p, magic_add_magic_physic_max_p},
         {magic_dmgphysic_physics_v, magic_dmgmagic_physics_v}, magic_anti_physicsres_v},
        {magic_colddamage_v, {magic_add_physic_cold_max_p, magic_add_magic_cold_max_p},
         {magic_dmgphysic_cold_v, magic_dmgmagic_cold_v}, magic_anti_coldres_v},
        {magic_firedamage_v, {magic_add_physic_fire_max_p, magic_add_magic_fire_max_p},
         {magic_dmgphysic_fire_v, magic_dmgmagic_fire_v}, magic_anti_fireres_v},
        {magic_lightingdamage_v, {magic_add_physic_lighting_max_p, magic_add_magic_lighting_max_p},
         {magic_dmgphysic_lighting_v, magic_dmgmagic_lighting_v}, magic_anti_lightingres_v},
        {magic_poisondamage_v, {magic_add_physic_poison_max_p, magic_add_magic_poison_max_p},
         {magic_dmgphysic_poison_v, magic_dmgmagic_poison_v}, magic_anti_poisonres_v},
    };
    // Selects the column of nMaxP and nAddV; nAntiRes is shared by physical and magic skills.
    const int k = bPhysical ? 0 : 1;
    std::int64_t nTotal = 0;
    for (int e = 0; e < KSkillDamageRange::ELEMENTS; ++e)
    {
        const KElement& element = kElements[e];
        const KMagicAttrib* pAttrib = DamageOf(pTable, element.nDamage);
        // The percentage works on the base alone, and the flat bonuses come after it. Ends of 100
        // and 140 give 120; with 50 percent this is 180, and flat values of 30 and 10 make it 220.
        // An element missing from the table has base 0 but still gets the flat part.
        std::int64_t nBase = 0;
        if (pAttrib)
            nBase = e == KSkillDamageRange::POISON ? pAttrib->nValue[0]
                                                  : (std::int64_t(pAttrib->nValue[0]) + pAttrib->nValue[2]) / 2;
        // 3. The NPC's bonuses to that element.
        std::int64_t nValue = nBase + nBase * A(element.nMaxP[k]) / 100 + A(element.nAddV[k]) + A(element.nAntiRes);
        // Negative bonuses can stop an element at 0 but never reduce what the other elements add
        // to the total.
        if (nValue < 0)
            nValue = 0;
        // 4. Into both totals and the record.
        nTotal += nValue;
        if (pRange)
        {
            // Low and high end get the same number, because the range was already averaged into
            // the base. The averages taken by AppendTotalDamage therefore change nothing.
            pRange->nMin[e] = static_cast<int>(nValue);
            pRange->nMax[e] = static_cast<int>(nValue);
        }
    }
    if (pnMin)
        *pnMin = nTotal;
    if (pnMax)
        *pnMax = nTotal;
    return 1;
}

// Describes the missile as this skill fires it: the template's values are read first and then
// replaced by the skill's own missile attributes. Fields without such an attribute, like the
// damage count, come straight from the template.
void KSkill::AppendMissileText(char* pszText, int nSize) const
{
    if (m_nChildSkillId < 1 || m_nChildSkillId >= MAX_MISSLE_TEMPLATE)
        return;
    const KMissle& missle = g_MisslesLib[m_nChildSkillId];
    int nMoveKind = missle.m_eMoveKind, nSpeed = missle.m_nSpeed, nLifeTime = missle.m_nLifeTime;
    int nRange = missle.m_nDamageRange, nInterval = missle.m_nDamageInterval, bVanish = missle.m_bColVanish;
    // The list is applied in order, so the last entry of a type counts.
    for (int i = 0; i < m_MissleAttribs.nCount && i < KSkillAttribList::MAX_ATTRIBS; ++i)
    {
        const KMagicAttrib& attrib = m_MissleAttribs.Attrib[i];
        const int v = attrib.nValue[0];
        switch (attrib.nAttribType)
        {
        case magic_missle_movekind_v: nMoveKind = v; break;
        case magic_missle_speed_v: nSpeed = v; break;
        case magic_missle_lifetime_v: nLifeTime = v; break;
        case magic_missle_damagerange_v: nRange = v; break;
        case magic_missle_dmginterval: nInterval = v; break;
        case magic_missle_vanish: bVanish = v; break;
        default: break;
        }
    }
    KSkillText text(pszText, nSize);
    // 1. Rays, 2. the kind of flight.
    if (m_nChildSkillNum > 1)
    {
        constexpr KTcvn3Text kRays(u8"Số lượng tia: %d\n");
        text.AddFormat(kRays.c_str(), m_nChildSkillNum);
    }
    // A missile slower than 5 is described as an area effect whatever its kind of movement. The
    // hit lines and the target line below depend on this choice as well.
    const bool bArea = nMoveKind == 0 || nSpeed < 5;
    // The position in this table is the number worked out below, so a new text in the middle would
    // shift the others.
    static constexpr KTcvn3Text<64> kKinds[] = {
        KTcvn3Text<64>(u8"tác động trong 1 vùng"),
        KTcvn3Text<64>(u8"đi thẳng, biến mất khi trúng mục tiêu"),
        KTcvn3Text<64>(u8"Đi thẳng, xuyên mục tiêu"),
        KTcvn3Text<64>(u8"di chuyển ngẫu nhiên"),
        KTcvn3Text<64>(u8"di chuyển theo hình tròn"),
        KTcvn3Text<64>(u8"di chuyển theo hình xoắn ốc"),
        KTcvn3Text<64>(u8"truy đổi mục tiêu"),
        KTcvn3Text<64>(u8"di chuyển theo nhân vật"),
        KTcvn3Text<64>(u8"di chuyển theo hình parabol"),
        KTcvn3Text<64>(u8"đi thẳng đặc biệt"),
        KTcvn3Text<64>(u8"đi thẳng, sau khi max tầm sẽ quay về"),
        KTcvn3Text<64>(u8"đão qua đão lại"),
        KTcvn3Text<64>(u8"Di chuyển đặc biệt"),
    };
    // Kind 1 becomes 1 or 2 depending on whether the missile vanishes, kinds 2 to 8 become 3 to 9,
    // and 100 and 101 become 10 and 11. Everything else keeps 12, so the index stays inside the
    // table.
    int nKind = 12;
    if (bArea)
        nKind = 0;
    else if (nMoveKind == 1)
        nKind = bVanish ? 1 : 2;
    else if (nMoveKind >= 2 && nMoveKind <= 8)
        nKind = nMoveKind + 1;
    else if (nMoveKind == 100 || nMoveKind == 101)
        nKind = nMoveKind - 90;
    constexpr KTcvn3Text kKind(u8"Loại: %s\n");
    text.AddFormat(kKind.c_str(), kKinds[nKind].c_str());
    // 3. Lifetime, 4. hits.
    if (nLifeTime > 5)
    {
        constexpr KTcvn3Text kLife(u8"Thời gian tồn tại: %.2fs\n");
        text.AddFormat(kLife.c_str(), nLifeTime / double(FRAMES_PER_SECOND));
    }
    // The first branch that applies wins: a missile that hits each target once says so even if it
    // is also an area effect or has a damage count.
    if (missle.m_bHitOncePerTarget)
    {
        constexpr KTcvn3Text kOnce(u8"Mỗi tia đạn gây: 1 lần sát thương\n");
        text.Add(kOnce.c_str());
    }
    else if (!bArea)
    {
        constexpr KTcvn3Text kHits(u8"Mỗi tia đạn gây: %d lần sát thương\n");
        text.AddFormat(kHits.c_str(), missle.m_nDamageCount);
    }
    else if (nLifeTime < 3 && nInterval < 3)
    {
        // Reached only by area effects whose lifetime and interval are both under 3 frames, too
        // short for a rate to mean anything.
        constexpr KTcvn3Text kAtOnce(u8"Kích hoạt ngay lập tức\n");
        text.Add(kAtOnce.c_str());
    }
    else if (!bVanish && nInterval && missle.m_nDamageCount)
    {
        // An interval of 9 frames reads as 0.50 seconds. The limit on hits is given only when the
        // missile stays after a hit and has a damage count.
        constexpr KTcvn3Text kEveryMost(u8"Kích hoạt mỗi: %.2fs/lần - tối đa: %d lần\n");
        text.AddFormat(kEveryMost.c_str(), nInterval / double(FRAMES_PER_SECOND), missle.m_nDamageCount);
    }
    else
    {
        constexpr KTcvn3Text kEvery(u8"Kích hoạt mỗi: %.2fs/lần\n");
        text.AddFormat(kEvery.c_str(), nInterval / double(FRAMES_PER_SECOND));
    }
    // 5. The area, 6. the speed, 7. the targets.
    const int nCellWidth = SubWorld[0].m_nCellWidth > 0 ? SubWorld[0].m_nCellWidth : 32;
    // The cell width comes from the first world, or is 32 when that has none. The size found is a
    // radius and is doubled for display, so 48 reads as 96; 0 leaves the line out.
    if (const int r = g_CollisionSize(nRange, nCellWidth))
    {
        constexpr KTcvn3Text kArea(u8"Phạm vi tác động: %d\n");
        text.AddFormat(kArea.c_str(), 2 * r);
    }
    if (nSpeed)
    {
        constexpr KTcvn3Text kSpeed(u8"Tốc độ bay: %d\n");
        text.AddFormat(kSpeed.c_str(), nSpeed);
    }
    // A vanishing area effect still takes the second branch, because its range can cover several
    // targets.
    if (bVanish && !bArea)
    {
        constexpr KTcvn3Text kVanish(u8"Mỗi tia đạn gây: 1 lần sát thương, biến mất khi trúng mục tiêu\n");
        text.Add(kVanish.c_str());
    }
    else
    {
        constexpr KTcvn3Text kTargets(u8"Số mục tiêu ảnh hưởng tối đa: %d\n");
        // The number is the constant 9, not a value of the missile. The cast gives the variable
        // argument list the int that %d expects.
        text.AddFormat(kTargets.c_str(), static_cast<int>(MOST_TARGETS));
    }
}

// Lists the state attributes one per line without headings; an attribute with no description adds
// no empty line.
void KSkill::GetStateDesc(KSkillText& text) const
{
    for (int i = 0; i < m_StateAttribs.nCount && i < KSkillAttribList::MAX_ATTRIBS; ++i)
    {
        const KMagicAttrib& attrib = m_StateAttribs.Attrib[i];
        // Here the whole range from 56 to 82 is left out, including 76, which GetLevelText shows.
        if (attrib.nAttribType >= 56 && attrib.nAttribType <= 82)
            continue;
        const char* pszLine = MagicLine(attrib);
        if (pszLine[0])
        {
            text.Add(pszLine);
            text.Add("\n");
        }
    }
}

// Each used slot gets its general description, including the strike, series and defence attributes
// that DamageLine leaves to other lines.
void KSkill::GetAttribDesc(KSkillText& text) const
{
    // The damage table keeps fixed slots; one without an attribute has nothing to describe.
    for (const KMagicAttrib& attrib : m_DamageAttribs.Attrib)
    {
        if (attrib.nAttribType == 0)
            continue;
        const char* pszLine = MagicLine(attrib);
        if (pszLine[0])
        {
            text.Add(pszLine);
            text.Add("\n");
        }
    }
}
