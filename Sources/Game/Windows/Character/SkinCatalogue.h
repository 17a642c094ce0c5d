#pragma once

// The outfit catalogue behind the outfit page: per category the skins of the settings tables with
// the prices of the client's own price files, the selection, the server's active skins and the
// keys the character owns, and which entries a filter and the catalogue's sex let the player see.
#include <vector>

const int SKIN_CATEGORY_COUNT = 8;
const int SKIN_ENTRY_LIMIT = 512;
const int SKIN_NAME_SIZE = 96;
const int SKIN_STATE_SIZE = 256;
// The categories by index: weapon, helm, armour, horse, mantle, halo, title, horse effect.
enum SKIN_CATEGORY
{
    SKC_WEAPON, SKC_HELM, SKC_ARMOR, SKC_HORSE, SKC_MANTLE, SKC_HALO, SKC_TITLE, SKC_HORSE_EFFECT
};
enum SKIN_FILTER
{
    SKF_ALL, SKF_BOUGHT, SKF_NOT_BOUGHT
};
const int SKIN_SEX_ANY = -1;
// Entries that no price file names.
const int SKIN_SEX_UNLISTED = 2;
// The only currency the page sells for.
const int SKIN_CURRENCY_XU = 1;

struct KSkinEntry
{
    int  nKey;        // the server's name of the skin: the table row - 1
    int  nId;
    int  nPrice;
    int  nCurrency;
    int  nLine;       // of the price file, 0 none
    int  nSex;        // SKIN_SEX_ANY, 0 male, 1 female, SKIN_SEX_UNLISTED
    char szName[SKIN_NAME_SIZE];
    char szState[SKIN_STATE_SIZE];   // halo and title: the state effect's sprite
};

struct KSkinCategory
{
    std::vector<KSkinEntry> Entries;
    int              nSelected = 0;      // -1 none
    int              nUnlistedId = -1;   // shown without an entry when 1 or more
    int              nPreview = -1;      // -1 never set, 0 off, 1 on
    int              nActiveId = -1;     // -1 not reported
    std::vector<int> Owned;
};

class KSkinCatalogue
{
public:
    KSkinCatalogue();

    // Reads the tables and price files for the catalogue's sex (0 male, 1 female), keeping each
    // category's selection by its id.
    void Load(int nSex);
    // One line of the server's state: "ACTIVE" and the eight worn ids, or owned pairs. Validates.
    void ApplyState(const char* pszText);
    void Validate();
    // The next visible entry by delta, wrapping; it is selected and previewed.
    void Step(int nCategory, int nDelta);
    // The first visible entry of the id selected as by a step; false when none.
    bool SelectId(int nCategory, int nId);

    bool              IsVisible(const KSkinEntry& entry, int nCategory) const;
    int               CountVisible(int nCategory) const;
    const KSkinEntry* GetSelected(int nCategory) const;
    bool              IsOwned(int nCategory, int nKey) const;
    KSkinCategory&    Category(int nCategory) { return m_Categories[nCategory]; }
    const KSkinCategory& Category(int nCategory) const { return m_Categories[nCategory]; }

    int  GetSex() const { return m_nSex; }
    int  GetFilter() const { return m_nFilter; }
    void SetFilter(int nFilter) { m_nFilter = nFilter; }
    int  GetDebugMode() const { return m_nDebugMode; }
    void SetDebugMode(int nMode) { m_nDebugMode = nMode; }
    bool HasActiveList() const { return m_bActiveList; }
    bool HasOwnedList() const { return m_bOwnedList; }

    // The currency's word in a price ("xu" for code 1), "" outside 0 to 9.
    static const char* CurrencyName(int nCode);

private:
    struct KEffect
    {
        int  nId;
        int  nSex;
        int  nColumn;
        char szName[SKIN_NAME_SIZE];
    };
    void ReadPartTables();
    void ReadEffects();
    void AddEffectCategory();
    void LoadPrices();
    void ApplyPriceLine(int nCategory, const char* pszLine, int nLine);
    void ApplyActive(const int (&anIds)[SKIN_CATEGORY_COUNT]);
    void AddOwned(const char* pszPairs);

    KSkinCategory        m_Categories[SKIN_CATEGORY_COUNT];
    std::vector<KEffect> m_Effects;   // grouped by id, the groups in order of first appearance
    int                  m_nSex;
    int                  m_nFilter;
    int                  m_nDebugMode;
    bool                 m_bActiveList;
    bool                 m_bOwnedList;
};
