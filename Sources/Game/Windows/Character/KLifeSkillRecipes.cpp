/*
 * Builds one table of crafting records, addressed by recipe index and level, from a settings file
 * and compiled-in rules. Instance loads it on first use; Load clears the records, copies the
 * file's fields and finally runs SetBuiltIn, so a built-in value wins over the file's. The static
 * look-ups turn a category and row into the recipe index that GetRecord takes. kCategories is the
 * base of it all: the category found there decides a recipe's level count, its cost table and
 * which fields the file may supply.
 */
#include "KLifeSkillRecipes.h"

#include <cstdlib>
#include <cstring>

#include "KTabFile.h"
#include "Tcvn3Text.h"

const char* const KLifeSkillRecipes::FILE_NAME = "\\settings\\LifeSkillRecipes.txt";

namespace
{
const int kMostRows = 10;
const int kItemGenre = 4;
// A file row: the recipe index, the level and the record's 22 ints.
const int kFileColumns = 24;

const KTcvn3Text<24> kProcessingNames[] = {u8"Khoáng thạch", u8"Bảo thạch", u8"Gỗ mềm",    u8"Gỗ cứng",
                                            u8"Vải vóc",      u8"Tơ lụa",    u8"Da mềm",    u8"Da cứng",
                                            u8"Bột thuốc",    u8"Hương liệu"};
const KTcvn3Text<24> kOuterNames[] = {u8"Trường kiếm", u8"Đơn đao", u8"Trường côn", u8"Thương kích", u8"Trường đao"};
const KTcvn3Text<24> kInnerNames[] = {u8"Song chùy", u8"Song đao", u8"Triền Thủ", u8"Thuẫn binh", u8"Đại đao"};
const KTcvn3Text<24> kCriticalNames[] = {u8"Phi tiêu", u8"Phi đao", u8"Tụ Tiễn", u8"Cầm pháp", u8"Liễu kiếm"};
const KTcvn3Text<24> kMenNames[] = {u8"Bố giáp", u8"Bi giáp",    u8"Thiết giáp", u8"Đai lưng", u8"Giày nam",
                                    u8"Hộ uyển", u8"Thiết khôi", u8"Diện tráo",  u8"Bố mão"};
const KTcvn3Text<24> kWomenNames[] = {u8"Bố giáp",  u8"Bi giáp",    u8"Thiết giáp", u8"Đai lưng", u8"Giày nữ",
                                      u8"Thủ trạc", u8"Thiết khôi", u8"Phát đái",   u8"Phát thoa"};
const KTcvn3Text<24> kJewelNames[] = {u8"Hạng liên", u8"Giới chỉ", u8"Ngọc bội", u8"Phù nam", u8"Phù nữ"};
const KTcvn3Text<24> kPotionNames[] = {u8"Bình sinh lực", u8"Bình nội lực",  u8"Ngũ Hoa Lộ",     u8"Tiên Thảo Lộ",
                                       u8"Quế Hoa Tửu",   u8"Ma Đao Thạch", u8"Ngũ Hành Thạch", u8"Hộ Giáp Phiến"};

struct KCategory
{
    KTcvn3Text<16> caption;
    KTcvn3Text<16> tip;
    int nRows;
    // Entries past nRows are zero, and zero is itself a recipe index, so every search has to stop
    // at nRows.
    int anIndexes[kMostRows];
    // Runs parallel to anIndexes and needs at least nRows names.
    const KTcvn3Text<24>* pNames;
};

// The position in this table is the category number. CostOf, Load and SetBuiltIn test those
// numbers directly, so reordering the entries would change costs, products and level counts.
const KCategory kCategories[LIFESKILL_CATEGORIES] = {
    {u8" G.Công", u8"Gia Công", 10, {60, 61, 62, 63, 64, 65, 66, 67, 68, 69}, kProcessingNames},
    {u8"  Ngoại", u8"Ngoại Công", 5, {0, 1, 2, 3, 17}, kOuterNames},
    {u8"  Nội", u8"Nội Công", 5, {4, 5, 6, 13, 14}, kInnerNames},
    {u8" C.Mạng", u8"Chí Mạng", 5, {10, 11, 12, 15, 16}, kCriticalNames},
    {u8"   Nam", u8"Giáp Nam", 9, {20, 21, 22, 23, 24, 25, 26, 27, 28}, kMenNames},
    {u8"   Nữ", u8"Giáp Nữ", 9, {30, 31, 32, 33, 34, 35, 36, 37, 38}, kWomenNames},
    {u8" Tr.Sức", u8"Trang sức", 5, {40, 41, 42, 43, 44}, kJewelNames},
    {u8"  Thuốc", u8"Thuốc/Lag", 8, {50, 51, 52, 53, 54, 55, 56, 57}, kPotionNames},
};

// Addressed by recipe index, not by row: index 0 gives 151 and index 60 gives 230. Zeros fill the
// indexes that no category lists, such as 7 to 9.
const int kSkillTasks[LIFESKILL_RECIPE_INDEXES] = {
    151, 152, 153, 154, 155, 156, 157, 0,   0,   0,   158, 159, 160, 161, 162, 163, 164, 165,
    0,   0,   166, 167, 168, 176, 177, 178, 179, 180, 181, 0,   182, 183, 184, 185, 186, 187,
    188, 189, 190, 0,   191, 192, 193, 194, 195, 0,   0,   0,   0,   0,   196, 197, 198, 199,
    200, 201, 144, 145, 0,   0,   230, 231, 232, 233, 234, 235, 236, 237, 238, 239,
};

// The potions' levels, indexes 50 to 57.
const int kPotionLevels[] = {5, 5, 6, 4, 4, 9, 9, 9};
const int kFirstPotion = 50;
// Splits category 7: from this index on, experience is computed from the cost, while the recipes
// below it take theirs from the file.
const int kFirstOre = 55;

// Category 0, by row: the material and product of level 1 (both rise by one a level), the Tinh Lực
// costs and the experience by level.
struct KProcessing
{
    int nMaterial;
    int nProduct;
    int anCost[LIFESKILL_TOP_LEVEL];
    int anExperience[LIFESKILL_TOP_LEVEL];
};

// Example: row 0 at level 3 uses material 241 + 2 = 243, makes product 251 + 2 = 253, costs 30 and
// gives 600 experience.
const KProcessing kProcessing[kMostRows] = {
    {241, 251, {5, 10, 30, 80, 140, 210, 400, 600, 750}, {100, 200, 600, 1600, 2800, 4200, 8000, 12000, 15000}},
    {261, 271, {5, 10, 30, 80, 140, 210, 400, 600, 1000}, {100, 200, 600, 1600, 2800, 4200, 8000, 12000, 15000}},
    {281, 291, {5, 10, 30, 80, 140, 210, 400, 600, 750}, {100, 200, 600, 1600, 2800, 4200, 8000, 12000, 15000}},
    {301, 311, {5, 10, 30, 80, 140, 210, 400, 600, 1000}, {100, 200, 600, 1600, 3200, 6000, 8000, 12000, 18000}},
    {321, 331, {5, 10, 30, 80, 140, 210, 400, 600, 750}, {100, 200, 600, 1600, 2800, 4200, 8000, 12000, 15000}},
    {451, 361, {5, 10, 30, 80, 140, 210, 400, 600, 1000}, {100, 200, 600, 1600, 2800, 4200, 8000, 12000, 20000}},
    {371, 381, {5, 10, 30, 80, 140, 210, 400, 600, 1000}, {100, 200, 600, 1600, 2800, 4200, 8000, 12000, 20000}},
    {391, 401, {5, 10, 30, 80, 140, 210, 400, 600, 750}, {100, 200, 600, 1600, 2800, 4200, 8000, 12000, 15000}},
    {411, 421, {2, 10, 10, 30, 30, 90, 60, 270, 100}, {40, 200, 200, 600, 600, 1800, 1200, 5400, 2000}},
    {431, 441, {2, 10, 10, 30, 30, 90, 60, 270, 100}, {40, 200, 200, 600, 600, 1800, 1200, 5400, 2000}},
};

// The equipment's product base A0 by recipe index (A is A0 + level), 0 for the others.
int BaseOf(int nIndex)
{
    // Pairs of recipe index and base. The bases do not rise steadily with the index, so they are
    // listed singly: index 17 has 850, which makes 854 at level 4.
    static const int kBases[][2] = {
        {0, 750},   {1, 760},   {2, 770},   {3, 780},   {17, 850},  {4, 790},   {5, 800},   {6, 810},
        {13, 820},  {14, 830},  {10, 860},  {11, 870},  {12, 880},  {15, 890},  {16, 840},  {20, 900},
        {21, 1000}, {22, 1010}, {23, 940},  {24, 930},  {25, 920},  {26, 910},  {27, 1020}, {28, 1030},
        {30, 1040}, {31, 1050}, {32, 1060}, {33, 1120}, {34, 1110}, {35, 1100}, {36, 1070}, {37, 1080},
        {38, 1090}, {40, 950},  {41, 960},  {42, 970},  {43, 980},  {44, 990},
    };
    for (const auto& base : kBases)
        if (base[0] == nIndex)
            return base[1];
    return 0;
}

// Gives -1 for an index no category lists, such as 7 or 58. LevelCount turns that into zero
// levels, which keeps such indexes out of the loading and the look-ups.
int CategoryOf(int nIndex)
{
    for (int c = 0; c < LIFESKILL_CATEGORIES; ++c)
        for (int r = 0; r < kCategories[c].nRows; ++r)
            if (kCategories[c].anIndexes[r] == nIndex)
                return c;
    return -1;
}

// The crafting cost of a recipe index at level 1..9 (0 beyond its levels).
int CostOf(int nIndex, int nLevel)
{
    static const int kWeapons[] = {20, 60, 170, 440, 800, 1400, 2440, 4000, 5400};
    static const int kArmour[] = {5, 15, 40, 110, 220, 350, 610, 1000, 1350};
    static const int kBelts[] = {5, 15, 40, 140, 300, 490, 820, 1400, 1950};
    static const int kJewels[] = {5, 30, 70, 190, 360, 560, 1010, 1600, 2600};
    static const int kCharms[] = {5, 30, 70, 190, 480, 920, 1400, 2000, 3000};
    static const int kPotions[] = {8, 80, 240, 480, 800, 1000};
    static const int kWines[] = {100, 400, 800, 1200};
    static const int kOres[] = {5, 15, 40, 140, 380, 630, 1830, 5400, 16000};
    // The level indexes the tables directly, so it has to lie between 1 and the recipe's
    // LevelCount. The shorter tables rely on this: six levels are enough for recipes 50 to 52, and
    // four for 53 and 54.
    const int i = nLevel - 1;
    switch (CategoryOf(nIndex))
    {
    case 1:
    case 2:
    case 3:
        return kWeapons[i];
    case 4:
    case 5:
        if (nIndex == 23 || nIndex == 33)
            return kBelts[i];
        // Recipes 24 and 34 leave the armour table only at level 9, where they cost 1600 instead
        // of 1350.
        return (nIndex == 24 || nIndex == 34) && nLevel == LIFESKILL_TOP_LEVEL ? 1600 : kArmour[i];
    case 6:
        if (nIndex == 43 || nIndex == 44)
            return kCharms[i];
        // Recipe 41 differs from the other jewels only at level 9: 2700 instead of 2600.
        return nIndex == 41 && nLevel == LIFESKILL_TOP_LEVEL ? 2700 : kJewels[i];
    case 7:
        if (nIndex >= kFirstOre)
            return kOres[i];
        return nIndex <= 52 ? kPotions[i] : kWines[i];
    default:
        // The processing category ends here too; its costs come from kProcessing.
        return 0;
    }
}

void SetMaterial(KLifeSkillRecord& record, int nSlot, int nGenre, int nDetail, int nCount)
{
    record.Materials[nSlot] = {nGenre, nDetail, nCount};
}
}

const KLifeSkillRecipes& KLifeSkillRecipes::Instance()
{
    // A local static is initialised once, even if several threads make the first call together, so
    // the file is loaded a single time. The table inside the lambda is static as well, which keeps
    // the pointer valid after the lambda returns.
    static KLifeSkillRecipes* s_pRecipes = [] {
        static KLifeSkillRecipes recipes;
        recipes.Load(FILE_NAME);
        return &recipes;
    }();
    return *s_pRecipes;
}

void KLifeSkillRecipes::Load(const char* pszFile)
{
    // Clearing first stops a repeated Load from keeping rows that the new file no longer has.
    for (auto& levels : m_Records)
        for (KLifeSkillRecord& record : levels)
            record = {};
    KTabFile file;
    // If the file is not named, does not load or is too narrow, only this block is skipped and
    // SetBuiltIn still runs. Reading starts at row 2, so the first row is never taken as a recipe.
    if (pszFile && file.Load(pszFile) && file.GetWidth() >= kFileColumns)
        for (int row = 2; row <= file.GetHeight(); ++row)
        {
            int an[kFileColumns] = {};
            bool bWhole = true;
            for (int column = 0; column < kFileColumns && bWhole; ++column)
            {
                // A cell that is missing makes the row short: none of it counts.
                char szCell[16];
                bWhole = file.GetString(row, column + 1, "", szCell, sizeof szCell) != 0;
                an[column] = std::atoi(szCell);
            }
            const int nIndex = an[0], nLevel = an[1];
            // The index is bounded before it addresses m_Records, and an unlisted index drops out
            // because its LevelCount is 0. Processing rows are passed over since SetBuiltIn writes
            // those records whole. When two rows name the same index and level, the later one
            // replaces the fields copied below.
            if (!bWhole || nIndex < 0 || nIndex >= LIFESKILL_RECIPE_INDEXES || nLevel < 1 || nLevel > LevelCount(nIndex) ||
                CategoryOf(nIndex) == LIFESKILL_PROCESSING)
                continue;
            KLifeSkillRecord& record = m_Records[nIndex][nLevel - 1];
            // Each material takes three cells after the index and level: material 0 is an[2] to
            // an[4], material 4 is an[14] to an[16]. The cost in an[17] and the product base in
            // an[19] are not copied, because SetBuiltIn sets both.
            for (int m = 0; m < LIFESKILL_MATERIALS; ++m)
                record.Materials[m] = {an[2 + 3 * m], an[3 + 3 * m], an[4 + 3 * m]};
            if (CategoryOf(nIndex) == 7)
            {
                // Recipes 50 to 54 have no experience rule, so the file's value is kept; for 55 to
                // 57 SetBuiltIn computes it.
                if (nIndex < kFirstOre)
                    record.nExperience = an[18];
                record.nProductGenre = an[20];
                record.nProductDetail = an[21];
                record.nProductCount = an[22];
                record.nProductLevel = an[23];
            }
        }
    // Has to come after the file, since it overwrites fields and three whole records that a row
    // may have touched.
    SetBuiltIn();
}

// Completes the records around what Load copied: for crafting recipes it sets only the fields that
// follow from rules and leaves the file's materials alone, apart from the three fixed records at
// the end.
void KLifeSkillRecipes::SetBuiltIn()
{
    for (int nIndex = 0; nIndex < LIFESKILL_RECIPE_INDEXES; ++nIndex)
    {
        const int nCategory = CategoryOf(nIndex);
        for (int nLevel = 1; nLevel <= LevelCount(nIndex); ++nLevel)
        {
            KLifeSkillRecord& record = m_Records[nIndex][nLevel - 1];
            if (nCategory == LIFESKILL_PROCESSING)
            {
                // Relies on the processing category holding exactly the indexes 60 to 69, in the
                // row order of kProcessing.
                const KProcessing& row = kProcessing[nIndex - 60];
                record = {};
                SetMaterial(record, 0, kItemGenre, row.nMaterial + nLevel - 1, 1);
                record.nCost = row.anCost[nLevel - 1];
                record.nExperience = row.anExperience[nLevel - 1];
                record.nProductGenre = kItemGenre;
                record.nProductDetail = row.nProduct + nLevel - 1;
                record.nProductCount = 1;
                record.nProductLevel = -1;
                continue;
            }
            record.nCost = CostOf(nIndex, nLevel);
            if (nCategory < 7)
            {
                // Recipe 0 at level 2 costs 60, so it gives 600 experience, and its product base
                // is 750 + 2 = 752. The single-product fields are zeroed because a positive base
                // already selects equipment.
                record.nExperience = 10 * record.nCost;
                record.nProductBase = BaseOf(nIndex) + nLevel;
                record.nProductGenre = record.nProductDetail = record.nProductCount = record.nProductLevel = 0;
            }
            else
            {
                record.nProductBase = 0;
                // Recipe 55 at level 2 costs 15 and gives 300 experience.
                if (nIndex >= kFirstOre)
                    record.nExperience = 20 * record.nCost;
            }
        }
    }
    // Three records are known whole.
    KLifeSkillRecord& sword = m_Records[0][0];
    // Written after the loop, these records replace the file's materials and products too. Their
    // costs match the tables; the sword's experience and base also follow the rules above, 10 * 20
    // and 750 + 1.
    sword = {};
    SetMaterial(sword, 0, kItemGenre, 251, 4);
    SetMaterial(sword, 1, kItemGenre, 238, 1);
    sword.nCost = 20;
    sword.nExperience = 200;
    sword.nProductBase = 751;
    KLifeSkillRecord& potion = m_Records[50][0];
    potion = {};
    SetMaterial(potion, 0, kItemGenre, 421, 4);
    potion.nCost = 8;
    // A fixed figure, as no rule computes the experience of recipe 50.
    potion.nExperience = 120;
    potion.nProductGenre = 6;
    potion.nProductDetail = 3924;
    potion.nProductCount = 1;
    potion.nProductLevel = 100;
    // Second index 8 is level 9. Its experience agrees with the rule: 20 * 16000 = 320000.
    KLifeSkillRecord& ore = m_Records[55][8];
    ore = {};
    SetMaterial(ore, 0, kItemGenre, 259, 10);
    SetMaterial(ore, 1, kItemGenre, 258, 10);
    SetMaterial(ore, 2, 6, 123, 5);
    ore.nCost = 16000;
    ore.nExperience = 320000;
    ore.nProductGenre = 6;
    ore.nProductDetail = 3921;
    ore.nProductCount = 10;
    ore.nProductLevel = 9;
}

// Returning 0 for an unknown category is what protects the other look-ups: no row is below 0, so
// they never reach kCategories with a bad number.
int KLifeSkillRecipes::RowCount(int nCategory)
{
    return nCategory >= 0 && nCategory < LIFESKILL_CATEGORIES ? kCategories[nCategory].nRows : 0;
}

int KLifeSkillRecipes::RecipeIndex(int nCategory, int nRow)
{
    return nRow >= 0 && nRow < RowCount(nCategory) ? kCategories[nCategory].anIndexes[nRow] : -1;
}

const char* KLifeSkillRecipes::RecipeName(int nCategory, int nRow)
{
    return nRow >= 0 && nRow < RowCount(nCategory) ? kCategories[nCategory].pNames[nRow].c_str() : "";
}

const char* KLifeSkillRecipes::CategoryCaption(int nCategory)
{
    // Every category has at least one row, so a nonzero count doubles as the range check.
    return RowCount(nCategory) ? kCategories[nCategory].caption.c_str() : "";
}

const char* KLifeSkillRecipes::CategoryTip(int nCategory)
{
    return RowCount(nCategory) ? kCategories[nCategory].tip.c_str() : "";
}

int KLifeSkillRecipes::SkillTask(int nIndex)
{
    return nIndex >= 0 && nIndex < LIFESKILL_RECIPE_INDEXES ? kSkillTasks[nIndex] : 0;
}

int KLifeSkillRecipes::LevelCount(int nIndex)
{
    const int nCategory = CategoryOf(nIndex);
    if (nCategory < 0)
        return 0;
    if (nCategory == 7)
        return kPotionLevels[nIndex - kFirstPotion];
    return LIFESKILL_TOP_LEVEL;
}

bool KLifeSkillRecipes::GetRecord(int nIndex, int nLevel, KLifeSkillRecord* pOut) const
{
    // LevelCount is 0 for a negative, too large or unlisted index, so this one test also guards
    // the array access below.
    if (!pOut || nLevel < 1 || nLevel > LevelCount(nIndex))
        return false;
    *pOut = m_Records[nIndex][nLevel - 1];
    static const KLifeSkillRecord kEmpty = {};
    // The record is 22 ints without padding, so comparing bytes compares values. After Load each
    // valid record has a nonzero cost; only a table that was not loaded gives false here, and
    // *pOut has then already been overwritten with zeros.
    return std::memcmp(pOut, &kEmpty, sizeof kEmpty) != 0;
}
