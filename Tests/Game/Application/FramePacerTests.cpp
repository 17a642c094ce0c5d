#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "KFramePacer.h"
#include "KRenderFpsConfig.h"
#include "TestSupport.h"

TEST(LogicPace, RunsEighteenFramesASecond)
{
    EXPECT_EQ(0u, g_LogicFramesDue(0));
    EXPECT_EQ(0u, g_LogicFramesDue(55));
    EXPECT_EQ(1u, g_LogicFramesDue(56));
    EXPECT_EQ(18u, g_LogicFramesDue(1000));
    EXPECT_EQ(3600u, g_LogicFramesDue(200000));
    EXPECT_EQ(77309411u, g_LogicFramesDue(0xFFFFFFFFul)) << "no overflow near the end of the timer";
}

TEST(LogicPace, ABacklogOfMoreThanAHundredSecondsRunsOneFrameAndJumps)
{
    // The frame timer jumps ahead by 200 s: exactly one frame runs, and the counter is then due.
    unsigned uCounter = 10;
    const unsigned uDue = 10 + g_LogicFramesDue(200000);
    int nFrames = 0;
    while (uCounter < uDue)
    {
        uCounter = g_NextLogicFrame(uCounter, uDue);
        ++nFrames;
    }
    EXPECT_EQ(1, nFrames);
    EXPECT_EQ(uDue, uCounter);
    // A backlog of exactly 1800 frames is caught up frame by frame.
    EXPECT_EQ(11u, g_NextLogicFrame(10, 1810));
    EXPECT_EQ(1811u, g_NextLogicFrame(10, 1811));
}

TEST(PaintPace, TheWindowStateChoosesTheLimit)
{
    EXPECT_EQ(WPS_FOREGROUND, g_WindowPaintState(true, false, true));
    EXPECT_EQ(WPS_BACKGROUND, g_WindowPaintState(true, false, false));
    EXPECT_EQ(WPS_HIDDEN, g_WindowPaintState(false, false, true));
    EXPECT_EQ(WPS_HIDDEN, g_WindowPaintState(true, true, true));
}

TEST(PaintPace, FrameLimitsComeFromTheRenderSectionWithinTheirRanges)
{
    tq::ScratchDir folder;
    const std::string config = folder.File("config.ini");
    struct
    {
        const char* pszFile;   // null: no file
        int nForeground, nBackground, nHidden;
    } cases[] = {
        {nullptr, 60, 9, 0},
        {"[Render]\r\nTargetFPS=200\r\nBackgroundFPS=0\r\nMinimizedFPS=31\r\n", 60, 9, 0},
        {"[Render]\r\nTargetFPS=9\r\nBackgroundFPS=144\r\nMinimizedFPS=30\r\n", 9, 144, 30},
        {"[Render]\r\nTargetFPS=8\r\nBackgroundFPS=-3\r\nMinimizedFPS=x\r\n", 60, 9, 0},
        {"[Other]\r\nTargetFPS=30\r\n", 60, 9, 0},
    };
    for (const auto& c : cases)
    {
        DeleteFileA(config.c_str());
        if (c.pszFile)
            tq::WriteWholeFile(config, c.pszFile);
        const KFrameLimits limits = g_ReadFrameLimits(config.c_str());
        const std::string what = c.pszFile ? c.pszFile : "(no file)";
        EXPECT_EQ(c.nForeground, limits.nPerState[WPS_FOREGROUND]) << what;
        EXPECT_EQ(c.nBackground, limits.nPerState[WPS_BACKGROUND]) << what;
        EXPECT_EQ(c.nHidden, limits.nPerState[WPS_HIDDEN]) << what;
    }
    EXPECT_EQ(60, g_ReadFrameLimits(nullptr).nPerState[WPS_FOREGROUND]);
}

TEST(PaintPace, TheLoopTakesItsLimitsFromTheProcesssRecordWhichSavesWhatChanged)
{
    tq::ScratchDir folder;
    const std::string config = folder.File("config.ini");
    tq::WriteWholeFile(config, "[Render]\r\nTargetFPS=30\r\nMinimizedFPS=5\r\n");
    KRenderFpsConfig* pRecord = g_GetRenderFpsConfig();
    EXPECT_EQ(pRecord, g_GetRenderFpsConfig()) << "one record for the process";
    pRecord->SetPath(config.c_str());
    EXPECT_EQ(30, g_FrameLimitsOf(*pRecord).nPerState[WPS_FOREGROUND]);
    EXPECT_EQ(9, g_FrameLimitsOf(*pRecord).nPerState[WPS_BACKGROUND]);
    EXPECT_EQ(5, g_FrameLimitsOf(*pRecord).nPerState[WPS_HIDDEN]);

    // The options window changes the record while the loop runs: the next pass paints at the new rate.
    KFramePacer pacer;
    pacer.SetLimits(g_FrameLimitsOf(*pRecord));
    EXPECT_TRUE(pacer.PaintDue(WPS_FOREGROUND, 1000));
    pRecord->nFps[RFK_TARGET] = 45;
    pacer.SetLimits(g_FrameLimitsOf(*pRecord));
    EXPECT_TRUE(pacer.PaintDue(WPS_FOREGROUND, 1001)) << "a new limit paints at once";
    EXPECT_EQ(45, pacer.GetLimit());
    EXPECT_TRUE(pRecord->Save());
    EXPECT_EQ(45u, GetPrivateProfileIntA("Render", "TargetFPS", 0, config.c_str()));
    EXPECT_EQ(9u, GetPrivateProfileIntA("Render", "BackgroundFPS", 0, config.c_str()));

    pRecord->SetPath(nullptr);
    EXPECT_EQ(60, pRecord->nFps[RFK_TARGET]) << "no file, the defaults";
    EXPECT_FALSE(pRecord->Save()) << "nowhere to save";
}

TEST(PaintPace, PaintsOncePerSlotAndAtOnceAfterAStateChange)
{
    KFramePacer pacer;
    pacer.SetLimits({{60, 9, 0}});
    EXPECT_TRUE(pacer.PaintDue(WPS_FOREGROUND, 1000)) << "the first pass paints";
    EXPECT_FALSE(pacer.PaintDue(WPS_FOREGROUND, 1010)) << "slot 60 is painted";
    EXPECT_TRUE(pacer.PaintDue(WPS_FOREGROUND, 1017)) << "slot 61";
    // Behind another window: at once under the new limit, then 9 a second.
    EXPECT_TRUE(pacer.PaintDue(WPS_BACKGROUND, 1018));
    EXPECT_EQ(9, pacer.GetLimit());
    EXPECT_FALSE(pacer.PaintDue(WPS_BACKGROUND, 1100));
    EXPECT_TRUE(pacer.PaintDue(WPS_BACKGROUND, 1112));
    // Minimised with a limit of 0: nothing is painted.
    for (unsigned long t = 2000; t < 4000; t += 100)
        EXPECT_FALSE(pacer.PaintDue(WPS_HIDDEN, t));
}

TEST(LoopWait, WaitsForTheNextFrameOrSlotAndNeverLongerThanTenMilliseconds)
{
    KFramePacer pacer;
    pacer.SetLimits({{60, 9, 0}});
    // Painted in slot 0 at 0 ms: the next slot starts at 17 ms, the next frame (counter 0) at 56 ms.
    ASSERT_TRUE(pacer.PaintDue(WPS_FOREGROUND, 0));
    EXPECT_EQ(10u, pacer.Wait(0, 0));
    EXPECT_EQ(7u, pacer.Wait(0, 10)) << "slot 1 starts at 17 ms";
    EXPECT_EQ(0u, pacer.Wait(0, 17)) << "a paint is due";
    // The next frame of counter 1 begins at ceil(2000 / 18) = 112 ms.
    KFramePacer hidden;
    hidden.SetLimits({{60, 9, 0}});
    EXPECT_FALSE(hidden.PaintDue(WPS_HIDDEN, 105));
    EXPECT_EQ(7u, hidden.Wait(1, 105));
    EXPECT_EQ(0u, hidden.Wait(1, 112));
    EXPECT_EQ(0u, hidden.Wait(1, 500)) << "frames are behind";
    for (unsigned long t = 0; t < 3000; t += 7)
        EXPECT_LE(hidden.Wait(unsigned(t / 60), t), 10u);
}
