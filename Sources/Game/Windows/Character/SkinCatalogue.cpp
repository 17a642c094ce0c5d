/*
 * Builds the list of skins per category and keeps its selection, preview and ownership in step
 * with the server's text lines. Load runs its readers in a fixed order: part and effect tables
 * supply the entries, price files mark which are listed for the sex, and the former selection is
 * then found again by id. IsVisible is the shared test behind Step, SelectId, CountVisible and
 * Validate. ApplyState ends an accepted line with Validate, but Load and the setters of filter and
 * debug mode do not, so their caller has to validate when it needs a visible selection.
 */
#include "SkinCatalogue.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "KFile.h"
#include "KTabFile.h"
#include "Tcvn3Text.h"

namespace
{
const char kKindsFile[] = "\\settings\\npcres\\NpcKinds.txt";
const char kPartFolder[] = "\\settings\\npcres";
const char kStateFile[] = "\\settings\\StateSpecial.txt";
const char kPriceFolder[] = "\\settings\\skin";
const char* const kBodyRows[2] = {"MainMan", "MainLady"};
// The body row's columns that name the part tables of the weapon, helm, armour, horse and mantle.
const int kPartColumns[SKC_HALO] = {18, 11, 14, 19, 22};
// The columns whose tables have effect tables beside them; the horse's names the horse effects.
const int kFolderColumn = 3;
// ReadEffects visits these three and kFolderColumn for both body rows.
const int kEffectColumns[] = {19, 20, 21};
const int kHorseEffectColumn = 19;
const int kMaxWeaponId = 999;
const int kMaxId = 255;
// Effect ids are the table row - 2 over rows 3 to 256, so they run from 1 to 254.
const int kMaxEffectId = 254;
const int kEffectLimit = 1530;
const int kEffectGroupLimit = 255;
const int kEffectFirstRow = 3;
const int kEffectLastRow = 256;
// The first dot of a table name has to stand before this offset, or ReadEffects passes over the
// name.
const size_t kDotReach = 111;
const int kPriceLineLimit = 511;
// Indexed by SKIN_CATEGORY, so the order has to follow the enum: index 2 with sex 0 gives the file
// ma_armor.txt.
const char* const kPriceKinds[SKIN_CATEGORY_COUNT] = {"weapon", "helm",  "armor", "horse",
                                                      "mantle", "aura",  "title", "horse_effect"};
constexpr KTcvn3Text kHorseEffectName(u8"Aura Ngựa");
// The index is the currency code. Price lines accept 1 to 9; code 0 stays with entries that are
// unpriced or off sale.
const KTcvn3Text<16> kCurrencies[10] = {u8"lượng", u8"xu",      u8"p.duyên", u8"d.vọng", u8"t.lũy",
                                        u8"v.dự",  u8"uy danh", u8"đhđ",     u8"vạn",    u8"xu khóa"};

void CopyText(char* pszOut, size_t uSize, const char* pszText)
{
    std::snprintf(pszOut, uSize, "%s", pszText);
}

// Needs at least one character before the extension, so ".spr" alone fails while "a.SPR" passes.
// The casts keep bytes above 0x7F valid for tolower.
bool EndsWithSpr(const char* psz)
{
    const size_t n = std::strlen(psz);
    if (n <= 4)
        return false;
    const char* pEnd = psz + n - 4;
    return pEnd[0] == '.' && std::tolower(static_cast<unsigned char>(pEnd[1])) == 's' &&
           std::tolower(static_cast<unsigned char>(pEnd[2])) == 'p' &&
           std::tolower(static_cast<unsigned char>(pEnd[3])) == 'r';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// One number of a price line at *ppsz: blanks first, a minus only where allowed, then digits up to
// a blank or the line's end.
bool ReadNumber(const char** ppsz, bool bSigned, int* pnOut)
{
    // Works on a copy of the position; the caller's pointer and number change only on success.
    const char* p = *ppsz;
    while (IsBlank(*p))
        ++p;
    bool bNegative = false;
    if (*p == '-' && bSigned)
    {
        bNegative = true;
        ++p;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    long long nValue = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
    {
        nValue = nValue * 10 + (*p - '0');
        // Checked after each digit, so a long run of digits stops here long before the 64-bit
        // value could overflow.
        if (nValue > INT_MAX)
            return false;
    }
    // A number has to end cleanly: "12 " gives 12, while "12x" fails instead of being read as 12.
    if (*p != 0 && !IsBlank(*p) && *p != '\r' && *p != '\n')
        return false;
    *pnOut = static_cast<int>(bNegative ? -nValue : nValue);
    *ppsz = p;
    return true;
}
}

KSkinCatalogue::KSkinCatalogue() : m_nSex(0), m_nFilter(SKF_ALL), m_nDebugMode(1), m_bActiveList(false), m_bOwnedList(false)
{
    // The horse effect starts previewed. As its preview is not -1, the first active list leaves
    // this category's selection alone; see ApplyActive.
    m_Categories[SKC_HORSE_EFFECT].nPreview = 1;
}

const char* KSkinCatalogue::CurrencyName(int nCode)
{
    return nCode >= 0 && nCode < 10 ? kCurrencies[nCode].c_str() : "";
}

// Can be called again for another sex. An id that has no entry for the new sex is kept as
// nUnlistedId, so a later Load can turn it back into a selection.
void KSkinCatalogue::Load(int nSex)
{
    int anKeep[SKIN_CATEGORY_COUNT];
    for (int c = 0; c < SKIN_CATEGORY_COUNT; ++c)
    {
        const KSkinCategory& category = m_Categories[c];
        const KSkinEntry* pSelected = GetSelected(c);
        // The id has to be copied out before the entries are cleared, because pSelected points
        // into that vector. An unlisted id takes precedence over a selected entry.
        anKeep[c] = category.nUnlistedId >= 1 ? category.nUnlistedId : pSelected ? pSelected->nId : -1;
        m_Categories[c].Entries.clear();
    }
    // Set before the readers run, since they choose body row, effect names and price files by it.
    m_nSex = nSex;
    ReadPartTables();
    ReadEffects();
    AddEffectCategory();
    LoadPrices();
    for (int c = 0; c < SKIN_CATEGORY_COUNT; ++c)
    {
        KSkinCategory& category = m_Categories[c];
        category.nSelected = -1;
        for (size_t i = 0; i < category.Entries.size(); ++i)
        {
            const KSkinEntry& entry = category.Entries[i];
            // Only the sex is checked here, not filter or price, so the restored entry may still
            // be hidden until Validate runs. A kept -1 matches nothing, as entry ids start at 1.
            if (entry.nId == anKeep[c] && (entry.nSex == SKIN_SEX_ANY || entry.nSex == m_nSex))
            {
                category.nSelected = static_cast<int>(i);
                break;
            }
        }
        category.nUnlistedId = category.nSelected < 0 && anKeep[c] >= 1 ? anKeep[c] : -1;
    }
}

// Weapon to mantle each have a table named in the body row of the current sex; halo and title both
// read the state table, whatever the sex. A table that can't be read leaves its category empty and
// the others unaffected.
void KSkinCatalogue::ReadPartTables()
{
    KTabFile kinds;
    const bool bKinds = kinds.Load(kKindsFile) != 0;
    const int nRow = bKinds ? kinds.FindRow(kBodyRows[m_nSex == 1 ? 1 : 0]) : -1;
    KTabFile states;
    const bool bStates = states.Load(kStateFile) != 0;
    for (int c = 0; c < SKC_HORSE_EFFECT; ++c)
    {
        KTabFile parts;
        KTabFile* pTable = &states;
        if (c < SKC_HALO)
        {
            char szName[128] = {}, szPath[260];
            // The tests run in this order because each needs the one before: a body row, a table
            // name in it, a path that was not cut short, and a file that loads.
            if (nRow < 2 || !kinds.GetString(nRow, kPartColumns[c], "", szName, sizeof szName) || !szName[0] ||
                std::snprintf(szPath, sizeof szPath, "%s\\%s", kPartFolder, szName) >= int(sizeof szPath) ||
                !parts.Load(szPath))
                continue;
            pTable = &parts;
        }
        else if (!bStates)
            continue;
        // Weapon, helm, armour and horse ids start at row 3, the others at row 2. Row 3 of the
        // weapon table has key 2 and id 1; row 3 of the mantle table has key 2 and id 2.
        const int nIdBase = c < SKC_MANTLE ? 2 : 1;
        const int nMaxId = c == SKC_WEAPON ? kMaxWeaponId : kMaxId;
        std::vector<KSkinEntry>& entries = m_Categories[c].Entries;
        for (int r = 2; r <= pTable->GetHeight() && int(entries.size()) < SKIN_ENTRY_LIMIT; ++r)
        {
            const int nId = r - nIdBase;
            KSkinEntry entry = {r - 1, nId, 0, 0, 0, SKIN_SEX_ANY, {}, {}};
            // Key and id come from the row, so a skipped nameless row leaves a gap and does not
            // shift the ids after it.
            if (nId < 1 || nId > nMaxId || !pTable->GetString(r, 1, "", entry.szName, sizeof entry.szName) ||
                !entry.szName[0])
                continue;
            if (c >= SKC_HALO)
                pTable->GetString(r, 2, "", entry.szState, sizeof entry.szState);
            entries.push_back(entry);
        }
    }
}

// Collects effect rows for both bodies, not just the current sex, and leaves them grouped by id
// for AddEffectCategory. If the kinds table does not load, the list stays empty.
void KSkinCatalogue::ReadEffects()
{
    m_Effects.clear();
    std::vector<int> groups;
    KTabFile kinds;
    if (!kinds.Load(kKindsFile))
        return;
    for (int nSex = 0; nSex < 2; ++nSex)
    {
        const int nRow = kinds.FindRow(kBodyRows[nSex]);
        if (nRow < 2)
            continue;
        for (int nColumn : {kFolderColumn, kEffectColumns[0], kEffectColumns[1], kEffectColumns[2]})
        {
            char szValue[260] = {};
            kinds.GetString(nRow, nColumn, "", szValue, sizeof szValue);
            const std::string value(szValue);
            const size_t uDot = value.rfind('.');
            if (uDot == std::string::npos || value.find('.') >= kDotReach)
                continue;
            // The extension is replaced at the last dot: "horse.txt" becomes "horse_effect.txt" in
            // the part folder.
            const std::string path = std::string(kPartFolder) + "\\" + value.substr(0, uDot) + "_effect.txt";
            KTabFile table;
            if (!table.Load(path.c_str()))
                continue;
            for (int r = kEffectFirstRow; r <= kEffectLastRow && r <= table.GetHeight(); ++r)
            {
                bool bSprite = false;
                for (int k = 2; k <= table.GetWidth() && !bSprite; ++k)
                {
                    char szCell[260] = {};
                    table.GetString(r, k, "", szCell, sizeof szCell);
                    // A row counts as an effect when some cell from column 2 on names a sprite;
                    // the search stops at the first one.
                    bSprite = EndsWithSpr(szCell);
                }
                const int nId = r - 2;
                if (!bSprite || int(m_Effects.size()) >= kEffectLimit)
                    continue;
                // Remembers the order in which ids first turn up, which the sort below uses as its
                // key.
                if (std::find(groups.begin(), groups.end(), nId) == groups.end())
                {
                    if (int(groups.size()) >= kEffectGroupLimit)
                        continue;
                    groups.push_back(nId);
                }
                KEffect effect = {nId, nSex, nColumn, {}};
                table.GetString(r, 1, "", effect.szName, sizeof effect.szName);
                m_Effects.push_back(effect);
            }
        }
    }
    // Brings equal ids together, because AddEffectCategory recognises a group by its neighbours.
    // Being stable, it keeps the reading order inside a group: sex 0 before sex 1, then by column.
    std::stable_sort(m_Effects.begin(), m_Effects.end(), [&groups](const KEffect& a, const KEffect& b) {
        return std::find(groups.begin(), groups.end(), a.nId) < std::find(groups.begin(), groups.end(), b.nId);
    });
}

// Makes one entry per effect id, with the id as its key too. The name comes from the horse column
// of the current sex; a group without such a row gets the general name.
void KSkinCatalogue::AddEffectCategory()
{
    std::vector<KSkinEntry>& entries = m_Categories[SKC_HORSE_EFFECT].Entries;
    for (size_t i = 0; i < m_Effects.size() && int(entries.size()) < SKIN_ENTRY_LIMIT; ++i)
    {
        const int nId = m_Effects[i].nId;
        // Not the first of its group, so the id already has its entry.
        if (i > 0 && m_Effects[i - 1].nId == nId)
            continue;
        KSkinEntry entry = {nId, nId, 0, 0, 0, SKIN_SEX_ANY, {}, {}};
        CopyText(entry.szName, sizeof entry.szName, kHorseEffectName.c_str());
        for (size_t k = i; k < m_Effects.size() && m_Effects[k].nId == nId; ++k)
            if (m_Effects[k].nSex == m_nSex && m_Effects[k].nColumn == kHorseEffectColumn)
            {
                CopyText(entry.szName, sizeof entry.szName, m_Effects[k].szName);
                break;
            }
        entries.push_back(entry);
    }
}

// Entries start out unlisted, and a price line is what makes them visible. A category whose price
// file can't be opened therefore shows nothing, even in debug mode.
void KSkinCatalogue::LoadPrices()
{
    for (int c = 0; c < SKIN_CATEGORY_COUNT; ++c)
    {
        for (KSkinEntry& entry : m_Categories[c].Entries)
            entry.nSex = SKIN_SEX_UNLISTED;
        char szPath[260];
        std::snprintf(szPath, sizeof szPath, "%s\\%s_%s.txt", kPriceFolder, m_nSex == 1 ? "fe" : "ma", kPriceKinds[c]);
        KFile file;
        if (!file.Open(szPath))
            continue;
        std::string text(file.Size(), '\0');
        // Shortened to the bytes really read, so the padding zeros are not parsed as text.
        text.resize(file.Read(&text[0], static_cast<unsigned long>(text.size())));
        int nLine = 0;
        for (size_t uAt = 0; uAt < text.size();)
        {
            size_t uEnd = text.find('\n', uAt);
            if (uEnd == std::string::npos)
                uEnd = text.size();
            ++nLine;
            // What lies past the line's limit is not read.
            const std::string line = text.substr(uAt, std::min<size_t>(uEnd - uAt, kPriceLineLimit));
            ApplyPriceLine(c, line.c_str(), nLine);
            // Continues behind the newline, not behind the limit, so the rest of an overlong line
            // is not taken for a line of its own. Empty lines count in nLine as well.
            uAt = uEnd + 1;
        }
    }
}

// A line holds category + 1, id, price, sex, currency and an optional name. "1 12 500 -1 1 Sword"
// prices weapon id 12 at 500 in currency 1 for both sexes. A line that breaks a range is dropped
// whole, before an entry is touched.
void KSkinCatalogue::ApplyPriceLine(int nCategory, const char* pszLine, int nLine)
{
    const char* p = pszLine;
    int nNumber = 0, nId = 0, nPrice = 0, nSex = 0, nCurrency = 0;
    const int nMaxId = nCategory == SKC_WEAPON ? kMaxWeaponId : nCategory == SKC_HORSE_EFFECT ? kMaxEffectId : kMaxId;
    if (!ReadNumber(&p, false, &nNumber) || nNumber != nCategory + 1 || !ReadNumber(&p, false, &nId) || nId < 1 ||
        nId > nMaxId || !ReadNumber(&p, false, &nPrice) || !ReadNumber(&p, true, &nSex) || nSex < -1 || nSex > 1 ||
        !ReadNumber(&p, false, &nCurrency) || nCurrency < 1 || nCurrency > 9)
        return;
    std::string name(p);
    const size_t uFirst = name.find_first_not_of(" \t\r\n");
    const size_t uLast = name.find_last_not_of(" \t\r\n");
    name = uFirst == std::string::npos ? std::string() : name.substr(uFirst, uLast - uFirst + 1);
    // The name has to leave room for its terminating zero, so 95 bytes is the longest accepted.
    // Control characters, a tab inside the name included, reject the line.
    if (name.size() >= SKIN_NAME_SIZE ||
        std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return;
    // Lines for the other sex leave before the loop, so they don't count as a second listing.
    if (nSex != SKIN_SEX_ANY && nSex != m_nSex)
        return;
    for (KSkinEntry& entry : m_Categories[nCategory].Entries)
    {
        if (entry.nId != nId)
            continue;
        entry.nSex = nSex;
        // nLine 0 means no line has priced this entry yet. An empty name keeps the one from the
        // table.
        if (entry.nLine == 0)
        {
            entry.nPrice = nPrice;
            entry.nCurrency = nCurrency;
            entry.nLine = nLine;
            if (!name.empty())
                CopyText(entry.szName, sizeof entry.szName, name.c_str());
        }
        else
        {
            // Listed twice: off sale.
            entry.nPrice = 0;
            entry.nCurrency = 0;
        }
    }
}

bool KSkinCatalogue::IsOwned(int nCategory, int nKey) const
{
    const std::vector<int>& owned = m_Categories[nCategory].Owned;
    return std::find(owned.begin(), owned.end(), nKey) != owned.end();
}

bool KSkinCatalogue::IsVisible(const KSkinEntry& entry, int nCategory) const
{
    // With debug mode 1 unpriced entries show too; otherwise a price of at least 1 is required,
    // which also hides those listed twice. SKIN_SEX_UNLISTED equals neither sex 0 nor 1.
    if ((entry.nSex != SKIN_SEX_ANY && entry.nSex != m_nSex) || (m_nDebugMode != 1 && entry.nPrice < 1))
        return false;
    if (m_nFilter == SKF_ALL)
        return true;
    // Until an owned list has arrived, both the bought and the not bought filter show nothing,
    // since ownership is unknown.
    return m_bOwnedList && IsOwned(nCategory, entry.nKey) == (m_nFilter == SKF_BOUGHT);
}

int KSkinCatalogue::CountVisible(int nCategory) const
{
    const std::vector<KSkinEntry>& entries = m_Categories[nCategory].Entries;
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [&](const KSkinEntry& entry) { return IsVisible(entry, nCategory); }));
}

const KSkinEntry* KSkinCatalogue::GetSelected(int nCategory) const
{
    const KSkinCategory& category = m_Categories[nCategory];
    return category.nSelected >= 0 && category.nSelected < int(category.Entries.size())
               ? &category.Entries[size_t(category.nSelected)]
               : nullptr;
}

// Keeps a selection that is still visible, otherwise takes the first visible entry, or -1 when
// there is none.
void KSkinCatalogue::Validate()
{
    for (int c = 0; c < SKIN_CATEGORY_COUNT; ++c)
    {
        KSkinCategory& category = m_Categories[c];
        // An id shown without an entry stays until Step or SelectId replaces it.
        if (category.nUnlistedId >= 1)
            continue;
        const KSkinEntry* pSelected = GetSelected(c);
        if (pSelected && IsVisible(*pSelected, c))
            continue;
        category.nSelected = -1;
        for (size_t i = 0; i < category.Entries.size(); ++i)
            if (IsVisible(category.Entries[i], c))
            {
                category.nSelected = static_cast<int>(i);
                break;
            }
    }
}

void KSkinCatalogue::Step(int nCategory, int nDelta)
{
    KSkinCategory& category = m_Categories[nCategory];
    const int nCount = static_cast<int>(category.Entries.size());
    if (nCount == 0)
        return;
    // Without a selection the start lies one step outside the list. With 5 entries, delta 1 starts
    // at 4 and reaches 0 first; delta -1 starts at 0 and reaches 4 first.
    int nAt = category.nSelected >= 0 && category.nSelected < nCount ? category.nSelected : nDelta < 0 ? 0 : nCount - 1;
    for (int n = 0; n < nCount; ++n)
    {
        // The second modulo brings a negative remainder back into range: from 0 by -1 with 5
        // entries, -1 + 5 gives 4. After nCount tries without a visible entry nothing changes.
        nAt = ((nAt + nDelta) % nCount + nCount) % nCount;
        if (IsVisible(category.Entries[size_t(nAt)], nCategory))
        {
            category.nSelected = nAt;
            category.nUnlistedId = -1;
            category.nPreview = 1;
            return;
        }
    }
}

bool KSkinCatalogue::SelectId(int nCategory, int nId)
{
    KSkinCategory& category = m_Categories[nCategory];
    for (size_t i = 0; i < category.Entries.size(); ++i)
        if (category.Entries[i].nId == nId && IsVisible(category.Entries[i], nCategory))
        {
            category.nSelected = static_cast<int>(i);
            category.nUnlistedId = -1;
            category.nPreview = 1;
            return true;
        }
    return false;
}

// Text with neither prefix is a complete owned list and replaces the old one, so an empty text
// clears it. "OWNED " adds to what is there, which lets a list arrive in several lines.
void KSkinCatalogue::ApplyState(const char* pszText)
{
    if (!pszText)
        return;
    static const char kActive[] = "ACTIVE ";
    static const char kOwned[] = "OWNED ";
    if (std::strncmp(pszText, kActive, sizeof kActive - 1) == 0)
    {
        int anIds[SKIN_CATEGORY_COUNT] = {};
        // All eight ids have to parse and be in range before one is applied; a bad line changes
        // nothing.
        if (std::sscanf(pszText + sizeof kActive - 1, "%d %d %d %d %d %d %d %d", &anIds[0], &anIds[1], &anIds[2],
                        &anIds[3], &anIds[4], &anIds[5], &anIds[6], &anIds[7]) != SKIN_CATEGORY_COUNT)
            return;
        for (int c = 0; c < SKIN_CATEGORY_COUNT; ++c)
            if (anIds[c] < 0 || anIds[c] > (c == SKC_WEAPON ? kMaxWeaponId : kMaxId))
                return;
        ApplyActive(anIds);
    }
    else
    {
        m_bOwnedList = true;
        const bool bAdd = std::strncmp(pszText, kOwned, sizeof kOwned - 1) == 0;
        if (!bAdd)
            for (KSkinCategory& category : m_Categories)
                category.Owned.clear();
        AddOwned(bAdd ? pszText + sizeof kOwned - 1 : pszText);
    }
    Validate();
}

// The first list only moves the selection of categories whose preview was not set. Later lists act
// on ids that differ from the last report, so a repeated list does not disturb what the player is
// browsing.
void KSkinCatalogue::ApplyActive(const int (&anIds)[SKIN_CATEGORY_COUNT])
{
    for (int c = 0; c < SKIN_CATEGORY_COUNT; ++c)
    {
        KSkinCategory& category = m_Categories[c];
        const int nId = anIds[c];
        const bool bChange = m_bActiveList ? nId != category.nActiveId : category.nPreview == -1 && nId > 0;
        if (!bChange)
            continue;
        // A newly worn skin turns the preview on, and id 0 turns it off while the selection stays.
        if (m_bActiveList)
            category.nPreview = nId > 0 ? 1 : 0;
        if (nId <= 0)
            continue;
        for (size_t i = 0; i < category.Entries.size(); ++i)
            if (category.Entries[i].nId == nId)
            {
                // Visibility is not checked here; the Validate at the end of ApplyState replaces a
                // hidden choice.
                category.nSelected = static_cast<int>(i);
                break;
            }
    }
    // Stored after the loop above, which compares with the previous report.
    for (int c = 0; c < SKIN_CATEGORY_COUNT; ++c)
        m_Categories[c].nActiveId = anIds[c];
    m_bActiveList = true;
}

// Pairs of category and key are separated by ";". In "0 13;8 12" the second pair becomes weapon
// key 13, which is already owned, and is skipped.
void KSkinCatalogue::AddOwned(const char* pszPairs)
{
    std::string pairs(pszPairs);
    for (size_t uAt = 0; uAt <= pairs.size();)
    {
        size_t uEnd = pairs.find(';', uAt);
        if (uEnd == std::string::npos)
            uEnd = pairs.size();
        const std::string chunk = pairs.substr(uAt, uEnd - uAt);
        uAt = uEnd + 1;
        int nCategory = 0, nKey = 0;
        // Empty or malformed pieces, such as the one after a trailing ";", are skipped without
        // ending the list.
        if (std::sscanf(chunk.c_str(), "%d %d", &nCategory, &nKey) != 2)
            continue;
        // Category 8 names a weapon by its id.
        if (nCategory == SKIN_CATEGORY_COUNT)
        {
            // A weapon's key is its id + 1, see ReadPartTables. This has to come before the range
            // check, which refuses category 8.
            if (nKey < 1 || nKey > kMaxWeaponId - 1)
                continue;
            nCategory = SKC_WEAPON;
            ++nKey;
        }
        // The range is tested before IsOwned, which uses the category as an array index.
        if (nCategory < 0 || nCategory >= SKIN_CATEGORY_COUNT || nKey < 1 || IsOwned(nCategory, nKey))
            continue;
        std::vector<int>& owned = m_Categories[nCategory].Owned;
        if (int(owned.size()) < SKIN_ENTRY_LIMIT)
            owned.push_back(nKey);
    }
}
