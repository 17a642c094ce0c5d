/*
 * Tests the rain effect, both through the global scene place and as an object started directly.
 * The fixture writes a weather file, records the rain sound instead of playing it and restarts the
 * place around each test. Ending an effect takes steps: the server's id 255 or the player's switch
 * only sets a request, the next Breathe ends the rain and its sound, and the one after releases
 * the object.
 */
#include <gtest/gtest.h>

#include <string>

#include "Start/CoreSoundCache.h"
#include "Start/KOption.h"
#include "LooseGameFolder.h"
#include "MessageBuilder.h"
#include "RecordingSound.h"
#include "Scene/KScenePlaceC.h"
#include "Scene/KWeatherRain.h"
#include "Scene/WeatherMessage.h"
#include "ScenePlaceRestart.h"
#include "TestSupport.h"

namespace
{
const char kWeatherFile[] = "\\settings\\Weather\\Weather.ini";
// Has to match RainSound in the weather file, or m_Rain would not record the sound the rain plays.
const char kRain[] = "\\sound\\rain.wav";

// Ends whatever weather the place runs and switches weather on again.
void ClearWeather()
{
    g_ScenePlace.EnableWeather(1);
    g_ScenePlace.SetWeather(255);
    // The first frame ends a rain that was asked to stop, the second lets the place release it.
    for (int frame = 0; frame < 2; ++frame)
        g_ScenePlace.Breathe();
}

// The weather file of a test, the rain sound played on no device, the sound volume at full; the
// logic's scene place started anew for each test.
class Weather : public tq::LooseGameFolder
{
protected:
    // Members are destroyed in reverse order, so the volume goes back to 0 before m_Rain goes.
    Weather() : m_Rain(g_SoundCache, kRain), m_Volume([] { g_Option.SetSoundVolume(0); }) {}

    void SetUp() override
    {
        tq::LooseGameFolder::SetUp();
        tq::RestartScenePlace();
        ASSERT_TRUE(g_ScenePlace.Init());
        ClearWeather();
        g_Option.SetSoundVolume(100);
        // Section 007 has equal life times, so the draw cannot vary; 008 sets only a negative rate
        // and a negative count.
        WriteGameFile(kWeatherFile, "[Weather007]\r\nLifeTimeMin=10\r\nLifeTimeMax=10\r\nParticleNum=5\r\n"
                                    "DownSpeed=300\r\nWindSpeed=20\r\nFlareTime=2\r\nLenRate=1000\r\n"
                                    "RainSound=\\sound\\rain.wav\r\n[Weather008]\r\nLenRate=-3\r\nParticleNum=-1\r\n");
    }
    void TearDown() override
    {
        ClearWeather();
        tq::RestartScenePlace();
        tq::LooseGameFolder::TearDown();
    }

    static KWeatherRain* Rain() { return static_cast<KWeatherRain*>(g_ScenePlace.GetWeather()); }

    tq::RecordingSound m_Rain;
    tq::AtScopeEnd m_Volume;
};

TEST_F(Weather, TheIdChoosesTheSectionOfItsSettings)
{
    g_ScenePlace.SetWeather(7);
    KWeatherRain* pRain = Rain();
    ASSERT_NE(pRain, nullptr);
    EXPECT_EQ(pRain->m_nLifeTime, 200) << "(10 + a draw of nothing) * 20";
    EXPECT_EQ(pRain->m_nParticleCount, 5);
    EXPECT_EQ(pRain->m_fDownSpeed, 300.0f);
    EXPECT_EQ(pRain->m_fWindSpeed, 20.0f);
    // FlareTime=2 becomes 80, so one unit in the file counts as 40; the first flare is drawn from
    // 0..79.
    EXPECT_EQ(pRain->m_nFlarePeriod, 80);
    EXPECT_GE(pRain->m_nNextFlare, 0);
    EXPECT_LT(pRain->m_nNextFlare, 80);
    EXPECT_EQ(pRain->m_nLenRate, 400);
    EXPECT_STREQ(pRain->m_szRainSound, kRain);
    EXPECT_FALSE(pRain->IsOver());
    ASSERT_EQ(m_Rain.Plays().size(), 1u);
    EXPECT_EQ(m_Rain.Plays()[0].nPan, 0);
    EXPECT_EQ(m_Rain.Plays()[0].nVolume, 0);
    EXPECT_TRUE(m_Rain.Plays()[0].bLoop) << "the rain sound loops while it rains";
}

TEST_F(Weather, ASectionThatIsMissingGivesTheDefaults)
{
    // Id 3 has no section; id 8 has one that sets only LenRate and ParticleNum, both negative. A
    // missing count gives 1000, a negative one 2000, and the negative rate is raised to 0.
    for (unsigned id : {3u, 8u})
    {
        KWeatherRain rain;
        ASSERT_TRUE(rain.Start(id)) << "the file loads";
        EXPECT_GE(rain.m_nLifeTime, 200 * 20);
        EXPECT_LT(rain.m_nLifeTime, 600 * 20);
        EXPECT_EQ(rain.m_nParticleCount, id == 8 ? 2000 : 1000) << "a negative count keeps the first value";
        EXPECT_EQ(rain.m_fDownSpeed, 500.0f);
        EXPECT_EQ(rain.m_fWindSpeed, 60.0f);
        EXPECT_EQ(rain.m_nFlarePeriod, 1200);
        EXPECT_EQ(rain.m_nLenRate, id == 8 ? 0 : 100);
        EXPECT_STREQ(rain.m_szRainSound, "");
    }
    EXPECT_TRUE(m_Rain.Plays().empty());
}

TEST_F(Weather, AStartThatFailsLeavesNoWeather)
{
    KWeatherRain rain;
    EXPECT_FALSE(rain.Start(255));
    EXPECT_FALSE(rain.Start(1000));
    // Id 7 has a section, so its failure can only come from the missing file.
    RemoveGameFile(kWeatherFile);
    EXPECT_FALSE(rain.Start(7)) << "no weather file";
    g_ScenePlace.SetWeather(7);
    EXPECT_EQ(g_ScenePlace.GetWeather(), nullptr);
    EXPECT_TRUE(m_Rain.Plays().empty());
}

TEST_F(Weather, OneEffectAtATime)
{
    g_ScenePlace.SetWeather(255);
    EXPECT_EQ(g_ScenePlace.GetWeather(), nullptr) << "no weather to stop";
    g_ScenePlace.SetWeather(7);
    KWeather* pFirst = g_ScenePlace.GetWeather();
    ASSERT_NE(pFirst, nullptr);
    g_ScenePlace.SetWeather(3);
    EXPECT_EQ(g_ScenePlace.GetWeather(), pFirst) << "another id while it rains is ignored";
    EXPECT_EQ(pFirst->m_bStopRequested, 0);
    EXPECT_EQ(m_Rain.Plays().size(), 1u);
}

TEST_F(Weather, TheServersStopEndsTheRainAndItsSound)
{
    const std::string start = tq::MessageBuilder(S2C_WEATHER).U8(7).Bytes();
    const std::string stop = tq::MessageBuilder(S2C_WEATHER).U8(255).Bytes();
    ASSERT_EQ(start.size(), static_cast<size_t>(S2C_WEATHER_SIZE));
    s2cWeather(reinterpret_cast<const unsigned char*>(start.data()));
    ASSERT_NE(Rain(), nullptr);
    g_ScenePlace.Breathe();
    EXPECT_EQ(m_Rain.Stops(), 0);

    s2cWeather(reinterpret_cast<const unsigned char*>(stop.data()));
    EXPECT_EQ(Rain()->m_bStopRequested, 1);
    g_ScenePlace.Breathe();
    // The place still holds the ended rain here, so Rain() can be asked; the next Breathe releases
    // it.
    EXPECT_TRUE(Rain()->IsOver());
    EXPECT_GE(m_Rain.Stops(), 1) << "the rain sound stops with the rain";
    g_ScenePlace.Breathe();
    EXPECT_EQ(g_ScenePlace.GetWeather(), nullptr) << "the place lets the ended rain go";

    s2cWeather(reinterpret_cast<const unsigned char*>(start.data()));
    EXPECT_NE(g_ScenePlace.GetWeather(), nullptr) << "and the next weather can start";
    EXPECT_EQ(m_Rain.Plays().size(), 2u);
}

TEST_F(Weather, ThePlayersSwitchStopsTheRainAndKeepsNewWeatherOff)
{
    g_ScenePlace.SetWeather(7);
    g_ScenePlace.EnableWeather(0);
    ASSERT_NE(Rain(), nullptr);
    EXPECT_EQ(Rain()->m_bStopRequested, 1);
    g_ScenePlace.Breathe();
    g_ScenePlace.Breathe();
    EXPECT_EQ(g_ScenePlace.GetWeather(), nullptr);
    EXPECT_GE(m_Rain.Stops(), 1);

    g_ScenePlace.SetWeather(7);
    EXPECT_EQ(g_ScenePlace.GetWeather(), nullptr) << "weather is switched off";
    g_ScenePlace.EnableWeather(1);
    g_ScenePlace.SetWeather(7);
    EXPECT_NE(g_ScenePlace.GetWeather(), nullptr);
}

TEST_F(Weather, TheRainSoundFollowsTheSoundVolume)
{
    const struct
    {
        int slider;
        long volume;
    } cases[] = {{100, 0}, {50, -2000}, {0, -10000}};
    for (const auto& c : cases)
    {
        // Rain left from the case before would make the place ignore the next id, and no sound
        // would start at the new volume.
        ClearWeather();
        g_Option.SetSoundVolume(c.slider);
        m_Rain.Finish();
        g_ScenePlace.SetWeather(7);
        ASSERT_FALSE(m_Rain.Plays().empty());
        EXPECT_EQ(m_Rain.Plays().back().nVolume, c.volume) << "slider " << c.slider;
    }
}

TEST_F(Weather, DeletingTheRainStopsItsSound)
{
    {
        KWeatherRain rain;
        ASSERT_TRUE(rain.Start(7));
        EXPECT_EQ(m_Rain.Stops(), 0);
    }
    // No stop was requested and no frame ran, so the stop can only come from the rain's
    // destruction at the closing brace.
    EXPECT_GE(m_Rain.Stops(), 1);
}

TEST_F(Weather, TheLightIsDimmedAndFlashedByTheRain)
{
    KWeatherRain rain;
    std::uint32_t colour = 0x80406080;
    rain.FilterLight(&colour);
    EXPECT_EQ(colour, 0xFF406080u) << "full brightness, no flash";
    // Half of 0x81, 129, is 64.5 and comes out as 0x40, 64: the fraction is dropped.
    rain.m_fBrightness = 0.5f;
    colour = 0xFF406081;
    rain.FilterLight(&colour);
    EXPECT_EQ(colour, 0xFF203040u);
    // Brightness is still 0.5. Red is 32 + 10 = 42, 0x2A; green 48 + 250 = 298 is cut to 255; blue
    // 64 - 100 = -36 is raised to 0.
    rain.m_nNextFlare = 5;
    rain.m_nFlareState = 0;
    rain.m_nFlashRed = 10;
    rain.m_nFlashGreen = 250;
    rain.m_nFlashBlue = -100;
    colour = 0xFF406080;
    rain.FilterLight(&colour);
    EXPECT_EQ(colour, 0xFF2AFF00u) << "the flash is added, each channel kept in 0..255";
}

TEST_F(Weather, TheRainCoversTheViewAroundTheFocus)
{
    // The focus moves while a place is open.
    WriteGameFile("\\settings\\WorldSet.ini", "[List]\r\nCount=1\r\n1=Rainy\r\n");
    WriteGameFile("\\maps\\Rainy.wor", "[MAIN]\r\n");
    ASSERT_TRUE(g_ScenePlace.OpenPlace(1, 0));
    // The rain starts before the focus moves, so the values below must have come through
    // SetFocusPosition.
    g_ScenePlace.SetWeather(7);
    ASSERT_NE(Rain(), nullptr);
    g_ScenePlace.SetFocusPosition(52000, 205000, 0);
    // The area begins 600 units left of the focus and 1000 above it: 52000 - 600 and 205000 -
    // 1000.
    EXPECT_EQ(Rain()->m_nAreaLeft, 51400);
    EXPECT_EQ(Rain()->m_nAreaTop, 204000);
    EXPECT_EQ(Rain()->m_nFocusX, 52000);
    EXPECT_EQ(Rain()->m_nFocusY, 205000);
}
}
