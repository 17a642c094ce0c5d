/*
 * Turns an attribute record into one line of tooltip text. g_GetMagicAttribDesc settles the
 * special cases, fetches the template by the attribute's name, writes the labels and then lets
 * ExpandTemplate copy the text and hand each placeholder to ExpandPlaceholder. That function picks
 * a number through SelectValue and writes it as a value, a word or a name. All writing goes
 * through a KDescWriter over the one result buffer of g_MagicDesc, so a caller must use or copy a
 * line before asking for the next. A placeholder can also veto the line, which then comes out
 * empty.
 */
#include "KMagicDesc.h"

#include <windows.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Start/CoreKeyState.h"
#include "KMagicAttrib.h"
#include "MagicAttribName.h"
#include "MagicAttribTier.h"
#include "Start/KFactionTable.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"
#include "Tcvn3Text.h"

KMagicDesc g_MagicDesc;

namespace
{
typedef KTcvn3Text<40> KWord;

enum
{
    SERIES_WORDS = 5,        // Kim, Mộc, Thủy, Hỏa, Thổ
    SKILL_NAME_IDS = 2000,   // the skill ids that have names
};

// The position of a letter here is the row of kSeriesWords, so both must be changed together. For
// example 'e' is at position 2, and with series 3 it gives the fourth word of the third row.
const char kSeriesWordLetters[] = "bcehioruyz";
constexpr KWord kSeriesWords[][SERIES_WORDS] = {
    {u8"tê liệt", u8"thọ thương", u8"làm choáng", u8"đóng băng", u8"định thân"},   // b
    {u8"làm choáng", u8"đóng băng", u8"thọ thương", u8"định thân", u8"tê liệt"},   // c
    {u8"Sát thương vật lý", u8"Độc sát", u8"Băng sát", u8"Hỏa sát", u8"Lôi sát"},   // e
    {u8"Kháng hỏa", u8"Phòng thủ vật lý", u8"Kháng lôi", u8"Kháng băng", u8"Kháng độc"},   // h
    {u8"mộc", u8"thổ", u8"hỏa", u8"kim", u8"thủy"},   // i
    {u8"định thân", u8"làm choáng", u8"tê liệt", u8"thọ thương", u8"đóng băng"},   // o
    {u8"Kháng độc", u8"Kháng lôi", u8"Kháng hỏa", u8"Phòng thủ vật lý", u8"Kháng băng"},   // r
    {u8"phòng thủ vật lý", u8"kháng độc", u8"kháng băng", u8"kháng hỏa", u8"kháng lôi"},   // u
    {u8"thọ thương", u8"định thân", u8"đóng băng", u8"tê liệt", u8"làm choáng"},   // y
    {u8"hỏa", u8"kim", u8"thổ", u8"thủy", u8"mộc"},   // z
};

// The sixth entry, at index SERIES_WORDS, serves every value outside 0 to 4.
constexpr KWord kSeriesNames[] = {u8"Hệ Kim", u8"Hệ Mộc", u8"Hệ Thủy", u8"Hệ Hỏa", u8"Hệ Thổ ", u8"Vô Hệ "};
constexpr KWord kCostNames[] = {u8"Nội Lực\n", u8"Sinh Lực\n", u8"Thể Lực\n", u8"Tiền\n"};
constexpr KWord kInnate(u8"vốn có");
constexpr KWord kSexNames[] = {u8"Nam", u8"Nữ"};
constexpr KTcvn3Text kCraftingEmpty(u8"<color=yellow>Chưa khảm nạm<color>");
constexpr KTcvn3Text kSkillBonusById(u8"Kỹ năng [ %d ] +%d cấp");
constexpr KTcvn3Text kSkillBonusByName(u8"Kỹ năng [ %s ] +%d cấp");

struct KWeaponKind
{
    int nKind;
    KWord name;
};
// Searched from the top by WeaponKindName, so the order is free. A kind that isn't listed gets
// kBareHands.
constexpr KWeaponKind kWeaponKinds[] = {
    {100, u8"phi tiêu"},    {102, u8"phi đao"},     {103, u8"tụ tiễn"},     {200, u8"trường kiếm"},
    {201, u8"đơn đao"},     {202, u8"côn bổng"},    {203, u8"thương kích"}, {204, u8"song chùy"},
    {205, u8"song đao"},    {206, u8"triền thủ"},   {207, u8"thuẫn"},       {208, u8"đại đao"},
    {209, u8"triền thủ"},
};
constexpr KWord kBareHands(u8"ngoại công");

// A text that never grows past its buffer: whatever does not fit is cut.
class KDescWriter
{
public:
    KDescWriter(char* pszText, int nSize) : m_pszText(pszText), m_nSize(nSize), m_nLength(0) { Clear(); }

    void Clear()
    {
        m_nLength = 0;
        m_pszText[0] = 0;
    }
    void Add(char c)
    {
        // One byte is kept back for the end mark, so a buffer of 256 holds 255 characters. The
        // text is ended after each character and can be read at any moment.
        if (m_nLength + 1 < m_nSize)
        {
            m_pszText[m_nLength++] = c;
            m_pszText[m_nLength] = 0;
        }
    }
    void Add(const char* pszText)
    {
        while (*pszText)
            Add(*pszText++);
    }
    void Format(const char* pszFormat, ...)
    {
        // A piece is cut at 255 characters here first, and Add then cuts it again to the room that
        // is left.
        char szPiece[MAGIC_DESC_SIZE];
        va_list args;
        va_start(args, pszFormat);
        vsnprintf(szPiece, sizeof szPiece, pszFormat, args);
        va_end(args);
        Add(szPiece);
    }

private:
    char* m_pszText;
    int m_nSize;
    int m_nLength;
};

const char* SkillName(int nSkill)
{
    KSkill* pSkill = g_SkillManager.GetCachedSkill(nSkill, 1);
    return pSkill ? pSkill->GetSkillName() : nullptr;
}

// Skill-level bonus: the value is levels × 10000 + skill id.
void DescribeSkillBonus(KDescWriter& text, int nValue)
{
    // Finds the levels by stepping down from 10 until the base lies below the value. For 30123 the
    // base stops at 30000 with 3 levels, which leaves skill 123. Values up to 10000 run out of
    // steps and write nothing, while those above 100000 stay at 10 levels.
    int nLevels = 10;
    int nBase = 100000;
    while (nValue <= nBase)
    {
        nBase -= 10000;
        --nLevels;
        if (nBase < 10000)
            return;
    }
    const int nSkill = nValue - nBase;
    if (nSkill <= 0)
        return;
    // Ids above SKILL_NAME_IDS are not looked up at all and appear as a number, as does a skill
    // that has no cached entry.
    const char* pszName = nSkill <= SKILL_NAME_IDS ? SkillName(nSkill) : nullptr;
    if (pszName)
        text.Format(kSkillBonusByName.c_str(), pszName, nLevels);
    else
        text.Format(kSkillBonusById.c_str(), nSkill, nLevels);
}

enum SIGN_MODIFIER
{
    sign_plain,
    sign_plus,    // '+': the sign as it is, shown also when positive
    sign_tilde,   // '~': the sign turned round
};

struct KExpansion
{
    // Held by reference, so the record has to outlive the expansion.
    const KMagicAttrib& attr;
    int nSeries;
    bool bShowTier;
    bool bHideZero;
};

int SelectValue(char cSelector, const KExpansion& x)
{
    const int* v = x.attr.nValue;
    const int nId = x.attr.nAttribType;
    switch (cSelector)
    {
    case '1': return v[0];
    case '2': return v[1];
    case '3': return v[2];
    // Selectors 6 and 9 split the third value by 256, and A and 7 do the same with the first. A
    // first value of 515 gives 2 for A and 3 for 7.
    case '6': return v[2] / 256;
    case '7': return v[0] % 256;
    case '9': return v[2] % 256;
    case 'A': return v[0] / 256;
    case 'D':
    {
        // Series 0 shows a quarter of the physic bonus, and series 1 a quarter of the physic and
        // the magic one. A value of 40 becomes 10 there and stays 40 for other series or
        // attributes.
        const bool bPhysic = nId == magic_series_dmgphysic_enhance_v;
        const bool bMagic = nId == magic_series_dmgmagic_enhance_v;
        if ((x.nSeries == 0 && bPhysic) || (x.nSeries == 1 && (bPhysic || bMagic)))
            return v[0] / 4;
        return v[0];
    }
    // An unknown or absent selector counts as the first value.
    default: return v[0];
    }
}

// A magnitude as a number, or as its tier detail while Alt is held.
void AddMagnitude(KDescWriter& text, long long nValue, const KExpansion& x)
{
    if (!x.bShowTier)
    {
        text.Format("%lld", nValue);
        return;
    }
    char szTier[ATTRIB_TIER_TEXT_SIZE];
    // The tier function takes an int, so the value is clamped first. This matters for the
    // magnitude of INT_MIN, which is one more than INT_MAX.
    const int nShown = nValue > INT_MAX ? INT_MAX : nValue < INT_MIN ? INT_MIN : static_cast<int>(nValue);
    g_FormatAttribTier(szTier, x.attr.nAttribType, nShown);
    text.Add(szTier);
}

void AddSignedValue(KDescWriter& text, int w, SIGN_MODIFIER sign, const KExpansion& x)
{
    // Widened before it is negated, because -INT_MIN doesn't fit an int.
    const long long nMagnitude = w < 0 ? -static_cast<long long>(w) : w;
    if (sign == sign_plain || w == 0)
    {
        AddMagnitude(text, w, x);
        return;
    }
    // With '+', 5 gives +5 and -5 gives -5. With '~' they give -5 and +5. The sign is written
    // here, so what follows must be the bare magnitude.
    const bool bPositiveShown = (w > 0) == (sign == sign_plus);
    text.Add(bPositiveShown ? '+' : '-');
    AddMagnitude(text, nMagnitude, x);
}

// n and p: '~' puts a minus before a positive value and leaves a negative one as it is.
template <typename T>
void AddScaledValue(KDescWriter& text, const char* pszForm, int w, T value, SIGN_MODIFIER sign)
{
    char szNumber[64];
    if (sign == sign_plus && w > 0)
        text.Add('+');
    else if (sign == sign_plus && w < 0)
    {
        text.Add('-');
        // Negated because the minus is already written, otherwise -1250 under 'p' would read
        // --12.50 instead of -12.50.
        value = -value;
    }
    else if (sign == sign_tilde && w > 0)
        text.Add('-');
    // The sign above comes from the unscaled number, so a 3 that 'n' divides down to 0 still shows
    // as +0 with '+'.
    snprintf(szNumber, sizeof szNumber, pszForm, value);
    text.Add(szNumber);
}

const char* WeaponKindName(int nKind)
{
    for (const KWeaponKind& kind : kWeaponKinds)
        if (kind.nKind == nKind)
            return kind.name.c_str();
    return kBareHands.c_str();
}

// One placeholder; false when it empties the whole result.
bool ExpandPlaceholder(KDescWriter& text, char cLetter, char cSelector, char cModifier, const KExpansion& x)
{
    const int w = SelectValue(cSelector, x);
    const SIGN_MODIFIER sign = cModifier == '+' ? sign_plus : cModifier == '~' ? sign_tilde : sign_plain;
    // strchr also finds the end mark of the string, so an absent letter must be kept from it. It
    // would give row 10 of a table that ends at row 9.
    if (const char* pWordLetter = cLetter ? strchr(kSeriesWordLetters, cLetter) : nullptr)
    {
        // An item without a series gets no word, but the rest of the line stays.
        if (x.nSeries >= 0 && x.nSeries < SERIES_WORDS)
            text.Add(kSeriesWords[pWordLetter - kSeriesWordLetters][x.nSeries].c_str());
        return true;
    }
    switch (cLetter)
    {
    case 'a':
        text.Format("%d", x.attr.nAttribType);
        return true;
    case 'd':
        // With bHideZero a single zero value drops the whole line, not just its number.
        if (w == 0 && x.bHideZero)
            return false;
        AddSignedValue(text, w, sign, x);
        return true;
    case 'f':
        // Divided by 18 with one decimal, so 90 reads 5.0.
        text.Format("%0.1f", w / 18.0);
        return true;
    case 'k':
        // Values outside 1 to 3 share the first name, which keeps the index inside the table.
        text.Add(kCostNames[w >= 1 && w <= 3 ? w : 0].c_str());
        return true;
    case 'l':
    {
        const char* pszName = w >= 1 && w <= SKILL_NAME_IDS ? SkillName(w) : nullptr;
        if (w < 1)
            text.Add(kInnate.c_str());
        else if (pszName)
            text.Format("[ %s ]", pszName);
        else
            text.Format("[ %d ]", w);
        return true;
    }
    case 'm':
        if (const KFactionInfo* pFaction = KFactionTable::GetInfo(w))
            text.Add(pFaction->szName);
        return true;
    case 'n':
        if (w == 0 && x.bHideZero)
            return false;
        AddScaledValue(text, "%d", w, w / 5, sign);
        return true;
    case 'p':
        if (w == 0 && x.bHideZero)
            return false;
        AddScaledValue(text, "%0.2f", w, w / 100.0, sign);
        return true;
    case 's':
        text.Add(kSeriesNames[w >= 0 && w < SERIES_WORDS ? w : SERIES_WORDS].c_str());
        return true;
    case 't':
        // Writes nothing and acts as a condition: the line survives only when the selected value
        // is at least 1.
        return w >= 1;
    case 'v':
        // Drops values below 1 whatever bHideZero says, so the sign comes from the modifier alone.
        // Anything but '~' gives a plus.
        if (w < 1)
            return false;
        text.Add(sign == sign_tilde ? '-' : '+');
        AddMagnitude(text, w, x);
        return true;
    case 'w':
        text.Add(WeaponKindName(w));
        return true;
    case 'x':
        text.Add(kSexNames[w != 0].c_str());
        return true;
    default:   // g, j, q and every other letter stand for nothing
        return true;
    }
}

// Copies the template with its placeholders replaced; false when a placeholder empties the whole
// result. A template that ends inside a placeholder has the missing characters taken as absent.
bool ExpandTemplate(KDescWriter& text, const char* pszTemplate, const KExpansion& x)
{
    for (const char* p = pszTemplate; *p;)
    {
        if (*p != '#')
        {
            text.Add(*p++);
            continue;
        }
        ++p;
        // Zero filled, so characters missing at the end of the template reach ExpandPlaceholder as
        // 0. A '#' takes up to three characters after it, whatever they are, and can't stand for
        // itself.
        char szPlaceholder[3] = {};
        for (int i = 0; i < 3 && *p; ++i)
            szPlaceholder[i] = *p++;
        if (!ExpandPlaceholder(text, szPlaceholder[0], szPlaceholder[1], szPlaceholder[2], x))
            return false;
    }
    return true;
}

void AddLabels(KDescWriter& text, const KMagicAttrib& attr, bool bGold, bool bSignet, bool bOrnament)
{
    // One buffer serves all three labels, so each is added before the next is fetched.
    char szLabel[ATTRIB_TIER_TEXT_SIZE];
    if (bGold)
    {
        g_GetGoldAttribLabel(szLabel, attr.nAttribType, attr.nValue[0]);
        text.Add(szLabel);
    }
    if (bSignet)
    {
        g_GetSignetAttribLabel(szLabel, attr.nAttribType, attr.nValue[0]);
        text.Add(szLabel);
    }
    if (bOrnament)
    {
        g_GetOrnamentAttribLabel(szLabel, attr.nAttribType, attr.nValue[0]);
        text.Add(szLabel);
    }
}
}

KMagicDesc::KMagicDesc() : m_szResult() {}

int KMagicDesc::Load()
{
    return m_Settings.Load("\\settings\\MagicDesc.Ini");
}

bool KMagicDesc::GetTemplate(const char* pszName, char* pszOut, int nSize)
{
    return m_Settings.GetString("Descript", pszName, "", pszOut, nSize) != 0;
}

const char* g_GetMagicAttribDesc(const KMagicAttrib* pAttr, bool bNeedValue, int nIndex, bool bDetail,
                                 bool bHideZero, bool bSignet, bool bOrnament, int nNature, int nSeries)
{
    // Building the writer empties the shared result, so the previous line is gone even when this
    // call returns null.
    KDescWriter text(g_MagicDesc.Result(), MAGIC_DESC_SIZE);
    if (!pAttr || (bNeedValue && pAttr->nValue[0] == 0))
        return nullptr;
    // This text is a constant of its own, and the shared result stays empty.
    if (pAttr->nAttribType == magic_crafting_empty)
        return kCraftingEmpty.c_str();
    if (pAttr->nAttribType == magic_addskill_v)
    {
        DescribeSkillBonus(text, pAttr->nValue[0]);
        return g_MagicDesc.Result();
    }
    // From the seventh attribute on, an item of nature 0 gets the gold label and never shows tier
    // details, even with Alt held.
    const bool bGoldHidden = nIndex >= 6 && nNature == 0;
    const bool bShowTier = bDetail && !bGoldHidden && g_IsKeyDown(VK_MENU);
    const char* pszName = g_MagicAttribNameOf(pAttr->nAttribType);
    char szTemplate[MAGIC_DESC_SIZE];
    // The fallback's placeholder is '#d1' and one space, so a value of 7 ends the line with "7"
    // and the second space.
    if (!g_MagicDesc.GetTemplate(pszName, szTemplate, sizeof szTemplate))
        snprintf(szTemplate, sizeof szTemplate, "%s: #d1  ", pszName);
    // A template of "-1" marks an attribute that is not to be shown. The result is an empty text,
    // not null.
    if (strcmp(szTemplate, "-1") == 0)
        return g_MagicDesc.Result();
    AddLabels(text, *pAttr, bGoldHidden, bSignet && nIndex >= 2, bOrnament);
    // The labels and part of the template may already be written when a placeholder gives up, so
    // everything is cleared.
    if (!ExpandTemplate(text, szTemplate, KExpansion{*pAttr, nSeries, bShowTier, bHideZero}))
        text.Clear();
    return g_MagicDesc.Result();
}

const char* g_GetMagicAttribDescript(int nId)
{
    char* pszResult = g_MagicDesc.Result();
    // The template goes straight into the shared result without expansion, which overwrites the
    // last description.
    if (!g_MagicDesc.GetTemplate(g_MagicAttribNameOf(nId), pszResult, MAGIC_DESC_SIZE))
        strcpy(pszResult, "-1");
    return pszResult;
}
