/*
 * Fills a KItem from tab-separated settings tables, picking the row, series, level and magic
 * attributes that its arguments call for. Init loads the tables and then indexes the magic
 * attribute rows into lists by slot family, detail type, series and level, so it has to run before
 * attributes can be drawn. GenEquipment sends gold and platina to their own row-based paths; other
 * equipment seeds the shared random generator from the item and draws attributes from those lists.
 * The seed, parameter block and luck are stored on the item along the way. Medicine, event, quest,
 * portal and script items just take a table row.
 */
#include "KItemGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "KItem.h"
#include "KTabFile.h"
#include "Random.h"

KItemGenerator g_ItemGenerator;

namespace
{
const char* const kEquipFiles[EQUIP_TABLES] = {
    "MeleeWeapon.txt", "RangeWeapon.txt", "Armor.txt", "Ring.txt",   "Amulet.txt", "Boot.txt",
    "Belt.txt",        "Helm.txt",        "Cuff.txt",  "Pendant.txt", "Horse.txt", "Mask.txt",
    "Mantle.txt",      "Signet.txt",      "Shipin.txt", "Hoods.txt", "Cloak.txt",
};
// The equipment tables by detail type, in the order they load.
const int kEquipLoadOrder[EQUIP_TABLES] = {0, 1, 2, 7, 5, 6, 4, 3, 8, 9, 10, 11, 12, 13, 14, 15, 16};

const char kGoldAttribFile[] = "\\settings\\item\\magicattrib_ge.txt";
const int kAttribListFirst = 4;    // entries of a list's first allocation
const int kAttribListGrowth = 8;
const int kFirstSeparateKind = 17;   // gold and platina kinds 17..26 take the series they are given
const int kLastSeparateKind = 26;

// A block whose ninth int is set holds fixed attributes: ids, then each first value in the low
// and third value in the high 16 bits.
bool IsFixedBlock(const int* pnParam)
{
    return pnParam[ITEM_MAGIC_ATTRIBS] != 0;
}

// Stops at the first id below 1, so later entries of the block are ignored and their output slots
// stay as the caller zeroed them. A packed value of 0x00050003 gives the values 3, -1 and 5.
void FixedMagicAttribs(const int* pnParam, KMagicAttrib* pOut)
{
    for (int i = 0; i < ITEM_MAGIC_ATTRIBS && pnParam[i] >= 1; ++i)
    {
        const unsigned uValues = static_cast<unsigned>(pnParam[ITEM_MAGIC_ATTRIBS + i]);
        pOut[i] = {pnParam[i], {static_cast<int>(uValues & 0xFFFF), -1, static_cast<int>(uValues >> 16)}};
    }
}

// Keeps the full 32 bits of the luck as two halves, low half first. BeginGold reads the same two
// halves as a range of levels.
void SetLuck(KItem* pItem, int nLuck)
{
    const unsigned uLuck = static_cast<unsigned>(nLuck);
    pItem->m_wLuck[0] = static_cast<std::uint16_t>(uLuck & 0xFFFF);
    pItem->m_wLuck[1] = static_cast<std::uint16_t>(uLuck >> 16);
}

// Quest keys, town portals, event and magic-script items are not regenerated from a seed.
void ClearGenValues(KItem* pItem)
{
    pItem->m_nRandomSeed = 0;
    memset(pItem->m_aryMagicLevel, 0, sizeof pItem->m_aryMagicLevel);
    memset(pItem->m_aryMagicParam, 0, sizeof pItem->m_aryMagicParam);
    pItem->m_nGenKey = 0;
    SetLuck(pItem, 0);
}

// The block is two runs of ITEM_MAGIC_ATTRIBS ints, levels (or ids) first and parameters after
// them. GenGoldMagicAttribs joins the two arrays again in this order.
void SetGenValues(KItem* pItem, const int* pnParam)
{
    memcpy(pItem->m_aryMagicLevel, pnParam, sizeof pItem->m_aryMagicLevel);
    memcpy(pItem->m_aryMagicParam, pnParam + ITEM_MAGIC_ATTRIBS, sizeof pItem->m_aryMagicParam);
}

bool AddToList(KMagicAttribList& list, int nRow)
{
    if (list.nCount == list.nCapacity)
    {
        // Capacity runs 4, 12, 20 and so on. An empty list has a null pointer, which realloc
        // treats as a fresh allocation.
        const int nCapacity = list.nCapacity ? list.nCapacity + kAttribListGrowth : kAttribListFirst;
        int* pnRows = static_cast<int*>(realloc(list.pnRows, sizeof(int) * nCapacity));
        // A failed realloc leaves the old block valid, so the list keeps its rows, count and
        // capacity, and only the new row is left out.
        if (!pnRows)
            return false;
        list.pnRows = pnRows;
        list.nCapacity = nCapacity;
    }
    list.pnRows[list.nCount++] = nRow;
    return true;
}

// Flattens four indexes into one, with level varying fastest, then series, detail type and slot
// family. Levels count from 1 and the others from 0, so level 1 of series 0, type 0, family 0 is
// index 0, and the same level of series 1 is index EQUIP_LEVELS. Nothing is range-checked here;
// callers must do that first.
int ListIndex(int nSlotFamily, int nDetailType, int nSeries, int nLevel)
{
    return (nLevel - 1) + EQUIP_LEVELS * nSeries + EQUIP_LEVELS * MAGIC_SERIES * nDetailType +
           EQUIP_LEVELS * MAGIC_SERIES * EQUIP_LEVELED_TABLES * nSlotFamily;
}
}

// Value-initialising the array gives each list a null pointer and zero counts, which
// BuildAttribLists relies on when it frees the lists before their first fill.
KItemGenerator::KItemGenerator() : m_AttribLists() {}

KItemGenerator::~KItemGenerator()
{
    FreeAttribLists();
}

void KItemGenerator::FreeAttribLists()
{
    for (KMagicAttribList& list : m_AttribLists)
    {
        free(list.pnRows);
        // Resetting the list lets this run again, on a rebuild or in the destructor, without
        // freeing the same block twice.
        list = KMagicAttribList{};
    }
}

// Every table is loaded even after one has failed: items of the tables that did load can still
// be shown.
int KItemGenerator::Init()
{
    printf("Init KItemGenerator\n");
    for (int d = 0; d < EQUIP_TABLES; ++d)
        m_Equipment[d].SetFileName(kEquipFiles[d]);
    KBasicPropertyTable* const apTables[] = {&m_GoldEquip, &m_PlatinaEquip, &m_Medicine, &m_Event,
                                             &m_Quest,     &m_TownPortal,   &m_MagicScript, &m_MagicAttrib};
    int nResult = 1;
    // The results are combined with a bitwise AND, so one Load returning 0 makes the final result
    // 0 while the loop still goes on.
    for (int d : kEquipLoadOrder)
        nResult &= m_Equipment[d].Load();
    for (KBasicPropertyTable* pTable : apTables)
        nResult &= pTable->Load();
    // Must follow the loads, because it walks the rows of m_MagicAttrib.
    BuildAttribLists();
    return nResult;
}

// Rows whose family, series or level lie outside the lists' ranges are left out.
void KItemGenerator::BuildAttribLists()
{
    FreeAttribLists();
    for (int r = 0; r < m_MagicAttrib.GetCount(); ++r)
    {
        KMagicAttribRow* pRow = m_MagicAttrib.GetRecord(r);
        pRow->bTaken = 0;
        if (pRow->nSlotFamily < 0 || pRow->nSlotFamily >= MAGIC_SLOT_FAMILIES || pRow->nSeries < -1 ||
            pRow->nSeries >= MAGIC_SERIES || pRow->nLevel < 1)
            continue;
        // A series of -1 means the row suits every series, so it is entered in the lists of all of
        // them.
        const int nFirstSeries = pRow->nSeries < 0 ? 0 : pRow->nSeries;
        const int nLastSeries = pRow->nSeries < 0 ? MAGIC_SERIES - 1 : pRow->nSeries;
        for (int d = 0; d < EQUIP_LEVELED_TABLES; ++d)
        {
            if (pRow->anWeight[d] == 0)
                continue;
            for (int s = nFirstSeries; s <= nLastSeries; ++s)
                for (int nLevel = pRow->nLevel; nLevel <= EQUIP_LEVELS; ++nLevel)
                    AddToList(m_AttribLists[ListIndex(pRow->nSlotFamily, d, s, nLevel)], r);
        }
    }
}

const KMagicAttribList* KItemGenerator::GetAttribList(int nSlotFamily, int nDetailType, int nSeries, int nLevel) const
{
    if (nSlotFamily < 0 || nSlotFamily >= MAGIC_SLOT_FAMILIES || nDetailType < 0 ||
        nDetailType >= EQUIP_LEVELED_TABLES || nSeries < 0 || nSeries >= MAGIC_SERIES || nLevel < 1 ||
        nLevel > EQUIP_LEVELS)
        return nullptr;
    return &m_AttribLists[ListIndex(nSlotFamily, nDetailType, nSeries, nLevel)];
}

const KEquipRow* KItemGenerator::FindEquipRow(int nDetailType, int nParticularType, int nLevel) const
{
    if (nDetailType < 0 || nDetailType >= EQUIP_TABLES)
        return nullptr;
    // Leveled tables hold EQUIP_LEVELS consecutive rows per particular type, so type 0 at level 1
    // is row 0 and type 1 at level 1 is row EQUIP_LEVELS. The other tables have one row per
    // particular type and ignore the level. The 64-bit product keeps a large type from overflowing
    // before the range check.
    const long long nIndex = nDetailType < EQUIP_LEVELED_TABLES
                                 ? nLevel + static_cast<long long>(EQUIP_LEVELS) * nParticularType - 1
                                 : nParticularType;
    if (nIndex < 0 || nIndex >= m_Equipment[nDetailType].GetCount())
        return nullptr;
    return m_Equipment[nDetailType].GetRecord(static_cast<int>(nIndex));
}

void KItemGenerator::GenEquipment(int nNature, int nDetailType, int nParticularType, int nSeries, int nLevel,
                                  const int* pnParam, int nLuck, int, KItem* pItem)
{
    if (!pItem)
        return;
    // For these two natures nDetailType is a row number in the gold or platina table, not an
    // equipment type, and nParticularType is not used. The item's own detail type is known only
    // after the row has been applied, which is why the series check comes last.
    if (nNature == NATURE_GOLD || nNature == NATURE_PLATINA)
    {
        const bool bGold = nNature == NATURE_GOLD;
        if (!(bGold ? GenGold(nDetailType, pnParam, nLuck, pItem) : GenPlatina(nDetailType, pnParam, nLuck, pItem)))
            return;
        pItem->m_nGoldRow = nDetailType;
        if (!bGold)
            pItem->m_nLevel = nLevel;
        if (pItem->m_nDetailType >= kFirstSeparateKind && pItem->m_nDetailType <= kLastSeparateKind && nSeries >= 0 &&
            nSeries < MAGIC_SERIES)
            pItem->m_nSeries = nSeries;
        return;
    }

    // Seeding has to precede every draw below, so that the same seed and arguments lead to the
    // same series and attributes.
    g_RandomSeed(static_cast<unsigned>(pItem->m_nRandomSeed));
    if (pnParam)
        SetGenValues(pItem, pnParam);
    SetLuck(pItem, nLuck);
    const KEquipRow* pRow = FindEquipRow(nDetailType, nParticularType, nLevel);
    if (!pRow)
        return;
    pItem->SetEquipRow(pRow);
    pItem->m_nSeries = nSeries >= 0 ? nSeries : static_cast<int>(g_Random(MAGIC_SERIES));
    KMagicAttrib aAttribs[ITEM_MAGIC_ATTRIBS] = {};
    if (pnParam)
    {
        // The series as given: a drawn one finds no attribute list.
        GenMagicAttribs(nDetailType, pnParam, nSeries, nLuck, aAttribs);
        pItem->SetMagicAttribs(aAttribs);
        pItem->m_nNature = nNature;
    }
    else
        pItem->SetMagicAttribs(aAttribs);
}

// Fills up to ITEM_MAGIC_ATTRIBS slots, taking each entry of pnParam as the level wanted for that
// slot. A zero level, a level or series outside the lists, or a slot with no candidates ends the
// filling, and the remaining slots stay zero. It still returns 1 then; 0 means only that pOut was
// null.
int KItemGenerator::GenMagicAttribs(int nDetailType, const int* pnParam, int nSeries, int nLuck, KMagicAttrib* pOut)
{
    if (!pOut)
        return 0;
    memset(pOut, 0, sizeof(KMagicAttrib) * ITEM_MAGIC_ATTRIBS);
    if (!pnParam)
        return 1;
    if (IsFixedBlock(pnParam))
    {
        FixedMagicAttribs(pnParam, pOut);
        return 1;
    }

    // A luck that would make the divisor 0 divides by 1.
    long long nDivisor = static_cast<long long>(nLuck) * 20 / 100 + 1;
    if (nDivisor == 0)
        nDivisor = 1;
    std::vector<KMagicAttribRow*> taken;
    std::vector<KMagicAttribRow*> candidates;
    for (int i = 0; i < ITEM_MAGIC_ATTRIBS && pnParam[i] != 0; ++i)
    {
        // Even slots draw from family 1 and odd slots from family 0. A list returned here also
        // proves that nDetailType is a valid index into anWeight below.
        const KMagicAttribList* pList = GetAttribList(i % 2 == 0 ? 1 : 0, nDetailType, nSeries, pnParam[i]);
        if (!pList)
            break;
        // Each slot uses the generator in a fixed order: the roll, the pick, then the three
        // values. Adding or moving a draw would change what existing seeds produce.
        const long long t = static_cast<long long>(g_Random(100)) / nDivisor;
        candidates.clear();
        for (int n = 0; n < pList->nCount; ++n)
        {
            KMagicAttribRow* pRow = m_MagicAttrib.GetRecord(pList->pnRows[n]);
            bool bChosen = false;
            // Compares attribute types rather than rows, so two different rows of one type cannot
            // both end up on the item.
            for (int k = 0; k < i; ++k)
                bChosen |= pOut[k].nAttribType == pRow->nAttribType;
            if (!pRow->bTaken && pRow->anWeight[nDetailType] > t && !bChosen)
                candidates.push_back(pRow);
        }
        if (candidates.empty())
            break;
        KMagicAttribRow* pRow = candidates[g_Random(static_cast<unsigned>(candidates.size()))];
        pRow->bTaken = 1;
        taken.push_back(pRow);
        pOut[i].nAttribType = pRow->nAttribType;
        for (int v = 0; v < 3; ++v)
            pOut[i].nValue[v] = KItem::DrawValue(pRow->aValue[v].nMin, pRow->aValue[v].nMax);
    }
    // The marks live in the shared table rows, so they must be cleared before returning, or these
    // rows would be missing for the next item.
    for (KMagicAttribRow* pRow : taken)
        pRow->bTaken = 0;
    return 1;
}

// Prepares an item for GenGold and GenPlatina: seeds the generator and stores levels, parameters
// and luck. Here luck packs a level range, low bound in the low 16 bits and high bound in the high
// 16. Without pnParam every attribute gets the middle of that range, so bounds 1 and 3 give level
// 2. The bounds are capped so that low never exceeds high.
void KItemGenerator::BeginGold(const int* pnParam, int nLuck, KItem* pItem)
{
    const unsigned uLuck = static_cast<unsigned>(nLuck);
    unsigned lo = uLuck & 0xFFFF;
    if (lo > EQUIP_LEVELS)
        lo = EQUIP_LEVELS;
    unsigned hi = uLuck >> 16;
    if (lo > hi)
        lo = hi;
    if (hi > EQUIP_LEVELS)
        hi = EQUIP_LEVELS;
    g_RandomSeed(static_cast<unsigned>(pItem->m_nRandomSeed));
    if (pnParam)
        SetGenValues(pItem, pnParam);
    else
    {
        const int nLevel = static_cast<int>(lo != hi ? (lo + hi) / 2 : hi);
        for (int k = 0; k < ITEM_MAGIC_ATTRIBS; ++k)
        {
            pItem->m_aryMagicLevel[k] = nLevel;
            pItem->m_aryMagicParam[k] = 0;
        }
    }
    SetLuck(pItem, nLuck);
}

int KItemGenerator::GenGold(int nRow, const int* pnParam, int nLuck, KItem* pItem)
{
    if (!pItem)
        return 0;
    BeginGold(pnParam, nLuck, pItem);
    const KGoldEquipRow* pRow = m_GoldEquip.GetRecord(nRow);
    if (!pItem->SetGoldEquipRow(pRow))
        return 0;
    // Runs after BeginGold, which stored the levels it reads, and after the row was accepted,
    // since it uses that row's attribute numbers.
    GenGoldMagicAttribs(pRow->anMagicRow, pItem);
    return 1;
}

int KItemGenerator::GenPlatina(int nRow, const int* pnParam, int nLuck, KItem* pItem)
{
    if (!pItem)
        return 0;
    BeginGold(pnParam, nLuck, pItem);
    const KPlatinaEquipRow* pRow = m_PlatinaEquip.GetRecord(nRow);
    if (!pItem->SetPlatinaEquipRow(pRow))
        return 0;
    GenGoldMagicAttribs(pRow->anMagicRow, pItem);
    return 1;
}

// Each value lies between its level-0 and level-10 columns by the attribute's level; the file is
// read anew for every item.
void KItemGenerator::GenGoldMagicAttribs(const int* pnRows, KItem* pItem)
{
    KMagicAttrib aAttribs[ITEM_MAGIC_ATTRIBS] = {};
    // The same test as IsFixedBlock, made on the stored copy: a non-zero first parameter means the
    // attributes are given outright and the file is not needed.
    if (pItem->m_aryMagicParam[0] != 0)
    {
        int anParam[GEN_PARAM_COUNT];
        memcpy(anParam, pItem->m_aryMagicLevel, sizeof pItem->m_aryMagicLevel);
        memcpy(anParam + ITEM_MAGIC_ATTRIBS, pItem->m_aryMagicParam, sizeof pItem->m_aryMagicParam);
        FixedMagicAttribs(anParam, aAttribs);
    }
    else
    {
        KTabFile file;
        const bool bLoaded = file.Load(kGoldAttribFile) != 0;
        // If the file does not load, the loop is skipped and the item receives all-zero
        // attributes.
        for (int k = 0; bLoaded && k < ITEM_MAGIC_ATTRIBS; ++k)
        {
            const int nFileRow = pnRows[k] + 1;
            const long long nLevel = pItem->m_aryMagicLevel[k];
            int nId = 0;
            file.GetInteger(nFileRow, 5, 0, &nId);
            // Skips just this slot, unlike the drawn attributes where a gap ends the filling, so
            // later attributes keep their positions.
            if (nId < 1)
                continue;
            aAttribs[k].nAttribType = nId;
            for (int v = 0; v < 3; ++v)
            {
                int nLow = 0;
                int nHigh = 0;
                file.GetInteger(nFileRow, 6 + 2 * v, 0, &nLow);
                file.GetInteger(nFileRow, 7 + 2 * v, 0, &nHigh);
                // Low 10 and high 30 at level 5 give 10 + 20 * 5 / 10 = 20. The three values use
                // column pairs 6 and 7, 8 and 9, 10 and 11. Widening to 64 bits keeps the
                // difference and product from overflowing.
                aAttribs[k].nValue[v] = static_cast<int>(nLow + (static_cast<long long>(nHigh) - nLow) * nLevel / 10);
            }
        }
    }
    pItem->SetMagicAttribs(aAttribs);
}

int KItemGenerator::GenMedicine(int nDetailType, int nLevel, int, KItem* pItem)
{
    if (!pItem)
        return 0;
    g_RandomSeed(static_cast<unsigned>(pItem->m_nRandomSeed));
    // Laid out like the leveled equipment, with MEDICINE_LEVELS consecutive rows per detail type
    // and levels counted from 1.
    const long long nIndex = nLevel + static_cast<long long>(MEDICINE_LEVELS) * nDetailType - 1;
    if (nIndex < 0 || nIndex >= m_Medicine.GetCount())
        return 0;
    return pItem->SetMedicineRow(m_Medicine.GetRecord(static_cast<int>(nIndex)));
}

int KItemGenerator::GenEvent(int nRow, KItem* pItem)
{
    if (!pItem)
        return 0;
    // Clearing comes before the row is applied, so the old seed, levels, parameters and luck are
    // gone even if the row is then refused.
    ClearGenValues(pItem);
    return pItem->SetGenre2Row(m_Event.GetRecord(nRow));
}

int KItemGenerator::GenQuest(int nRow, KItem* pItem)
{
    if (!pItem)
        return 0;
    ClearGenValues(pItem);
    return pItem->SetGenre4Row(m_Quest.GetRecord(nRow));
}

int KItemGenerator::GenTownPortal(int nRow, KItem* pItem)
{
    if (!pItem)
        return 0;
    ClearGenValues(pItem);
    return pItem->SetGenre5Row(m_TownPortal.GetRecord(nRow));
}

int KItemGenerator::GenMagicScript(int nRow, KItem* pItem, int nLevel, int nSeries, int nLuck)
{
    if (!pItem)
        return 0;
    ClearGenValues(pItem);
    if (!pItem->SetGenre6Row(m_MagicScript.GetRecord(nRow)))
        return 0;
    // Series, level and luck are set only once the row is accepted. The luck must come after
    // ClearGenValues, which zeroes it. A negative series asks for a random one.
    pItem->m_nSeries = nSeries >= 0 ? nSeries : static_cast<int>(g_Random(MAGIC_SERIES));
    pItem->m_nLevel = nLevel;
    SetLuck(pItem, nLuck);
    return 1;
}
