// The skill offer: the draw of three of the ten candidates, a pick with its operation and its
// two levels, the candidates that leave the draw at level 20, and the offer that stays on screen
// until the player picks.
#include "AutoPlayFixture.h"

#include <cstdlib>
#include <set>

#include "KClientCallback.h"

namespace tq
{
namespace
{
class SkillOfferTest : public AutoPlayTest
{
protected:
    void SetUp() override
    {
        AutoPlayTest::SetUp();
        core.SetAnswer(CoreShellSlot::GetSkillMagicDesc, [](const RecordedCall& call) {
            std::snprintf(reinterpret_cast<char*>(call.n[1]), 256, "level %lld", call.n[2]);
            return 0;
        });
    }
    static KAutoSkill_SelSkill* Offer() { return KAutoSkill_SelSkill::OpenWindow(KAutoSkill_SelSkill::MODE_OFFER); }
    static std::set<int> Choices(const KAutoSkill_SelSkill* pOffer)
    {
        std::set<int> choices;
        for (int k = 0; k < KAutoSkill_SelSkill::CHOICES; ++k)
            choices.insert(pOffer->GetChoice(k));
        return choices;
    }
    // The row of the offer that holds the skill, -1 when none.
    static int RowOf(const KAutoSkill_SelSkill* pOffer, int nSkill)
    {
        for (int k = 0; k < KAutoSkill_SelSkill::CHOICES; ++k)
            if (pOffer->GetChoice(k) == nSkill)
                return k;
        return -1;
    }
    // Offers until the skill is drawn and takes it; false when it was not drawn in 200 offers.
    static bool Take(int nSkill)
    {
        for (int i = 0; i < 200; ++i)
        {
            KAutoSkill_SelSkill* pOffer = Offer();
            if (!pOffer)
                return false;
            const int nRow = RowOf(pOffer, nSkill);
            if (nRow >= 0)
            {
                Click(pOffer, pOffer->GetChoiceButton(nRow));
                return true;
            }
            Click(pOffer, pOffer->GetChoiceButton(0));
        }
        return false;
    }
    const KAutoSkill_SelSkill::Acquired* Entry(int nSkill)
    {
        KAutoSkill_SelSkill* pOffer = KAutoSkill_SelSkill::OpenWindow(KAutoSkill_SelSkill::MODE_SHOW);
        for (int i = 0; i < KAutoSkill_SelSkill::ACQUIRED; ++i)
            if (pOffer->GetAcquired(i).nSkillId == nSkill)
                return &pOffer->GetAcquired(i);
        return nullptr;
    }
};
}

TEST_F(SkillOfferTest, ADrawGivesThreeDistinctCandidatesAndAPickSendsItsOperationAndTwoLevels)
{
    std::srand(7);
    KAutoSkill_SelSkill::OpenWindow(KAutoSkill_SelSkill::MODE_CLEAR);
    core.Clear();
    g_DispatchCoreNotify(CORENOTIFY_AUTOSKILL_PICKER, 0, KAutoSkill_SelSkill::MODE_OFFER);
    KAutoSkill_SelSkill* pOffer = KAutoSkill_SelSkill::GetIfVisible();
    ASSERT_NE(nullptr, pOffer);
    const std::set<int> choices = Choices(pOffer);
    ASSERT_EQ(3u, choices.size());
    const std::set<int> candidates(std::begin(KAutoSkill_SelSkill::kCandidates),
                                   std::end(KAutoSkill_SelSkill::kCandidates));
    for (int nChoice : choices)
        EXPECT_EQ(1u, candidates.count(nChoice)) << nChoice;
    EXPECT_EQ("level 1", Lines(pOffer->GetChoiceDesc(0)).at(0));

    KAutoSkill_SelSkill::CloseWindow(false);
    KAutoSkill_SelSkill::CloseWindow(true);
    EXPECT_EQ(pOffer, KAutoSkill_SelSkill::GetIfVisible()) << "the offer waits for a pick";

    const int nPicked = pOffer->GetChoice(1);
    core.Clear();
    Click(pOffer, pOffer->GetChoiceButton(1));
    const auto ops = core.Calls(CoreShellSlot::OperationRequest);
    ASSERT_EQ(1u, ops.size());
    EXPECT_EQ((std::vector<long long>{COP_COMMAND_31, nPicked, 0, 0}), ops[0].n);
    EXPECT_EQ(nullptr, KAutoSkill_SelSkill::GetIfVisible());
    EXPECT_FALSE(pOffer->IsChoicePending());
    ASSERT_NE(nullptr, Entry(nPicked));
    EXPECT_EQ(2, Entry(nPicked)->nLevel);
    char szLevel[8] = "";
    pOffer->GetAcquiredLevel(0)->GetText(szLevel, sizeof szLevel);
    EXPECT_EQ(std::string("2"), szLevel);
    KAutoSkill_SelSkill::CloseWindow(false);
    EXPECT_EQ(nullptr, KAutoSkill_SelSkill::GetIfVisible()) << "without a choice it closes";
}

TEST_F(SkillOfferTest, TenPicksTakeASkillToTwentyAndOutOfTheDraw)
{
    std::srand(11);
    KAutoSkill_SelSkill::OpenWindow(KAutoSkill_SelSkill::MODE_CLEAR);
    const int nSkill = KAutoSkill_SelSkill::kCandidates[4];
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(Take(nSkill)) << i;
    EXPECT_EQ(18, Entry(nSkill)->nLevel);
    // At level 18 it is offered with the description of level 19.
    for (int i = 0; i < 200; ++i)
    {
        KAutoSkill_SelSkill* pOffer = Offer();
        const int nRow = RowOf(pOffer, nSkill);
        if (nRow < 0)
        {
            Click(pOffer, pOffer->GetChoiceButton(0));
            continue;
        }
        EXPECT_EQ("level 19", Lines(pOffer->GetChoiceDesc(nRow)).at(0));
        Click(pOffer, pOffer->GetChoiceButton(nRow));
        break;
    }
    EXPECT_EQ(20, Entry(nSkill)->nLevel);
    for (int i = 0; i < 50; ++i)
    {
        KAutoSkill_SelSkill* pOffer = Offer();
        ASSERT_NE(nullptr, pOffer);
        ASSERT_EQ(-1, RowOf(pOffer, nSkill)) << "drawn at level 20";
        Click(pOffer, pOffer->GetChoiceButton(0));
    }
}

TEST_F(SkillOfferTest, WithFewerThanThreeCandidatesLeftNothingIsOfferedAndModeOneEmptiesTheTable)
{
    std::srand(3);
    KAutoSkill_SelSkill::OpenWindow(KAutoSkill_SelSkill::MODE_CLEAR);
    // Eighty picks among the first eight candidates take all eight to level 20: each offer holds
    // one of them at least while the last two stay eligible.
    const std::set<int> firstEight(KAutoSkill_SelSkill::kCandidates, KAutoSkill_SelSkill::kCandidates + 8);
    for (int n = 0; n < 80; ++n)
    {
        KAutoSkill_SelSkill* pOffer = Offer();
        ASSERT_NE(nullptr, pOffer) << n;
        int nRow = 0;
        while (!firstEight.count(pOffer->GetChoice(nRow)))
            ++nRow;
        Click(pOffer, pOffer->GetChoiceButton(nRow));
    }
    for (int nSkill : firstEight)
        EXPECT_EQ(20, Entry(nSkill)->nLevel) << nSkill;
    KAutoSkill_SelSkill::CloseWindow(false);
    EXPECT_EQ(nullptr, Offer());
    EXPECT_EQ(nullptr, KAutoSkill_SelSkill::GetIfVisible());

    KAutoSkill_SelSkill::OpenWindow(KAutoSkill_SelSkill::MODE_CLEAR);
    EXPECT_EQ(nullptr, Entry(KAutoSkill_SelSkill::kCandidates[0]));
    KAutoSkill_SelSkill* pOffer = Offer();
    ASSERT_NE(nullptr, pOffer);
    // Every open clears the choices: mode 0 shows the taken skills without an offer.
    KAutoSkill_SelSkill::OpenWindow(KAutoSkill_SelSkill::MODE_SHOW);
    EXPECT_FALSE(pOffer->IsChoicePending());
    EXPECT_FALSE(pOffer->GetChoiceButton(0)->IsVisible());
}
}
