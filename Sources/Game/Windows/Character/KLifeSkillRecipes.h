#pragma once

// The life skills' recipes: eight categories of recipe rows, each row one of 70 recipe indexes
// with the task value that holds its skill and its levels. What is fixed for every server (names,
// the processing recipes of category 0, the costs, product bases and experience rules of the
// crafting recipes, three whole records) is built in; the materials of the crafting recipes, the
// single products and the experience of the potions come from the recipe file of the settings
// package, one row per recipe index and level in the 22 ints of a record.
const int LIFESKILL_CATEGORIES = 8;
const int LIFESKILL_RECIPE_INDEXES = 70;
const int LIFESKILL_TOP_LEVEL = 9;
const int LIFESKILL_MATERIALS = 5;
// The processing category: its rows are the recipe indexes 60 to 69.
const int LIFESKILL_PROCESSING = 0;

struct KLifeSkillMaterial
{
    int nGenre;
    int nDetail;
    int nCount;     // 0: no material
};

struct KLifeSkillRecord
{
    KLifeSkillMaterial Materials[LIFESKILL_MATERIALS];
    int nCost;              // Tinh Lực in category 0, else Hoạt Lực
    int nExperience;
    int nProductBase;       // A: 1 or more makes equipment A - 2; below 1 the single product
    int nProductGenre;
    int nProductDetail;
    int nProductCount;
    int nProductLevel;
};
static_assert(sizeof(KLifeSkillRecord) == 22 * sizeof(int), "KLifeSkillRecord");

class KLifeSkillRecipes
{
public:
    // The recipe file of the settings package.
    static const char* const FILE_NAME;

    // The program's recipes, the file read on first use.
    static const KLifeSkillRecipes& Instance();

    // The built-in values, then the file's fields of every whole row; a missing file or row leaves
    // those fields empty.
    void Load(const char* pszFile);

    static int         RowCount(int nCategory);
    // -1 for a row beyond the category's.
    static int         RecipeIndex(int nCategory, int nRow);
    // TCVN3; "" for a row beyond the category's.
    static const char* RecipeName(int nCategory, int nRow);
    static const char* CategoryCaption(int nCategory);
    static const char* CategoryTip(int nCategory);
    // The task value that holds the skill of a recipe index, 0 none.
    static int         SkillTask(int nIndex);
    static int         LevelCount(int nIndex);

    // False for a level beyond the recipe's or an empty record.
    bool GetRecord(int nIndex, int nLevel, KLifeSkillRecord* pOut) const;

private:
    void SetBuiltIn();

    KLifeSkillRecord m_Records[LIFESKILL_RECIPE_INDEXES][LIFESKILL_TOP_LEVEL] = {};
};
