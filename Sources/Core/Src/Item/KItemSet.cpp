/*
 * Runs a fixed pool of item records by moving their indexes between a free list and a used list.
 * Init has to come first, since it fills the free list that TakeFree draws on. Add and AddCopy
 * take an index there and fill its record, Remove releases the record and hands the index back,
 * and the searches walk only the used list. Index 0 is never handed out, so it serves as the
 * failure result. The wear tables and price scales are separate state, set by the constructor and
 * again by Init.
 */
#include "KItemSet.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

#include "KItem.h"
#include "KItemGenerator.h"
#include "KIniFile.h"

KItemSet g_ItemSet;

namespace
{
const char kAbradeFile[] = "\\settings\\item\\AbradeRate.ini";

// The keys of the wear sections in the order they are read, with their equipment places.
struct KWearKey
{
    const char* pszKey;
    int nPlace;
};
// Only places 0 to 11 have a key. The wear tables are longer, and their places 12 to 26 keep the 0
// that SetDefaults writes.
const KWearKey kWearKeys[] = {
    {"Weapon", 3}, {"Head", 0},   {"Body", 1},  {"Belt", 2},     {"Foot", 4},  {"Cuff", 5},
    {"Amulet", 6}, {"Ring1", 7},  {"Ring2", 8}, {"Pendant", 9},  {"Horse", 10}, {"Mask", 11},
};
enum
{
    HEAD = 0, BODY = 1, BELT = 2, WEAPON = 3, FOOT = 4, CUFF = 5, HORSE = 10,
};
}

KItemSet::KItemSet() : m_nNextId(100)
{
    SetDefaults();
}

void KItemSet::SetDefaults()
{
    memset(m_anAttackWear, 0, sizeof m_anAttackWear);
    memset(m_anDefendWear, 0, sizeof m_anDefendWear);
    memset(m_anMoveWear, 0, sizeof m_anMoveWear);
    m_anAttackWear[WEAPON] = 768;
    for (int nPlace : {HEAD, BODY, BELT, FOOT, CUFF})
        m_anDefendWear[nPlace] = 960;
    m_anMoveWear[FOOT] = 7680;
    m_anMoveWear[HORSE] = 7680;
    m_nItemPriceScale = 100;
    m_nMagicPriceScale = 10;
    m_nGoldPriceScale = 10;
    m_nPlatinaPriceScale = 10;
    m_nWarningBaseline = 10;
}

void KItemSet::Init()
{
    printf("Init KItemSet\n");
    m_FreeItems.Init(MAX_ITEM);
    m_UsedItems.Init(MAX_ITEM);
    // Index 0 stays out of the list because GetNext(0) starts a walk and a result of 0 ends it.
    for (int i = MAX_ITEM - 1; i >= 1; --i)
        m_FreeItems.Insert(i);
    // The defaults must be back in place before reading, because ReadSettings passes the current
    // values on as fallbacks. A second Init therefore doesn't fall back on values read by the
    // first.
    SetDefaults();
    ReadSettings();
}

void KItemSet::ReadSettings()
{
    KIniFile ini;
    if (!ini.Load(kAbradeFile))
    {
        printf("[ERROR!] IniFile.Load(ITEM_ABRADE_FILE)\n");
        return;
    }
    ini.GetInteger("Repair", "ItemPriceScale", m_nItemPriceScale, &m_nItemPriceScale);
    ini.GetInteger("Repair", "MagicPriceScale", m_nMagicPriceScale, &m_nMagicPriceScale);
    ini.GetInteger("Repair", "GoldPriceScale", m_nGoldPriceScale, &m_nGoldPriceScale);
    ini.GetInteger("Repair", "PlatinaPriceScale", m_nPlatinaPriceScale, &m_nPlatinaPriceScale);
    ini.GetInteger("Repair", "WarningBaseline", m_nWarningBaseline, &m_nWarningBaseline);
    const struct
    {
        const char* pszSection;
        int* pnWear;
    } kSections[] = {{"Attack", m_anAttackWear}, {"Defend", m_anDefendWear}, {"Move", m_anMoveWear}};
    // Three sections with twelve keys each make 36 reads, and "Foot" under "Move" falls back on
    // 7680.
    for (const auto& section : kSections)
        for (const KWearKey& key : kWearKeys)
            ini.GetInteger(section.pszSection, key.pszKey, section.pnWear[key.nPlace], &section.pnWear[key.nPlace]);
}

int KItemSet::TakeFree()
{
    const int i = m_FreeItems.GetNext(0);
    if (i <= 0)
        return 0;
    m_FreeItems.Remove(i);
    m_UsedItems.Insert(i);
    return i;
}

bool KItemSet::IsUsed(int nIndex) const
{
    for (int i = m_UsedItems.GetNext(0); i > 0; i = m_UsedItems.GetNext(i))
        if (i == nIndex)
            return true;
    return false;
}

// The generators write only what their kind owns, so a record is emptied first: a new item
// never shows its previous occupant's name, image or attributes.
int KItemSet::Add(int nNature, int nGenre, int nSeries, int nLevel, int nLuck, int nDetailType, int nParticularType,
                  const int* pnParam, int nGenKey, int nSeed)
{
    const int i = TakeFree();
    if (!i)
        return 0;
    KItem& item = Item[i];
    // The record is destroyed and built again in the same storage, so its index and address stay
    // valid. The fields set below must follow this step, or the constructor would run over them.
    item.~KItem();
    new (&item) KItem();
    item.m_nGenre = nGenre;
    item.m_nDetailType = nDetailType;
    item.m_nParticularType = nParticularType;
    item.m_nLevel = nLevel;
    item.m_nSeries = nSeries;
    item.m_nGoldRow = -1;
    item.m_nRandomSeed = nSeed;
    item.m_nGenKey = nGenKey;
    switch (nGenre)
    {
    case item_equip:
        g_ItemGenerator.GenEquipment(nNature, nDetailType, nParticularType, nSeries, nLevel, pnParam, nLuck, nGenKey,
                                     &item);
        break;
    case item_medicine:
        g_ItemGenerator.GenMedicine(nDetailType, nLevel, nGenKey, &item);
        break;
    case item_event:
        g_ItemGenerator.GenEvent(nDetailType, &item);
        break;
    case item_quest:
        g_ItemGenerator.GenQuest(nDetailType, &item);
        break;
    case item_townportal:
        g_ItemGenerator.GenTownPortal(nDetailType, &item);
        break;
    case item_magicscript:
        g_ItemGenerator.GenMagicScript(nDetailType, &item, nLevel, nSeries, nLuck);
        break;
    default:
        // An unknown genre still keeps its record in use, with just the fields set above, and the
        // caller gets a valid index that it must give back through Remove.
        break;
    }
    return i;
}

int KItemSet::AddCopy(const KItem* pItem)
{
    // Tested before TakeFree, so that a null item doesn't use up a record.
    if (!pItem)
        return 0;
    const int i = TakeFree();
    if (i)
        Item[i] = *pItem;
    return i;
}

// An index that is not in use is left alone: taking it twice would list it twice as free.
void KItemSet::Remove(int nIndex)
{
    if (nIndex <= 0 || nIndex >= MAX_ITEM || !IsUsed(nIndex))
        return;
    Item[nIndex].Release();
    m_UsedItems.Remove(nIndex);
    m_FreeItems.Insert(nIndex);
}

int KItemSet::SearchID(unsigned uServerId) const
{
    for (int i = m_UsedItems.GetNext(0); i > 0; i = m_UsedItems.GetNext(i))
        if (Item[i].m_dwServerId == uServerId)
            return i;
    return 0;
}

int KItemSet::GetAbradeRate(int nKind, int nPlace) const
{
    // The horse is turned away before the kind is looked at, so the 7680 in its move entry is not
    // returned here.
    if (nPlace < 0 || nPlace >= ITEM_WEAR_PLACES || nPlace == HORSE)
        return 0;
    switch (nKind)
    {
    case WEAR_ATTACK:
        return m_anAttackWear[nPlace];
    case WEAR_DEFEND:
        return m_anDefendWear[nPlace];
    case WEAR_MOVE:
        return m_anMoveWear[nPlace];
    default:
        return 0;
    }
}

void KItemSet::GenerateID(int nIndex)
{
    if (nIndex <= 0 || nIndex >= MAX_ITEM)
        return;
    // The counter starts at 100 and moves on with each call, so calling this twice for one item
    // replaces its id. Add doesn't call it.
    Item[nIndex].m_dwServerId = static_cast<unsigned>(m_nNextId++);
}
