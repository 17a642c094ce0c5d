/*
 * Drives whole frames through UiPaint and reads the result from the recorded renderer and core
 * calls. A settable clock and a fixed local time make the frame rate, the clock text and the
 * reload interval repeatable. SetUp paints once without the overlay and then closes one full
 * second, so each PaintSecond starts at the beginning of a counting period.
 */
#include <windows.h>

#include "CoreOperations.h"
#include "ShellFixture.h"
#include "TextBytes.h"

namespace
{
void Noon(SYSTEMTIME* pTime)
{
    *pTime = {};
    pTime->wYear = 2026;
    pTime->wMonth = 12;
    pTime->wDay = 27;
    pTime->wDayOfWeek = 0;
    pTime->wHour = 12;
    pTime->wMinute = 5;
    pTime->wSecond = 9;
}

class PaintTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_pfnRealTime = g_pfnUiLocalTime;
        g_pfnUiLocalTime = &Noon;
        g_SetScreenSize(800, 600);
        // Later than any frame of an earlier test: the first frame ends the frame timer's period.
        clock.Set(0x40000000);
        g_UpdateUiTickCount();
        UiPaint(0);
        UiPaint(1);
        clock.Advance(1000);
        g_UpdateUiTickCount();
        UiPaint(1);
    }
    void TearDown() override
    {
        g_pfnUiLocalTime = m_pfnRealTime;
        ShellTest::TearDown();
    }
    // nFrames frames within one second of the UI clock, then the frame that ends the second.
    void PaintSecond(int nFrames)
    {
        // The step is rounded down and the last advance takes the rest: 20 frames give steps of 47
        // ms, 940 ms in all, and a final 60 ms.
        const unsigned uStep = 1000 / (nFrames + 1);
        core.Clear();
        for (int n = 0; n < nFrames; ++n)
        {
            clock.Advance(uStep);
            g_UpdateUiTickCount();
            UiPaint(1);
        }
        clock.Advance(1000 - uStep * nFrames);
        g_UpdateUiTickCount();
        // The renderer's log is emptied just before the closing frame, so Texts() sees one frame.
        // The core's log was emptied at the start, so Reloads() covers the whole second.
        represent.Clear();
        UiPaint(1);
    }
    std::vector<tq::RecordedCall> Texts() const { return represent.Log().OfSlot(4); }
    int Reloads() const
    {
        int nCount = 0;
        for (const auto& call : Requests())
            nCount += call.n[0] == COP_RELOAD_MAP;
        return nCount;
    }

    void (*m_pfnRealTime)(SYSTEMTIME*) = nullptr;
};
}

TEST_F(PaintTest, TheOverlayShowsTheFrameRateAndTheClockAboveTheBottom)
{
    PaintSecond(20);
    const auto texts = Texts();
    ASSERT_EQ(3u, texts.size());
    EXPECT_EQ("FPS:20", texts[0].s[0]);
    EXPECT_EQ((std::vector<long long>{12, -1, 3, 3, 0xFF3CFFA0, 0, -32767, 0}), texts[0].n);
    EXPECT_EQ("12:05:09   ", texts[1].s[0]);
    EXPECT_EQ(tq::Tcvn3(u8"CNhật 27/12/2026"), texts[2].s[0]);
    // The time stands 30 above the bottom of the 600 high screen and the date 18 above it.
    EXPECT_EQ(570, texts[1].n[3]) << "the clock follows the window's height";
    EXPECT_EQ(582, texts[2].n[3]);
    EXPECT_EQ(0xFFFFD94Eu, static_cast<unsigned>(texts[2].n[4]));
}

TEST_F(PaintTest, ALowFrameRateTurnsRedAndReloadsTheMapAtMostEveryFiveHundredSeconds)
{
    PaintSecond(10);
    EXPECT_EQ(0xFF3CFFA0u, static_cast<unsigned>(Texts()[0].n[4])) << "10 is not low";
    PaintSecond(9);
    EXPECT_EQ("FPS:9", Texts()[0].s[0]);
    EXPECT_EQ(0xFFFF0000u, static_cast<unsigned>(Texts()[0].n[4]));
    EXPECT_EQ(0, Reloads()) << "the first paint without the overlay started the interval";

    // A low rate for 1100 s of the UI clock: a reload after 500 s and after 1000 s, no more.
    int nReloads = 0;
    for (int nSecond = 0; nSecond < 1100; ++nSecond)
    {
        PaintSecond(5);
        // Added up after each second, because the next PaintSecond empties the log that Reloads()
        // counts from.
        nReloads += Reloads();
    }
    EXPECT_EQ(2, nReloads);
}

TEST_F(PaintTest, NoFrameIsPaintedWhenTheRendererRefuses)
{
    represent.SetBeginFrameResult(false);
    represent.Clear();
    UiPaint(1);
    EXPECT_TRUE(represent.Log().OfSlot(26).empty()) << "no EndFrame";
    // The log was not emptied after SetUp, so a count of one also shows that its successful frames
    // did not hand the renderer over.
    const auto calls = core.Calls(tq::CoreShellSlot::SetRepresentShell);
    ASSERT_EQ(1u, calls.size()) << "the core is given the renderer again";
    EXPECT_EQ(reinterpret_cast<long long>(&represent), calls[0].n[0]);
}
