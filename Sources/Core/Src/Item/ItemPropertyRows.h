#pragma once

// One row of each item property table under "\settings\item", field by field in the order of the
// table's columns (a magic-attribute or gold row keeps some columns apart, as noted). Integers are
// -1 where the file leaves a cell empty; texts are always ended within their field.
enum
{
    ITEM_ROW_NAME_SIZE = 80,
    ITEM_ROW_IMAGE_SIZE = 80,
    ITEM_ROW_INTRO_SIZE = 1024,
    ITEM_ROW_SCRIPT_SIZE = 1024,
    ITEM_ROW_BASE_ATTRIBS = 7,
    ITEM_ROW_REQUIREMENTS = 6,
    ITEM_ROW_MAGIC_ROWS = 8,
    ITEM_ROW_PLATINA_SPARES = 6,
    MEDICINE_ROW_ATTRIBS = 2,
    MAGIC_ROW_TEXT_SIZE = 1024,
    MAGIC_ROW_WEIGHTS = 11,          // equipment detail types 0..10
};

// An attribute id with the range its first value is drawn from.
struct KItemAttribRange
{
    int nAttribType;
    int nMin;
    int nMax;
};

struct KItemRequirement
{
    int nAttribType;
    int nValue;
};

// Columns 1..12 of the equipment, gold, platina and medicine rows.
struct KItemRowHead
{
    char szName[ITEM_ROW_NAME_SIZE];
    int nGenre;
    int nDetailType;
    int nParticularType;
    char szImage[ITEM_ROW_IMAGE_SIZE];
    int nObjImage;
    int nWidth;
    int nHeight;
    char szIntro[ITEM_ROW_INTRO_SIZE];
    int nSeries;
    int nPrice;
    int nLevel;
};

// Columns 1..45 of the seventeen equipment tables, and the start of the gold and platina rows.
struct KEquipRow
{
    KItemRowHead Head;
    KItemAttribRange aBaseAttrib[ITEM_ROW_BASE_ATTRIBS];
    KItemRequirement aRequire[ITEM_ROW_REQUIREMENTS];
};
static_assert(sizeof(KEquipRow) == 1352, "an equipment row");

// "GoldEquip.txt": the magic-attribute rows are columns 46..51, 56 and 57; then set group (52),
// set index (55), set divisor (53) and set size (54).
struct KGoldEquipRow
{
    KEquipRow Equip;
    int anMagicRow[ITEM_ROW_MAGIC_ROWS];   // 1-based rows of "magicattrib_ge.txt"
    int nSetGroup;
    int nSetIndex;
    int nSetDivisor;
    int nSetSize;
};
static_assert(sizeof(KGoldEquipRow) == 1400, "a gold equipment row");

// "platinaequip.txt": the magic-attribute rows are columns 46, 48, 50, 52, 54, 56, 62 and 63, the
// spares the odd columns 47..57 between them; then set group (58), set index (61), set divisor (59)
// and set size (60).
struct KPlatinaEquipRow
{
    KEquipRow Equip;
    int anMagicRow[ITEM_ROW_MAGIC_ROWS];
    int anSpare[ITEM_ROW_PLATINA_SPARES];   // kept, not used by the generator
    int nSetGroup;
    int nSetIndex;
    int nSetDivisor;
    int nSetSize;
};
static_assert(sizeof(KPlatinaEquipRow) == 1424, "a platina equipment row");

struct KMedicineAttrib
{
    int nAttribType;
    int nValue[2];
};

// "potion.txt".
struct KMedicineRow
{
    KItemRowHead Head;
    int nMaxStack;
    KMedicineAttrib aAttrib[MEDICINE_ROW_ATTRIBS];
};
static_assert(sizeof(KMedicineRow) == 1248, "a medicine row");

// Columns 1..8 of the event, town-portal, magic-script and quest-key rows.
struct KScriptRowHead
{
    char szName[ITEM_ROW_NAME_SIZE];
    int nGenre;
    int nDetailType;
    char szImage[ITEM_ROW_IMAGE_SIZE];
    int nObjImage;
    int nWidth;
    int nHeight;
    char szIntro[ITEM_ROW_INTRO_SIZE];
};

// "eventitem.txt", "TownPortal.txt" and "magicscript.txt" share this layout.
struct KScriptItemRow
{
    KScriptRowHead Head;
    char szScript[ITEM_ROW_SCRIPT_SIZE];
    int nPrice;
    int bImmediacy;
    int nMaxStack;
};
static_assert(sizeof(KScriptItemRow) == 2240, "an event, town-portal or magic-script row");

// "questkey.txt".
struct KQuestRow
{
    KScriptRowHead Head;
    int nPrice;
    int bImmediacy;
    int nMaxStack;
};
static_assert(sizeof(KQuestRow) == 1216, "a quest-key row");

struct KValueRange
{
    int nMin;
    int nMax;
};

// "magicattrib.txt": the attributes that normal equipment draws, and a flag of the generator's.
struct KMagicAttribRow
{
    char szName[ITEM_ROW_NAME_SIZE];
    int nSlotFamily;     // 1: drawn into even slots, 0: into odd ones
    int nSeries;         // 0..4, -1 for every series
    int nLevel;          // the lowest level (1..10) that draws it
    int nAttribType;
    KValueRange aValue[3];
    char szText[MAGIC_ROW_TEXT_SIZE];
    int anWeight[MAGIC_ROW_WEIGHTS];   // by equipment detail type; 0 never drawn there
    int bTaken;          // set while one item's attributes are drawn
};
static_assert(sizeof(KMagicAttribRow) == 1192, "a magic-attribute row");
