// The character figures of the user interface, built from the generated game folder's tables.
#include <gtest/gtest.h>

// Before the Windows headers, whose DrawText macro would rename the renderer's slot.
#include "RecordingRepresentShell.h"

#include <cstring>
#include <string>
#include <vector>

#include "Start/CoreGlobals.h"
#include "GameFolder.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "Npc/KFigurePreviews.h"
#include "Npc/KNpcResList.h"
#include "PreviewRecords.h"
#include "TestSupport.h"

namespace
{
// Checks how the user interface's character figures are built, kept and painted from the tables of
// a generated game folder. KFigurePreviews takes its resources from the KNpcResList, which is
// initialised in SetUp before anything is painted. SlotObject shows which figure is kept under a
// group and slot: 20 for catalogue figures, 21 for roles and 19 for the player's own. Comparing
// those pointers tells whether a paint reused a figure or built another, while the recording
// renderer shows the pictures drawn.
class ShellFigures : public tq::GeneratedGameFolder
{
protected:
    // The previews are given the list itself, so m_List must stay declared before m_Figures: it is
    // then constructed first and destroyed last.
    ShellFigures() : m_pKept(g_pRepresent), m_Figures(m_List) {}
    void SetUp() override
    {
        tq::GeneratedGameFolder::SetUp();
        ASSERT_TRUE(m_List.Init());
        g_pRepresent = &m_Renderer;
    }
    void TearDown() override
    {
        // The figures are freed while the renderer and game folder they were built with are still
        // in place.
        m_Figures.FreeAll();
        g_pRepresent = m_pKept;
        tq::GeneratedGameFolder::TearDown();
    }

    static KUiNpcPreview Request(int slot, const char* type)
    {
        KUiNpcPreview request{};
        request.nSlot = slot;
        request.nX = 40;
        request.nY = 80;
        request.nDirection = 8;
        request.nArmor = 1;
        request.nHelm = 1;
        request.nWeapon = 1;
        // A horse of -1 is accepted as no horse, while -2 is refused.
        request.nHorse = -1;
        std::snprintf(request.szTypeName, sizeof(request.szTypeName), "%s", type);
        return request;
    }
    static KUiRolePreview Role(int slot, int sex)
    {
        KUiRolePreview role{};
        role.bValid = 1;
        role.nDefaultHelm = 1;
        role.nSlot = slot;
        role.nSex = sex;
        role.nX = 100;
        role.nY = 200;
        return role;
    }
    // What the last paints drew, picture by picture: name, frame, position.
    std::vector<std::string> Drawn() const
    {
        std::vector<std::string> drawn;
        for (const auto& call : m_Renderer.Log().OfSlot(20))
        {
            // One call can carry several picture records in a row, so the data is walked record by
            // record and a shorter rest is ignored. The copy avoids reading a record from an
            // unaligned address.
            const size_t size = sizeof(KDrawPicture);
            for (size_t at = 0; at + size <= call.s[0].size(); at += size)
            {
                KDrawPicture picture;
                std::memcpy(&picture, call.s[0].data() + at, size);
                drawn.push_back(std::string(picture.name) + "/" + std::to_string(picture.frame) + "@" +
                                std::to_string(picture.x) + "," + std::to_string(picture.y));
            }
        }
        return drawn;
    }

    iRepresentShell* m_pKept;
    tq::RecordingRepresentShell m_Renderer;
    KNpcResList m_List;
    KFigurePreviews m_Figures;
};

TEST_F(ShellFigures, ACatalogueFigureIsBuiltOnceForTheSameRequest)
{
    KUiNpcPreview request = Request(5, "MainMan");
    EXPECT_NE(m_Figures.PaintCatalogue(&request, 0), 0);
    const KNpcRes* pFirst = m_Figures.SlotObject(20, 5);
    ASSERT_NE(pFirst, nullptr);
    request.nX = 70;
    request.nTime = 500;
    request.nDirection = 40;
    EXPECT_NE(m_Figures.PaintCatalogue(&request, 0), 0);
    EXPECT_EQ(m_Figures.SlotObject(20, 5), pFirst) << "position, time and direction only paint again";
    request.nPose = 2;
    EXPECT_NE(m_Figures.PaintCatalogue(&request, 0), 0);
    EXPECT_NE(m_Figures.SlotObject(20, 5), pFirst) << "the pose belongs to the saved request";

    const KNpcRes* pBuilt = m_Figures.SlotObject(20, 5);
    // Each change spoils one field of a good request, so every refusal has one cause. Slot 64 and
    // direction 64 are just past their ranges. The plus sign turns each lambda into a plain
    // function pointer, which gives the list one element type.
    for (auto change : {+[](KUiNpcPreview& r) { r.nSlot = 64; }, +[](KUiNpcPreview& r) { r.nPose = 5; },
                        +[](KUiNpcPreview& r) { r.nDirection = 64; }, +[](KUiNpcPreview& r) { r.szTypeName[0] = 0; },
                        +[](KUiNpcPreview& r) { r.nArmor = -1; }, +[](KUiNpcPreview& r) { r.nHorse = -2; }})
    {
        KUiNpcPreview bad = request;
        change(bad);
        EXPECT_EQ(m_Figures.PaintCatalogue(&bad, 0), 0);
    }
    EXPECT_EQ(m_Figures.PaintCatalogue(nullptr, 0), 0);
    EXPECT_EQ(m_Figures.SlotObject(20, 5), pBuilt) << "a refusal leaves the cache as it was";
    // A build that fails must leave the slot empty instead of keeping a half-made figure.
    KUiNpcPreview nobody = Request(6, "Nobody");
    EXPECT_EQ(m_Figures.PaintCatalogue(&nobody, 0), 0) << "a type that cannot be bound";
    EXPECT_EQ(m_Figures.SlotObject(20, 6), nullptr);
    // With 1 as the second argument the call frees the catalogue figures and needs no request.
    EXPECT_EQ(m_Figures.PaintCatalogue(nullptr, 1), 1);
    EXPECT_EQ(m_Figures.SlotObject(20, 5), nullptr);
}

TEST_F(ShellFigures, ARoleFigureIsRebuiltOnlyWhenItsLooksChange)
{
    KUiRolePreview role = Role(1, 1);
    EXPECT_NE(m_Figures.PaintRole(&role, 0), 0);
    const KNpcRes* pFirst = m_Figures.SlotObject(21, 1);
    ASSERT_NE(pFirst, nullptr);
    role.nX = 300;
    EXPECT_NE(m_Figures.PaintRole(&role, 0), 0);
    EXPECT_EQ(m_Figures.SlotObject(21, 1), pFirst);
    // Mask 4 is bit 2, which makes nOverride[2] count; the other overrides stay unused.
    role.nOverrideMask = 4;
    role.nOverride[2] = 3;
    EXPECT_NE(m_Figures.PaintRole(&role, 0), 0);
    const KNpcRes* pArmored = m_Figures.SlotObject(21, 1);
    EXPECT_NE(pArmored, pFirst) << "another armor";
    role.nOverride[2] = 256;
    EXPECT_NE(m_Figures.PaintRole(&role, 0), 0);
    EXPECT_NE(m_Figures.SlotObject(21, 1), pArmored) << "an override above 255 is not taken: the default armor";
    role.nSex = 0;
    EXPECT_NE(m_Figures.PaintRole(&role, 0), 0);

    const KNpcRes* pLast = m_Figures.SlotObject(21, 1);
    // Slot 3, sex 2 and a role not marked valid are each refused, and the figure kept in slot 1
    // stays the same.
    KUiRolePreview bad = Role(3, 0);
    EXPECT_EQ(m_Figures.PaintRole(&bad, 0), 0);
    bad = Role(1, 2);
    EXPECT_EQ(m_Figures.PaintRole(&bad, 0), 0);
    bad = Role(1, 0);
    bad.bValid = 0;
    EXPECT_EQ(m_Figures.PaintRole(&bad, 0), 0);
    EXPECT_EQ(m_Figures.SlotObject(21, 1), pLast);
    EXPECT_EQ(m_Figures.PaintRole(nullptr, 1), 1);
    EXPECT_EQ(m_Figures.SlotObject(21, 1), nullptr);
}

TEST_F(ShellFigures, TheOwnFigureTurnsWithTheTimeAndTakesTheNpcsParts)
{
    KPlayer& me = Player[CLIENT_PLAYER_INDEX];
    const int kNpc = 7;
    // The player's NPC index is restored when the test ends, so clearing it further down does no
    // lasting harm.
    tq::Restore<int> keep(me.m_nIndex);
    me.m_nIndex = kNpc;
    Npc[kNpc].m_nTemplateId = NPC_TEMPLATE_MALE;
    Npc[kNpc].m_nHelmType = 1;
    Npc[kNpc].m_nArmorType = 1;
    Npc[kNpc].m_nWeaponType = 1;
    Npc[kNpc].m_nHorseType = -1;

    KUiAvatarPaint paint{};
    paint.nX = 50;
    paint.nY = 90;
    // Direction -1 lets the time turn the figure: 8000 is one full turn of 64 directions.
    paint.nDirection = -1;
    paint.nTime = 2000;
    // A part of -1 is taken from the player's NPC, whose helm, armor and weapon were set above.
    paint.nHelm = paint.nArmor = paint.nWeapon = paint.nArmorExtra = paint.nHorse = paint.nHorseExtra = -1;
    EXPECT_EQ(m_Figures.PaintOwn(&paint, 0), 1);
    const std::vector<std::string> turning = Drawn();
    ASSERT_FALSE(turning.empty());
    const KNpcRes* pOnFoot = m_Figures.SlotObject(19, 1);
    ASSERT_NE(pOnFoot, nullptr);
    // The log is emptied so that the second paint alone is compared with the turning one.
    m_Renderer.Clear();
    paint.nDirection = 16;
    EXPECT_EQ(m_Figures.PaintOwn(&paint, 0), 1);
    EXPECT_EQ(Drawn(), turning) << "(2000 x 64) / 8000 is direction 16";
    EXPECT_EQ(m_Figures.SlotObject(19, 1), pOnFoot);

    // Parts run from -1 to 255, so -2 and 256 are the nearest values refused.
    paint.nHelm = -2;
    EXPECT_EQ(m_Figures.PaintOwn(&paint, 0), 0);
    paint.nHelm = 256;
    EXPECT_EQ(m_Figures.PaintOwn(&paint, 0), 0);
    paint.nHelm = 1;
    paint.nPose = 5;
    EXPECT_EQ(m_Figures.PaintOwn(&paint, 0), 0);
    paint.nPose = 0;
    paint.bUseOwnSex = 1;
    paint.nSex = 2;
    EXPECT_EQ(m_Figures.PaintOwn(&paint, 0), 0);
    EXPECT_EQ(m_Figures.PaintOwn(&paint, 2 + 1), 0) << "item 1 is no horse";

    // With -2 the same entry point expects a read-back record behind its pointer, which is why the
    // record is cast. The 9 put into the count shows whether the call wrote it.
    KUiAvatarReadBack back{};
    back.nCount = 9;
    back.nCategory = 2;
    EXPECT_EQ(m_Figures.PaintOwn(reinterpret_cast<KUiAvatarPaint*>(&back), -2), 1);
    EXPECT_GE(back.nCount, 0);
    // Just the figure on foot has been built, so asking for the mounted one fails and must set the
    // count to 0.
    back.bMounted = 1;
    back.nCount = 9;
    EXPECT_EQ(m_Figures.PaintOwn(reinterpret_cast<KUiAvatarPaint*>(&back), -2), 0) << "no riding figure yet";
    EXPECT_EQ(back.nCount, 0);
    EXPECT_EQ(m_Figures.PaintOwn(nullptr, 1), 1);
    EXPECT_EQ(m_Figures.SlotObject(19, 1), nullptr);
    me.m_nIndex = 0;
    // The sex override is taken back so that the missing player NPC is what the call refuses.
    paint.bUseOwnSex = 0;
    EXPECT_EQ(m_Figures.PaintOwn(&paint, 0), 0) << "no player NPC";
    Npc[kNpc].m_nTemplateId = 0;
}
}
