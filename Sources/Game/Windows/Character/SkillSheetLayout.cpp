#include "SkillSheetLayout.h"

#include <cstring>

#include "Tcvn3Text.h"

namespace
{
struct KSkillGroup
{
    KTcvn3Text<24> caption;
    int            anCodes[14];   // 0 ends the row
};

// The first row holding a code names its group; every other code is a support skill.
const KSkillGroup kGroups[] = {
    {u8"Thương Pháp", {101, 104, 801, 804}},
    {u8"Đao Pháp", {204, 205, 102, 105, 203, 208, 401, 404, 601, 603, 802, 805, 1001, 1004}},
    {u8"Song Đao", {602, 604}},
    {u8"Kiếm Pháp", {501, 504, 901, 903, 1005, 1002}},
    {u8"Kiếm Khí", {1011, 1012}},
    {u8"Khí Tông", {1013}},
    {u8"Chùy Pháp", {103, 106}},
    {u8"Côn Pháp", {201, 206}},
    {u8"Quyền Pháp", {202, 207, 902, 904}},
    {u8"Chưởng Pháp", {402, 405, 502, 505, 702, 704}},
    {u8"Bổng Pháp", {701, 703}},
    {u8"PhiĐao  Tiêu", {301, 302}},
    {u8"Tụ Tiễn", {303}},
    {u8"Hãm Tĩnh", {304}},
    {u8"Bùa Chú", {403, 803, 1003, 1010}},
    {u8"Vòng Sáng", {1014}},
    {u8"Thuẩn", {2012}},
    {u8"Cầm Pháp", {1301, 1302}},
    {u8"Đại Đao", {2011, 2013, 2016}},
    {u8"Trợ Công", {1015, 1016}},
    {u8"HT chủ động", {2017}},
    {u8"Thiên La", {2021, 2022}},
    {u8"Tử Dương", {2031, 2032}},
};
constexpr KTcvn3Text kSupport(u8"Hỗ Trợ");
constexpr KTcvn3Text kFlyingKnife(u8"PhiĐao  Tiêu");
constexpr KTcvn3Text kSwordQi(u8"Kiếm Khí");
constexpr KTcvn3Text kSleeveArrow(u8"Tụ Tiễn");
constexpr KTcvn3Text kAssist(u8"Trợ Công");
constexpr KTcvn3Text kStaff(u8"Côn Pháp");

// Skills that keep boxes of their own inside their group's rows: each run fills on from its
// first box, and its counter is shared by all groups.
struct KSkillRun
{
    const char* pszGroup;
    int         anIds[3];
};
enum SKILL_RUN
{
    RUN_FLYING_KNIFE,
    RUN_SWORD_QI,
    RUN_SLEEVE_ARROW,
    RUN_ASSIST,
    RUN_COUNT
};
const KSkillRun kRuns[RUN_COUNT] = {
    {kFlyingKnife.c_str(), {47, 341, 342}},
    {kSwordQi.c_str(), {1374, 1375, 1378}},
    {kSleeveArrow.c_str(), {54, 58, 302}},
    {kAssist.c_str(), {1935, 1937, 1941}},
};
// These three always take boxes 18, 19 and 20, whatever their group.
const int kFixedFirstId = 1069;
const int kFixedCount = 3;
const int kFixedFirstBox = 18;
// The sleeve arrows start two boxes earlier when the fixed three are learnt.
const int kSleeveArrowStart = 16;
const int kSleeveArrowStartBeside = 14;
// The staff row also takes this skill of the blade group.
const int kStaffGuestId = 10;
const int kStaffGuestCode = 204;

struct KCollected
{
    int         nCode;
    const char* pszCaption;
};

bool SameText(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

bool IsSupport(const char* pszCaption)
{
    return SameText(pszCaption, kSupport.c_str());
}

bool IsSkill(const KUiSkillData& entry)
{
    return entry.nSkillId != 0 && entry.nAttrib != 0;
}

bool HoldsFixedSkill(const KUiSkillData* pEntries, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        if (pEntries[i].nSkillId >= kFixedFirstId && pEntries[i].nSkillId < kFixedFirstId + kFixedCount)
            return true;
    return false;
}

// Up to four groups in list order: a new one differs from every group so far in code and in caption.
int CollectGroups(const KUiSkillData* pEntries, int nCount, KCollected* pGroups)
{
    int nGroups = 0;
    for (int i = 0; i < nCount && nGroups < SKILL_SHEET_ROWS; ++i)
    {
        if (!IsSkill(pEntries[i]))
            continue;
        const char* pszCaption = g_SkillGroupCaption(pEntries[i].nAttrib);
        bool bNew = true;
        for (int g = 0; g < nGroups && bNew; ++g)
            bNew = pGroups[g].nCode != pEntries[i].nAttrib && !SameText(pGroups[g].pszCaption, pszCaption);
        if (bNew)
            pGroups[nGroups++] = {pEntries[i].nAttrib, pszCaption};
    }
    return nGroups;
}

class KSkillPlacer
{
public:
    KSkillPlacer(KSkillSheetLayout& out, bool bFixedSkills)
        : m_Out(out), m_anRun{11, 18, bFixedSkills ? kSleeveArrowStartBeside : kSleeveArrowStart, 18}
    {
    }

    // A box is filled only while it is empty; boxes past the last are never written.
    void Put(int nBox, const KUiSkillData& entry)
    {
        if (nBox >= 0 && nBox < SKILL_SHEET_BOXES && m_Out.aBox[nBox].nGenre == 0)
            m_Out.aBox[nBox] = entry;
    }

    // One entry considered for a group whose next box is nNext.
    void PlaceInGroup(const KCollected& group, const KUiSkillData& entry, int& nNext)
    {
        const int nId = entry.nSkillId;
        for (int r = 0; r < RUN_COUNT; ++r)
            if (SameText(group.pszCaption, kRuns[r].pszGroup) &&
                (nId == kRuns[r].anIds[0] || nId == kRuns[r].anIds[1] || nId == kRuns[r].anIds[2]))
            {
                Put(m_anRun[r]++, entry);
                return;
            }
        if (nId >= kFixedFirstId && nId < kFixedFirstId + kFixedCount)
        {
            Put(kFixedFirstBox + nId - kFixedFirstId, entry);
            return;
        }
        const bool bOwn = entry.nAttrib == group.nCode || SameText(g_SkillGroupCaption(entry.nAttrib), group.pszCaption);
        const bool bStaffGuest =
            nId == kStaffGuestId && entry.nAttrib == kStaffGuestCode && SameText(group.pszCaption, kStaff.c_str());
        if (bOwn || bStaffGuest)
            Put(nNext++, entry);
    }

private:
    KSkillSheetLayout& m_Out;
    int                m_anRun[RUN_COUNT];
};
}

const char* g_SkillGroupCaption(int nGroupCode)
{
    for (const KSkillGroup& group : kGroups)
        for (int nCode : group.anCodes)
        {
            if (nCode == 0)
                break;
            if (nCode == nGroupCode)
                return group.caption.c_str();
        }
    return kSupport.c_str();
}

void g_LayOutSkillSheet(const KUiSkillData* pEntries, int nCount, bool bListMode, KSkillSheetLayout& out)
{
    out = KSkillSheetLayout();
    const int n = !pEntries || nCount < 0 ? 0 : nCount < SKILL_SHEET_BOXES ? nCount : SKILL_SHEET_BOXES;
    if (bListMode)
    {
        for (int i = 0; i < n; ++i)
            out.aBox[i] = pEntries[i];
        return;
    }
    KCollected groups[SKILL_SHEET_ROWS];
    const int nGroups = CollectGroups(pEntries, n, groups);

    // The support skills' caption always comes last.
    int nCaptions = 0;
    bool bSupport = false;
    for (int g = 0; g < nGroups; ++g)
    {
        if (IsSupport(groups[g].pszCaption))
            bSupport = true;
        else
            out.apszCaption[nCaptions++] = groups[g].pszCaption;
    }
    if (bSupport && nCaptions < SKILL_SHEET_ROWS)
        out.apszCaption[nCaptions++] = kSupport.c_str();

    KSkillPlacer placer(out, HoldsFixedSkill(pEntries, n));
    int nPlaced = 0;
    for (int g = 0; g < nGroups; ++g)
    {
        if (IsSupport(groups[g].pszCaption))
            continue;
        int nNext = SKILL_SHEET_COLUMNS * nPlaced++;
        for (int i = 0; i < n; ++i)
            if (IsSkill(pEntries[i]))
                placer.PlaceInGroup(groups[g], pEntries[i], nNext);
    }
    if (!bSupport || nPlaced >= SKILL_SHEET_ROWS)
        return;
    int nNext = SKILL_SHEET_COLUMNS * nPlaced;
    for (int i = 0; i < n; ++i)
        if (IsSkill(pEntries[i]) && IsSupport(g_SkillGroupCaption(pEntries[i].nAttrib)))
            placer.Put(nNext++, pEntries[i]);
}
