/*
 * Runs the life-skill window and its recipe table against a scripted game core. The fixture
 * answers the window's questions about task values, item counts, previews and names from maps that
 * a test fills before opening the window. The test then clicks, types or sends the core's
 * notification, lets simulated time pass, and reads back widget texts, colours and the operations
 * sent. Changing a map does not by itself refresh an open window; a notification or a new
 * selection does. The recipe table tests need no window: they load a text file and compare the
 * records with the built-in ones.
 */
#include "CharacterFixture.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "Character/KLifeSkillRecipes.h"
#include "Character/KUiLifeSkill.h"
#include "Character/KUiSkills.h"
#include "LooseGameFolder.h"
#include "PopupMenu.h"
#include "TextBytes.h"

namespace
{
// Keys into the task map for the two energies: in these tests category 0 spends Tinh Lực and
// category 1 spends Hoạt Lực.
const int kTinhLuc = 131, kHoatLuc = 132;
// Task values holding the progress of single recipes. The recipe after the sword in the menu uses
// the next number, kSwordTask + 1.
const int kSwordTask = 151, kOreTask = 230;
// A skill's task value packs level and experience: the quotient by this number is the level minus
// one, the remainder the points. 4 * kLevel + 1234 is level 5 with 1234 points, and 0 is level 1
// with none.
const int kLevel = 10000000;
const int kFirstPreview = 500;

// A player's task values and bag for the life-skill window: previews of every description the
// window asks for, named "Item <detail>", logged in `previews`.
class LifeSkillWindow : public tq::CharacterTest
{
protected:
    void SetUp() override
    {
        tq::CharacterTest::SetUp();
        // The answers below capture nothing, so they reach the running test's maps through this
        // static pointer. It must be set before the window asks its first question.
        s_pSelf = this;
        core.AnswerGameData(GDC_TASK_VALUE, [](void*, intptr_t p1, int) {
            const auto it = s_pSelf->tasks.find(static_cast<int>(p1));
            return it == s_pSelf->tasks.end() ? 0 : it->second;
        });
        core.AnswerGameData(GDC_ITEM_COUNT, [](void* pOut, intptr_t p1, int) {
            // This query carries a plain number in the out pointer: it is the first half of the
            // bag key, with p1 as the second. It must be cast back, never written through.
            const auto key = std::make_pair(static_cast<int>(reinterpret_cast<intptr_t>(pOut)), static_cast<int>(p1));
            const auto it = s_pSelf->bag.find(key);
            return it == s_pSelf->bag.end() ? 0 : it->second;
        });
        core.AnswerGameData(GDC_LOOKUP_PREVIEW, [](void* pOut, intptr_t p1, int) {
            // p1 is the address of seven ints describing the wanted item. They are copied so that
            // a test can compare them after the call has returned.
            const int* pn = reinterpret_cast<const int*>(p1);
            s_pSelf->previews.push_back(std::vector<int>(pn, pn + 7));
            // The size is taken after the push, so the first preview gets item 501. The number is
            // new for each request, which lets the name query below find the detail belonging to
            // it.
            const int nItem = kFirstPreview + static_cast<int>(s_pSelf->previews.size());
            s_pSelf->details[nItem] = pn[3];
            *static_cast<KUiObjectEntry*>(pOut) = {UOG_ITEM, nItem, 0, 0, 1, 1};
            return nItem;
        });
        core.AnswerGameData(GDC_ITEM_NAME, [](void* pOut, intptr_t p1, int) {
            // The detail becomes the visible name, so a label such as "Item 749" proves which
            // description the window asked for.
            std::snprintf(static_cast<char*>(pOut), GDC_ITEM_NAME_SIZE, "Item %d", s_pSelf->details[static_cast<int>(p1)]);
            return 0;
        });
        // Assigned afresh for each test: enough energy for many crafts, and both skills at level 1
        // without experience. The bag stays empty until a test fills it.
        tasks = {{kTinhLuc, 500}, {kHoatLuc, 3500}, {kSwordTask, 0}, {kOreTask, 0}};
    }
    void TearDown() override
    {
        // The answers above dereference this pointer, so they can be used only between SetUp and
        // this line.
        s_pSelf = nullptr;
        tq::CharacterTest::TearDown();
    }
    // Returns null after a recorded failure, hence the ASSERT_NE at the callers. The category is
    // chosen before the row because a row counts within its category.
    KUiLifeSkill* Open(int nCategory, int nRow = 0)
    {
        UiOpenWindow(UIW_LIFE_SKILL, true);
        KUiLifeSkill* pWnd = KUiLifeSkill::GetIfVisible();
        EXPECT_NE(nullptr, pWnd);
        if (pWnd)
        {
            pWnd->SelectCategory(nCategory);
            pWnd->SelectRecipe(nRow);
        }
        // Drops the calls made while opening, so a test sees only what its own actions cause. The
        // previews are kept, which is why tests look at previews.back().
        core.Clear();
        return pWnd;
    }
    // The level list's line of a level, -1 when it has none.
    static int LineOf(KUiLifeSkill* pWnd, int nLevel)
    {
        KWndMessageListBox& list = pWnd->GetLevelList();
        // Searches by the number stored with a line rather than by its text, since the text may
        // carry colour codes.
        for (int i = 0; i < list.GetMessageCount(); ++i)
            if (list.GetMessageData(i) == nLevel)
                return i;
        return -1;
    }
    // Gives the raw line with any colour codes in it. A level within the skill's reach equals its
    // plain text, while a greyed one differs from it; the tests use that to tell them apart.
    static std::string LevelLine(KUiLifeSkill* pWnd, int nLevel)
    {
        char szLine[256] = {};
        pWnd->GetLevelList().GetOneMessage(LineOf(pWnd, nLevel), szLine, sizeof szLine, false);
        return szLine;
    }
    static void SetCount(KUiLifeSkill* pWnd, const char* pszText) { pWnd->GetCountEdit().SetText(pszText, -1); }
    static int Count(KUiLifeSkill* pWnd) { return pWnd->GetCountEdit().GetIntNumber(); }
    // The craft requests since the last call.
    std::vector<std::string> Crafts()
    {
        std::vector<std::string> crafts;
        // TakeOperations hands over what was sent and forgets it, so operations with another
        // prefix are lost here too. A second call with nothing sent in between returns an empty
        // list.
        for (const std::string& op : TakeOperations())
            if (op.rfind("79 ", 0) == 0)
                crafts.push_back(op);
        return crafts;
    }
    // The main loop's passes over that many milliseconds, in steps of 100.
    void Run(unsigned uMs)
    {
        // The clock moves before each pass, so the window sees the new time in the same step.
        // Run(900) makes nine passes, and a time that is no multiple of 100 is rounded up.
        for (unsigned u = 0; u < uMs; u += 100)
        {
            Step(100);
            g_TickAllWindows();
        }
    }

    // A key that is absent reads as 0, which for a skill means level 1.
    std::map<int, int> tasks;
    // Counts by the pair of numbers from the item query, such as {4, 251}. Adding 0x10000 to the
    // first number asks for the locked items of that kind.
    std::map<std::pair<int, int>, int> bag;
    std::vector<std::vector<int>> previews;
    // Maps the item number handed out for a preview to the detail it was requested with.
    std::map<int, int> details;
    static inline LifeSkillWindow* s_pSelf = nullptr;
};
}

TEST_F(LifeSkillWindow, TheLargestBatchIsTheLeastOfMaterialsAndEnergyAndTheCountKeepsOnlyDigits)
{
    // Trường kiếm at level 1: 4 of 251 and 1 of 238 for 20 Hoạt Lực.
    bag = {{{4, 251}, 1600}, {{4, 238}, 400}};
    // The materials allow 1600 / 4 = 400 and 400 / 1 = 400 crafts, the energy 3500 / 20 = 175, so
    // energy sets the limit.
    KUiLifeSkill* pWnd = Open(1);
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ(1, pWnd->GetSelectedLevel());
    EXPECT_EQ(175, pWnd->GetLargestBatch()) << "3500 / 20 below 400";
    // A material's label reads owned / needed for one craft; the needed part does not grow with
    // the count.
    EXPECT_EQ("1600/4", Text(pWnd->GetMaterialCount(0)));
    EXPECT_EQ("400/1", Text(pWnd->GetMaterialCount(1)));
    EXPECT_EQ(tq::Tcvn3(u8"Hoạt cần: 20"), Text(pWnd->GetCostText()));
    EXPECT_EQ(tq::Tcvn3(u8"Hoạt Lực: 3.500"), Text(pWnd->GetHoatLucText()));
    EXPECT_EQ(1, Count(pWnd));
    EXPECT_TRUE(pWnd->GetCraftButton().IsEnabled());
    EXPECT_FALSE(pWnd->GetLockMark().IsVisible());

    // Three equipment candidates of A - 2 = 749 in the chosen element.
    const char* const rates[] = {"71%", "20%", "9%"};
    // The two halves of a tier are equal here, matching the third int of the preview: 3 * 65537 is
    // 0x30003, a 3 in both 16-bit halves.
    const char* const tiers[] = {"Tier: 1-1", "Tier: 2-2", "Tier: 3-3"};
    for (int i = 0; i < KUiLifeSkill::PRODUCT_ROWS; ++i)
    {
        EXPECT_EQ(tq::Tcvn3(u8"Tỷ lệ: ") + rates[i], Text(pWnd->GetProductRate(i))) << i;
        EXPECT_EQ(tiers[i], Text(pWnd->GetProductTier(i))) << i;
        EXPECT_EQ("Item 749", Text(pWnd->GetProductName(i))) << i;
    }
    // The last preview asked for is the third product's, so this pins the whole description behind
    // "Tier: 3-3".
    EXPECT_EQ((std::vector<int>{2, 0, 3 * 65537, 749, 0, -1, 0}), previews.back());

    // Letters are dropped and the digits kept, "99999" is cut to the largest batch of 175, and a
    // text without digits becomes 0.
    const std::pair<const char*, int> typed[] = {{"1a2b3", 123}, {"99999", 175}, {"x", 0}, {"7", 7}};
    for (const auto& [pszText, nCount] : typed)
    {
        SetCount(pWnd, pszText);
        char szText[32] = {};
        pWnd->GetCountEdit().GetText(szText, sizeof szText, false);
        EXPECT_EQ(std::to_string(nCount), szText) << pszText;
    }
    EXPECT_TRUE(pWnd->GetMinusButton().IsEnabled());
    EXPECT_TRUE(pWnd->GetPlusButton().IsEnabled());
    // At the largest batch the plus button goes dead, so the click below must leave 175, while
    // minus still goes down to 174.
    SetCount(pWnd, "175");
    EXPECT_FALSE(pWnd->GetPlusButton().IsEnabled());
    Click(pWnd, &pWnd->GetPlusButton());
    EXPECT_EQ(175, Count(pWnd));
    Click(pWnd, &pWnd->GetMinusButton());
    EXPECT_EQ(174, Count(pWnd));
}

TEST_F(LifeSkillWindow, ShortMaterialsOrEnergyLeaveNothingToCraft)
{
    struct Case
    {
        const char* what;
        int nOre, nHoatLuc;
        unsigned uOreColour, uCostColour;
    };
    // Each case fails on one side only. Three ore of the four needed gives 3 / 4 = 0 crafts; eight
    // ore would do for two, but 19 / 20 = 0 by energy. The colour on the failing side turns red
    // and the other keeps its usual one.
    const Case cases[] = {
        {"three ore short of one craft", 3, 3500, 0xFFFF0000, 0xFFBEDCBE},
        {"energy short of the cost", 8, 19, 0xFFBEDCBE, 0xFFFF0000},
    };
    for (const Case& c : cases)
    {
        bag = {{{4, 251}, c.nOre}, {{4, 238}, 5}};
        tasks[kHoatLuc] = c.nHoatLuc;
        KUiLifeSkill* pWnd = Open(1);
        ASSERT_NE(nullptr, pWnd);
        EXPECT_EQ(0, pWnd->GetLargestBatch()) << c.what;
        EXPECT_EQ(0, Count(pWnd)) << c.what;
        EXPECT_FALSE(pWnd->GetCraftButton().IsEnabled()) << c.what;
        EXPECT_FALSE(pWnd->GetCountEdit().IsEnabled()) << c.what;
        EXPECT_EQ(c.uOreColour, pWnd->GetMaterialCount(0).GetTextColor()) << c.what;
        EXPECT_EQ(c.uCostColour, pWnd->GetCostText().GetTextColor()) << c.what;
        EXPECT_EQ(c.nOre < 4, pWnd->GetLockMark().IsVisible() != 0) << c.what << ": short materials lock the products";
        // Closed here so that the next case opens the window anew with its own bag and energy.
        UiCloseWindow(UIW_LIFE_SKILL, true);
    }
}

TEST_F(LifeSkillWindow, ABatchSendsOneRequestACraftEachAfterAFreshSecondAndALevelUpKeepsTheLevel)
{
    bag = {{{4, 251}, 400}, {{4, 238}, 100}};
    KUiLifeSkill* pWnd = Open(1);
    ASSERT_NE(nullptr, pWnd);
    // The element goes into the request below: 201 is element 2 times 100 plus level 1.
    pWnd->SelectElement(2);
    SetCount(pWnd, "3");
    EXPECT_NE(LevelLine(pWnd, 2), tq::Tcvn3(u8" Cấp 2   Item 750 ")) << "grey above the skill's level";
    Click(pWnd, &pWnd->GetCraftButton());
    EXPECT_EQ(KUiLifeSkill::CRAFT_PROGRESS, pWnd->GetCraftState());
    EXPECT_FALSE(pWnd->GetCategoryButton(0).IsEnabled());
    EXPECT_FALSE(pWnd->GetLevelList().IsEnabled());
    // One round is a second of progress, one request, then waiting for the answer. The answer "1"
    // starts the next round, or ends the batch after the third.
    for (int nCraft = 0; nCraft < 3; ++nCraft)
    {
        Run(900);
        EXPECT_TRUE(Crafts().empty()) << nCraft;
        Run(100);
        EXPECT_EQ(std::vector<std::string>{"79 28 0 201"}, Crafts()) << nCraft;
        EXPECT_EQ(KUiLifeSkill::CRAFT_WAITING, pWnd->GetCraftState());
        // Set before the answer arrives, so that the second answer finds the skill at level 2 with
        // 10 points. The selection must stay on level 1 instead of jumping to the new highest
        // level.
        if (nCraft == 1)
            tasks[kSwordTask] = kLevel + 10;
        // The notification passes its result as a string: "1" for success, "0" for failure.
        Notify(CORENOTIFY_VIEW_LIFESKILL, 0, reinterpret_cast<intptr_t>("1"));
        EXPECT_EQ(1, pWnd->GetSelectedLevel()) << nCraft;
    }
    EXPECT_EQ(KUiLifeSkill::CRAFT_IDLE, pWnd->GetCraftState());
    // The bag and the energy in this test never shrink, so the zero comes from counting the batch
    // down, not from running out.
    EXPECT_EQ(0, Count(pWnd));
    EXPECT_EQ(LevelLine(pWnd, 2), tq::Tcvn3(u8" Cấp 2   Item 750 ")) << "the level list was rebuilt";
    EXPECT_TRUE(pWnd->GetCategoryButton(0).IsEnabled());
    // Two more seconds would be enough for another request if the batch had not ended.
    Run(2000);
    EXPECT_TRUE(Crafts().empty());
}

TEST_F(LifeSkillWindow, ProcessingSendsTheWholeBatchInOneRequest)
{
    // Sixty pieces at one a craft allow 60, below the 500 / 5 = 100 that the energy allows.
    bag = {{{4, 241}, 60}};
    KUiLifeSkill* pWnd = Open(0);
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ(tq::Tcvn3(u8"Tinh cần: 5"), Text(pWnd->GetCostText()));
    EXPECT_EQ(60, pWnd->GetLargestBatch());
    // The fourth int is the detail: 251 is the material that the sword recipe of category 1 uses
    // at level 1.
    EXPECT_EQ((std::vector<int>{0, 4, 0, 251, 0, -1, 5}), previews.back()) << "the product";
    SetCount(pWnd, "50");
    Click(pWnd, &pWnd->GetCraftButton());
    Run(1000);
    // The count travels in the request: 50 * 1000 plus level 1 is 50001. The 60 before it is the
    // recipe index of row 0 in category 0.
    EXPECT_EQ(std::vector<std::string>{"79 28 60 50001"}, Crafts());
    Notify(CORENOTIFY_VIEW_LIFESKILL, 0, reinterpret_cast<intptr_t>("1"));
    EXPECT_EQ(KUiLifeSkill::CRAFT_IDLE, pWnd->GetCraftState());
    EXPECT_EQ(0, Count(pWnd));
    EXPECT_FALSE(pWnd->GetCountEdit().IsEnabled());
    Run(2000);
    EXPECT_TRUE(Crafts().empty()) << "one request for the batch";
}

TEST_F(LifeSkillWindow, AFailureOrNoAnswerStopsTheBatch)
{
    bag = {{{4, 251}, 400}, {{4, 238}, 100}};
    KUiLifeSkill* pWnd = Open(1);
    ASSERT_NE(nullptr, pWnd);
    SetCount(pWnd, "3");
    Click(pWnd, &pWnd->GetCraftButton());
    Run(1000);
    EXPECT_EQ(1u, Crafts().size());
    // The wait is measured from the request: after 9.9 s the window still waits, and the next 100
    // ms complete the 10 s.
    Run(9900);
    EXPECT_EQ(KUiLifeSkill::CRAFT_WAITING, pWnd->GetCraftState());
    Run(100);
    EXPECT_EQ(KUiLifeSkill::CRAFT_IDLE, pWnd->GetCraftState()) << "10 s without an answer";
    EXPECT_TRUE(pWnd->GetCraftButton().IsEnabled());

    // No count is typed again, so the stopped batch must have left one that can still be crafted.
    Click(pWnd, &pWnd->GetCraftButton());
    Run(1000);
    EXPECT_EQ(1u, Crafts().size());
    // A refusal ends the batch at once, without running into the 10 s limit.
    Notify(CORENOTIFY_VIEW_LIFESKILL, 0, reinterpret_cast<intptr_t>("0"));
    EXPECT_EQ(KUiLifeSkill::CRAFT_IDLE, pWnd->GetCraftState());
    Run(2000);
    EXPECT_TRUE(Crafts().empty());
}

TEST_F(LifeSkillWindow, ExperienceIsEarnedOnlyAtTheSkillsOwnLevel)
{
    tasks[kSwordTask] = 4 * kLevel + 1234;
    bag = {{{4, 251}, 400}, {{4, 252}, 400}, {{4, 253}, 400}};
    KUiLifeSkill* pWnd = Open(1);
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ(5, pWnd->GetSelectedLevel()) << "the highest level the skill reaches";
    EXPECT_EQ(tq::Tcvn3(u8"Trường kiếm - cấp 5"), Text(pWnd->GetSkillText()));
    EXPECT_EQ("1234/226000", Text(pWnd->GetExperienceBar().GetLabel()));
    EXPECT_EQ("Exp: 8000", Text(pWnd->GetExperienceText()));
    // Choosing a line in the list is enough to move the window's level. Level 3 lies below the
    // skill's level 5, so the experience drops from 8000 to 0.
    pWnd->GetLevelList().SetCurSel(LineOf(pWnd, 3));
    EXPECT_EQ(3, pWnd->GetSelectedLevel());
    EXPECT_EQ("Exp: 0", Text(pWnd->GetExperienceText()));
    // Levels above the skill's are grey.
    char szLine[256] = {};
    pWnd->GetLevelList().GetOneMessage(LineOf(pWnd, 6), szLine, sizeof szLine, false);
    // Looks for the name inside the line because colour codes may surround it. The detail rises by
    // one a level: 749 at level 1, 753 at level 5, 754 at level 6.
    EXPECT_NE(nullptr, std::strstr(szLine, "Item 754")) << szLine;
    EXPECT_NE(std::string(szLine), tq::Tcvn3(u8" Cấp 6   Item 754 ")) << "coloured";
    pWnd->GetLevelList().GetOneMessage(LineOf(pWnd, 5), szLine, sizeof szLine, false);
    EXPECT_EQ(std::string(szLine), tq::Tcvn3(u8" Cấp 5   Item 753 "));
}

TEST_F(LifeSkillWindow, AnUnlearntSkillShowsNoProgress)
{
    // These are 100 and 200 times kLevel. Both must read as unlearnt and not as a very high level;
    // the larger still fits in an int.
    for (int nValue : {1000000000, 2000000000})
    {
        tasks[kSwordTask] = nValue;
        KUiLifeSkill* pWnd = Open(1);
        ASSERT_NE(nullptr, pWnd);
        EXPECT_EQ("--/--", Text(pWnd->GetExperienceBar().GetLabel())) << nValue;
        EXPECT_EQ(tq::Tcvn3(u8" Trường kiếm "), Text(pWnd->GetSkillText())) << nValue;
        EXPECT_EQ(0, pWnd->GetSelectedLevel()) << nValue << ": every level lies above it";
        EXPECT_FALSE(pWnd->GetCraftButton().IsEnabled()) << nValue;
        UiCloseWindow(UIW_LIFE_SKILL, true);
    }
}

TEST_F(LifeSkillWindow, ALockedMaterialAsksBeforeCrafting)
{
    // One locked ore beside 400 is enough to raise the question. The mark shows as it does for
    // short materials, but here crafting stays enabled.
    bag = {{{4, 251}, 400}, {{4, 238}, 100}, {{4 + 0x10000, 251}, 1}};
    KUiLifeSkill* pWnd = Open(1);
    ASSERT_NE(nullptr, pWnd);
    EXPECT_TRUE(pWnd->GetLockMark().IsVisible());
    EXPECT_TRUE(pWnd->GetCraftButton().IsEnabled());
    Click(pWnd, &pWnd->GetCraftButton());
    EXPECT_EQ(tq::Tcvn3(u8"Nguyên liệu đang bị khóa\nsản phẩm tạo ra cũng sẽ bị khóa\nBạn có muốn tiếp tục chế tạo ?"),
              MessageBoxText());
    EXPECT_EQ(pWnd, KUiInformation::Instance().GetRequester());
    // Button 0 refuses and button 1 agrees. The click goes straight to the message box's
    // procedure, with the button's address as the sender.
    KUiInformation::Instance().WndProc(UIMSG_BUTTON_CLICK,
                                       reinterpret_cast<std::uintptr_t>(&KUiInformation::Instance().GetButton(0)), 0);
    EXPECT_EQ(KUiLifeSkill::CRAFT_IDLE, pWnd->GetCraftState()) << tq::Tcvn3(u8"Từ chối");
    Run(2000);
    EXPECT_TRUE(Crafts().empty());

    Click(pWnd, &pWnd->GetCraftButton());
    KUiInformation::Instance().WndProc(UIMSG_BUTTON_CLICK,
                                       reinterpret_cast<std::uintptr_t>(&KUiInformation::Instance().GetButton(1)), 0);
    EXPECT_EQ(KUiLifeSkill::CRAFT_PROGRESS, pWnd->GetCraftState());
    Run(1000);
    EXPECT_EQ(std::vector<std::string>{"79 28 0 1"}, Crafts());
    // The locked material's preview and every product are locked.
    EXPECT_EQ(1 << 30, previews[previews.size() - 5][4]);
    // The last refresh asks for two materials and then three products, so the fifth from the end
    // is the ore and the last is the third product. Bit 30 of the fifth int marks an item as
    // locked.
    EXPECT_EQ(1 << 30, previews.back()[4]);
}

TEST_F(LifeSkillWindow, TheSkillSheetsButtonTogglesTheWindowWhichClosingDestroys)
{
    UiOpenWindow(UIW_SKILLS, true);
    KUiSkills* pSheet = KUiSkills::GetIfVisible();
    ASSERT_NE(nullptr, pSheet);
    ClickOn(pSheet->GetButton(KUiSkills::BTN_LIFE_SKILL));
    KUiLifeSkill* pWnd = KUiLifeSkill::GetIfVisible();
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ(0, pWnd->GetCategory());
    EXPECT_EQ(tq::Tcvn3(u8"PhânLoại: Khoáng thạch"), Text(pWnd->GetRecipeCaption()));
    EXPECT_EQ(tq::Tcvn3(u8"Ngũ Hành: Kim"), Text(pWnd->GetSeriesCaption()));
    EXPECT_EQ(0xFFFFFD7Au, pWnd->GetCategoryCaption(0).GetTextColor());
    EXPECT_EQ(0xFFBEDCBEu, pWnd->GetCategoryCaption(1).GetTextColor());
    // Moves away from the starting category, so that a window which merely reappeared would be
    // told from a new one by still showing 6.
    ClickOn(pWnd->GetCategoryButton(6));
    EXPECT_EQ(6, pWnd->GetCategory());
    Click(pSheet, &pSheet->GetButton(KUiSkills::BTN_LIFE_SKILL));
    EXPECT_EQ(nullptr, KUiLifeSkill::GetIfVisible());
    // Gives the main loop one pass between closing and reopening.
    g_TickAllWindows();
    UiOpenWindow(UIW_LIFE_SKILL, true);
    ASSERT_NE(nullptr, KUiLifeSkill::GetIfVisible());
    EXPECT_EQ(0, KUiLifeSkill::GetIfVisible()->GetCategory()) << "a new window";
}

class LifeSkillRecipeFile : public tq::GeneratedGameFolder
{
};

TEST_F(LifeSkillRecipeFile, TheKnownRecordsReadBackWithAndWithoutTheFile)
{
    struct Known
    {
        int nIndex, nLevel;
        KLifeSkillRecord record;
    };
    // After the materials come cost, experience and product base, then the four product values in
    // the order of the file's last columns. Equipment fills the base and leaves those four at 0;
    // potions do the reverse.
    const Known known[] = {
        {0, 1, {{{4, 251, 4}, {4, 238, 1}}, 20, 200, 751, 0, 0, 0, 0}},
        {50, 1, {{{4, 421, 4}}, 8, 120, 0, 6, 3924, 1, 100}},
        {55, 9, {{{4, 259, 10}, {4, 258, 10}, {6, 123, 5}}, 16000, 320000, 0, 6, 3921, 10, 9}},
    };
    // The second name does not exist, so these examples must also come out of the built-in data
    // alone.
    for (const char* pszFile : {KLifeSkillRecipes::FILE_NAME, "\\settings\\NoSuchFile.txt"})
    {
        KLifeSkillRecipes recipes;
        recipes.Load(pszFile);
        for (const Known& k : known)
        {
            // Starts from zeros, as the unnamed material slots of the known record do, so the byte
            // comparison below also proves that unused slots are empty.
            KLifeSkillRecord record = {};
            ASSERT_TRUE(recipes.GetRecord(k.nIndex, k.nLevel, &record)) << pszFile << " " << k.nIndex;
            EXPECT_EQ(0, std::memcmp(&record, &k.record, sizeof record)) << pszFile << " " << k.nIndex;
        }
        // Beyond the examples only the file knows the materials; the cost is built in.
        KLifeSkillRecord record = {};
        ASSERT_TRUE(recipes.GetRecord(0, 2, &record));
        EXPECT_EQ(60, record.nCost);
        EXPECT_EQ(600, record.nExperience);
        EXPECT_EQ(752, record.nProductBase);
        // Compares pointers, not texts, which works because the loop holds FILE_NAME itself.
        EXPECT_EQ(pszFile == KLifeSkillRecipes::FILE_NAME ? 252 : 0, record.Materials[0].nDetail) << pszFile;
    }
}

class LifeSkillShortFile : public tq::LooseGameFolder
{
};

TEST_F(LifeSkillShortFile, AShortRowOrAStrangeIndexIsPassedOver)
{
    const std::string header = "Index\tLevel\tG1\tD1\tC1\tG2\tD2\tC2\tG3\tD3\tC3\tG4\tD4\tC4\tG5\tD5\tC5\tCost\tExp\tBase\tPG\tPD\tPC\tPL\r\n";
    // The rows are, in order, a complete one, one that ends after Exp with 19 of the 24 columns,
    // one with an unused index, one for category 0, and one for a potion.
    WriteGameFile("\\settings\\Recipes.txt",
                  header + "1\t1\t4\t251\t5\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t1\t1\t1\t0\t0\t0\t0\r\n" +
                      "1\t2\t4\t252\t5\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t1\t1\r\n" +
                      "7\t1\t4\t251\t5\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t1\t1\t1\t0\t0\t0\t0\r\n" +
                      "60\t1\t4\t999\t5\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t1\t1\t1\t0\t0\t0\t0\r\n" +
                      "51\t1\t4\t441\t4\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t1\t99\t1\t6\t3925\t1\t100\r\n");
    KLifeSkillRecipes recipes;
    recipes.Load("\\settings\\Recipes.txt");
    KLifeSkillRecord record = {};
    ASSERT_TRUE(recipes.GetRecord(1, 1, &record));
    EXPECT_EQ(251, record.Materials[0].nDetail);
    EXPECT_EQ(20, record.nCost) << "the cost is built in, not the file's";
    // The row says 1, but the base is computed too: 751 for index 0 at level 1, 752 at level 2,
    // and 10 more for the next index.
    EXPECT_EQ(761, record.nProductBase);
    // The record exists even though its row was dropped, because the built-in part covers it; only
    // the materials stay at 0.
    ASSERT_TRUE(recipes.GetRecord(1, 2, &record));
    EXPECT_EQ(0, record.Materials[0].nCount) << "a short row";
    EXPECT_FALSE(recipes.GetRecord(7, 1, &record)) << "an index without recipes";
    // The row names 999, which must not replace the built-in material.
    ASSERT_TRUE(recipes.GetRecord(60, 1, &record));
    EXPECT_EQ(241, record.Materials[0].nDetail) << "category 0 is built in whole";
    ASSERT_TRUE(recipes.GetRecord(51, 1, &record));
    EXPECT_EQ(99, record.nExperience) << "the potions' experience is the file's";
    // The same row gives a cost of 1, so unlike the experience the cost is not taken from it.
    EXPECT_EQ(8, record.nCost);
    EXPECT_EQ(3925, record.nProductDetail);
}

TEST_F(LifeSkillWindow, TheRecipeMenuShowsEachRecipesOwnLevelAndTheElementMenuRebuildsTheLevels)
{
    // Gives the first recipe level 3 and the second an unlearnt value, which the menu shows as
    // level 0.
    tasks[kSwordTask] = 2 * kLevel;
    tasks[kSwordTask + 1] = 1000000000;
    KUiLifeSkill* pWnd = Open(1);
    ASSERT_NE(nullptr, pWnd);
    Click(pWnd, &pWnd->GetRecipePicker());
    const KPopupMenuData* pMenu = g_GetPopupMenu();
    ASSERT_NE(nullptr, pMenu);
    ASSERT_EQ(5, pMenu->nNumItem);
    EXPECT_EQ(tq::Tcvn3(u8"Cấp 3   Trường kiếm"), pMenu->Items[0].szText);
    EXPECT_EQ(tq::Tcvn3(u8"Cấp 0   Đơn đao"), pMenu->Items[1].szText);
    g_ClosePopupMenu();
    // The choice is sent as the message the menu would deliver. The first number tells the menus
    // apart, 2 for recipes and 3 for elements; the second is the chosen item.
    pWnd->WndProc(UIMSG_MENU_SELECT, reinterpret_cast<std::uintptr_t>(pWnd), UiMenuSelectParam(2, 4));
    EXPECT_EQ(4, pWnd->GetRow());
    EXPECT_EQ(tq::Tcvn3(u8"PhânLoại: Trường đao"), Text(pWnd->GetRecipeCaption()));
    // Cleared so that the front entry is the first preview asked for after the element changes.
    previews.clear();
    pWnd->WndProc(UIMSG_MENU_SELECT, reinterpret_cast<std::uintptr_t>(pWnd), UiMenuSelectParam(3, 3));
    EXPECT_EQ(tq::Tcvn3(u8"Ngũ Hành: Hỏa"), Text(pWnd->GetSeriesCaption()));
    ASSERT_FALSE(previews.empty());
    // The seventh int of a description carries the element.
    EXPECT_EQ(3, previews.front()[6]) << "the level list in the new element";
}
