/*
 * Checks how NPC figures are looked up from tables: which sprite, frame count, colour, shadow,
 * sound and draw order belong to a type, part, action and variant. A KNpcResList is set up with
 * Init, GetNpcRes then hands out a node for a type name, and the tests question that node with
 * action indices taken from the list's own name tables. One fixture reads the build's game folder,
 * the other a small folder of corner cases, and both prepare the folder before Init. The last two
 * tests use neither and cover a failed Init and the file-name helpers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FilePath.h"
#include "GameFolder.h"
#include "KSprite.h"
#include "Npc/KNpcResList.h"
#include "Npc/KNpcResNode.h"
#include "Npc/NpcResTables.h"
#include "PackagedGameFolder.h"
#include "Npc/StateHeadSprites.h"
#include "TestSupport.h"

namespace
{
std::vector<int> Order(const KNpcResNode& node, int nAction, int nDir, int nFrame, int nCount = 8)
{
    // The slots start at 0, so each -1 a test expects must have been written by GetRenderOrder.
    // The default of 8 is one more than the seven parts of a player type, which leaves a filler
    // slot to check.
    std::vector<int> parts(nCount);
    node.GetRenderOrder(nAction, nDir, nFrame, parts.data(), nCount);
    return parts;
}

std::vector<int> PresentParts(const KNpcResNode& node)
{
    std::vector<int> parts;
    // Runs one step past both ends of the part range, so a HasPart that accepted -1 or
    // NPC_RES_PARTS would show up in the list.
    for (int nPart = -1; nPart <= NPC_RES_PARTS; ++nPart)
        if (node.HasPart(nPart))
            parts.push_back(nPart);
    return parts;
}

std::string Special(int nIndex, int* pnResult = nullptr)
{
    // The starting text tells a call that empties the buffer from one that leaves it alone.
    char szName[SPECIAL_STATE_NAME_SIZE] = "unchanged";
    const int nResult = g_GetStateEffect(nIndex, szName, sizeof(szName));
    if (pnResult)
        *pnResult = nResult;
    return szName;
}

// The tables of the build's game folder, as the demo world draws its figures from them.
class GeneratedNpcRes : public tq::GeneratedGameFolder
{
protected:
    void SetUp() override
    {
        tq::GeneratedGameFolder::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a list
        // without its tables.
        ASSERT_TRUE(m_List.Init());
    }

    // Uses EXPECT because ASSERT can't be used in a function that returns a value. An unknown type
    // therefore fails the test but still yields an empty node, and the remaining checks run
    // without a null dereference.
    const KNpcResNode& Type(const char* pszName)
    {
        KNpcResNode* pNode = m_List.GetNpcRes(pszName);
        EXPECT_NE(pNode, nullptr) << pszName;
        // Static because the function returns a reference, which must outlive the call.
        static KNpcResNode empty;
        return pNode ? *pNode : empty;
    }

    KNpcResList m_List;
};

TEST_F(GeneratedNpcRes, ActionNamesAndStateEffectsLoad)
{
    // Twenty names give the indices 0 to 19, so SwordAttack at 19 is the last one. Other tests use
    // 20 as the first index out of range.
    EXPECT_EQ(m_List.PlayerActions().GetCount(), 20);
    EXPECT_EQ(m_List.PlayerActions().GetIndex("SwordAttack"), 19);
    EXPECT_EQ(m_List.NpcActions().GetCount(), 14);
    EXPECT_STREQ(m_List.NpcActions().GetName(12), "Sit");
    EXPECT_EQ(m_List.NpcActions().GetIndex(""), -1);
    EXPECT_EQ(m_List.NpcActions().GetIndex("Dance"), -1);

    const KStateEffectEntry& shield = m_List.StateEffects().Get(9);
    EXPECT_STREQ(shield.szSprFile, "\\spr\\state_effect\\shield.spr");
    EXPECT_EQ(shield.nPosition, STATE_EFFECT_BODY);
    EXPECT_EQ(shield.nRangeEnd, 4);
    EXPECT_FALSE(shield.bPlayOnce);
    EXPECT_TRUE(m_List.StateEffects().Get(10).bPlayOnce);
    EXPECT_EQ(m_List.StateEffects().Get(7).nPosition, STATE_EFFECT_FOOT);
    EXPECT_EQ(m_List.StateEffects().Get(11).nPosition, STATE_EFFECT_HEAD);
    // Ids without an effect still give an entry that can be read: an empty file name, small counts
    // that add up to 3, and zero for the position, the play-once flag and the range.
    for (int nId : {0, 357, -5})
    {
        const KStateEffectEntry& none = m_List.StateEffects().Get(nId);
        EXPECT_STREQ(none.szSprFile, "");
        EXPECT_EQ(none.nFrames + none.nDirections + none.nInterval, 3);
        EXPECT_EQ(none.nPosition + none.bPlayOnce + none.nRangeStart + none.nRangeEnd, 0);
    }

    int nResult = -1;
    EXPECT_EQ(Special(4, &nResult), "\\spr\\state_effect\\head_4.spr");
    EXPECT_EQ(nResult, 0);
    // A result of 0 does not prove that a name was found, since index 0 gives it with an empty
    // name. Index 7 has no special sprite and comes back as the result itself. In both cases the
    // buffer is emptied, not left as it was.
    EXPECT_EQ(Special(0, &nResult), "");
    EXPECT_EQ(nResult, 0);
    EXPECT_EQ(Special(7, &nResult), "");
    EXPECT_EQ(nResult, 7);
}

TEST_F(GeneratedNpcRes, PlayerTypeReadsItsPartsFromItsTables)
{
    const KNpcResNode& man = Type("MainMan");
    EXPECT_FALSE(man.IsNormal());
    EXPECT_EQ(man.GetPartCount(), 7);
    // Nine parts are present although the count is 7: the weapon effects 10 and 11 exist in
    // addition to the seven counted parts.
    EXPECT_EQ(PresentParts(man), (std::vector<int>{0, 5, 8, 9, 10, 11, 12, 13, 16}));
    const int nStand = m_List.PlayerActions().GetIndex("Stand");
    EXPECT_STREQ(man.GetSprFile(5, nStand, 1), "\\spr\\npcres\\man\\body1.spr");
    // The last argument is the caller's default. It differs from the expected value here, so 16
    // and 8 can only have come from the table.
    EXPECT_EQ(man.GetTotalFrames(5, nStand, 1, 20), 16);
    EXPECT_EQ(man.GetTotalDirs(5, nStand, 1, 20), 8);
    EXPECT_EQ(man.GetInterval(5, nStand, 2, 0), 2) << "the robe covers the whole figure";
    EXPECT_EQ(man.GetColor(9, nStand, 2), 0xFFE0E0FFu);
    EXPECT_EQ(man.GetColor(9, nStand, 1), 0u);
    EXPECT_STREQ(man.GetSprFile(0, nStand, 0), "") << "helm variant 0 is no helm";

    // Out of range: the caller's defaults.
    EXPECT_STREQ(man.GetSprFile(5, nStand, 3), "");
    // Part 20 and, in the next check, action 20 lie outside the tables, so the caller's own 20
    // comes back instead of a table value.
    EXPECT_EQ(man.GetTotalFrames(20, 0, 0, 20), 20);
    EXPECT_EQ(man.GetTotalDirs(5, 20, 0, 20), 20);
    EXPECT_EQ(man.GetInterval(5, -1, 0, 0), 0);
    EXPECT_EQ(man.GetColor(5, 0, -1), 0u);

    // The weapon effects come from the gender's own tables: row 2 of NpcKinds.txt is the man.
    EXPECT_STREQ(man.GetSprFile(10, nStand, 2), "\\spr\\npcres\\man\\glow_l.spr");
    EXPECT_STREQ(Type("MainLady").GetSprFile(11, nStand, 2), "\\spr\\npcres\\lady\\ribbon_r.spr");
}

TEST_F(GeneratedNpcRes, HorseEffectsTakeTheRidingAliases)
{
    const KNpcResNode& man = Type("MainMan");
    const KActionNameTable& actions = m_List.PlayerActions();
    const int nRideStand = actions.GetIndex("RideStand");
    // The column is headed with the GBK name of RideStand.
    EXPECT_STREQ(man.GetSprFile(13, nRideStand, 1, true), "\\spr\\npcres\\man\\dust.spr");
    EXPECT_EQ(man.GetInterval(13, nRideStand, 1, 0, true), 2);
    EXPECT_STREQ(man.GetSprFile(13, actions.GetIndex("RideWalk"), 0, true), "\\spr\\npcres\\man\\dust.spr");
    // The last argument selects the effect table instead of the part's own sprites, and there is
    // no fallback between the two. For RideCut the effect is empty, while the same part, action
    // and variant without the flag give the horse's body.
    EXPECT_STREQ(man.GetSprFile(13, actions.GetIndex("RideCut"), 0, true), "") << "no column of its name";
    EXPECT_STREQ(man.GetSprFile(13, actions.GetIndex("RideCut"), 0), "\\spr\\npcres\\man\\horse0_body.spr");
    EXPECT_STREQ(man.GetSprFile(12, nRideStand, 0, true), "") << "the horse head has no effect table";
}

TEST_F(GeneratedNpcRes, WeaponAndRidingPickTheResourceAction)
{
    const KNpcResNode& man = Type("MainMan");
    const KActionNameTable& actions = m_List.PlayerActions();
    struct Case
    {
        // nCode is an index into the NPC action names, while the result is an index into the
        // player action names. A null pszAction stands for the expected result -1.
        int nCode, nWeapon;
        bool bRiding;
        const char* pszAction;
    };
    // The same code 9 becomes Attack with weapon 0, SwordAttack with weapon 1 and RideCut when
    // riding with weapon 2. Code 14 is one past the 14 NPC actions, and weapons 3 and -1 are out
    // of range too; these all give -1.
    const Case cases[] = {
        {9, 0, false, "Attack"},    {9, 1, false, "SwordAttack"}, {10, 2, false, "SwordAttack"},
        {4, 0, false, "Walk"},      {4, 0, true, "RideWalk"},     {12, 1, false, "Sit"},
        {9, 2, true, "RideCut"},    {14, 0, false, nullptr},      {0, 3, false, nullptr},
        {-1, 0, false, nullptr},    {0, -1, true, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(man.GetActionIndex(c.nCode, c.nWeapon, c.bRiding), c.pszAction ? actions.GetIndex(c.pszAction) : -1)
            << "code " << c.nCode << ", weapon " << c.nWeapon << (c.bRiding ? ", riding" : "");
}

TEST_F(GeneratedNpcRes, RenderOrderByActionDirectionAndFrame)
{
    const KNpcResNode& man = Type("MainMan");
    const KActionNameTable& actions = m_List.PlayerActions();
    const int nStand = actions.GetIndex("Stand"), nSword = actions.GetIndex("SwordAttack"),
              nSit = actions.GetIndex("Sit");
    // Seven parts fill seven slots and the eighth gets -1. The weapon effects 10 and 11 are
    // present in the node but take no place of their own in the order.
    EXPECT_EQ(Order(man, nStand, 0, 0), (std::vector<int>{13, 12, 16, 5, 0, 8, 9, -1}));
    EXPECT_EQ(Order(man, nStand, 6, 0), (std::vector<int>{12, 13, 8, 9, 5, 0, 16, -1}));
    // Direction 6 is the same as in the check above, yet the order differs: a line for the exact
    // frame goes before the lines for the direction.
    EXPECT_EQ(Order(man, nSword, 6, 1), (std::vector<int>{13, 12, 16, 5, 0, 8, 9, -1})) << "its Line1";
    EXPECT_EQ(Order(man, nSword, 6, 5), Order(man, nStand, 6, 5)) << "no line for frame 5: the default";
    EXPECT_EQ(Order(man, nSit, 6, 0), (std::vector<int>{16, 8, 9, 5, 0, 12, 13, -1}));
    EXPECT_EQ(Order(man, nSit, 0, 0), Order(man, nStand, 0, 0)) << "a missing Dir copies the default's";
    EXPECT_EQ(Order(man, nStand, 16, 0), std::vector<int>(8, -1)) << "direction index outside 0..15";
    // A shorter buffer receives just the front of the order, here the first three of the seven
    // parts listed for Stand in direction 0.
    EXPECT_EQ(Order(man, nStand, 0, 0, 3), (std::vector<int>{13, 12, 16}));
}

TEST_F(GeneratedNpcRes, PlayerShadowsAndSounds)
{
    const KNpcResNode& man = Type("MainMan");
    KNpcResShadow shadow;
    ASSERT_TRUE(man.GetShadow(m_List.PlayerActions().GetIndex("Run"), &shadow));
    EXPECT_STREQ(shadow.szFile, "\\spr\\npcres\\man\\shadow.spr");
    EXPECT_EQ(shadow.nFrames, 16);
    EXPECT_EQ(shadow.nDirections, 8);
    EXPECT_EQ(shadow.nInterval, 1);
    EXPECT_EQ(shadow.nRefX, 160);
    EXPECT_EQ(shadow.nRefY, 190);
    // False is the answer for an action outside the table. An action inside it answers true even
    // if it has no shadow sprite, so callers have to look at szFile as well.
    EXPECT_FALSE(man.GetShadow(20, &shadow));

    const int nWound = m_List.PlayerActions().GetIndex("Wound");
    EXPECT_STREQ(man.GetActionSound(nWound), "\\sound\\man_hurt.wav");
    EXPECT_STREQ(Type("MainLady").GetActionSound(nWound), "\\sound\\lady_hurt.wav");
    EXPECT_STREQ(man.GetActionSound(128), "");
}

TEST_F(GeneratedNpcRes, OrdinaryTypeIsOneBodyPart)
{
    const KNpcResNode& wolf = Type("GreyWolf");
    EXPECT_TRUE(wolf.IsNormal());
    EXPECT_EQ(wolf.GetPartCount(), 1);
    // Unlike a player type, an ordinary one has no weapon effects, so part 5 stands alone.
    EXPECT_EQ(PresentParts(wolf), std::vector<int>{5});
    const int nRun = m_List.NpcActions().GetIndex("Run"), nDie = m_List.NpcActions().GetIndex("Die");
    EXPECT_STREQ(wolf.GetSprFile(5, nRun, 0), "\\spr\\npcres\\wolf\\run.spr");
    EXPECT_EQ(wolf.GetTotalDirs(5, nDie, 0, 20), 1);
    // Weapon 2 and the riding flag would change the action of a player type; here both are ignored
    // and the code is returned as it came.
    EXPECT_EQ(wolf.GetActionIndex(nRun, 2, true), nRun) << "an ordinary type shows the action code";
    EXPECT_EQ(Order(wolf, nRun, 3, 0, 3), (std::vector<int>{5, -1, -1}));

    KNpcResShadow shadow;
    ASSERT_TRUE(wolf.GetShadow(nRun, &shadow));
    // The shadow's name is built from the sprite's: a "b" goes in front of the extension, so
    // run.spr gives runb.spr.
    EXPECT_STREQ(shadow.szFile, "\\spr\\npcres\\wolf\\runb.spr");
    EXPECT_EQ(shadow.nFrames, 16);
    EXPECT_EQ(shadow.nRefY, 190);
    // The sound table's name is GBK.
    EXPECT_STREQ(wolf.GetActionSound(nDie), "\\sound\\wolf_die.wav");
    EXPECT_STREQ(Type("Merchant").GetActionSound(nDie), "");
}

TEST_F(GeneratedNpcRes, TypesLoadOnceAndUnknownOnesNever)
{
    // Find looks only among the types already loaded, while GetNpcRes loads a type on first use.
    // This check has to come before the first GetNpcRes, or it would find the node.
    EXPECT_EQ(m_List.Find("MainMan"), nullptr);
    KNpcResNode* pFirst = m_List.GetNpcRes("MainMan");
    ASSERT_NE(pFirst, nullptr);
    // The same pointer shows that the second request reuses the loaded node, so a pointer fetched
    // earlier still refers to the node in the list.
    EXPECT_EQ(m_List.GetNpcRes("MainMan"), pFirst);
    EXPECT_EQ(m_List.Find("MainMan"), pFirst);
    EXPECT_EQ(m_List.Find("mainman"), nullptr) << "names compare byte for byte";
    EXPECT_EQ(m_List.Find("Main"), nullptr);
    EXPECT_EQ(m_List.GetNpcRes("Nobody"), nullptr);
    EXPECT_EQ(m_List.GetNpcRes(""), nullptr);
    EXPECT_EQ(m_List.GetNpcRes(nullptr), nullptr);
    EXPECT_EQ(m_List.Find("Nobody"), nullptr) << "a type that failed is not kept";
}

// Every sprite the demo world's tables name lies in the game folder, with the frames and
// directions the tables give it.
TEST_F(GeneratedNpcRes, TheTablesSpritesExist)
{
    // Returns 1 for a sprite it opened and 0 for an empty name, so the caller can add up how many
    // files were really compared. Failures are reported with EXPECT, which lets one run list every
    // bad file.
    auto check = [](const char* pszFile, int nFrames, int nDirs, const std::string& what) {
        if (!pszFile[0])
            return 0;
        KSprite sprite;
        EXPECT_TRUE(sprite.Load(pszFile)) << what << ": " << pszFile;
        EXPECT_EQ(sprite.GetFrames(), nFrames) << what << ": " << pszFile;
        EXPECT_EQ(sprite.GetDirections(), nDirs) << what << ": " << pszFile;
        return 1;
    };
    int nChecked = 0;
    for (const char* pszType : {"MainMan", "MainLady", "TownGuard", "Merchant", "GreyWolf"})
    {
        const KNpcResNode& node = Type(pszType);
        // An ordinary type is indexed by the NPC actions and a player type by the player actions.
        // With the wrong table the loop would run 20 steps instead of 14, or stop at 14 of 20.
        const int nActions = node.IsNormal() ? m_List.NpcActions().GetCount() : m_List.PlayerActions().GetCount();
        for (int a = 0; a < nActions; ++a)
        {
            const std::string what = std::string(pszType) + " action " + std::to_string(a);
            for (int nPart = 0; nPart < NPC_RES_PARTS; ++nPart)
                for (int v = 0; v < 4; ++v)
                    for (bool bEffect : {false, true})
                        nChecked += check(node.GetSprFile(nPart, a, v, bEffect),
                                          node.GetTotalFrames(nPart, a, v, 0, bEffect),
                                          node.GetTotalDirs(nPart, a, v, 0, bEffect), what);
            KNpcResShadow shadow;
            ASSERT_TRUE(node.GetShadow(a, &shadow));
            nChecked += check(shadow.szFile, shadow.nFrames, shadow.nDirections, what + " shadow");
        }
    }
    // Empty names are skipped without a failure, so tables that gave nothing would pass every
    // check above. The lower bound rules that out.
    EXPECT_GT(nChecked, 500);
    for (int nId = 1; nId <= 12; ++nId)
    {
        const KStateEffectEntry& entry = m_List.StateEffects().Get(nId);
        check(entry.szSprFile, entry.nFrames, entry.nDirections, "state effect " + std::to_string(nId));
    }
}

// The corner cases of the tables, in the test's own game folder.
class NpcResFiles : public tq::PackagedGameFolder
{
protected:
    // The base set-up goes first because Init reads its tables from the folder. Tester is loaded
    // here, so the tests below can use m_pTester without a null check.
    void SetUp() override
    {
        tq::PackagedGameFolder::SetUp();
        ASSERT_TRUE(m_List.Init());
        m_pTester = m_List.GetNpcRes("Tester");
        ASSERT_NE(m_pTester, nullptr);
    }

    int Action(const char* pszName) const { return m_List.PlayerActions().GetIndex(pszName); }

    KNpcResList m_List;
    // Points to a node handed out by m_List; the fixture does not delete it.
    KNpcResNode* m_pTester = nullptr;
};

TEST_F(NpcResFiles, PartFileNamesThePartsAndTheWeaponEffectsAlwaysExist)
{
    EXPECT_EQ(m_pTester->GetPartCount(), 7);
    // Again nine parts for a count of 7, with 10 and 11 as the two extra ones. Part 4 is present
    // here and part 13 is not, so the set follows the type's part file and is not fixed.
    EXPECT_EQ(PresentParts(*m_pTester), (std::vector<int>{0, 4, 5, 8, 9, 10, 11, 12, 16}));
    // Row 3, column 4 of the part file is part 5.
    EXPECT_STREQ(m_pTester->GetSprFile(5, Action("Stand"), 0), "\\spr\\tester\\body0.spr");
    EXPECT_STREQ(m_pTester->GetSprFile(10, Action("Stand"), 1), "\\spr\\tester\\left_glow.spr");
    KNpcResNode* pLady = m_List.GetNpcRes("Testress");
    ASSERT_NE(pLady, nullptr);
    EXPECT_STREQ(pLady->GetSprFile(11, Action("Stand"), 1), "\\spr\\testress\\right_ribbon.spr")
        << "a folder without its leading backslash is joined the same";
    EXPECT_EQ(m_pTester->GetColor(9, Action("Attack"), 1), 0xFFFF8000u);
}

TEST_F(NpcResFiles, QuotedAndShortNumberCellsKeepTheirDefaults)
{
    const int nWalk = Action("Walk");
    EXPECT_EQ(m_pTester->GetTotalFrames(5, nWalk, 0, 20), 12);
    EXPECT_EQ(m_pTester->GetTotalDirs(5, nWalk, 0, 20), 8);
    // The caller's 20 is used only when the position is outside the table. This row exists, so a
    // cell without a usable number takes the table's own default.
    EXPECT_EQ(m_pTester->GetInterval(5, nWalk, 0, 20), 0) << "the table's default interval";
    KNpcResShadow shadow;
    ASSERT_TRUE(m_pTester->GetShadow(nWalk, &shadow));
    EXPECT_EQ(shadow.nFrames, 4);
    EXPECT_EQ(shadow.nDirections, 8);
    EXPECT_EQ(shadow.nInterval, 1);
    // GetShadow succeeded and the numbers are filled in, yet there is no file to draw.
    EXPECT_STREQ(shadow.szFile, "");
    ASSERT_TRUE(m_pTester->GetShadow(Action("Stand"), &shadow));
    EXPECT_EQ(shadow.nInterval, 2);
}

TEST_F(NpcResFiles, NamesLongerThanTheirFieldsAreNotStored)
{
    // A name that is too long leaves its field empty instead of being cut to a wrong path, and
    // variant 1 of the same part is unaffected.
    EXPECT_STREQ(m_pTester->GetSprFile(0, Action("Stand"), 2), "");
    EXPECT_STREQ(m_pTester->GetSprFile(0, Action("Stand"), 1), "\\spr\\tester\\helm1.spr");
}

TEST_F(NpcResFiles, HorseEffectColumnsByNameOrAlias)
{
    EXPECT_STREQ(m_pTester->GetSprFile(12, Action("RideWalk"), 0, true), "\\spr\\tester\\trot.spr");
    EXPECT_EQ(m_pTester->GetInterval(12, Action("RideWalk"), 0, 9, true), 0) << "a negative interval is 0";
    EXPECT_EQ(m_pTester->GetTotalDirs(12, Action("RideWalk"), 0, 9, true), 8);
    EXPECT_STREQ(m_pTester->GetSprFile(12, Action("RideStand"), 1, true), "\\spr\\tester\\breath.spr");
    EXPECT_EQ(m_pTester->GetInterval(12, Action("RideStand"), 1, 9, true), 4);
    // "Stand" is neither a header nor an alias: no effect, the horse's own sprite stays.
    EXPECT_STREQ(m_pTester->GetSprFile(12, Action("Stand"), 0, true), "");
    // The result is 0 and not the caller's 9: the action is in range and simply has no effect,
    // which differs from an index outside the table.
    EXPECT_EQ(m_pTester->GetTotalFrames(12, Action("Stand"), 0, 9, true), 0);
    EXPECT_STREQ(m_pTester->GetSprFile(12, Action("Stand"), 0), "\\spr\\tester\\pony.spr");
}

TEST_F(NpcResFiles, RenderOrderLinesAndTheirGaps)
{
    const KNpcResNode& t = *m_pTester;
    // Seven parts named: seven numbers a line, missing ones -1, extra ones dropped.
    EXPECT_EQ(Order(t, Action("Stand"), 0, 0), (std::vector<int>{12, 16, 4, 5, 0, 8, 9, -1}));
    // The line for direction 2 holds only three numbers. The gap is filled with -1 and nothing is
    // borrowed from the default of another direction.
    EXPECT_EQ(Order(t, Action("Stand"), 2, 0), (std::vector<int>{12, 5, 0, -1, -1, -1, -1, -1}));
    EXPECT_EQ(Order(t, Action("Stand"), 3, 0), (std::vector<int>{12, 16, 4, 5, 0, 8, 9, -1}));
    EXPECT_EQ(Order(t, Action("Stand"), 9, 0), std::vector<int>(8, -1)) << "a missing default line";
    // Only Line entries: a key that matches, else the default line; Line3 after no Line2 is unread.
    EXPECT_EQ(Order(t, Action("Attack"), 1, 1), (std::vector<int>{8, 9, 12, 16, 4, 5, 0, -1}));
    EXPECT_EQ(Order(t, Action("Attack"), 1, 3), Order(t, Action("Stand"), 1, 3));
    // Dir lines with a Line entry: the frame's line first, then the action's own direction line.
    EXPECT_EQ(Order(t, Action("Walk"), 1, 0), (std::vector<int>{5, 4, 0, 12, 16, 8, 9, -1}));
    EXPECT_EQ(Order(t, Action("Walk"), 0, 0), Order(t, Action("Stand"), 0, 0));
    // Walk has a line for frame 4, so it decides the order whatever the direction. Frame 0 above
    // has none, so direction 1 uses Walk's own line and direction 0 falls through to the same
    // order as Stand.
    EXPECT_EQ(Order(t, Action("Walk"), 7, 4), (std::vector<int>{0, 5, 4, 12, 16, 8, 9, -1}));
    // An empty section is no section.
    EXPECT_EQ(Order(t, Action("Sit"), 1, 0), Order(t, Action("Stand"), 1, 0));
    // Without its render-order file a type has no order at all.
    EXPECT_EQ(Order(*m_List.GetNpcRes("Testress"), Action("Stand"), 0, 0), std::vector<int>(8, -1));
}

TEST_F(NpcResFiles, SoundsComeFromTheTypesOwnColumn)
{
    EXPECT_STREQ(m_pTester->GetActionSound(Action("Walk")), "\\sound\\step.wav");
    // An action without a sound gives an empty string, not a null pointer; EXPECT_STREQ would fail
    // on null.
    EXPECT_STREQ(m_pTester->GetActionSound(Action("Stand")), "");
}

TEST_F(NpcResFiles, OrdinaryTypeWithoutDotOrSprites)
{
    KNpcResNode* pPlain = m_List.GetNpcRes("Plain");
    ASSERT_NE(pPlain, nullptr);
    const int nWalk = m_List.NpcActions().GetIndex("Walk");
    KNpcResShadow shadow;
    ASSERT_TRUE(pPlain->GetShadow(nWalk, &shadow));
    // The sprite name in the table has no extension, so "b.spr" is appended to it as a whole.
    EXPECT_STREQ(shadow.szFile, "\\spr\\plain\\walkb.spr");
    EXPECT_EQ(shadow.nFrames, 16) << "NpcSprites_spr.txt's defaults";
    EXPECT_EQ(shadow.nInterval, 0);
    ASSERT_TRUE(pPlain->GetShadow(m_List.NpcActions().GetIndex("Attack"), &shadow));
    EXPECT_STREQ(shadow.szFile, "") << "no sprite, no shadow";
    // The sound does not depend on the sprite: Attack has no picture and no shadow but can still
    // be heard.
    EXPECT_STREQ(pPlain->GetActionSound(m_List.NpcActions().GetIndex("Attack")), "\\sound\\hit.wav");
}

TEST_F(NpcResFiles, TypesWhoseFilesAreMissingAreRefused)
{
    EXPECT_EQ(m_List.GetNpcRes("Broken"), nullptr) << "its part file is missing";
    EXPECT_EQ(m_List.GetNpcRes("Spriteless"), nullptr) << "no row in NpcSprites.txt";
    EXPECT_EQ(m_List.Find("Broken"), nullptr);
}

TEST(NpcResList, InitFailsWithoutItsFiles)
{
    tq::KeepPaths paths;
    tq::ScratchDir empty;
    // The root now points to a folder with nothing in it, so Init finds none of its tables.
    g_SetRootPath(empty.Path().c_str());
    KNpcResList list;
    EXPECT_FALSE(list.Init());
    EXPECT_EQ(list.PlayerActions().GetCount(), 0);
    // After a failed Init the list can still be asked; it just knows no actions and no types.
    EXPECT_EQ(list.GetNpcRes("MainMan"), nullptr);
    EXPECT_EQ(Special(3), "") << "no special-state names either";
}

TEST(NpcResPaths, JoinAndShadowNames)
{
    struct Case
    {
        const char *pszFolder, *pszFile, *pszJoined;
    };
    // The folder gets a leading backslash if it lacks one, and exactly one backslash separates it
    // from the file. Without a folder the file name stays as it is, and without a file name the
    // result is empty but still counts as success.
    const Case joins[] = {
        {"\\spr\\npc", "a.spr", "\\spr\\npc\\a.spr"}, {"spr\\npc\\", "a.spr", "\\spr\\npc\\a.spr"},
        {"", "a.spr", "a.spr"},                       {nullptr, "a.spr", "a.spr"},
        {"\\spr", "", ""},                            {"\\", "a.spr", "\\a.spr"},
    };
    char szOut[NPC_RES_NAME_SIZE];
    for (const Case& c : joins)
    {
        EXPECT_TRUE(g_JoinResPath(szOut, sizeof(szOut), c.pszFolder, c.pszFile));
        EXPECT_STREQ(szOut, c.pszJoined);
    }
    // The joined path has 4 + 1 + 8 = 13 characters and needs 14 bytes with its terminator. It
    // does not fit in 8, so the call fails and leaves an empty string instead of a cut path.
    EXPECT_FALSE(g_JoinResPath(szOut, 8, "\\spr", "long.spr"));
    EXPECT_STREQ(szOut, "");

    // Only the last dot of the file name itself counts as the start of the extension. That is why
    // the dot in the folder v1.2 is passed over, and a.b.spr becomes a.bb.spr. The folder field of
    // Case is unused here.
    const Case shadows[] = {
        {nullptr, "\\spr\\wolf\\run.spr", "\\spr\\wolf\\runb.spr"}, {nullptr, "run", "runb.spr"},
        {nullptr, "\\spr\\v1.2\\run", "\\spr\\v1.2\\runb.spr"},     {nullptr, "", ""},
        {nullptr, "a.b.spr", "a.bb.spr"},
    };
    for (const Case& c : shadows)
    {
        EXPECT_TRUE(g_MakeShadowSprName(szOut, sizeof(szOut), c.pszFile));
        EXPECT_STREQ(szOut, c.pszJoined);
    }
}
}
