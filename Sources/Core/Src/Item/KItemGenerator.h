#pragma once

// Fills item records from the property tables so that the client shows the items the server
// holds. Equipment is regenerated from its seed: the one random generator is seeded with the
// item's seed before any draw, and the draws come in a fixed order, the server's.
#include "KBPT_Equipment.h"
#include "KBPT_Equipment_Gold.h"
#include "KBPT_Equipment_Platina.h"
#include "KBPT_Event.h"
#include "KBPT_MagicAttrib_TF.h"
#include "KBPT_MagicScript.h"
#include "KBPT_Medicine.h"
#include "KBPT_Quest.h"
#include "KBPT_TownPortal.h"

class KItem;
struct KMagicAttrib;

enum
{
    EQUIP_TABLES = 17,                 // detail types 0..16
    EQUIP_LEVELED_TABLES = 11,         // detail types 0..10 hold ten levels per particular type
    EQUIP_LEVELS = 10,
    MEDICINE_LEVELS = 5,
    MAGIC_SLOT_FAMILIES = 2,
    MAGIC_SERIES = 5,
    MAGIC_ATTRIB_LISTS = MAGIC_SLOT_FAMILIES * EQUIP_LEVELED_TABLES * MAGIC_SERIES * EQUIP_LEVELS,
    GEN_PARAM_COUNT = 16,              // eight magic levels, then eight magic values
};

// The rows of "magicattrib.txt" that one slot family, detail type, series and level may draw.
struct KMagicAttribList
{
    int* pnRows;
    int nCapacity;
    int nCount;
};

class KItemGenerator
{
public:
    KItemGenerator();
    ~KItemGenerator();

    // Prints "Init KItemGenerator\n", loads every table and builds the attribute lists. 0 when
    // a table failed to load; the other tables are loaded all the same.
    int Init();

    // Normal, gold (nature 2) or platina (nature 3) equipment; for gold and platina the detail
    // type is the row of their table. A negative series is drawn. pnParam may be null.
    void GenEquipment(int nNature, int nDetailType, int nParticularType, int nSeries, int nLevel,
                      const int* pnParam, int nLuck, int nGenKey, KItem* pItem);
    int GenGold(int nRow, const int* pnParam, int nLuck, KItem* pItem);
    int GenPlatina(int nRow, const int* pnParam, int nLuck, KItem* pItem);
    // The eight magic attributes of normal equipment; 1.
    int GenMagicAttribs(int nDetailType, const int* pnParam, int nSeries, int nLuck, KMagicAttrib* pOut);
    int GenMedicine(int nDetailType, int nLevel, int nGenKey, KItem* pItem);
    int GenEvent(int nRow, KItem* pItem);
    int GenQuest(int nRow, KItem* pItem);
    int GenTownPortal(int nRow, KItem* pItem);
    int GenMagicScript(int nRow, KItem* pItem, int nLevel, int nSeries, int nLuck);

    const KBPT_Equipment& GetEquipTable(int nDetailType) const { return m_Equipment[nDetailType]; }
    const KBPT_Equipment_Gold& GetGoldTable() const { return m_GoldEquip; }
    const KBPT_Equipment_Platina& GetPlatinaTable() const { return m_PlatinaEquip; }
    const KBPT_Medicine& GetMedicineTable() const { return m_Medicine; }
    const KBPT_Event& GetEventTable() const { return m_Event; }
    const KBPT_Quest& GetQuestTable() const { return m_Quest; }
    const KBPT_TownPortal& GetTownPortalTable() const { return m_TownPortal; }
    const KBPT_MagicScript& GetMagicScriptTable() const { return m_MagicScript; }
    const KMagicAttribRow* GetMagicAttrib(int i) const { return m_MagicAttrib.GetRecord(i); }
    // Null for a value outside the lists' ranges.
    const KMagicAttribList* GetAttribList(int nSlotFamily, int nDetailType, int nSeries, int nLevel) const;
    // The equipment row a kind names: ten levels per particular type for detail types 0..10,
    // one row per particular type for 11..16; null for none.
    const KEquipRow* FindEquipRow(int nDetailType, int nParticularType, int nLevel) const;

private:
    void BuildAttribLists();
    void FreeAttribLists();
    // Gold and platina attributes from their table rows of "magicattrib_ge.txt" and the item's
    // levels, or fixed ones from its values.
    void GenGoldMagicAttribs(const int* pnRows, KItem* pItem);
    // Prepares gold or platina generation: the seed, levels and values, and the luck word.
    void BeginGold(const int* pnParam, int nLuck, KItem* pItem);

    KBPT_Medicine m_Medicine;
    KBPT_MagicScript m_MagicScript;
    KBPT_Event m_Event;
    KBPT_Quest m_Quest;
    KBPT_TownPortal m_TownPortal;
    KBPT_Equipment m_Equipment[EQUIP_TABLES];
    KBPT_MagicAttrib_TF m_MagicAttrib;
    KBPT_Equipment_Gold m_GoldEquip;
    KBPT_Equipment_Platina m_PlatinaEquip;
    KMagicAttribList m_AttribLists[MAGIC_ATTRIB_LISTS];

    KItemGenerator(const KItemGenerator&) = delete;
    KItemGenerator& operator=(const KItemGenerator&) = delete;
};

extern KItemGenerator g_ItemGenerator;
