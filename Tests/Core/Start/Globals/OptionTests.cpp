/*
 * Checks the player's options and the table of display strings. Volume settings pass through a
 * curve and reach the map music, and brightness goes on to the renderer if one is set. The string
 * tests load a table from a game folder and look texts up by id. All of this works on global
 * objects, so each test puts back or clears what it changed.
 */
#include <gtest/gtest.h>

#include <string>

#include "Start/CoreGlobals.h"
#include "GameFolder.h"
#include "Start/KOption.h"
#include "World/KSubWorldSet.h"
#include "LooseGameFolder.h"
#include "RecordingRepresentShell.h"
#include "Start/StringResource.h"
#include "TestSupport.h"
#include "TextBytes.h"

namespace
{
TEST(Options, TheVolumeCurveOfTheSlider)
{
    struct Case
    {
        int nSlider, nVolume;
    };
    // The points from 4 to 39 add 40 to the slider, so 4 gives 44 and 39 gives 79. At 40 the curve
    // steps down to 76 and then climbs to 100. Below 4 it is silent, and sliders beyond either end
    // take the value of that end.
    const Case cases[] = {{-5, 0}, {0, 0},   {3, 0},   {4, 44},   {39, 79},  {40, 76},
                          {41, 77}, {50, 80}, {99, 99}, {100, 100}, {150, 100}};
    // The guard runs however the test is left, so later tests do not inherit the last slider
    // value.
    tq::AtScopeEnd reset([] {
        g_Option.SetSoundVolume(0);
        g_Option.SetMusicVolume(100);
    });
    for (const Case& c : cases)
    {
        EXPECT_EQ(KOption::VolumeOfSlider(c.nSlider), c.nVolume) << "slider " << c.nSlider;
        g_Option.SetSoundVolume(c.nSlider);
        EXPECT_EQ(g_Option.GetSoundVolume(), c.nVolume);
        g_Option.SetMusicVolume(c.nSlider);
        EXPECT_EQ(g_Option.GetMusicVolume(), c.nVolume);
        EXPECT_EQ(g_SubWorldSet.m_Music.GetGameVolume(), c.nVolume) << "the map music follows at once";
        // The slider is kept as given, even -5 or 150; only the volume made from it is limited.
        EXPECT_EQ(g_Option.GetMusicSlider(), c.nSlider) << "kept for a music player handed in later";
    }
}

TEST(Options, BrightnessGoesToTheRendererWhenThereIsOne)
{
    tq::RecordingRepresentShell represent;
    tq::Restore<iRepresentShell*> keep(g_pRepresent);
    g_pRepresent = nullptr;
    g_Option.SetBrightness(30);
    EXPECT_EQ(g_Option.GetBrightness(), 30);
    g_pRepresent = &represent;
    g_Option.SetBrightness(70);
    // Two settings were made but one call is expected: the value 30, set while there was no
    // renderer, is only stored.
    const auto calls = represent.Log().OfSlot(33);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].n[0], 70);
}

class StringResources : public tq::LooseGameFolder
{
protected:
    void TearDown() override
    {
        // The table is global and would otherwise carry this test's rows into the next one.
        g_StringResource.Clear();
        tq::LooseGameFolder::TearDown();
    }
};

TEST_F(StringResources, ATextByItsIdAndAnEmptyTextForAnIdWithoutARow)
{
    WriteGameFile("\\settings\\StringResource.txt",
                  tq::Tcvn3(u8"ID\tSTRING\r\n12\tMười hai\r\n123\tMột trăm\r\n"));
    ASSERT_TRUE(g_StringResource.Load("\\settings\\StringResource.txt"));
    char szText[STRING_RESOURCE_SIZE];
    // The id 1 is a prefix of both 12 and 123, so the lookup has to match whole ids. The calls
    // share one buffer, so each text is compared before the next is fetched.
    EXPECT_EQ(std::string(g_GetStringResource(123, szText)), tq::Tcvn3(u8"Một trăm"));
    EXPECT_EQ(std::string(g_GetStringResource(12, szText)), tq::Tcvn3(u8"Mười hai"));
    EXPECT_EQ(std::string(g_GetStringResource(1, szText)), "");
}

class GeneratedStrings : public tq::GeneratedGameFolder
{
protected:
    void TearDown() override
    {
        g_StringResource.Clear();
        tq::GeneratedGameFolder::TearDown();
    }
};

TEST_F(GeneratedStrings, TheGameFolderCarriesTheStringTable)
{
    ASSERT_TRUE(g_StringResource.Load("\\settings\\StringResource.txt"));
    char szText[STRING_RESOURCE_SIZE];
    EXPECT_EQ(std::string(g_GetStringResource(3, szText)), tq::Tcvn3(u8"Đồng ý"));
}
}
