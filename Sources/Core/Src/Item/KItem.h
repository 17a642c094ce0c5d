#pragma once

// One item of the world as the client knows it: equipment, a medicine, a quest key, an event
// token, a town-portal scroll or a magic-script item. All items live in the table Item; item
// lists and grids name them by index only. The generator fills a record from a property-table
// row, and the server's item messages then overwrite what the server decides.
#include <cstdint>

#include "KMagicAttrib.h"
#include "iRepresentShell.h"

class KNpc;
struct KEquipRow;
struct KGoldEquipRow;
struct KPlatinaEquipRow;
struct KMedicineRow;
struct KScriptItemRow;
struct KScriptRowHead;
struct KQuestRow;

enum
{
    MAX_ITEM = 1500,                 // index 0 is never handed out
    ITEM_BASE_ATTRIBS = 7,
    ITEM_REQUIRE_ATTRIBS = 6,
    ITEM_MAGIC_ATTRIBS = 8,
    ITEM_SHOWN_MAGIC_ATTRIBS = 6,    // the first six: always on or switched on by activation
    ITEM_NAME_SIZE = 80,
    ITEM_IMAGE_SIZE = 80,
    ITEM_INTRO_SIZE = 1024,
    ITEM_SCRIPT_SIZE = 128,
    ITEM_SAVED_POS = 5,
    ITEM_IDENTITY_VALUES = 3,
    ITEM_RESERVED_VALUES = 5,
    ITEM_HORSE_PLACE = 10,           // the equipment place of the horse
};

enum ITEM_GENRE
{
    item_equip = 0,
    item_medicine = 1,
    item_event = 2,
    item_quest = 4,
    item_townportal = 5,
    item_magicscript = 6,
};

enum ITEM_NATURE
{
    NATURE_NORMAL = 0,
    NATURE_PURPLE = 1,
    NATURE_GOLD = 2,
    NATURE_PLATINA = 3,
};

// Equipment detail types the item code treats apart.
enum
{
    equip_horse = 10,
    equip_mask = 11,
    equip_signet = 13,
    equip_ornament = 14,
};

// The series of items that belong to none (genres 2, 4, 5 and 6).
const int ITEM_NO_SERIES = 5;

// A magic attribute's id with the ranges its three values are drawn from.
struct KMagicAttribRanges
{
    int nAttribType;
    int nRange[3][2];   // minimum, maximum
};

class KItem
{
public:
    KItem();
    ~KItem();

    // Puts the item's attributes on the NPC: base attributes, the always-on magic attributes,
    // nActive of the hidden ones and nGoldActive of the set ones. At the horse place only what
    // works while riding goes on.
    void ApplyMagicAttrib(KNpc* pNpc, int nActive, int nGoldActive, int nPlace, bool bEquipFlag);
    // Takes off again what ApplyMagicAttrib with the same arguments put on.
    void RemoveMagicAttrib(KNpc* pNpc, int nActive, int nGoldActive, int nPlace);
    // Hidden magic attribute 2n - 1 for the activation level n (1..4), with place and series -1.
    void ApplyHiddenAttrib(KNpc* pNpc, int n);
    void RemoveHiddenAttrib(KNpc* pNpc, int n);

    int GetParticular() const { return m_nParticularType; }
    // 0 plain, 1 magic, 2 broken, 3 purple, 4 gold, 5 platina: name colours and item frames.
    int GetQualityClass() const;
    // 0 plain, 1 magic, 3 and 4 by trade state, 5 broken; 0 for all but equipment.
    int GetUseState() const;
    int GetSalePrice() const;
    int GetRepairPrice() const;
    // The repair price with a price level in percent on top, held at the int range's end.
    int GetRepairPriceAt(int nPriceLevel) const;
    // How many of the first six magic attributes have an id and a first value.
    int CountActiveAttribs() const;
    KMagicAttrib* GetRequireAttrib(int i);
    // The first value of the first base attribute of maximum durability; -1 without one.
    int GetMaxDurability() const;
    void SetDurability(int nValue) { m_nCurDurability = nValue; }
    // True while an expiry time is set and lies in the past.
    bool IsExpired() const;
    // Seconds of a timed lock; 0 or less is the lock state itself (-2 locked for ever, 0 free).
    void SetLockTime(int nSeconds);
    // The stack count within the maximum; what did not fit (0 when all did).
    int SetStack(int nCount);
    bool NeedsRepair() const;
    int GetImmediacy() const;
    // Copies in eight magic attributes; an indestructible one makes the item so. 0 for null.
    int SetMagicAttribs(const KMagicAttrib* pAttribs);
    void Release() { m_nReserved3 = 0; }
    // The icon at (x, y), with the days left of a timed piece and, with bShowStack, the count of
    // a stack. Nothing without a renderer.
    void Paint(int x, int y, bool bShowStack, int nReserved);
    // Appends the tooltip text (encoded text, TCVN3) to the caller's text of nSize bytes, cutting
    // at its end. nActive and nGoldActive are the wearer's active hidden and set attribute counts
    // for a worn piece, else 0; bNested is only for the gold piece a token shows inside its own.
    void GetDesc(char* pszText, int nSize, bool bShowPrice, bool bSellPrice, int nActive, int nGoldActive,
                 bool bBlackMarket, bool bDebug, bool bNested) const;
    // Appends the short attribute summary to text, keeping within nSize bytes with its end.
    void GetAttribSummary(char* pszText, int nSize) const;

    // Fill the record from one property-table row; 0 and no change for a null row.
    int SetEquipRow(const KEquipRow* pRow);
    int SetGoldEquipRow(const KGoldEquipRow* pRow);
    int SetPlatinaEquipRow(const KPlatinaEquipRow* pRow);
    int SetMedicineRow(const KMedicineRow* pRow);
    int SetGenre2Row(const KScriptItemRow* pRow);
    int SetGenre4Row(const KQuestRow* pRow);
    int SetGenre5Row(const KScriptItemRow* pRow);
    int SetGenre6Row(const KScriptItemRow* pRow);
    // The base attributes drawn from an equipment row's ranges, and its requirements.
    void SetBaseAttribRanges(const KEquipRow* pRow);
    void SetRequireRow(const KEquipRow* pRow);

    int GetMagicLevelSum() const;
    bool HasMagicLevelAbove10() const;
    void SetBaseAttribs(const KMagicAttrib* pAttribs);
    void SetRequireAttribs(const KMagicAttrib* pAttribs);
    // Durability back to the maximum; 1 when there is no positive maximum.
    void ResetDurability();
    // Draws each magic attribute's three values from its ranges.
    void DrawMagicAttribs(const KMagicAttribRanges* pRanges);
    // One chance in nChance of wear: the durability drops by nPercent of the maximum (1 for 0)
    // and is returned; -1 for masks, indestructible items and a chance of 0.
    int Abrade(int nPercent, int nChance);
    // min + a draw over max - min + 1 values, in the server's unsigned 32-bit arithmetic.
    static int DrawValue(int nMin, int nMax);

    KMagicAttrib m_aryBaseAttrib[ITEM_BASE_ATTRIBS];
    KMagicAttrib m_aryRequireAttrib[ITEM_REQUIRE_ATTRIBS];
    int m_nRandomSeed;
    int m_aryMagicLevel[ITEM_MAGIC_ATTRIBS];
    int m_aryMagicParam[ITEM_MAGIC_ATTRIBS];
    int m_nGenKey;
    std::uint16_t m_wLuck[2];        // genre 6: the row key of the attribute-level table
    std::uint8_t m_btTradeState;
    int m_nServerValue1;
    int m_nNature;
    int m_nListedPrice;
    int m_nGenre;
    int m_nDetailType;
    int m_nParticularType;
    int m_nObjImage;
    int m_nWidth;
    int m_nHeight;
    int m_nPrice;
    int m_nCurPrice;
    std::uint8_t m_btReserved;
    int m_nLevel;
    int m_nSeries;
    char m_szName[ITEM_NAME_SIZE];
    char m_szImage[ITEM_IMAGE_SIZE];
    char m_szIntro[ITEM_INTRO_SIZE];
    int m_SavedPos[ITEM_SAVED_POS];
    int m_nGoldRow;
    int m_nSetGroup;
    int m_nSetIndex;
    char m_szScript[ITEM_SCRIPT_SIZE];
    int m_nExpireTime;
    int m_bImmediacy;
    int m_nStackCount;
    int m_nMaxStack;
    int m_nParam;
    std::int16_t m_sLockState;       // -3 bound, -2 locked for ever, -1 locked, 0 free, 1 unlocking
    int m_nUnlockTime;
    int m_aryIdentity[ITEM_IDENTITY_VALUES];
    int m_nReserved2;
    int m_nMantle;
    int m_nSetDivisor;
    int m_nSetSize;
    int m_nFortune;
    int m_aryReserved[ITEM_RESERVED_VALUES];
    KMagicAttrib m_aryMagicAttrib[ITEM_MAGIC_ATTRIBS];
    int m_nReserved3;
    int m_nServerValue2;
    std::uint32_t m_dwServerId;
    int m_nCurDurability;            // -1 indestructible
    int m_bIndestructible;
    KDrawPicture m_Icon;
    int m_bBlackMarket;
    int m_nBlackMarketPrice;         // positive in van, negative in xu
    int m_nPreviewValue;
    int m_nUsageHours;

private:
    bool IsEquipment() const { return m_nGenre == item_equip; }
    int TextTop(int y) const;
    // The fields every setter writes alike.
    template <typename Head>
    void SetRowCommon(const Head& head);
    void SetRowKind(int nParticular, int nLevel, int nSeries, int nPrice, int bImmediacy, int nMaxStack,
                    const char* pszScript);
    void SetEquipCommon(const KEquipRow& row);
    void SetScriptRow(const KScriptRowHead& head, int nPrice, int bImmediacy, int nMaxStack, const char* pszScript);
    void SetSetFields(int nGroup, int nIndex, int nDivisor, int nSize);
    void ClearAttribs();
    const KMagicAttrib* FindBaseAttrib(int nAttribType) const;
    // Gives each attribute that the arguments select to the NPC, its values negated for bRemove.
    void ModifyNpc(KNpc* pNpc, int nActive, int nGoldActive, int nPlace, bool bEquipFlag, bool bRemove);
};

static_assert(sizeof(KItem) == 2100, "an item record");

extern KItem Item[MAX_ITEM];
