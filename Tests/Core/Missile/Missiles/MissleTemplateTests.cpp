/*
 * Checks how the rows of the missile table become templates in g_MisslesLib, how a template is
 * copied into a live missile and how the collision size follows its setting. LoadTemplates()
 * writes and loads a table made up by the test, and the row's MissleId picks the template it
 * fills. A separate fixture loads the generated game folder's own table instead.
 */
#include "Start/CoreStartup.h"
#include "GameFolder.h"
#include "MissleFixture.h"
#include "TextBytes.h"
#include "Random.h"

namespace
{
class MissleTemplate : public MissleTest
{
};
}

TEST_F(MissleTemplate, ColumnsAndTheirDefaults)
{
    LoadTemplates({
        {{"MissleId", "1"}, {"MissleName", "Arrow"}, {"MissleHeight", "20"}, {"LifeTime", "30"}, {"Speed", "24"},
         {"MoveKind", "1"}, {"DmgCount", "0"}, {"DmgInterval", "6"}, {"AnimFile2", "\\spr\\arrow.spr"},
         {"AnimFileInfo2", "32,8,2"}, {"SndFile2", "\\sound\\arrow.wav"}, {"AnimFileInfo3", "6"}},
        {{"MissleId", "2"}, {"MoveKind", "3"}, {"DmgCount", "0"}, {"RedLum", "10"}, {"LightRadius", "0"},
         {"ColFollowTarget", "0"}, {"HitOncePerTarget", "5"}},
        {{"MissleId", "3"}, {"MoveKind", "5"}, {"HitOncePerTarget", "0"}},
    });
    const KMissle& arrow = g_MisslesLib[1];
    EXPECT_EQ(arrow.m_nIndex, 1);
    EXPECT_EQ(arrow.m_nMissleId, 1);
    EXPECT_STREQ(arrow.m_szName, "Arrow");
    EXPECT_EQ(arrow.m_nHeight, 20 << 10);
    // A DmgCount of 0 is replaced by the number of passes that fit in the life: 30 / 6 + 1 = 6.
    // Without an interval the replacement is 4, and a missing column gives 1, as templates 2 and 3
    // show.
    EXPECT_EQ(arrow.m_nDamageCount, 30 / 6 + 1) << "below 1: lifetime / interval + 1";
    EXPECT_EQ(arrow.m_bHitOncePerTarget, 1) << "straight missiles hit each NPC once unless told";
    EXPECT_EQ(arrow.m_bColFollowTarget, 1);
    EXPECT_EQ(arrow.m_nRedLum, 255);
    EXPECT_EQ(arrow.m_nLightRadius, 50);
    // The column numbers start at 1 and the slots at 0, so AnimFile2 fills Slot[1].
    EXPECT_STREQ(arrow.m_Anim.Slot[1].szFile, "\\spr\\arrow.spr");
    EXPECT_STREQ(arrow.m_Anim.Slot[1].szSound, "\\sound\\arrow.wav");
    EXPECT_EQ(arrow.m_Anim.Slot[1].nFrames, 32);
    EXPECT_EQ(arrow.m_Anim.Slot[1].nDirections, 8);
    EXPECT_EQ(arrow.m_Anim.Slot[1].nInterval, 2);
    // The column holds only "6", which sets the frames and leaves the other two parts to their
    // defaults.
    EXPECT_EQ(arrow.m_Anim.Slot[2].nFrames, 6);
    EXPECT_EQ(arrow.m_Anim.Slot[2].nDirections, 16) << "missing parts take their defaults";
    EXPECT_EQ(arrow.m_Anim.Slot[2].nInterval, 1);
    // Slot 0 has no AnimFileInfo column at all, and its frame count falls back to 100.
    EXPECT_EQ(arrow.m_Anim.Slot[0].nFrames, 100);

    const KMissle& orbit = g_MisslesLib[2];
    EXPECT_EQ(orbit.m_nDamageCount, 4) << "below 1 without an interval";
    EXPECT_EQ(orbit.m_nRedLum, 10);
    EXPECT_EQ(orbit.m_nLightRadius, 0);
    EXPECT_EQ(orbit.m_bColFollowTarget, 0);
    EXPECT_EQ(orbit.m_bHitOncePerTarget, 1) << "stored as a flag";
    EXPECT_EQ(g_MisslesLib[3].m_bHitOncePerTarget, 0);
    EXPECT_EQ(g_MisslesLib[3].m_nDamageCount, 1);
}

TEST_F(MissleTemplate, LongNamesAreCutAndALiveMissileTakesSetAOrSetB)
{
    const std::string longName(90, 'a');
    // MultiShow gives the template a second set of sprites, the columns with a B, and each copy
    // takes one set at random.
    LoadTemplates({
        {{"MissleId", "1"}, {"MissleName", std::string(40, 'n')}, {"MultiShow", "1"}, {"AnimFile2", longName},
         {"AnimFileB2", "\\spr\\b.spr"}, {"AnimFileInfoB2", "4,1,1"}, {"LoopPlay", "1"}, {"SubLoop", "1"},
         {"SubStart", "2"}, {"SubStop", "3"}, {"MissleHeight", "3"}, {"Zacc", "7"}},
    });
    const KMissle& t = g_MisslesLib[1];
    // 31 of 40 characters of the name and 64 of 90 of the sprite's path are kept.
    EXPECT_EQ(std::string(t.m_szName), std::string(31, 'n'));
    EXPECT_EQ(std::string(t.m_Anim.Slot[1].szFile), std::string(64, 'a'));
    int nSetA = 0, nSetB = 0;
    // With a fixed seed the split between the sets is the same on every run.
    g_RandomSeed(7);
    for (int i = 0; i < 40; ++i)
    {
        const int n = MissleSet.Add(0, kCentreX, kCentreY);
        // The slot is given a used life and a recorded hit first, to show that the copy clears
        // what belongs to an earlier flight.
        Missle[n].m_nCurrentLife = 9;
        Missle[n].m_HitIds.push_back({5, 0});
        t.CopyFromTemplate(Missle[n]);
        EXPECT_EQ(Missle[n].m_nCurrentLife, 0);
        EXPECT_TRUE(Missle[n].m_HitIds.empty());
        EXPECT_EQ(Missle[n].m_nHeightPixel, 3);
        EXPECT_EQ(Missle[n].m_nZAcc, 7);
        EXPECT_EQ(Missle[n].m_Anim.nSubStop, 3);
        (std::string(Missle[n].m_Anim.Slot[1].szFile) == "\\spr\\b.spr" ? nSetB : nSetA) += 1;
        MissleSet.Remove(n);
    }
    // Only a rough split is asked for: more than 5 of the 40 copies for each set.
    EXPECT_GT(nSetA, 5);
    EXPECT_GT(nSetB, 5);
}

TEST_F(MissleTemplate, CollisionSizesFollowTheSizePercent)
{
    struct Case
    {
        // A null entry writes no file. Those cases must come first, because a file written by a
        // later case stays in the folder.
        const char* pszIni;
        // The size is range * cell * percent / 100, with range 0 counting as half a cell. Half of
        // 33 at 50 percent is 8.25 and comes out as 9, so fractions round up. The percents 24 and
        // 301 are refused and count as 100, while 300 is still accepted.
        int nRange, nCell, nSize;
    };
    const Case cases[] = {
        {nullptr, 0, 32, 16},  {nullptr, 1, 32, 32},
        {"[Collision]\r\nSizePercent=100\r\n", 2, 32, 64},
        {"[Collision]\r\nSizePercent=50\r\n", 1, 32, 16},
        {"[Collision]\r\nSizePercent=50\r\n", 0, 33, 9},
        {"[Collision]\r\nSizePercent=24\r\n", 1, 32, 32},
        {"[Collision]\r\nSizePercent=301\r\n", 1, 32, 32},
        {"[Collision]\r\nSizePercent=300\r\n", 1, 32, 96},
    };
    for (const Case& c : cases)
    {
        if (c.pszIni)
            WriteGameFile("\\settings\\Collision.ini", c.pszIni);
        // Drops the percent in use, so that the next size is worked out from the file just
        // written.
        g_ResetCollisionSizePercent();
        EXPECT_EQ(g_CollisionSize(c.nRange, c.nCell), c.nSize) << (c.pszIni ? c.pszIni : "no file") << c.nRange;
    }
    // The last case left 300 percent behind.
    WriteGameFile("\\settings\\Collision.ini", "[Collision]\r\nSizePercent=100\r\n");
    g_ResetCollisionSizePercent();
    // The box half sizes of damage ranges 0 to 3 on 32-pixel cells.
    const int expected[] = {32, 32, 48, 80};
    // A half size is the missile's reach plus half a cell for the NPC. Ranges 0 and 1 both give 16
    // + 16 = 32, range 2 gives 32 + 16 = 48 and range 3 gives 64 + 16 = 80.
    for (int range = 0; range <= 3; ++range)
        EXPECT_EQ(g_CollisionSize(range > 0 ? range - 1 : 0, 32) + g_CollisionSize(0, 32), expected[range]) << range;
}

namespace
{
class GeneratedMissles : public tq::GeneratedGameFolder
{
protected:
    void TearDown() override
    {
        // The templates are global and this fixture does not derive from MissleTest, so it must
        // clear them itself before the next test.
        ResetMissles();
        tq::GeneratedGameFolder::TearDown();
    }
};
}

TEST_F(GeneratedMissles, TheGameFolderHasItsMissileTableAndCollisionSettings)
{
    ASSERT_EQ(g_MisslesSetting.Load("\\settings\\Missles.txt"), 1);
    // The return value is the number of rows loaded.
    EXPECT_EQ(g_LoadMissleSettings(), 6);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(g_MisslesLib[i].m_nMissleId, i) << "template i is missile id i";
    // Names are kept in the TCVN3 encoding, so the UTF-8 text is converted before the bytes are
    // compared.
    EXPECT_STREQ(g_MisslesLib[1].m_szName, tq::Tcvn3(u8"Phi tiêu").c_str());
    EXPECT_EQ(g_MisslesLib[1].m_eMoveKind, KMissle::MOVE_STRAIGHT);
    EXPECT_EQ(g_MisslesLib[4].m_eMoveKind, KMissle::MOVE_HOMING);
    EXPECT_EQ(g_MisslesLib[6].m_bHitOncePerTarget, 0);
    EXPECT_EQ(g_MisslesLib[6].m_Anim.nSubStart, 3);
    g_ResetCollisionSizePercent();
    // One cell of 32 at range 1 shows that the generated setting amounts to 100 percent.
    EXPECT_EQ(g_CollisionSize(1, 32), 32);
}

TEST_F(MissleTemplate, EachRowFillsTheTemplateItsIdNames)
{
    // LoadTemplates checks that every data row is counted, templates or not.
    LoadTemplates({{{"MissleId", "5"}, {"Speed", "7"}},
                   {{"MissleId", "0"}, {"Speed", "8"}},
                   {{"MissleId", "1000"}, {"Speed", "9"}},
                   {{"MissleId", "2"}, {"Speed", "6"}}});
    // The id decides, not the row's position: the first row fills template 5 and the last one
    // template 2.
    EXPECT_EQ(g_MisslesLib[5].m_nIndex, 5);
    EXPECT_EQ(g_MisslesLib[5].m_nSpeed, 7);
    EXPECT_EQ(g_MisslesLib[2].m_nSpeed, 6);
    EXPECT_EQ(g_MisslesLib[1].m_nIndex, -1) << "no row names template 1";
    EXPECT_EQ(g_MisslesLib[3].m_nIndex, -1);
    // Id 0 fills nothing, although the table has a row for it; an index of -1 marks an unused
    // template.
    EXPECT_EQ(g_MisslesLib[0].m_nIndex, -1);
}
