/*
 * Checks the MPEG-4 movie player with small AVI files written on the spot and with ffmpeg's
 * fixtures: its clock settings, its refusals, the late loading of mp4lib.dll and what reaches the
 * canvas and the screen. A file is saved in a scratch folder, opened and played; the playback
 * thread handles the frames, and the test's own thread must dispatch messages before anything is
 * drawn. The fixture empties the list of shown boxes before a test, so that it sees just its own,
 * and puts the root path back afterwards.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "AviWriter.h"
#include "Diagnostics.h"
#include "FilePath.h"
#include "KMp4Video.h"
#include "KWin32App.h"
#include "TestSupport.h"
#include "VideoDesktop.h"
#include "VideoFixtures.h"

using video::Save;

namespace
{
const char kNotMpeg4[] = "KMp4Video: Not a MPEG-4 compressed AVI file";

// Shows the clock's settings and counts the frames the playback thread handles.
class ProbeVideo : public KMp4Video
{
public:
    // Closed here and not left to the base destructor: the playback thread calls the override
    // below and its counter, which are gone once the base destructor runs.
    ~ProbeVideo() { Close(); }
    int NextFrame() override
    {
        // Counted before the base call, so the call that finds the end of the video counts as
        // well.
        ++m_nCalls;
        return KMp4Video::NextFrame();
    }
    int FrameRate() const { return m_nFrameRate; }
    int FrameInterval() const { return m_nFrameInterval; }
    // Atomic, because the playback thread raises it while the test's thread reads it.
    std::atomic<int> m_nCalls{0};
};

// Frames of one colour each, the test pattern's colours in order.
avi::Shape ColouredFrames(int count, int width = 16, int height = 8)
{
    // The other settings keep their defaults, so the file also declares an audio stream, but one
    // without chunks.
    avi::Shape shape;
    shape.width = width;
    shape.height = height;
    for (int n = 0; n < count; ++n)
    {
        uint8_t r, g, b;
        avi::FrameColour(n, &r, &g, &b);
        // Each frame is a key frame and an uncompressed bitmap, so its colour can be recognised on
        // the canvas after decoding.
        shape.frames.push_back({avi::SolidRawFrame(width, height, r, g, b), true});
    }
    return shape;
}

// Taking the boxes also removes them, so a check inside a loop sees just the boxes of its own
// round.
std::vector<std::string> BoxTexts()
{
    std::vector<std::string> texts;
    for (const tq::ShownBox& box : tq::TakeShownBoxes())
        texts.push_back(box.text);
    return texts;
}

class Mp4VideoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_GetRootPath(m_szRoot);
        video::UseProgramFolderAsRoot();
        tq::TakeShownBoxes();
    }
    void TearDown() override { g_SetRootPath(m_szRoot); }

    tq::ScratchDir m_Dir;
    char m_szRoot[MAX_PATH];
};
}

TEST_F(Mp4VideoTest, FrameIntervalFollowsTheFrameRate)
{
    // The interval is 1000 / rate in milliseconds, rounded up: 1000 / 30 = 33.3 gives 34, 1000 /
    // 15 = 66.7 gives 67, and 1000 / 2000 = 0.5 gives 1, so a fast video still gets a timer
    // interval above 0. Rates 23 and 0 both play at 25.
    const struct
    {
        uint32_t rate, scale;
        int frameRate, interval;
    } cases[] = {{23, 1, 25, 40}, {25, 1, 25, 40}, {30, 1, 30, 34}, {15, 1, 15, 67}, {0, 1, 25, 40}, {2000, 1, 2000, 1}};
    for (const auto& c : cases)
    {
        avi::Shape shape = ColouredFrames(3);
        shape.rate = c.rate;
        shape.scale = c.scale;
        ProbeVideo video;
        ASSERT_TRUE(video.Open(Save(m_Dir, "rate.avi", avi::Write(shape)).c_str())) << c.rate;
        EXPECT_EQ(video.FrameRate(), c.frameRate) << c.rate;
        EXPECT_EQ(video.FrameInterval(), c.interval) << c.rate;
    }
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(Mp4VideoTest, RefusesFilesNotMarkedAsMpeg4)
{
    // Both marks must match, letter case included: the first and last rows differ from the
    // accepted divx/DIVX pair in case alone, the middle two have one right mark and one wrong one.
    const struct
    {
        const char* handler;
        const char* compression;
    } cases[] = {{"DIVX", "DIVX"}, {"divx", "XVID"}, {"xvid", "DIVX"}, {"divx", "divx"}};
    for (const auto& c : cases)
    {
        avi::Shape shape = ColouredFrames(3);
        shape.handler = c.handler;
        shape.compression = c.compression;
        KMp4Video video;
        EXPECT_FALSE(video.Open(Save(m_Dir, "marked.avi", avi::Write(shape)).c_str())) << c.handler << "/" << c.compression;
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{kNotMpeg4}) << c.handler << "/" << c.compression;
    }
    KMp4Video video;
    EXPECT_FALSE(video.Open(video::AviFixture("mjpeg-23.avi").c_str())) << "ffmpeg marks its pictures MJPG";
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kNotMpeg4});
    // The same pictures open once the two marks are changed, so the refusal above came from the
    // marks and not from the picture data.
    EXPECT_TRUE(video.Open(Save(m_Dir, "marked.avi", video::MarkedAsMpeg4(video::ReadAviFixture("mjpeg-23.avi"))).c_str()));
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(Mp4VideoTest, ReportsADecoderThatCannotStart)
{
    // A picture wider than the decoder takes.
    KMp4Video video;
    EXPECT_FALSE(video.Open(Save(m_Dir, "wide.avi", avi::Write(ColouredFrames(1, 8000, 4))).c_str()));
    // The marks are right, so the file passes the check for MPEG-4 and fails one step later, with
    // a different message.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"KMp4Video: MPEG-4 decoder init fail"});
    // Play after a failed Open must start no timer.
    video.Play(0, 0, 0);
    EXPECT_FALSE(video.IsPlaying());
}

// In a fresh process, whose game folder starts without the decoder: each open tries to load it again.
TQ_CHILD_TEST(Mp4VideoChild, LoadsTheDecoderOnceItIsInTheGameFolder)
{
    // The parent test passes its scratch folder in this variable; without it the child has nowhere
    // to work and fails at once.
    const char* folder = getenv("TQ_VIDEO_ROOT");
    ASSERT_NE(folder, nullptr);
    g_SetRootPath(folder);
    tq::DebugLogCapture log;
    const std::string avi = std::string(folder) + "\\movie.avi";
    // The movie is valid and in place before the first open, so the decoder is the one thing
    // missing.
    tq::WriteWholeFile(avi, avi::Write(ColouredFrames(3)));
    KMp4Video video;
    EXPECT_FALSE(video.Open(avi.c_str()));

    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string beside(program);
    // Cuts the program's name off but keeps the backslash, so a file name can be appended
    // directly.
    beside.resize(beside.rfind('\\') + 1);
    const std::string target = std::string(folder) + "\\mp4lib.dll";
    // A real DLL under the decoder's name: it loads, but does not offer the decoder's entry point,
    // which gives the second log line below.
    ASSERT_TRUE(CopyFileA((beside + "luaruntime.dll").c_str(), target.c_str(), FALSE));
    EXPECT_FALSE(video.Open(avi.c_str()));
    // Windows does not let the file of a loaded DLL be overwritten, so this copy also shows that
    // the failed open let go of the wrong one.
    ASSERT_TRUE(CopyFileA((beside + "mp4lib.dll").c_str(), target.c_str(), FALSE));
    EXPECT_TRUE(video.Open(avi.c_str()));
    // One line for each of the three opens, in order: no file, the wrong DLL, the real decoder.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Can't load mp4lib.dll!", "There are errors in mp4lib.dll!",
                                                     "mp4lib.dll load Ok!"}));
    video.Close();
    // A decoder that cannot be loaded is reported in the log alone, unlike one that cannot start,
    // which shows a box.
    EXPECT_TRUE(tq::TakeShownBoxes().empty());
}

TEST(Mp4VideoLoad, LoadsTheDecoderOnceItIsInTheGameFolder)
{
    tq::ScratchDir folder;
    const tq::ChildResult child =
        tq::RunChild("Mp4VideoChild.LoadsTheDecoderOnceItIsInTheGameFolder", {{"TQ_VIDEO_ROOT", folder.Path()}});
    ASSERT_FALSE(child.timedOut);
    EXPECT_EQ(child.exitCode, 0u);
}

// The playback thread never draws: until the opener's thread dispatches its messages the canvas is
// untouched, however many frames were decoded; the end is told to the video's own window.
TEST_F(Mp4VideoTest, PicturesReachTheCanvasThroughTheOpenersMessages)
{
    video::Desktop desktop(64, 32);
    ASSERT_TRUE(desktop.Started());
    // Black everywhere, so that any channel above 0 later means something was drawn there.
    desktop.Canvas().FillCanvas(0);
    avi::Shape shape = ColouredFrames(10);
    shape.rate = 100;
    ProbeVideo video;
    ASSERT_TRUE(video.Open(Save(m_Dir, "colours.avi", avi::Write(shape)).c_str()));
    // The 16 by 8 picture then covers x 8 to 23 and y 4 to 11, which the points checked below rely
    // on.
    video.Play(8, 4, 0);
    ASSERT_TRUE(video.IsPlaying());

    MSG end = {};
    // Waits up to 4000 * 5 ms = 20 seconds. The peek looks for the end notice alone and leaves it
    // queued, so no posted message is dispatched here and DispatchUntilEnd can still find the
    // notice.
    for (int i = 0; i < 4000 && !PeekMessageA(&end, nullptr, KMp4Video::WM_VIDEO_END, KMp4Video::WM_VIDEO_END, PM_NOREMOVE); ++i)
        Sleep(5);
    ASSERT_TRUE(video.IsEndMessage(end)) << "no end notice after " << video.m_nCalls << " calls";
    EXPECT_NE(end.hwnd, desktop.Window());
    EXPECT_EQ(video.m_nCalls, 11) << "ten frames and the end";
    MSG hide;
    EXPECT_FALSE(PeekMessageA(&hide, nullptr, KWin32App::WM_HIDE_TO_TRAY, KWin32App::WM_QUIT_GAME, PM_NOREMOVE))
        << "a finished video must not look like an outside command";
    int rgb[3];
    video::CanvasRgb(desktop.Canvas(), 10, 6, rgb);
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0) << "drawn by the playback thread";

    ASSERT_TRUE(video::DispatchUntilEnd(video));
    video::CanvasRgb(desktop.Canvas(), 10, 6, rgb);
    bool oneOfTheFrames = false;
    // Which frame was drawn last depends on timing, so any of the ten will do. Just the top five
    // bits are compared, as the 5-5-5 source pixels hold no more.
    for (int n = 0; n < 10; ++n)
    {
        uint8_t r, g, b;
        avi::FrameColour(n, &r, &g, &b);
        oneOfTheFrames |= rgb[0] >> 3 == r >> 3 && rgb[1] >> 3 == g >> 3 && rgb[2] >> 3 == b >> 3;
    }
    EXPECT_TRUE(oneOfTheFrames) << rgb[0] << "," << rgb[1] << "," << rgb[2];
    // One pixel beyond each edge: left of 8, right of 23, above 4 and below 11.
    for (const POINT p : {POINT{7, 6}, POINT{24, 6}, POINT{10, 3}, POINT{10, 12}})
    {
        video::CanvasRgb(desktop.Canvas(), p.x, p.y, rgb);
        EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0) << "outside the picture at " << p.x << "," << p.y;
    }
    EXPECT_TRUE(video.IsPlaying()) << "the timer runs until the video is stopped";
    video.Close();
    EXPECT_FALSE(video.IsPlaying());
}

// 100 frames whose key frames are 0, 40 and 60: from the middle the video plays frames 60 to 99.
TEST_F(Mp4VideoTest, SeekStartsAtTheNextKeyFrame)
{
    avi::Shape shape = ColouredFrames(100);
    // One millisecond a frame keeps the test short.
    shape.rate = 1000;
    for (int n = 0; n < 100; ++n)
        shape.frames[n].key = n == 0 || n == 40 || n == 60;
    ProbeVideo video;
    ASSERT_TRUE(video.Open(Save(m_Dir, "keys.avi", avi::Write(shape)).c_str()));
    video.Seek(50);
    video.Play(0, 0, 0);
    ASSERT_TRUE(video::DispatchUntilEnd(video));
    // Half of 100 is frame 50 and the next key frame is 60, so 40 frames and the call that finds
    // the end make 41. Going back to key frame 40 would give 61.
    EXPECT_EQ(video.m_nCalls, 41);
}

// ffmpeg's pictures, marked for the player, on the screen: the picture shown at the end is one of
// the source pictures, the right way up.
TEST_F(Mp4VideoTest, ShowsTheSourcePicturesOnTheScreen)
{
    const struct
    {
        const char* file;
        const char* pattern;
    } cases[] = {{"mjpeg-23.avi", "pattern-23.rgb"}, {"raw-25.avi", "raw-25.rgb"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        // The window is as large as the pictures, so the screenshot holds one whole picture and
        // can be compared byte for byte with the raw pattern.
        video::Desktop desktop(64, 48);
        ASSERT_TRUE(desktop.Started());
        KMp4Video video;
        ASSERT_TRUE(video.Open(Save(m_Dir, "movie.avi", video::MarkedAsMpeg4(video::ReadAviFixture(c.file))).c_str()));
        video.Play(0, 0, 0);
        ASSERT_TRUE(video::DispatchUntilEnd(video));
        const std::string shot = tq::Screenshot(desktop.Window(), 64, 48);
        ASSERT_EQ(shot.size(), 64u * 48 * 3);

        const std::string pattern = video::ReadAviFixture(c.pattern);
        const size_t size = shot.size();
        // Above any possible mean, which is at most 255, so the first picture always replaces it.
        double best = 1e9;
        int bestFrame = -1;
        // Steps through the pattern one picture at a time. The timing decides which picture is
        // last on the screen, so the closest one is searched for; an upside-down picture should be
        // close to none.
        for (size_t at = 0; at + size <= pattern.size(); at += size)
        {
            long total = 0;
            for (size_t i = 0; i < size; ++i)
                total += std::abs(static_cast<unsigned char>(shot[i]) - static_cast<unsigned char>(pattern[at + i]));
            // With its low three bits dropped a channel is off by 0 to 7, about 3.5 on average, so
            // even the right picture does not reach 0 but can stay under the limit of 5.
            const double mean = static_cast<double>(total) / size;
            if (mean < best)
                best = mean, bestFrame = static_cast<int>(at / size);
        }
        // 16-bit pixels keep the top five or six bits of each channel.
        EXPECT_LT(best, 5.0) << "closest to source picture " << bestFrame;
        video.Close();
    }
}
