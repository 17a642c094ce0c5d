/*
 * Fills item records from property rows, puts their attributes on an NPC and takes them off, and
 * derives prices, wear, lock times, icons and summary lines from the stored fields. Row setters
 * pass through SetRowCommon and SetRowKind before writing trade state, nature or attributes of
 * their own kind. Equipment rows bring only base attributes and requirements; magic attributes
 * come through SetMagicAttribs or DrawMagicAttribs. Current durability links the parts: it is
 * drawn with the base attributes, lowered by Abrade and read by the price and state queries, where
 * -1 means no wear and 0 broken.
 */
#include "KItem.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "CoreMath.h"
#include "Start/CoreGlobals.h"
#include "GameTime.h"
#include "ItemPropertyRows.h"
#include "ItemTextFunctions.h"
#include "KItemSet.h"
#include "KMagicDesc.h"
#include "MagicAttribName.h"
#include "Npc/KNpc.h"
#include "Random.h"
#include "StringFunctions.h"
#include "Tcvn3Text.h"

KItem Item[MAX_ITEM];

namespace
{
const char kUnknownIcon[] = "\\spr\\item\\unknown.spr";
const std::uint32_t kOpaque = 0xFF000000;
const int kIconFont = 12;
const int kDaySeconds = 86400;
const int kWarnSeconds = 3 * kDaySeconds;      // fewer seconds left show in red
const int kHighMagicLevel = 10;
const int kHighMagicLevelWeight = 80;           // the repair weight of magic above level 10
const int kSummaryLine = 45;                    // a summary line's width, in characters
const int kSummaryValueWrap = 1001;             // first values from here on carry 65536 extra
const int kSummaryValueOffset = 65536;

// A printf format filled with the stack count, so a changed wording must keep exactly one %d.
constexpr KTcvn3Text kStackLine(u8"Số lượng: %d cái");

// An unused slot is marked in either of two ways. ModifyNpc skips such slots before counting, so
// they use up none of the active counts.
bool IsEmptyAttrib(const KMagicAttrib& attrib)
{
    return attrib.nAttribType == -1 || attrib.nAttribType == magic_empty_va_ma;
}

// Prices and pixel positions are worked out in 64 bits and narrowed here, so that an oversized
// result stops at the range's end instead of changing sign.
int ClampToInt(long long nValue)
{
    return nValue > INT_MAX ? INT_MAX : nValue < INT_MIN ? INT_MIN : static_cast<int>(nValue);
}

// a * b, held at the ends of the range instead of wrapping.
long long Multiply(long long a, long long b)
{
    long long nProduct;
    if (!__builtin_mul_overflow(a, b, &nProduct))
        return nProduct;
    // An overflow needs two non-zero factors, so their signs alone tell which end was passed: a
    // negative times a positive goes to LLONG_MIN.
    return (a < 0) != (b < 0) ? LLONG_MIN : LLONG_MAX;
}

// The value with its sign turned, wrapping as the server's 32-bit arithmetic does.
int Negated(int nValue)
{
    // Unsigned subtraction is defined for each input: 5 gives -5, and INT_MIN, which has no
    // positive counterpart, gives itself.
    return static_cast<int>(0u - static_cast<unsigned>(nValue));
}

// Turns all three values and keeps the type, so that ModifyAttrib takes back what the same
// attribute gave.
KMagicAttrib Undo(const KMagicAttrib& attrib)
{
    return {attrib.nAttribType, {Negated(attrib.nValue[0]), Negated(attrib.nValue[1]), Negated(attrib.nValue[2])}};
}

// Appends text to the caller's buffer of nSize bytes, cutting at its end.
void Append(char* pszText, int nSize, const char* pszMore)
{
    // The bounded search yields nSize when the buffer holds no terminator; the test below then
    // appends nothing.
    const int nLength = static_cast<int>(strnlen(pszText, nSize));
    if (nLength < nSize - 1)
        g_StrCpyLen(pszText + nLength, pszMore, nSize - nLength);
}

// Cuts a line to the summary width and centres it, in place (the line's buffer has room for it).
void CentreSummaryLine(char* pszLine)
{
    const int nLength = static_cast<int>(strnlen(pszLine, kSummaryLine));
    // Half of the free width, rounded up, goes in front: a line of 5 characters gets (46 - 5) / 2
    // = 20 blanks and ends at 25, and a full line of 45 gets none.
    const int nPad = (kSummaryLine + 1 - nLength) / 2;
    // Source and target overlap, hence memmove, and the text must move before the blanks are
    // written over its old place.
    memmove(pszLine + nPad, pszLine, nLength);
    memset(pszLine, ' ', nPad);
    pszLine[nPad + nLength < kSummaryLine ? nPad + nLength : kSummaryLine] = 0;
}
}

KItem::KItem()
{
    memset(static_cast<void*>(this), 0, sizeof *this);
    // Zero would mean a broken piece to GetUseState and GetQualityClass, so a blank record starts
    // at -1.
    m_nCurDurability = -1;
}

KItem::~KItem()
{
    m_sLockState = 0;
    m_nUnlockTime = 0;
}

// Shared body of giving and taking: both walk the same slots in the same order, and only the sign
// of the values and the horse rule depend on bRemove. The counts are by-value parameters, so using
// them up does not reach the caller.
void KItem::ModifyNpc(KNpc* pNpc, int nActive, int nGoldActive, int nPlace, bool bEquipFlag, bool bRemove)
{
    if (!pNpc)
        return;
    auto give = [&](const KMagicAttrib& attrib, int nAtPlace) {
        if (!bRemove)
        {
            pNpc->ModifyAttrib(&attrib, nAtPlace, m_nSeries);
            return;
        }
        const KMagicAttrib undo = Undo(attrib);
        pNpc->ModifyAttrib(&undo, nAtPlace, m_nSeries);
    };

    // The gold count governs the two slots behind the first six. An ordinary piece belongs to no
    // set, so both are switched on whatever count the caller passed.
    if (nGoldActive < 2 && IsEquipment() && m_nNature == NATURE_NORMAL)
        nGoldActive = 2;
    for (const KMagicAttrib& attrib : m_aryBaseAttrib)
    {
        if (IsEmptyAttrib(attrib))
            continue;
        if (nPlace != ITEM_HORSE_PLACE)
            give(attrib, nPlace);
        else if (bRemove ? attrib.nAttribType == magic_fastwalkrun_p
                         : (bEquipFlag || attrib.nAttribType == magic_fastwalkrun_p) && pNpc->m_bRideHorse)
            give(attrib, ITEM_HORSE_PLACE);
    }
    for (int k = 0; k < ITEM_MAGIC_ATTRIBS; ++k)
    {
        const KMagicAttrib& attrib = m_aryMagicAttrib[k];
        if (IsEmptyAttrib(attrib))
            continue;
        // A reference, so that the decrement below uses up the right count. With nActive 2 and no
        // empty slots, 0, 2 and 4 are on without counting, 1 and 3 use up the count, and 5 stays
        // off.
        int& nCount = k < ITEM_SHOWN_MAGIC_ATTRIBS ? nActive : nGoldActive;
        const bool bAlwaysOn = k < ITEM_SHOWN_MAGIC_ATTRIBS && k % 2 == 0;
        if (!bAlwaysOn)
        {
            if (nCount <= 0)
                continue;
            --nCount;
        }
        give(attrib, nPlace);
    }
}

void KItem::ApplyMagicAttrib(KNpc* pNpc, int nActive, int nGoldActive, int nPlace, bool bEquipFlag)
{
    ModifyNpc(pNpc, nActive, nGoldActive, nPlace, bEquipFlag, false);
}

void KItem::RemoveMagicAttrib(KNpc* pNpc, int nActive, int nGoldActive, int nPlace)
{
    // The equip flag matters only when giving, so false is passed for it.
    ModifyNpc(pNpc, nActive, nGoldActive, nPlace, false, true);
}

// Callers pass levels up to 4; larger ones name no attribute.
void KItem::ApplyHiddenAttrib(KNpc* pNpc, int n)
{
    // The range tests must stand before the array access: level 4 reads slot 7, the last of eight,
    // while level 5 would read slot 9.
    if (!pNpc || n <= 0 || 2 * n - 1 >= ITEM_MAGIC_ATTRIBS || m_aryMagicAttrib[2 * n - 1].nAttribType == -1)
        return;
    pNpc->ModifyAttrib(&m_aryMagicAttrib[2 * n - 1], -1, -1);
}

void KItem::RemoveHiddenAttrib(KNpc* pNpc, int n)
{
    if (!pNpc || n <= 0 || 2 * n - 1 >= ITEM_MAGIC_ATTRIBS || m_aryMagicAttrib[2 * n - 1].nAttribType == -1)
        return;
    const KMagicAttrib undo = Undo(m_aryMagicAttrib[2 * n - 1]);
    // Place and series are -1 as in ApplyHiddenAttrib, so the two calls differ only in the sign of
    // the values.
    pNpc->ModifyAttrib(&undo, -1, -1);
}

// Searches in slot order, so the first of several equal types wins. The pointer leads into the
// record itself, and what it shows changes when the base attributes are rewritten.
const KMagicAttrib* KItem::FindBaseAttrib(int nAttribType) const
{
    for (const KMagicAttrib& attrib : m_aryBaseAttrib)
        if (attrib.nAttribType == nAttribType)
            return &attrib;
    return nullptr;
}

int KItem::GetQualityClass() const
{
    if (!IsEquipment())
        return 0;
    const KMagicAttrib* pDurability = FindBaseAttrib(magic_durability_v);
    // Broken outranks the nature: a gold piece at durability 0 reports 2, not 4. Without a
    // positive maximum a durability of 0 does not count as broken.
    if (m_nCurDurability == 0 && pDurability && pDurability->nValue[0] > 0)
        return 2;
    switch (m_nNature)
    {
    case NATURE_PURPLE:
        return 3;
    case NATURE_GOLD:
        return 4;
    case NATURE_PLATINA:
        return 5;
    default:
        // Only the first slot decides between plain and magic; the other slots are not looked at.
        return m_aryMagicAttrib[0].nAttribType != 0 ? 1 : 0;
    }
}

int KItem::GetUseState() const
{
    if (!IsEquipment())
        return 0;
    // The order sets the priority: broken comes before the trade state, and the trade state before
    // plain or magic. Trade state 2, which SetEquipRow and SetPlatinaEquipRow write, falls through
    // to the last line.
    if (m_nCurDurability == 0)
        return 5;
    if (m_btTradeState == 0)
        return 3;
    if (m_btTradeState == 1)
        return 4;
    return m_aryMagicAttrib[0].nAttribType != 0 ? 1 : 0;
}

int KItem::GetSalePrice() const
{
    if (m_aryIdentity[1] != 0)
        return 0;
    // The division comes first and truncates for each piece: three pieces at 99 bring 19 * 3 = 57,
    // not 297 / 5 = 59.
    return ClampToInt(static_cast<long long>(m_nPrice / 5) * m_nStackCount);
}

// Left to right with truncating divisions; a product too large for the range is held at its end.
int KItem::GetRepairPrice() const
{
    const int nMax = GetMaxDurability();
    // Besides ruling out items without wear, these tests keep both later divisors, the magic scale
    // and the maximum, from being zero.
    if (g_ItemSet.m_nMagicPriceScale == 0 || !IsEquipment() || m_nCurDurability == -1 || nMax <= 0)
        return 0;
    const long long nMissing = static_cast<long long>(nMax) - m_nCurDurability;
    if (m_nNature == NATURE_GOLD || m_nNature == NATURE_PLATINA)
    {
        const int nScale = m_nNature == NATURE_GOLD ? g_ItemSet.m_nGoldPriceScale : g_ItemSet.m_nPlatinaPriceScale;
        // Gold and platina pay per missing point, whatever the maximum: price 1000, scale 5 and 10
        // points missing give 50 * 10 = 500.
        return ClampToInt(Multiply(Multiply(m_nPrice, nScale) / 100, nMissing));
    }
    // One level above 10 replaces the sum by the fixed weight instead of adding to it.
    const long long m = HasMagicLevelAbove10() ? kHighMagicLevelWeight : GetMagicLevelSum();
    const long long nScale = g_ItemSet.m_nMagicPriceScale;
    // Other pieces pay for the missing share of the maximum, then a surcharge for magic. Price
    // 1000, item scale 50 and 20 of 100 points missing give 500 * 20 / 100 = 100; with m 10 and
    // magic scale 100 that becomes 100 * 110 / 100 = 110.
    const long long nWorn = Multiply(Multiply(m_nPrice, g_ItemSet.m_nItemPriceScale) / 100, nMissing) / nMax;
    return ClampToInt(Multiply(nWorn, m + nScale) / nScale);
}

int KItem::GetRepairPriceAt(int nPriceLevel) const
{
    const long long nBase = GetRepairPrice();
    // A base of 200 at level 10 gives 220. The product of two int values fits in 64 bits, so only
    // the result needs clamping.
    return ClampToInt(nBase + nBase * nPriceLevel / 100);
}

int KItem::CountActiveAttribs() const
{
    int nCount = 0;
    for (int k = 0; k < ITEM_SHOWN_MAGIC_ATTRIBS; ++k)
        nCount += m_aryMagicAttrib[k].nAttribType != 0 && m_aryMagicAttrib[k].nValue[0] != 0;
    return nCount;
}

// Gives write access to the record's own slot, or null for an index outside the array.
KMagicAttrib* KItem::GetRequireAttrib(int i)
{
    return i >= 0 && i < ITEM_REQUIRE_ATTRIBS ? &m_aryRequireAttrib[i] : nullptr;
}

int KItem::GetMaxDurability() const
{
    const KMagicAttrib* pDurability = FindBaseAttrib(magic_durability_v);
    return pDurability ? pDurability->nValue[0] : -1;
}

bool KItem::NeedsRepair() const
{
    if (!IsEquipment() || m_nCurDurability == -1)
        return false;
    const KMagicAttrib* pDurability = FindBaseAttrib(magic_durability_v);
    // Any difference from the maximum counts, not just a lower value.
    return !pDurability || m_nCurDurability != pDurability->nValue[0];
}

int KItem::GetImmediacy() const
{
    // Only an item of a single cell can report the flag; a larger one gives 0 whatever its row
    // said.
    return m_nWidth == 1 && m_nHeight == 1 ? m_bImmediacy : 0;
}

// The source must hold eight entries. Call this after the base attributes are drawn:
// SetBaseAttribRanges writes the current durability and would replace the -1 set here.
int KItem::SetMagicAttribs(const KMagicAttrib* pAttribs)
{
    if (!pAttribs)
        return 0;
    // Cleared first, so that an indestructible attribute replaced by this call leaves no flag
    // behind.
    m_bIndestructible = 0;
    for (int k = 0; k < ITEM_MAGIC_ATTRIBS; ++k)
    {
        m_aryMagicAttrib[k] = pAttribs[k];
        if (pAttribs[k].nAttribType == magic_indestructible_b)
        {
            m_bIndestructible = 1;
            m_nCurDurability = -1;
        }
    }
    return 1;
}

// The overlay texts stand on the icon's lowest row of cells.
int KItem::TextTop(int y) const
{
    // An icon two cells high puts the text at y + 52 - 13 = y + 39.
    return ClampToInt(y + m_nHeight * 26LL - 13);
}

void KItem::Paint(int x, int y, bool bShowStack, int)
{
    if (!g_pRepresent)
        return;
    m_Icon.x = x;
    m_Icon.y = y;
    m_Icon.renderStyle = RENDER_STYLE_ALPHA;
    if (g_IsImageReady(m_Icon.name, m_Icon.imageType))
        g_pRepresent->DrawPrimitives(1, &m_Icon, DRAW_GENRE_PICTURE, true);
    else
    {
        // The placeholder goes into a copy: m_Icon keeps its own image name, so a later call draws
        // the real icon once it is ready.
        KDrawPicture unknown = m_Icon;
        g_StrCpyLen(unknown.name, kUnknownIcon, sizeof unknown.name);
        unknown.imageType = IMAGE_TYPE_SPRITE;
        unknown.nameId = 0;
        unknown.cacheIndex = -1;
        unknown.frame = 0;
        unknown.flags = 0;
        unknown.colour |= kOpaque;
        g_pRepresent->DrawPrimitives(1, &unknown, DRAW_GENRE_PICTURE, true);
    }

    char szText[32];
    if (IsEquipment() && m_nExpireTime > 0 && (m_nMaxStack <= 1 || m_nStackCount <= 1))
    {
        const long long d = static_cast<long long>(m_nExpireTime) - ZNT_GetCurSec();
        // Rounds up to whole days: 1 second and 86400 seconds both show 1, 86401 shows 2, and a
        // time that has passed shows 0.
        const int nDays = d > 0 ? static_cast<int>((d - 1) / kDaySeconds + 1) : 0;
        const int nLength = snprintf(szText, sizeof szText, "%dd", nDays);
        // Right-aligns the text at 6 pixels a character: "12d" on a one-cell icon starts at 25 -
        // 18 - 1 = 6. A text wider than the icon starts at its left edge.
        const long long nRight = m_nWidth * 25LL - nLength * 6 - 1;
        g_pRepresent->DrawText(kIconFont, szText, nLength, ClampToInt(x + (nRight > 0 ? nRight : 0)), TextTop(y),
                               d >= kWarnSeconds ? 0xFFFFFFFF : 0xFFFF0000, 0, TEXT_Z_SCREEN, kOpaque);
    }
    // Equipment is excluded here and required above, so the day count and the stack count are
    // never drawn over each other.
    if (bShowStack && !IsEquipment() && m_nMaxStack > 1 && m_nStackCount > 1)
    {
        const int nLength = snprintf(szText, sizeof szText, "%d", m_nStackCount);
        g_pRepresent->DrawText(kIconFont, szText, -1, ClampToInt(x + m_nWidth * 27LL - nLength * 6), TextTop(y),
                               0xFFFFCC, 0, TEXT_Z_SCREEN, 0);
    }
}

// A wrapped first value is corrected only for the line: the item keeps the value that its wearer
// got, so that taking the item off takes off what was put on.
void KItem::GetAttribSummary(char* pszText, int nSize) const
{
    if (!pszText || nSize <= 0)
        return;
    if (IsEquipment())
    {
        for (int k = 0; k < ITEM_MAGIC_ATTRIBS; ++k)
        {
            KMagicAttrib attrib = m_aryMagicAttrib[k];
            // Brings back small negative values: 65526 is shown as -10. Skill attributes keep
            // their first value as it is.
            if (attrib.nValue[0] >= kSummaryValueWrap && attrib.nAttribType != magic_addskill_v)
                attrib.nValue[0] -= kSummaryValueOffset;
            const char* pszLine = g_GetMagicAttribDesc(&attrib, false, k, true, false, false, false, m_nNature, m_nSeries);
            if (!pszLine || !pszLine[0])
                continue;
            // Centring writes in place, so a line that lies elsewhere is first copied into this
            // shared buffer. It must be appended before the next round asks for another
            // description.
            char* pszCentred = g_MagicDesc.Result();
            if (pszLine != pszCentred)
                g_StrCpyLen(pszCentred, pszLine, MAGIC_DESC_SIZE);
            CentreSummaryLine(pszCentred);
            // Even slots, the always-on ones among the first six, take one colour and odd slots
            // the other.
            Append(pszText, nSize, k % 2 == 0 ? "<color=250,148,52>" : "<color=230,207,161>");
            Append(pszText, nSize, pszCentred);
            Append(pszText, nSize, "\n");
        }
    }
    else if (m_nMaxStack >= 2 && m_nStackCount >= 2)
    {
        char szLine[MAGIC_DESC_SIZE];
        snprintf(szLine, sizeof szLine, kStackLine.c_str(), m_nStackCount);
        CentreSummaryLine(szLine);
        Append(pszText, nSize, "<color=255,255,255>");
        Append(pszText, nSize, szLine);
        Append(pszText, nSize, "\n");
    }
    // The closing line break is added even when no line was written, so the text ends with it in
    // every case, space permitting.
    Append(pszText, nSize, "\n");
}

// Records are reused without being cleared, so each setter writes every field of its kind.
template <typename Head>
void KItem::SetRowCommon(const Head& head)
{
    m_nServerValue1 = 0;
    memset(m_SavedPos, 0, sizeof m_SavedPos);
    m_nGenre = head.nGenre;
    m_nDetailType = head.nDetailType;
    m_nObjImage = head.nObjImage;
    m_nWidth = head.nWidth;
    m_nHeight = head.nHeight;
    m_btReserved = 0;
    m_nStackCount = 1;
    m_nReserved2 = 0;
    // Here and for m_nParam the empty value is -1, not 0.
    m_nGoldRow = -1;
    m_nSetGroup = 0;
    m_nSetIndex = 0;
    m_nSetDivisor = 0;
    m_nSetSize = 0;
    m_nMantle = 0;
    memset(m_aryReserved, 0, sizeof m_aryReserved);
    memset(m_aryIdentity, 0, sizeof m_aryIdentity);
    m_nParam = -1;
    m_nFortune = 0;
    m_nExpireTime = 0;
    m_sLockState = 0;
    m_nUnlockTime = 0;
    g_StrCpyLen(m_szName, head.szName, sizeof m_szName);
    g_StrCpyLen(m_szImage, head.szImage, sizeof m_szImage);
    g_StrCpyLen(m_szIntro, head.szIntro, sizeof m_szIntro);
    m_Icon.colour = kOpaque;
    m_Icon.frame = 0;
    m_Icon.cacheIndex = -1;
    m_Icon.imageType = IMAGE_TYPE_SPRITE;
    // Copied from the name just stored, so the icon follows the row; the name id and cache index
    // of the record's former image are reset with it.
    g_StrCpyLen(m_Icon.name, m_szImage, sizeof m_Icon.name);
    m_Icon.nameId = 0;
    m_bBlackMarket = 0;
    m_nBlackMarketPrice = 0;
    m_nPreviewValue = 0;
    m_nUsageHours = 0;
}

// Values that some kinds of row lack come in as arguments. An empty script text still has to be
// passed, as it overwrites the one from the record's earlier use.
void KItem::SetRowKind(int nParticular, int nLevel, int nSeries, int nPrice, int bImmediacy, int nMaxStack,
                       const char* pszScript)
{
    m_nParticularType = nParticular;
    m_nLevel = nLevel;
    m_nSeries = nSeries;
    m_nPrice = nPrice;
    m_nCurPrice = nPrice;
    m_bImmediacy = bImmediacy;
    m_nMaxStack = nMaxStack;
    g_StrCpyLen(m_szScript, pszScript, sizeof m_szScript);
}

void KItem::ClearAttribs()
{
    memset(m_aryBaseAttrib, 0, sizeof m_aryBaseAttrib);
    memset(m_aryRequireAttrib, 0, sizeof m_aryRequireAttrib);
    memset(m_aryMagicAttrib, 0, sizeof m_aryMagicAttrib);
}

// The part common to plain, gold and platina pieces: no immediacy, a stack of one and no script.
// The magic attributes are not written here.
void KItem::SetEquipCommon(const KEquipRow& row)
{
    const KItemRowHead& head = row.Head;
    SetRowCommon(head);
    SetRowKind(head.nParticularType, head.nLevel, head.nSeries, head.nPrice, 0, 1, "");
    SetBaseAttribRanges(&row);
    SetRequireRow(&row);
}

// These rows have no type, level or series of their own, so fixed values stand in. All attributes
// are cleared, as the record may have held equipment before.
void KItem::SetScriptRow(const KScriptRowHead& head, int nPrice, int bImmediacy, int nMaxStack, const char* pszScript)
{
    SetRowCommon(head);
    SetRowKind(0, 0, ITEM_NO_SERIES, nPrice, bImmediacy, nMaxStack, pszScript);
    m_nNature = NATURE_NORMAL;
    ClearAttribs();
}

int KItem::SetEquipRow(const KEquipRow* pRow)
{
    if (!pRow)
        return 0;
    SetEquipCommon(*pRow);
    m_btTradeState = 2;
    m_nNature = NATURE_NORMAL;
    return 1;
}

int KItem::SetGoldEquipRow(const KGoldEquipRow* pRow)
{
    if (!pRow)
        return 0;
    SetEquipCommon(pRow->Equip);
    // With 0 here GetUseState reports 3 for an unbroken gold piece, where the plain and platina
    // setters write 2.
    m_btTradeState = 0;
    m_nNature = NATURE_GOLD;
    SetSetFields(pRow->nSetGroup, pRow->nSetIndex, pRow->nSetDivisor, pRow->nSetSize);
    return 1;
}

int KItem::SetPlatinaEquipRow(const KPlatinaEquipRow* pRow)
{
    if (!pRow)
        return 0;
    SetEquipCommon(pRow->Equip);
    m_btTradeState = 2;
    m_nNature = NATURE_PLATINA;
    SetSetFields(pRow->nSetGroup, pRow->nSetIndex, pRow->nSetDivisor, pRow->nSetSize);
    return 1;
}

void KItem::SetSetFields(int nGroup, int nIndex, int nDivisor, int nSize)
{
    m_nSetGroup = nGroup;
    m_nSetIndex = nIndex;
    m_nSetDivisor = nDivisor;
    m_nSetSize = nSize;
}

int KItem::SetMedicineRow(const KMedicineRow* pRow)
{
    if (!pRow)
        return 0;
    const KItemRowHead& head = pRow->Head;
    SetRowCommon(head);
    SetRowKind(head.nParticularType, head.nLevel, head.nSeries, head.nPrice, 1, pRow->nMaxStack, "");
    m_btTradeState = 2;
    m_nNature = NATURE_NORMAL;
    // Must run before the loop, which fills only the first slots; the others would keep the
    // attributes of the record's former item.
    ClearAttribs();
    // A medicine row has two values per attribute, so the third is set to 0.
    for (int i = 0; i < MEDICINE_ROW_ATTRIBS; ++i)
        m_aryBaseAttrib[i] = {pRow->aAttrib[i].nAttribType, {pRow->aAttrib[i].nValue[0], pRow->aAttrib[i].nValue[1], 0}};
    return 1;
}

// Event and magic-script items keep the trade state the record had.
int KItem::SetGenre2Row(const KScriptItemRow* pRow)
{
    if (!pRow)
        return 0;
    // Immediacy is fixed at 0 here, although the same row type carries a flag that genres 5 and 6
    // pass on.
    SetScriptRow(pRow->Head, pRow->nPrice, 0, pRow->nMaxStack, pRow->szScript);
    return 1;
}

int KItem::SetGenre4Row(const KQuestRow* pRow)
{
    if (!pRow)
        return 0;
    SetScriptRow(pRow->Head, pRow->nPrice, pRow->bImmediacy, pRow->nMaxStack, "");
    m_btTradeState = 2;
    return 1;
}

int KItem::SetGenre5Row(const KScriptItemRow* pRow)
{
    if (!pRow)
        return 0;
    SetScriptRow(pRow->Head, pRow->nPrice, pRow->bImmediacy, pRow->nMaxStack, pRow->szScript);
    m_btTradeState = 2;
    return 1;
}

int KItem::SetGenre6Row(const KScriptItemRow* pRow)
{
    if (!pRow)
        return 0;
    SetScriptRow(pRow->Head, pRow->nPrice, pRow->bImmediacy, pRow->nMaxStack, pRow->szScript);
    return 1;
}

int KItem::DrawValue(int nMin, int nMax)
{
    // Both ends are included: 3 to 7 gives a range of 5. Unsigned arithmetic keeps the difference
    // defined for far-apart ends too.
    const unsigned uRange = static_cast<unsigned>(nMax) - static_cast<unsigned>(nMin) + 1u;
    return static_cast<int>(static_cast<unsigned>(nMin) + g_Random(uRange));
}

void KItem::SetBaseAttribRanges(const KEquipRow* pRow)
{
    for (int i = 0; i < ITEM_BASE_ATTRIBS; ++i)
    {
        const KItemAttribRange& range = pRow->aBaseAttrib[i];
        // One draw is made for each slot in slot order, empty ones included, so a changed loop
        // shifts the numbers that later draws receive.
        m_aryBaseAttrib[i] = {range.nAttribType, {DrawValue(range.nMin, range.nMax), 0, 0}};
        // A new piece starts unworn: the drawn maximum is also its current durability.
        if (range.nAttribType == magic_durability_v)
            m_nCurDurability = m_aryBaseAttrib[i].nValue[0];
    }
}

void KItem::SetRequireRow(const KEquipRow* pRow)
{
    for (int i = 0; i < ITEM_REQUIRE_ATTRIBS; ++i)
        m_aryRequireAttrib[i] = {pRow->aRequire[i].nAttribType, {pRow->aRequire[i].nValue, 0, 0}};
}

int KItem::GetMagicLevelSum() const
{
    long long nSum = 0;
    for (int nLevel : m_aryMagicLevel)
        nSum += nLevel;
    return ClampToInt(nSum);
}

bool KItem::HasMagicLevelAbove10() const
{
    // The limit itself does not count: level 10 still goes into the sum in GetRepairPrice, level
    // 11 switches to the fixed weight.
    for (int nLevel : m_aryMagicLevel)
        if (nLevel > kHighMagicLevel)
            return true;
    return false;
}

// Expects all seven entries; null changes nothing. The current durability stays as it was even if
// the maximum changes, and ResetDurability brings it into line.
void KItem::SetBaseAttribs(const KMagicAttrib* pAttribs)
{
    if (pAttribs)
        memcpy(m_aryBaseAttrib, pAttribs, sizeof m_aryBaseAttrib);
}

void KItem::SetRequireAttribs(const KMagicAttrib* pAttribs)
{
    if (pAttribs)
        memcpy(m_aryRequireAttrib, pAttribs, sizeof m_aryRequireAttrib);
}

void KItem::ResetDurability()
{
    const int nMax = GetMaxDurability();
    // The fallback is 1 because 0 would read as broken and -1 as indestructible.
    m_nCurDurability = nMax > 0 ? nMax : 1;
}

// Expects eight entries and makes three draws for each, whatever its type. Unlike SetMagicAttribs
// it leaves the durability and the indestructible flag alone.
void KItem::DrawMagicAttribs(const KMagicAttribRanges* pRanges)
{
    if (!pRanges)
        return;
    for (int k = 0; k < ITEM_MAGIC_ATTRIBS; ++k)
    {
        KMagicAttrib& attrib = m_aryMagicAttrib[k];
        attrib.nAttribType = pRanges[k].nAttribType;
        for (int v = 0; v < 3; ++v)
            attrib.nValue[v] = DrawValue(pRanges[k].nRange[v][0], pRanges[k].nRange[v][1]);
    }
}

int KItem::Abrade(int nPercent, int nChance)
{
    if ((IsEquipment() && m_nDetailType == equip_mask) || m_nCurDurability == -1 || nChance == 0)
        return -1;
    // A broken piece makes no draw and returns 0. With nChance 20, one call in twenty on average
    // wears the piece.
    if (m_nCurDurability > 0 && g_Random(static_cast<unsigned>(nChance)) == 0)
    {
        // A maximum of 50 at 10 percent loses 5 points. The division truncates, so 10 percent of 5
        // takes off nothing.
        const long long nLoss = nPercent > 0 ? static_cast<long long>(GetMaxDurability()) * nPercent / 100 : 1;
        const long long nLeft = m_nCurDurability - nLoss;
        m_nCurDurability = nLeft > 0 ? ClampToInt(nLeft) : 0;
    }
    return m_nCurDurability;
}

bool KItem::IsExpired() const
{
    // An expiry time of 0 means none is set. The comparison is strict, so the item still counts as
    // valid during the expiry second itself.
    return m_nExpireTime > 0 && m_nExpireTime < ZNT_GetCurSec();
}

void KItem::SetLockTime(int nSeconds)
{
    if (nSeconds <= 0)
    {
        m_sLockState = static_cast<std::int16_t>(nSeconds);
        m_nUnlockTime = 0;
        return;
    }
    // The argument is a duration, but the record stores the absolute second at which the lock
    // ends.
    m_sLockState = 1;
    // The seconds come from the server: a lock past the clock's end lasts to its end.
    m_nUnlockTime = g_ClampInt(static_cast<long long>(ZNT_GetCurSec()) + nSeconds);
}

int KItem::SetStack(int nCount)
{
    // An unstackable item or a count below 1 becomes a single piece with nothing reported as left
    // over, even for a count of 5.
    if (m_nMaxStack <= 1 || nCount < 1)
    {
        m_nStackCount = 1;
        return 0;
    }
    if (nCount > m_nMaxStack)
    {
        m_nStackCount = m_nMaxStack;
        // The caller has to place the rest: 60 into a maximum of 50 stores 50 and returns 10.
        return nCount - m_nMaxStack;
    }
    m_nStackCount = nCount;
    return 0;
}
