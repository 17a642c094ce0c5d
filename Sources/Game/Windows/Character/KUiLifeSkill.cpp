/*
 * Drives the crafting window: the player picks a category, a recipe, an element and a level, and
 * the window shows the cost, materials and possible products and runs a batch of crafts. Choices
 * flow downwards, from SelectCategory to SelectRecipe to RebuildLevels, and SelectLevel then works
 * out from the core's current counts how many crafts are possible. A batch goes from idle to a
 * timed progress bar, then to waiting for the server; Tick moves it on by time and
 * UpdateCraftResult by the answer. Reevaluate repeats the SelectLevel work before a batch starts,
 * before a request is sent and after an answer, because items and energy can change in between.
 * While the state is not idle, the controls that would change the choice stay disabled.
 */
#include "KUiLifeSkill.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "AppShells.h"
#include "CoreOperations.h"
#include "Dialogs/KUiInformation.h"
#include "EncodedText.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KUiObject.h"
#include "PopupMenu.h"
#include "SeriesIcons.h"
#include "Tcvn3Text.h"
#include "TextMenu.h"
#include "UiClock.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

// The single window, null while closed. OpenWindow sets it; CloseWindow and the destructor clear
// it.
KUiLifeSkill* KUiLifeSkill::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "\\Ui\\Ui3\\UiLifeSkill.ini";
// The first number is the category, the second 0 for the selected category and 1 for the others.
const char kCategoryPicture[] = "\\spr\\Ui3\\UiLifeSkill\\icon\\danhmuc\\%d_%d.spr";
const int kElements = 5;
const KTcvn3Text<8> kElementNames[kElements] = {u8"Kim", u8"Mộc", u8"Thủy", u8"Hỏa", u8"Thổ"};

// The server's feature command of the life skills.
const int kCraftCommand = 28;
// Task values holding the two energies. Energy() reads this one for LIFESKILL_PROCESSING and the
// next one for the other categories.
const int kTinhLucTask = 131;
const int kHoatLucTask = 132;
// A skill value packs two numbers: the level counted from 0 in the units of 10,000,000, and the
// experience in the rest. 20,005,650 is level 2, shown as 3, with 5650 experience.
const int kLevelUnit = 10000000;
// A value above this counts as not learnt, so the level part of a learnt skill is at most 99.
const int kHighestSkillValue = 999999999;
// Limit for a typed count and for the batch in one request.
const int kMostCount = 9999;
const int kCountTextLimit = 31;
// In category 0 one request carries the whole batch, in thousands.
const int kBatchUnit = 1000;
// The layout describes one product row and one material slot; the others are placed by these
// steps, down for products and to the right for materials.
const int kProductRowStep = 68;
const int kMaterialStep = 41;
// Goes into element 4 of a preview description to ask for the locked look of an item.
const int kPreviewLockBit = 1 << 30;
const int kNoLevel = -1;
// One past the last element index, so ShowProduct's range test sets no series icon for it.
const int kNoSeries = 5;
const int kEquipmentNature = 2;
// Tier 10 in both 16-bit halves: 10 * 65537.
const int kTierTenBoth = 655370;
// Multiplying a tier by this puts it in both 16-bit halves of one int: 4 * 65537 is 0x00040004.
const int kTierBothHalves = 65537;
// Added to the genre in an ItemCount call; a nonzero answer then marks the material as locked.
const int kLockedTest = 0x10000;

// Passed to g_OpenTextMenu as the menu's number and handed back in UIMSG_MENU_SELECT, where OnMenu
// tells the menus apart by it.
enum KMenu
{
    MENU_CATEGORY = 1,
    MENU_RECIPE = 2,
    MENU_ELEMENT = 3,
};

const unsigned kSelectedCaption = 0xFFFFFD7A;
const unsigned kNormalText = 0xFFBEDCBE;
const unsigned kShortText = 0xFFFF0000;

// Experience that fills the bar, indexed by the level counted from 0: a skill shown as level 1
// needs 5650. There is no entry for LIFESKILL_TOP_LEVEL itself, so the index must be tested
// against it first.
const int kExperienceNeeded[LIFESKILL_TOP_LEVEL] = {5650, 16950, 48025, 124300, 226000, 395500, 689300, 1130000, 1525500};

// Chance %, lowest and highest tier of the three equipment candidates, by level.
const int kCandidates[LIFESKILL_TOP_LEVEL][KUiLifeSkill::PRODUCT_ROWS][3] = {
    {{71, 1, 1}, {20, 2, 2}, {9, 3, 3}}, {{72, 1, 1}, {20, 2, 3}, {8, 4, 4}}, {{73, 1, 2}, {20, 3, 4}, {7, 5, 5}},
    {{74, 1, 2}, {20, 3, 4}, {6, 5, 6}}, {{75, 1, 3}, {20, 4, 5}, {5, 6, 7}}, {{76, 1, 3}, {20, 4, 6}, {4, 7, 8}},
    {{77, 1, 4}, {20, 5, 6}, {3, 7, 9}}, {{78, 1, 4}, {20, 5, 7}, {2, 8, 9}}, {{79, 1, 4}, {20, 5, 7}, {1, 8, 10}},
};

constexpr KTcvn3Text kRecipeCaption(u8"PhânLoại: %s");
constexpr KTcvn3Text kElementCaption(u8"Ngũ Hành: %s");
constexpr KTcvn3Text kSkillLevel(u8"%s - cấp %d");
constexpr KTcvn3Text kTinhLuc(u8"Tinh Lực: %s");
constexpr KTcvn3Text kHoatLuc(u8"Hoạt Lực: %s");
constexpr KTcvn3Text kTinhCost(u8"Tinh cần: %d");
constexpr KTcvn3Text kHoatCost(u8"Hoạt cần: %d");
constexpr KTcvn3Text kRate(u8"Tỷ lệ: %d%%");
// The level formats all take the level first and the name second, so RebuildLevels can choose
// between them without changing the arguments.
constexpr KTcvn3Text kLevelLine(u8" Cấp %d   %s ");
constexpr KTcvn3Text kLevelTwoLines(u8" Cấp %d\n   %s ");
constexpr KTcvn3Text kGreyLevelLine(u8" <color=115,114,114>Cấp %d   %s<color> ");
constexpr KTcvn3Text kRecipeMenuLine(u8"Cấp %d   %s");
constexpr KTcvn3Text kLockQuestion(
    u8"Nguyên liệu đang bị khóa\nsản phẩm tạo ra cũng sẽ bị khóa\nBạn có muốn tiếp tục chế tạo ?");
constexpr KTcvn3Text kRefuse(u8"Từ chối");
constexpr KTcvn3Text kAgree(u8"Đồng ý");

// Returns -1 without asking when there is no core shell or the task number is 0.
int TaskValue(int nTask)
{
    return g_pCoreShell && nTask ? g_pCoreShell->GetGameData(GDC_TASK_VALUE, nullptr, nTask, 0) : -1;
}

// Task 0 means that the recipe has no skill behind it, so its value is not looked at.
bool IsLearnt(int nTask, int nValue)
{
    return nTask != 0 && nValue <= kHighestSkillValue;
}

// The skill's level as shown, level + 1; 0 for a skill not learnt.
int ShownLevelOf(int nIndex)
{
    const int nTask = KLifeSkillRecipes::SkillTask(nIndex);
    const int nValue = TaskValue(nTask);
    // A learnt skill with value 0 gives 1, which keeps it apart from the 0 of a skill not learnt.
    return IsLearnt(nTask, nValue) ? nValue / kLevelUnit + 1 : 0;
}

// The format must take exactly one int. Text beyond 63 bytes is cut.
void SetFormatted(KWndText& text, const char* pszFormat, int nValue)
{
    char szText[64];
    std::snprintf(szText, sizeof szText, pszFormat, nValue);
    text.SetText(szText, -1);
}

// Like SetFormatted, but the number is turned into grouped digits first, so the format must hold
// %s and not %d.
void SetGrouped(KWndText& text, const char* pszFormat, int nValue)
{
    char szNumber[32], szText[64];
    g_FormatGroupedDigits(nValue, szNumber, sizeof szNumber);
    std::snprintf(szText, sizeof szText, pszFormat, szNumber);
    text.SetText(szText, -1);
}

// The preview item of a description of seven ints, 0 when the core cannot make it.
int MakePreview(const int (&anDesc)[7], KUiObjectEntry* pEntry)
{
    // Zeroed first, so that the caller gets an empty entry when there is no core shell. The entry
    // is copied out even if no item was made; callers must test the returned item before using it.
    KUiObjectEntry entry = {};
    const int nItem = g_pCoreShell ? g_pCoreShell->GetGameData(GDC_LOOKUP_PREVIEW, &entry, reinterpret_cast<intptr_t>(anDesc), 0) : 0;
    if (pEntry)
        *pEntry = entry;
    return nItem;
}

// The buffer must hold GDC_ITEM_NAME_SIZE bytes. Item 0 or a missing core shell gives an empty
// name, and the last byte is set to zero so that the text ends inside the buffer.
void ItemName(int nItem, char* pszName)
{
    pszName[0] = 0;
    if (g_pCoreShell && nItem)
        g_pCoreShell->GetGameData(GDC_ITEM_NAME, pszName, nItem, 0);
    pszName[GDC_ITEM_NAME_SIZE - 1] = 0;
}

// The genre travels in the pointer parameter as a plain number, not as an address.
int ItemCount(int nGenre, int nDetail)
{
    return g_pCoreShell ? g_pCoreShell->GetGameData(GDC_ITEM_COUNT, reinterpret_cast<void*>(static_cast<intptr_t>(nGenre)), nDetail, 0)
                        : 0;
}

// A count of 0 is an empty slot and valid. A negative count is invalid, and so is a positive one
// without a positive detail and a genre of at least 0: count 2 with detail 0 is rejected.
bool IsInvalid(const KLifeSkillMaterial& material)
{
    return material.nCount < 0 || (material.nCount > 0 && (material.nDetail <= 0 || material.nGenre < 0));
}
}

// Links the child windows and starts idle at category 0, row 0. Positions, sizes and texts come
// later from LoadLayout.
KUiLifeSkill::KUiLifeSkill()
    : m_nCategory(0), m_nRow(0), m_nElement(0), m_nLevel(0), m_nLargest(0), m_nState(CRAFT_IDLE), m_nRemaining(0),
      m_nStartSkillLevel(-1), m_uStateStart(0), m_bAsking(false)
{
    AddChild(&m_Title);
    for (int i = 0; i < LIFESKILL_CATEGORIES; ++i)
    {
        AddChild(&m_CategoryButtons[i]);
        AddChild(&m_CategoryCaptions[i]);
    }
    AddChild(&m_SeriesCaption);
    AddChild(&m_SeriesPicker);
    AddChild(&m_RecipeCaption);
    AddChild(&m_RecipePicker);
    AddChild(&m_ExperienceBar);
    AddChild(&m_SkillText);
    AddChild(&m_ExperienceText);
    for (int i = 0; i < PRODUCT_ROWS; ++i)
    {
        AddChild(&m_ProductBoxes[i]);
        AddChild(&m_ProductNames[i]);
        AddChild(&m_ProductRates[i]);
        AddChild(&m_ProductTiers[i]);
    }
    AddChild(&m_ProductSeries);
    AddChild(&m_LockMark);
    AddChild(&m_TinhLuc);
    AddChild(&m_HoatLuc);
    AddChild(&m_Cost);
    for (int i = 0; i < LIFESKILL_MATERIALS; ++i)
    {
        AddChild(&m_MaterialBoxes[i]);
        AddChild(&m_MaterialCounts[i]);
    }
    AddChild(&m_Count);
    AddChild(&m_Minus);
    AddChild(&m_Plus);
    AddChild(&m_Progress);
    AddChild(&m_Craft);
    AddChild(&m_Levels);
    AddChild(&m_LevelScroll);
    AddChild(&m_Close);
}

// The test keeps the destruction of another instance from clearing the pointer to the current one.
KUiLifeSkill::~KUiLifeSkill()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

// Creates the window when there is none, otherwise raises the existing one. Returns null when
// memory or the layout file is missing.
KUiLifeSkill* KUiLifeSkill::OpenWindow()
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiLifeSkill;
        if (!s_pSelf)
            return nullptr;
        if (!s_pSelf->LoadLayout())
        {
            // The destructor sets s_pSelf back to null, so the next call starts again from the
            // beginning.
            delete s_pSelf;
            return nullptr;
        }
        g_AddTopWindow(s_pSelf, WL_NORMAL);
    }
    UiPlaySoundByIndex(0);
    s_pSelf->BringToTop();
    s_pSelf->Show();
    // Selecting the remembered category again keeps its row and refreshes everything below it, so
    // reopening shows current energies and materials.
    s_pSelf->SelectCategory(s_pSelf->m_nCategory);
    return s_pSelf;
}

// Ends a running batch without telling the server. An answer that comes afterwards finds s_pSelf
// null in UpdateCraftResult and is dropped, or, if the window has been opened again, finds it not
// waiting and merely refreshes it.
void KUiLifeSkill::CloseWindow()
{
    if (!s_pSelf)
        return;
    // The message box is shared with other windows, so it is closed only if this window asked the
    // question in it.
    if (s_pSelf->m_bAsking && KUiInformation::Instance().GetRequester() == s_pSelf)
        g_CloseMessageBox();
    s_pSelf->m_bAsking = false;
    s_pSelf->m_nState = CRAFT_IDLE;
    s_pSelf->m_nRemaining = 0;
    g_ClosePopupMenuOf(s_pSelf);
    s_pSelf->Hide();
    s_pSelf->Destroy();
    s_pSelf = nullptr;
}

KUiLifeSkill* KUiLifeSkill::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

// Returns false before any child is set up when the file cannot be loaded; OpenWindow then deletes
// the window.
bool KUiLifeSkill::LoadLayout()
{
    KIniFile ini;
    if (!ini.Load(kLayoutFile))
        return false;
    Init(&ini, "Main");
    m_Title.Init(&ini, "Title");
    m_Close.Init(&ini, "CloseBtn");
    PlaceCategories(ini);
    m_SeriesCaption.Init(&ini, "Title_Series");
    m_SeriesPicker.Init(&ini, "Select_Series");
    m_RecipeCaption.Init(&ini, "Title_NhomTrangBi");
    m_RecipePicker.Init(&ini, "Select_NhomTrangBi");
    m_ExperienceBar.Init(&ini, "Bar_ExpProgess");
    m_SkillText.Init(&ini, "Title_ExpProgess");
    m_ExperienceText.Init(&ini, "Title_ExpNhanDuoc");
    for (int i = 0; i < PRODUCT_ROWS; ++i)
    {
        // Every row reads the same layout sections and is then moved down by its index: row 2 lies
        // 136 below row 0.
        KWndWindow* const apRow[] = {&m_ProductBoxes[i], &m_ProductNames[i], &m_ProductRates[i], &m_ProductTiers[i]};
        m_ProductBoxes[i].Init(&ini, "Object_Item");
        m_ProductNames[i].Init(&ini, "Title_Item_Name");
        m_ProductRates[i].Init(&ini, "Title_Item_Rate");
        m_ProductTiers[i].Init(&ini, "Title_Item_Tier");
        for (KWndWindow* pWnd : apRow)
        {
            int x = 0, y = 0;
            pWnd->GetPosition(&x, &y);
            pWnd->SetPosition(x, y + i * kProductRowStep);
        }
    }
    m_ProductSeries.Init(&ini, "Title_Item_Series");
    m_LockMark.Init(&ini, "Item_Lock");
    m_LockMark.Hide();
    m_TinhLuc.Init(&ini, "Title_TinhLuc");
    m_HoatLuc.Init(&ini, "Title_HoatLuc");
    m_Cost.Init(&ini, "Title_RecipeCost");
    for (int i = 0; i < LIFESKILL_MATERIALS; ++i)
    {
        // The same for the material slots, moved to the right: slot 4 lies 164 from slot 0.
        KWndWindow* const apMaterial[] = {&m_MaterialBoxes[i], &m_MaterialCounts[i]};
        m_MaterialBoxes[i].Init(&ini, "Object_NguyenLeu");
        m_MaterialCounts[i].Init(&ini, "Stack_NguyenLeu");
        for (KWndWindow* pWnd : apMaterial)
        {
            int x = 0, y = 0;
            pWnd->GetPosition(&x, &y);
            pWnd->SetPosition(x + i * kMaterialStep, y);
        }
    }
    // The boxes are written out one by one, so a change of PRODUCT_ROWS or LIFESKILL_MATERIALS
    // must be made here too.
    KWndObjectBox* const apBoxes[] = {&m_ProductBoxes[0], &m_ProductBoxes[1], &m_ProductBoxes[2], &m_MaterialBoxes[0],
                                      &m_MaterialBoxes[1], &m_MaterialBoxes[2], &m_MaterialBoxes[3], &m_MaterialBoxes[4]};
    for (KWndObjectBox* pBox : apBoxes)
    {
        pBox->SetObjectGenre(UOG_ITEM);
        pBox->SetContainerId(UOC_LIFE_SKILL);
        // The boxes show previews, not items the player holds, so picking up and putting down is
        // off.
        pBox->EnablePickPut(false);
    }
    m_Count.Init(&ini, "Edit_SoLuong");
    m_Count.SetIntText(0);
    // The count and the craft button stay off until SelectLevel finds a level that can be crafted.
    m_Count.Enable(0);
    m_Minus.Init(&ini, "Button_GiamSoLuong");
    m_Plus.Init(&ini, "Button_TangSoLuong");
    m_Progress.Init(&ini, "Bar_CheTao");
    m_Progress.SetPart(0, 100);
    m_Progress.SetText("", 0);
    m_Craft.Init(&ini, "Button_CheTao");
    m_Craft.Enable(0);
    m_Levels.Init(&ini, "ContentList");
    m_LevelScroll.Init(&ini, "ContentListScroll");
    m_Levels.SetScrollbar(&m_LevelScroll);
    // Sets the caption. The element equals the current one, so no list is built yet; OpenWindow
    // does that through SelectCategory.
    SelectElement(m_nElement);
    return true;
}

// Lays the category buttons out as a grid, filled row by row from the section's corner. With 4
// columns, button 5 stands in column 1 of row 1, one button size plus padding right of and below
// the corner.
void KUiLifeSkill::PlaceCategories(KIniFile& ini)
{
    int nTextLeft = 5, nTextTop = 5, nColumns = 4, nPadding = 4;
    ini.GetInteger("DanhMucSetting", "LEFT_TEXT", 5, &nTextLeft);
    ini.GetInteger("DanhMucSetting", "TOP_TEXT", 5, &nTextTop);
    ini.GetInteger("DanhMucSetting", "COL_NUM", 4, &nColumns);
    ini.GetInteger("DanhMucSetting", "PADDING", 4, &nPadding);
    // The column count is a divisor below, so 0 from the file would stop the program.
    if (nColumns < 1)
        nColumns = 4;
    int x0 = 0, y0 = 0;
    ini.GetInteger("DanhMucSetting", "Left", 0, &x0);
    ini.GetInteger("DanhMucSetting", "Top", 0, &y0);
    for (int i = 0; i < LIFESKILL_CATEGORIES; ++i)
    {
        KWndLabeledButton& button = m_CategoryButtons[i];
        button.Init(&ini, "Button_DanhMuc");
        m_CategoryCaptions[i].Init(&ini, "Title_DanhMuc");
        int w = 0, h = 0;
        button.GetSize(&w, &h);
        const int x = x0 + (i % nColumns) * (w + nPadding), y = y0 + (i / nColumns) * (h + nPadding);
        button.SetPosition(x, y);
        // The caption is a window of its own and must be placed by an offset from its button.
        m_CategoryCaptions[i].SetPosition(x + nTextLeft, y + nTextTop);
        m_CategoryCaptions[i].SetText(KLifeSkillRecipes::CategoryCaption(i), -1);
        const char* pszTip = KLifeSkillRecipes::CategoryTip(i);
        button.SetToolTipText(pszTip, static_cast<int>(std::strlen(pszTip)));
    }
}

// The packed value of the selected recipe's skill, level and experience together, or -1 as
// TaskValue gives it.
int KUiLifeSkill::SkillValue() const
{
    return TaskValue(KLifeSkillRecipes::SkillTask(KLifeSkillRecipes::RecipeIndex(m_nCategory, m_nRow)));
}

int KUiLifeSkill::ShownSkillLevel() const
{
    return ShownLevelOf(KLifeSkillRecipes::RecipeIndex(m_nCategory, m_nRow));
}

// The energy that the selected category spends; SelectLevel compares it with the record's cost.
int KUiLifeSkill::Energy() const
{
    return TaskValue(m_nCategory == LIFESKILL_PROCESSING ? kTinhLucTask : kHoatLucTask);
}

// Shows both energies and turns the craft button off. Its callers go on to rebuild the levels or
// to reevaluate, and SelectLevel decides whether the button comes back.
void KUiLifeSkill::Refresh()
{
    m_Craft.Enable(0);
    SetGrouped(m_TinhLuc, kTinhLuc.c_str(), TaskValue(kTinhLucTask));
    SetGrouped(m_HoatLuc, kHoatLuc.c_str(), TaskValue(kHoatLucTask));
}

void KUiLifeSkill::SelectCategory(int nCategory)
{
    if (nCategory < 0 || nCategory >= LIFESKILL_CATEGORIES)
        return;
    // Rows belong to a category, so another category starts at its first recipe.
    if (nCategory != m_nCategory)
        m_nRow = 0;
    m_nCategory = nCategory;
    for (int i = 0; i < LIFESKILL_CATEGORIES; ++i)
    {
        char szPicture[80];
        std::snprintf(szPicture, sizeof szPicture, kCategoryPicture, i, i == m_nCategory ? 0 : 1);
        m_CategoryButtons[i].SetImage(IMAGE_TYPE_SPRITE, szPicture, false);
        m_CategoryCaptions[i].SetTextColor(i == m_nCategory ? kSelectedCaption : kNormalText);
    }
    SelectRecipe(m_nRow);
}

// The row is stored first because the calls that follow read it. RebuildLevels comes last, since
// choosing a level fills the products and materials that have just been cleared.
void KUiLifeSkill::SelectRecipe(int nRow)
{
    if (nRow < 0 || nRow >= KLifeSkillRecipes::RowCount(m_nCategory))
        return;
    m_nRow = nRow;
    char szText[128];
    std::snprintf(szText, sizeof szText, kRecipeCaption.c_str(), KLifeSkillRecipes::RecipeName(m_nCategory, m_nRow));
    m_RecipeCaption.SetText(szText, -1);
    Refresh();
    ShowSkillProgress();
    ClearProducts();
    ClearMaterials();
    RebuildLevels();
}

// Refused during a batch, because the element is read again for every request.
void KUiLifeSkill::SelectElement(int nElement)
{
    if (m_nState != CRAFT_IDLE || nElement < 0 || nElement >= kElements)
        return;
    char szText[64];
    std::snprintf(szText, sizeof szText, kElementCaption.c_str(), kElementNames[nElement].c_str());
    m_SeriesCaption.SetText(szText, -1);
    const bool bChanged = nElement != m_nElement;
    m_nElement = nElement;
    // The list previews items of the chosen element, so it is rebuilt on a change; processing
    // recipes keep their list.
    if (bChanged && m_nCategory != LIFESKILL_PROCESSING)
        RebuildLevels();
}

// Writes the plain name first and replaces it with name and level once the skill proves to be
// learnt. A value of 20,005,650 gives level 3 and "5650/48025".
void KUiLifeSkill::ShowSkillProgress()
{
    const char* pszName = KLifeSkillRecipes::RecipeName(m_nCategory, m_nRow);
    char szText[128];
    std::snprintf(szText, sizeof szText, " %s ", pszName);
    m_SkillText.SetText(szText, -1);
    const int nTask = KLifeSkillRecipes::SkillTask(KLifeSkillRecipes::RecipeIndex(m_nCategory, m_nRow));
    const int nValue = TaskValue(nTask);
    if (!IsLearnt(nTask, nValue))
    {
        m_ExperienceBar.SetPart(0, 100);
        m_ExperienceBar.SetText("--/--", -1);
        return;
    }
    const int nLevel = nValue / kLevelUnit, nExperience = nValue % kLevelUnit;
    std::snprintf(szText, sizeof szText, kSkillLevel.c_str(), pszName, nLevel + 1);
    m_SkillText.SetText(szText, -1);
    // The table of needed experience ends here, so the bar is drawn full and the table is not
    // read.
    if (nLevel >= LIFESKILL_TOP_LEVEL)
    {
        m_ExperienceBar.SetPart(1, 1);
        std::snprintf(szText, sizeof szText, "%d / MAX", nExperience);
    }
    else
    {
        m_ExperienceBar.SetPart(nExperience, kExperienceNeeded[nLevel]);
        std::snprintf(szText, sizeof szText, "%d/%d", nExperience, kExperienceNeeded[nLevel]);
    }
    m_ExperienceBar.SetText(szText, -1);
}

void KUiLifeSkill::RebuildLevels()
{
    m_Levels.Clear();
    const int nIndex = KLifeSkillRecipes::RecipeIndex(m_nCategory, m_nRow);
    const int nShown = ShownSkillLevel();
    const KLifeSkillRecipes& recipes = KLifeSkillRecipes::Instance();
    int nSelect = -1;
    for (int nLevel = 1; nLevel <= KLifeSkillRecipes::LevelCount(nIndex); ++nLevel)
    {
        KLifeSkillRecord record;
        if (!recipes.GetRecord(nIndex, nLevel, &record))
            continue;
        // Element 1 is the genre, 3 the detail, 4 the count, 5 the level and 6 the element of the
        // item to preview.
        int anDesc[7] = {0, record.nProductGenre, 0, record.nProductDetail, record.nProductCount, record.nProductLevel,
                         m_nElement};
        const bool bEquipment = m_nCategory != LIFESKILL_PROCESSING && record.nProductBase >= 1;
        if (m_nCategory == LIFESKILL_PROCESSING)
        {
            anDesc[4] = 0;
            anDesc[5] = kNoLevel;
        }
        else if (bEquipment)
        {
            // Equipment has its own description: the record's base less 2 is the detail, and the
            // name is taken from the item at tier 10.
            const int anEquipment[7] = {kEquipmentNature, 0, kTierTenBoth, record.nProductBase - 2, 1, kNoLevel, m_nElement};
            std::memcpy(anDesc, anEquipment, sizeof anDesc);
        }
        const int nItem = MakePreview(anDesc, nullptr);
        if (!nItem)
            continue;
        char szName[GDC_ITEM_NAME_SIZE];
        ItemName(nItem, szName);
        char szLine[256];
        const bool bAbove = nLevel > nShown;
        if (m_nCategory == LIFESKILL_PROCESSING)
            std::snprintf(szLine, sizeof szLine, bAbove ? kGreyLevelLine.c_str() : kLevelLine.c_str(), nLevel, szName);
        else
        {
            // Equipment and these three items keep level and name on one line; other products put
            // the name on a second line.
            const bool bOneLine = bEquipment || (record.nProductGenre == 6 && record.nProductDetail >= 3921 &&
                                                 record.nProductDetail <= 3923);
            char szText[200];
            std::snprintf(szText, sizeof szText, bOneLine ? kLevelLine.c_str() : kLevelTwoLines.c_str(), nLevel, szName);
            std::snprintf(szLine, sizeof szLine, bAbove ? "<color=115,114,114>%s<color>" : "%s", szText);
        }
        // The line is encoded in place, and the list gets the length that comes back, not that of
        // the text with its tags.
        const int nLength = TEncodeText(reinterpret_cast<unsigned char*>(szLine), static_cast<int>(std::strlen(szLine)), nullptr);
        m_Levels.AddOneMessage(szLine, nLength, 0, nLevel, nullptr);
        // Levels rise through the loop, so the last line not above the skill's level wins.
        if (!bAbove)
            nSelect = m_Levels.GetMessageCount() - 1;
    }
    if (nSelect >= 0)
        m_Levels.SetCurSel(nSelect);
    else
        SelectLevel(-1);
}

void KUiLifeSkill::ClearProducts()
{
    for (int i = 0; i < PRODUCT_ROWS; ++i)
    {
        m_ProductBoxes[i].Clear();
        m_ProductNames[i].Clear();
        m_ProductRates[i].Clear();
        m_ProductTiers[i].Clear();
    }
    m_ProductSeries.ClearImage();
    // The mark is more than decoration: StartCraft reads its visibility to decide whether to ask
    // about locked materials.
    m_LockMark.Hide();
}

void KUiLifeSkill::ClearMaterials()
{
    for (int i = 0; i < LIFESKILL_MATERIALS; ++i)
    {
        m_MaterialBoxes[i].Clear();
        m_MaterialCounts[i].Clear();
    }
}

// Works out everything that depends on the chosen line. The level and the largest count are set to
// 0 first, so a line without a record leaves nothing to craft.
void KUiLifeSkill::SelectLevel(int nLine)
{
    m_Craft.Enable(0);
    ClearProducts();
    ClearMaterials();
    m_nLevel = 0;
    m_nLargest = 0;
    KLifeSkillRecord record;
    const int nIndex = KLifeSkillRecipes::RecipeIndex(m_nCategory, m_nRow);
    // A line outside the list gives level 0, below the first listed level.
    const int nLevel = nLine >= 0 && nLine < m_Levels.GetMessageCount() ? m_Levels.GetMessageData(nLine) : 0;
    if (!KLifeSkillRecipes::Instance().GetRecord(nIndex, nLevel, &record))
    {
        SetCount(0);
        return;
    }
    m_nLevel = nLevel;
    const int nShown = ShownSkillLevel();
    // Experience is earned only at the skill's own level.
    SetFormatted(m_ExperienceText, "Exp: %d", m_nLevel < nShown ? 0 : record.nExperience);
    const int nEnergy = Energy();
    // Compared with the cost of a single craft; the size of the batch is limited further down.
    const bool bEnergy = nEnergy >= record.nCost;
    SetFormatted(m_Cost, m_nCategory == LIFESKILL_PROCESSING ? kTinhCost.c_str() : kHoatCost.c_str(), record.nCost);
    m_Cost.SetTextColor(bEnergy ? kNormalText : kShortText);

    bool bShort = false, bLocked = false;
    const int nCrafts = ShowMaterials(record, &bShort, &bLocked);
    const bool bNoMaterial = nCrafts < 0;
    ShowProducts(record, bLocked || bShort || bNoMaterial ? kPreviewLockBit : 0);

    // The batch is limited by materials and by energy. With materials for 12 crafts, 50 energy and
    // a cost of 8, the result is 50 / 8 = 6. A cost of 0 sets no energy limit and must not be
    // divided by.
    int nLargest = bShort || bNoMaterial || !bEnergy ? 0 : nCrafts;
    if (record.nCost > 0 && nLargest > nEnergy / record.nCost)
        nLargest = nEnergy / record.nCost;
    m_nLargest = nLargest;
    // A count already chosen is kept as far as the new limit allows; anything below 1 becomes 1,
    // or 0 when no craft is possible.
    const int nCount = m_Count.GetIntNumber();
    SetCount(nCount < 1 ? 1 : nCount);
    // A level above the skill's own can be looked at but not crafted.
    m_Craft.Enable(m_nLargest > 0 && nShown >= m_nLevel && bEnergy);
}

// Returns how many crafts the scarcest material allows, or -1 when no slot holds a valid material.
// The two flags are only ever raised here, so the caller must start them at false.
int KUiLifeSkill::ShowMaterials(const KLifeSkillRecord& record, bool* pbShort, bool* pbLocked)
{
    int nCrafts = -1;
    for (int m = 0; m < LIFESKILL_MATERIALS; ++m)
    {
        const KLifeSkillMaterial& material = record.Materials[m];
        // An invalid slot blocks the recipe; an empty one is passed over without effect.
        if (IsInvalid(material))
            *pbShort = true;
        if (material.nCount <= 0 || IsInvalid(material))
            continue;
        // The same item may stand in several slots, so their counts are added. If two slots ask
        // for 2 and 3 of an item and 14 are carried, 14 / 5 allows 2 crafts, while the slots still
        // show 14/2 and 14/3.
        int nNeeded = 0;
        for (const KLifeSkillMaterial& other : record.Materials)
            if (!IsInvalid(other) && other.nGenre == material.nGenre && other.nDetail == material.nDetail)
                nNeeded += other.nCount;
        const int nCarried = ItemCount(material.nGenre, material.nDetail);
        const bool bLocked = ItemCount(material.nGenre + kLockedTest, material.nDetail) != 0;
        *pbLocked = *pbLocked || bLocked;
        const int anDesc[7] = {0, material.nGenre, 0, material.nDetail, bLocked ? kPreviewLockBit : 0, kNoLevel, m_nElement};
        KUiObjectEntry entry;
        if (MakePreview(anDesc, &entry))
            m_MaterialBoxes[m].SetObject(entry.nGenre, entry.nId, entry.nWidth, entry.nHeight);
        char szText[32];
        std::snprintf(szText, sizeof szText, "%d/%d", nCarried, material.nCount);
        m_MaterialCounts[m].SetText(szText, -1);
        m_MaterialCounts[m].SetTextColor(nCarried < nNeeded ? kShortText : kNormalText);
        if (nCarried < nNeeded)
            *pbShort = true;
        // The divisor is at least 1, because the sum includes this slot's own positive count.
        const int nAllow = nCarried / nNeeded;
        if (nCrafts < 0 || nAllow < nCrafts)
            nCrafts = nAllow;
    }
    return nCrafts;
}

// Equipment fills the three candidate rows; other products use row 0 at 100%. For equipment
// m_nLevel is an index into the table, so SelectLevel must have set it, within 1 to
// LIFESKILL_TOP_LEVEL, before the call.
void KUiLifeSkill::ShowProducts(const KLifeSkillRecord& record, int nLockBit)
{
    if (m_nCategory != LIFESKILL_PROCESSING && record.nProductBase >= 1)
        for (int i = 0; i < PRODUCT_ROWS; ++i)
        {
            // At level 3 row 1 is {20, 3, 4}: a rate of 20%, the text "Tier: 3-4", and a preview
            // at tier 4, the highest.
            const int* pnCandidate = kCandidates[m_nLevel - 1][i];
            const int anDesc[7] = {kEquipmentNature, 0,        pnCandidate[2] * kTierBothHalves, record.nProductBase - 2,
                                   nLockBit,         kNoLevel, m_nElement};
            ShowProduct(i, anDesc, pnCandidate[0], pnCandidate[1], pnCandidate[2]);
        }
    else
    {
        const bool bProcessing = m_nCategory == LIFESKILL_PROCESSING;
        const int anDesc[7] = {0,        bProcessing ? 4 : record.nProductGenre,        0, record.nProductDetail,
                               nLockBit, bProcessing ? kNoLevel : record.nProductLevel, kNoSeries};
        ShowProduct(0, anDesc, 100, 0, 0);
    }
    // The bit is also set when materials are short or absent, so the mark can show for a recipe
    // that cannot be crafted.
    if (nLockBit)
        m_LockMark.Show();
}

// Without a preview item the box and the name stay empty, but the rate is still written. The tier
// line appears for equipment only.
void KUiLifeSkill::ShowProduct(int nRow, const int (&anDesc)[7], int nRate, int nTierLow, int nTierHigh)
{
    KUiObjectEntry entry;
    const int nItem = MakePreview(anDesc, &entry);
    if (nItem)
    {
        m_ProductBoxes[nRow].SetObject(entry.nGenre, entry.nId, entry.nWidth, entry.nHeight);
        char szName[GDC_ITEM_NAME_SIZE];
        ItemName(nItem, szName);
        m_ProductNames[nRow].SetText(szName, -1);
    }
    SetFormatted(m_ProductRates[nRow], kRate.c_str(), nRate);
    if (anDesc[0] == kEquipmentNature && anDesc[1] == 0)
    {
        char szTier[32];
        std::snprintf(szTier, sizeof szTier, "Tier: %d-%d", nTierLow, nTierHigh);
        m_ProductTiers[nRow].SetText(szTier, -1);
    }
    // The rows share one series icon; kNoSeries falls outside the range and leaves it cleared.
    if (anDesc[6] >= 0 && anDesc[6] < kElements)
        m_ProductSeries.SetImage(IMAGE_TYPE_SPRITE, g_SeriesIcon(anDesc[6]), false);
}

// Brings the count within 0 to m_nLargest: 8 with a limit of 6 becomes 6, and a limit of 0 gives
// 0.
void KUiLifeSkill::SetCount(int nCount)
{
    if (nCount > m_nLargest)
        nCount = m_nLargest;
    if (nCount < 0 || m_nLargest <= 0)
        nCount = 0;
    if (m_Count.GetIntNumber() != nCount)
        m_Count.SetIntText(nCount);
    UpdateCountButtons();
}

// Minus stops at 1, not at 0; a count of 0 stands for nothing to craft.
void KUiLifeSkill::UpdateCountButtons()
{
    const int nCount = m_Count.GetIntNumber();
    m_Count.Enable(m_nLargest > 0);
    m_Minus.Enable(nCount > 1);
    m_Plus.Enable(nCount < m_nLargest);
}

// Turns what was typed into a count within the limit. Characters other than digits are skipped, so
// "12a3" reads as 123, and an empty text becomes 0.
void KUiLifeSkill::OnCountEdited()
{
    char szText[kCountTextLimit + 1] = {};
    m_Count.GetText(szText, sizeof szText, false);
    int nValue = 0;
    // Capping after every digit keeps the sum small: it reaches at most 9999 * 10 + 9, so a long
    // row of digits cannot overflow.
    for (const char* p = szText; *p; ++p)
        if (*p >= '0' && *p <= '9' && (nValue = nValue * 10 + (*p - '0')) > kMostCount)
            nValue = kMostCount;
    if (nValue > m_nLargest)
        nValue = m_nLargest;
    if (nValue < 0)
        nValue = 0;
    char szValue[16];
    std::snprintf(szValue, sizeof szValue, "%d", nValue);
    // Rewritten only when the text is not already the plain number, as with "007". If the rewrite
    // reports a change in turn, the second pass finds nothing to do.
    if (std::strcmp(szValue, szText) != 0)
        m_Count.SetIntText(nValue);
    UpdateCountButtons();
}

void KUiLifeSkill::StepCount(int nStep)
{
    if (m_nLargest < 1)
        return;
    int nCount = m_Count.GetIntNumber() + nStep;
    // Steps stay between 1 and the limit; the test above makes sure that the limit is at least 1.
    nCount = nCount < 1 ? 1 : nCount > m_nLargest ? m_nLargest : nCount;
    m_Count.SetIntText(nCount);
    UpdateCountButtons();
}

// Repeats SelectLevel on the current line with fresh counts and returns whether one more craft is
// possible.
bool KUiLifeSkill::Reevaluate()
{
    SelectLevel(m_Levels.GetCurSel());
    // The enabled craft button is the answer, so it must be read before the controls are disabled
    // below. That disabling is needed because SelectLevel turns them on again even in the middle
    // of a batch.
    const bool bCraftable = m_Craft.IsEnabled() != 0;
    if (m_nState != CRAFT_IDLE)
        DisableCraftControls();
    return bCraftable;
}

// Switches what would change the recipe, element or level, but not the count or the craft button.
void KUiLifeSkill::EnableChoices(bool bEnable)
{
    for (KWndLabeledButton& button : m_CategoryButtons)
        button.Enable(bEnable);
    m_SeriesPicker.Enable(bEnable);
    m_RecipePicker.Enable(bEnable);
    m_Levels.Enable(bEnable);
}

void KUiLifeSkill::DisableCraftControls()
{
    EnableChoices(false);
    m_Count.Enable(0);
    m_Minus.Enable(0);
    m_Plus.Enable(0);
    m_Craft.Enable(0);
}

// Does nothing while a batch runs or the lock question is open, so a second click starts no second
// batch.
void KUiLifeSkill::StartCraft()
{
    if (m_nState != CRAFT_IDLE || m_bAsking || !g_pCoreShell)
        return;
    if (!Reevaluate() || m_nLevel == 0)
        return;
    if (m_LockMark.IsVisible())
    {
        m_bAsking = true;
        // The batch waits for the answer, which arrives in WndProc as UIMSG_REQUEST_RESULT. Agree
        // is the second button and is answered there as 1.
        g_ShowMessageBox(kLockQuestion.c_str(), this, kRefuse.c_str(), kAgree.c_str(), LOCK_QUESTION, 0);
        return;
    }
    BeginBatch();
}

// Takes the number of crafts from the edit and starts the progress bar. Nothing is sent until the
// bar is full.
void KUiLifeSkill::BeginBatch()
{
    const int nCount = m_Count.GetIntNumber();
    if (nCount <= 0)
        return;
    m_nRemaining = nCount;
    m_nState = CRAFT_PROGRESS;
    m_uStateStart = g_GetUiTickCount();
    m_Progress.SetPart(0, 100);
    m_Progress.SetText("", 0);
    DisableCraftControls();
}

void KUiLifeSkill::Tick()
{
    if (m_nState == CRAFT_IDLE)
        return;
    const unsigned uElapsed = g_GetUiTickCount() - m_uStateStart;
    if (m_nState == CRAFT_WAITING)
    {
        // Without an answer in time the batch is given up, including the crafts not yet requested.
        if (uElapsed >= ANSWER_TIMEOUT_MS)
            ResetCraft();
        return;
    }
    const int nPercent = uElapsed >= PROGRESS_MS ? 100 : static_cast<int>(uElapsed * 100 / PROGRESS_MS);
    m_Progress.SetPart(nPercent, 100);
    if (nPercent >= 100)
        FinishProgress();
}

// The bar is full: check once more, since materials or energy may have gone meanwhile, then send
// one request.
void KUiLifeSkill::FinishProgress()
{
    if (!Reevaluate() || !g_pCoreShell)
    {
        ResetCraft();
        return;
    }
    const int nSkill = SkillValue();
    // Remembered before the request, so that UpdateCraftResult can tell whether the craft raised
    // the skill.
    m_nStartSkillLevel = nSkill >= 0 && nSkill <= kHighestSkillValue ? nSkill / kLevelUnit : -1;
    // Packs the choice into one number: element 2 at level 3 is 203. In the processing category
    // the batch is added in thousands, so 12 of them make 12203. Other categories send one request
    // per craft.
    int nValue = m_nElement * 100 + m_nLevel;
    if (m_nCategory == LIFESKILL_PROCESSING)
    {
        if (m_nRemaining < 1 || m_nRemaining > kMostCount || m_nRemaining > m_nLargest)
        {
            ResetCraft();
            return;
        }
        nValue += m_nRemaining * kBatchUnit;
    }
    // The state changes before the request goes out, because UpdateCraftResult accepts a result
    // only while waiting.
    m_nState = CRAFT_WAITING;
    m_uStateStart = g_GetUiTickCount();
    DisableCraftControls();
    g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, kCraftCommand, KLifeSkillRecipes::RecipeIndex(m_nCategory, m_nRow),
                                   nValue);
}

// Takes the server's answer, where "1" means success. Outside the waiting state the call merely
// refreshes the window and leaves the batch alone.
void KUiLifeSkill::UpdateCraftResult(const char* pszResult)
{
    KUiLifeSkill* pSelf = s_pSelf;
    if (!pSelf)
        return;
    const bool bWaiting = pSelf->m_nState == CRAFT_WAITING;
    const bool bSuccess = bWaiting && pszResult && std::strcmp(pszResult, "1") == 0;
    if (bSuccess)
    {
        // A processing request covered the whole batch; elsewhere one craft is done and the rest
        // follow.
        pSelf->m_nRemaining = pSelf->m_nCategory == LIFESKILL_PROCESSING ? 0 : pSelf->m_nRemaining - 1;
        const int nSkill = pSelf->SkillValue();
        const int nSkillLevel = nSkill >= 0 && nSkill <= kHighestSkillValue ? nSkill / kLevelUnit : -1;
        if (nSkillLevel > pSelf->m_nStartSkillLevel)
        {
            // The new level opens more lines: the same level stays selected.
            const int nLevel = pSelf->m_nLevel;
            pSelf->RebuildLevels();
            // The level is looked up by its data, because RebuildLevels has put the selection on
            // the highest level reached.
            for (int i = 0; i < pSelf->m_Levels.GetMessageCount(); ++i)
                if (pSelf->m_Levels.GetMessageData(i) == nLevel)
                    pSelf->m_Levels.SetCurSel(i);
        }
    }
    pSelf->Refresh();
    pSelf->ShowSkillProgress();
    // Sets m_nLargest from what is left after the craft; the branches below rely on it.
    const bool bCraftable = pSelf->Reevaluate();
    if (!bWaiting)
        return;
    if (bSuccess && pSelf->m_nRemaining > 0 && bCraftable)
    {
        // Materials or energy may allow less than planned: with 4 crafts left and a limit of 3,
        // the batch goes on with 3.
        if (pSelf->m_nRemaining > pSelf->m_nLargest)
            pSelf->m_nRemaining = pSelf->m_nLargest;
        pSelf->m_Count.SetIntText(pSelf->m_nRemaining);
        pSelf->m_nState = CRAFT_PROGRESS;
        pSelf->m_uStateStart = g_GetUiTickCount();
        pSelf->m_Progress.SetPart(0, 100);
        pSelf->DisableCraftControls();
    }
    else if (bSuccess && pSelf->m_nRemaining <= 0)
    {
        // ResetCraft must come first: it works out the count and limit again and empties the bar,
        // which would undo the lines below. They leave the finished batch with a count of 0 and a
        // full bar.
        pSelf->ResetCraft();
        pSelf->m_nLargest = 0;
        pSelf->m_Count.SetIntText(0);
        pSelf->m_Count.Enable(0);
        pSelf->m_Minus.Enable(0);
        pSelf->m_Plus.Enable(0);
        pSelf->m_Progress.SetPart(100, 100);
    }
    else
        pSelf->ResetCraft();
}

// Ends the batch and gives the controls back. The state must be idle before Reevaluate, which
// would otherwise disable them again.
void KUiLifeSkill::ResetCraft()
{
    m_nState = CRAFT_IDLE;
    m_nRemaining = 0;
    EnableChoices(true);
    Reevaluate();
    m_Progress.SetPart(0, 100);
    m_Progress.SetText("", 0);
}

// Opens the list of elements or of the category's recipes, the latter with the shown level of each
// recipe's own skill, 0 if not learnt.
void KUiLifeSkill::ShowPicker(int nMenu)
{
    const bool bElements = nMenu == MENU_ELEMENT;
    const int nCount = bElements ? kElements : KLifeSkillRecipes::RowCount(m_nCategory);
    std::vector<std::string> texts;
    for (int i = 0; i < nCount; ++i)
    {
        if (bElements)
        {
            texts.push_back(kElementNames[i].c_str());
            continue;
        }
        char szLine[sizeof(KPopupMenuItem::szText)];
        std::snprintf(szLine, sizeof szLine, kRecipeMenuLine.c_str(),
                      ShownLevelOf(KLifeSkillRecipes::RecipeIndex(m_nCategory, i)),
                      KLifeSkillRecipes::RecipeName(m_nCategory, i));
        texts.push_back(szLine);
    }
    // The pointers are collected after the last text has been added, since a growing vector may
    // move its strings and leave earlier pointers dangling.
    std::vector<const char*> items;
    for (const std::string& text : texts)
        items.push_back(text.c_str());
    // The menu opens at the lower edge of the caption it belongs to.
    KWndWindow& below = bElements ? static_cast<KWndWindow&>(m_SeriesCaption) : m_RecipeCaption;
    int x = 0, y = 0, w = 0, h = 0;
    below.GetAbsolutePos(&x, &y);
    below.GetSize(&w, &h);
    g_OpenTextMenu(this, nMenu, items.data(), nCount, x, y + h, 0);
}

// The state is tested again here because a menu opened while idle may be answered later.
// SelectElement makes that test itself.
void KUiLifeSkill::OnMenu(int nMenu, int nItem)
{
    if (nMenu == MENU_CATEGORY && m_nState == CRAFT_IDLE)
        SelectCategory(nItem);
    else if (nMenu == MENU_RECIPE && m_nState == CRAFT_IDLE)
        SelectRecipe(nItem);
    else if (nMenu == MENU_ELEMENT)
        SelectElement(nItem);
}

int KUiLifeSkill::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    KWndWindow* const pFrom = reinterpret_cast<KWndWindow*>(wParam);
    switch (uMsg)
    {
    case UIMSG_BUTTON_CLICK:
        for (int i = 0; i < LIFESKILL_CATEGORIES; ++i)
            if (pFrom == &m_CategoryButtons[i])
            {
                // Other clicks on a category are swallowed during a batch, not passed on.
                if (m_nState == CRAFT_IDLE)
                    SelectCategory(i);
                return 1;
            }
        // CloseWindow destroys this window, so no member may be used after it; the chain of else
        // branches goes straight to the return.
        if (pFrom == &m_Close)
            CloseWindow();
        else if (pFrom == &m_SeriesPicker && m_nState == CRAFT_IDLE)
            ShowPicker(MENU_ELEMENT);
        else if (pFrom == &m_RecipePicker && m_nState == CRAFT_IDLE)
            ShowPicker(MENU_RECIPE);
        else if (pFrom == &m_Minus)
            StepCount(-1);
        else if (pFrom == &m_Plus)
            StepCount(1);
        else if (pFrom == &m_Craft)
            StartCraft();
        return 1;
    case UIMSG_LIST_SEL_CHANGE:
        if (pFrom != &m_Levels)
            break;
        // A newly chosen line starts at one craft. This must come before SelectLevel, which reads
        // the count and lowers it to 0 if nothing can be made.
        m_Count.SetIntText(1);
        SelectLevel(static_cast<int>(lParam));
        return 1;
    case UIMSG_EDIT_CHANGED:
        if (pFrom == &m_Count)
            OnCountEdited();
        return 1;
    case UIMSG_MENU_SELECT:
        OnMenu(UiMenuSelectOwnerValue(lParam), UiMenuSelectItem(lParam));
        return 1;
    case UIMSG_REQUEST_RESULT:
        // Results for another request, or arriving when no question is open, are ignored.
        if (wParam == LOCK_QUESTION && m_bAsking)
        {
            // Cleared for either answer, otherwise StartCraft would refuse from then on.
            m_bAsking = false;
            if (lParam == 1 && m_nState == CRAFT_IDLE)
                BeginBatch();
        }
        return 1;
    case UIMSG_SCROLL_POS:
        if (pFrom == &m_LevelScroll)
            m_Levels.SetFirstShowLine(static_cast<int>(lParam));
        return 1;
    default:
        break;
    }
    return KWndImage::WndProc(uMsg, wParam, lParam);
}
