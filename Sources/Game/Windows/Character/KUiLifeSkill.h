/*
 * Declares a window with a single shared instance: the static functions stand in for a public
 * constructor, and WndProc and Tick are the overridden entry points for messages and the passing
 * of time. Two groups of plain integers carry its condition: the current choice (category, row,
 * element, level) and the running batch (state, crafts remaining, start values). Outside code
 * reads both groups through const getters, while the child widgets are handed out as changeable
 * references. The private methods cover loading the layout, showing the choice, editing the count
 * and running the batch.
 */
#pragma once

// The life-skill window: the player picks a category, a recipe of it, a level and, for equipment,
// a five-element series; the window shows the materials with the amounts carried, the products
// with their chances, the skill's level and experience and the energy it costs, and crafts a
// batch: each craft fills the progress bar for a second and then asks the server, whose answer
// starts the next one. Its layout is a fixed file; closing destroys it.
#include "KLifeSkillRecipes.h"
#include "KWndButton.h"
#include "KWndEdit.h"
#include "KWndImage.h"
#include "KWndImageTextButton.h"
#include "KWndLabeledButton.h"
#include "KWndMessageListBox.h"
#include "KWndObjectBox.h"
#include "KWndScrollBar.h"
#include "KWndText.h"

class KIniFile;

class KUiLifeSkill : public KWndImage
{
public:
    enum
    {
        // Sizes the product arrays below, so a product row index runs from 0 to 2.
        PRODUCT_ROWS = 3,
        // The three CRAFT_ values are the states a batch moves through; PROGRESS_MS and
        // ANSWER_TIMEOUT_MS are their time limits in milliseconds, so an answer gets ten times as
        // long as the bar takes to fill.
        CRAFT_IDLE = 0,
        CRAFT_PROGRESS = 1,
        CRAFT_WAITING = 2,
        PROGRESS_MS = 1000,
        ANSWER_TIMEOUT_MS = 10000,
        LOCK_QUESTION = 5002059,
    };

    // Closing destroys the window, so a pointer from here must not be kept past CloseWindow; ask
    // GetIfVisible again instead.
    static KUiLifeSkill* OpenWindow();
    static void          CloseWindow();
    static KUiLifeSkill* GetIfVisible();
    // The server's answer to a craft: "1" for success.
    static void          UpdateCraftResult(const char* pszResult);

    ~KUiLifeSkill() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Tick() override;

    void Refresh();
    void SelectCategory(int nCategory);
    void SelectRecipe(int nRow);
    void SelectElement(int nElement);
    void StartCraft();

    int  GetCategory() const { return m_nCategory; }
    int  GetRow() const { return m_nRow; }
    int  GetElement() const { return m_nElement; }
    int  GetSelectedLevel() const { return m_nLevel; }
    int  GetLargestBatch() const { return m_nLargest; }
    int  GetCraftState() const { return m_nState; }
    int  GetBatchRemaining() const { return m_nRemaining; }
    // The indexed getters do not check n. Here and for the captions it must lie from 0 to
    // LIFESKILL_CATEGORIES - 1.
    KWndLabeledButton&   GetCategoryButton(int n) { return m_CategoryButtons[n]; }
    KWndText32&          GetCategoryCaption(int n) { return m_CategoryCaptions[n]; }
    KWndText32&          GetSeriesCaption() { return m_SeriesCaption; }
    KWndText80&          GetRecipeCaption() { return m_RecipeCaption; }
    KWndText32&          GetSkillText() { return m_SkillText; }
    KWndText32&          GetExperienceText() { return m_ExperienceText; }
    KWndImageTextButton& GetExperienceBar() { return m_ExperienceBar; }
    // For the four product getters n must be below PRODUCT_ROWS.
    KWndObjectBox&       GetProductBox(int n) { return m_ProductBoxes[n]; }
    KWndText32&          GetProductName(int n) { return m_ProductNames[n]; }
    KWndText32&          GetProductRate(int n) { return m_ProductRates[n]; }
    KWndText32&          GetProductTier(int n) { return m_ProductTiers[n]; }
    KWndImage&           GetProductSeries() { return m_ProductSeries; }
    KWndButton&          GetLockMark() { return m_LockMark; }
    KWndText32&          GetTinhLucText() { return m_TinhLuc; }
    KWndText32&          GetHoatLucText() { return m_HoatLuc; }
    KWndText32&          GetCostText() { return m_Cost; }
    // For both material getters n must be below LIFESKILL_MATERIALS.
    KWndObjectBox&       GetMaterialBox(int n) { return m_MaterialBoxes[n]; }
    KWndText32&          GetMaterialCount(int n) { return m_MaterialCounts[n]; }
    KWndEdit32&          GetCountEdit() { return m_Count; }
    KWndButton&          GetMinusButton() { return m_Minus; }
    KWndButton&          GetPlusButton() { return m_Plus; }
    KWndImageTextButton& GetProgressBar() { return m_Progress; }
    KWndButton&          GetCraftButton() { return m_Craft; }
    KWndLabeledButton&   GetSeriesPicker() { return m_SeriesPicker; }
    KWndLabeledButton&   GetRecipePicker() { return m_RecipePicker; }
    KWndMessageListBox&  GetLevelList() { return m_Levels; }
    KWndButton&          GetCloseButton() { return m_Close; }

private:
    // Private, so only the class itself can create the window.
    KUiLifeSkill();
    bool LoadLayout();
    void PlaceCategories(KIniFile& ini);
    int  SkillValue() const;
    int  ShownSkillLevel() const;
    int  Energy() const;
    void ShowSkillProgress();
    void RebuildLevels();
    void SelectLevel(int nLine);
    bool Reevaluate();
    void ClearProducts();
    void ClearMaterials();
    // Has three results: the return value and two flags written through the pointers.
    int  ShowMaterials(const KLifeSkillRecord& record, bool* pbShort, bool* pbLocked);
    void ShowProducts(const KLifeSkillRecord& record, int nLockBit);
    // Taking the array by reference fixes its length at compile time: a plain pointer or an array
    // of another size than 7 does not compile.
    void ShowProduct(int nRow, const int (&anDesc)[7], int nRate, int nTierLow, int nTierHigh);
    void UpdateCountButtons();
    void OnCountEdited();
    void StepCount(int nStep);
    void SetCount(int nCount);
    void BeginBatch();
    void FinishProgress();
    void ResetCraft();
    void EnableChoices(bool bEnable);
    void DisableCraftControls();
    void ShowPicker(int nMenu);
    void OnMenu(int nMenu, int nItem);

    // The widgets are members by value and end with the window, so a reference from a getter must
    // not outlive it.
    KWndText32          m_Title;
    KWndButton          m_Close;
    KWndLabeledButton   m_CategoryButtons[LIFESKILL_CATEGORIES];
    // Shares its index with m_CategoryButtons.
    KWndText32          m_CategoryCaptions[LIFESKILL_CATEGORIES];
    KWndText32          m_SeriesCaption;
    KWndLabeledButton   m_SeriesPicker;
    KWndText80          m_RecipeCaption;
    KWndLabeledButton   m_RecipePicker;
    KWndImageTextButton m_ExperienceBar;
    KWndText32          m_SkillText;
    KWndText32          m_ExperienceText;
    // These four arrays are parallel: index n is the same product row in each. The series image
    // and the lock mark below exist once, not per row.
    KWndObjectBox       m_ProductBoxes[PRODUCT_ROWS];
    KWndText32          m_ProductNames[PRODUCT_ROWS];
    KWndText32          m_ProductRates[PRODUCT_ROWS];
    KWndText32          m_ProductTiers[PRODUCT_ROWS];
    KWndImage           m_ProductSeries;
    KWndButton          m_LockMark;
    KWndText32          m_TinhLuc;
    KWndText32          m_HoatLuc;
    KWndText32          m_Cost;
    KWndObjectBox       m_MaterialBoxes[LIFESKILL_MATERIALS];
    KWndText32          m_MaterialCounts[LIFESKILL_MATERIALS];
    KWndEdit32          m_Count;
    KWndButton          m_Minus;
    KWndButton          m_Plus;
    KWndImageTextButton m_Progress;
    KWndButton          m_Craft;
    KWndMessageListBox  m_Levels;
    KWndScrollBar       m_LevelScroll;

    // None of these integers has an initializer here, so the constructor must set them before they
    // are read.
    int          m_nCategory;
    int          m_nRow;
    int          m_nElement;
    int          m_nLevel;
    int          m_nLargest;
    int          m_nState;
    int          m_nRemaining;
    int          m_nStartSkillLevel;
    // Unsigned, so an elapsed time computed as now minus start stays right even when a millisecond
    // counter wraps past its maximum.
    unsigned int m_uStateStart;
    bool         m_bAsking;

    // Shared by the static functions; it needs exactly one definition in a source file.
    static KUiLifeSkill* s_pSelf;
};
