/*
 * Checks the sink that turns picture numbers into sprites: numbers below 512 are emoticons counted
 * by a list in the game folder, and numbers from 512 up are slots filled at run time. The
 * InlinePicTest cases write a list into a scratch folder, load the sink with a recording renderer
 * and read the renderer's log back by slot number. Loading has to succeed first, since sizes and
 * custom pictures fail without it. The last case opens the sprite files of a generated game folder
 * instead.
 */
#include "UiFrameworkFixture.h"

#include <cstdio>

#include "FakeClock.h"
#include "GameFolder.h"
#include "KInlinePicSink.h"
#include "KIniFile.h"
#include "KSprite.h"
#include "ScratchGameFolder.h"
#include "TextBytes.h"
#include "UiClock.h"

namespace
{
// The emoticon sprite of a picture number, as the game folder names it.
std::string Emoticon(int nPic)
{
    char szName[64];
    // Files count from 1 while pictures count from 0, so picture 0 is 01.spr and picture 511 is
    // 512.spr.
    std::snprintf(szName, sizeof(szName), "\\spr\\Ui3\\%s\\%02d.spr", tq::Gbk(u8"表情").c_str(), nPic + 1);
    return szName;
}

// A game folder of the test's own with its emoticon list; the sink registers with the engine, so
// each test releases it again.
class InlinePicTest : public tq::ScratchGameFolder
{
protected:
    void SetUp() override
    {
        tq::ScratchGameFolder::SetUp();
        g_pRepresentShell = &m_Represent;
    }
    void TearDown() override
    {
        m_Sink.Release();
        tq::ScratchGameFolder::TearDown();
    }
    void Emoticons(int nTotal)
    {
        Write("Ui\\TextPic.ini", "[List]\r\nTotal=" + std::to_string(nTotal) + "\r\n");
    }

    tq::RecordingRepresentShell   m_Represent;
    // Declared after m_Represent and so destroyed before it: the global renderer pointer is put
    // back while the recording renderer still exists.
    tq::Restore<iRepresentShell*> m_Renderer{g_pRepresentShell};
    KInlinePicSink                m_Sink;
};

TEST_F(InlinePicTest, AtMost512EmoticonsAreKnown)
{
    // More than the sink holds: the entries from picture 512 on are dropped and their numbers stay
    // free for run-time slots.
    Emoticons(600);
    m_Represent.AddSprite(Emoticon(511), 1, 24, 20);
    m_Represent.AddSprite("\\spr\\custom.spr", 1, 8, 9);
    ASSERT_TRUE(m_Sink.Load(&m_Represent));
    EXPECT_EQ(m_Represent.Log().OfSlot(30).size(), 1u) << "given to the renderer";
    int w = 0, h = 0;
    EXPECT_EQ(m_Sink.GetPicSize(511, &w, &h), 0);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(24, 20)) << "picture 511 is the emoticon numbered 512";
    EXPECT_EQ(m_Sink.GetPicSize(0, &w, &h), 0);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(0, 0)) << "a sprite the renderer does not know has no size";
    EXPECT_EQ(m_Sink.GetPicSize(512, &w, &h), E_FAIL) << "512 names a run-time slot";
    unsigned short nPic = 0;
    EXPECT_EQ(m_Sink.AddCustomPic(&nPic, "\\spr\\custom.spr"), 512);
    EXPECT_EQ(m_Sink.GetPicSize(512, &w, &h), 0);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(8, 9));
}

TEST_F(InlinePicTest, RunTimePicturesReuseTheirSlots)
{
    Emoticons(2);
    m_Represent.AddSprite("\\spr\\a.spr", 1, 8, 8);
    ASSERT_TRUE(m_Sink.Load(&m_Represent));
    unsigned short nPic = 0;
    // The same file added three times takes three slots; nothing is shared between equal names.
    for (int nExpected : {512, 513, 514})
    {
        EXPECT_EQ(m_Sink.AddCustomPic(&nPic, "\\spr\\a.spr"), nExpected);
        EXPECT_EQ(nPic, nExpected);
    }
    EXPECT_EQ(m_Sink.RemoveCustomPic(513), 0);
    EXPECT_EQ(m_Sink.RemoveCustomPic(513), E_FAIL) << "removed already";
    EXPECT_EQ(m_Sink.DrawPic(513, 0, 0), E_FAIL);
    // 512 and 514 are still taken, so this shows the gap being filled before slot 515 is opened.
    EXPECT_EQ(m_Sink.AddCustomPic(&nPic, "\\spr\\a.spr"), 513) << "the free slot again";
    // 0, 1 and 511 lie in the emoticon range, and 515 was never filled.
    for (unsigned short nBad : {0, 1, 511, 515})
        EXPECT_EQ(m_Sink.RemoveCustomPic(nBad), E_FAIL) << nBad;
    EXPECT_EQ(m_Sink.AddCustomPic(&nPic, "\\spr\\unknown.spr"), E_FAIL);
    // A failed add overwrites the caller's number, so the 513 of the add before does not linger.
    EXPECT_EQ(nPic, 0xFFFF);
    EXPECT_EQ(m_Sink.AddCustomPic(&nPic, ""), E_FAIL);
    EXPECT_EQ(m_Sink.AddCustomPic(&nPic, nullptr), E_FAIL);
    EXPECT_EQ(m_Sink.GetPicSize(2, nullptr, nullptr), E_FAIL) << "past the emoticons";
}

TEST_F(InlinePicTest, EachDrawStepsTheAnimationOnTheUiClock)
{
    Emoticons(1);
    m_Represent.AddSprite(Emoticon(0), 3, 16, 16, 8, 8, 1, 100);
    ASSERT_TRUE(m_Sink.Load(&m_Represent));
    tq::FakeClock<&g_pfnUiClock> clock(0);
    g_UpdateUiTickCount();
    std::vector<int> frames;
    // Frame 0 still shows at 100, 150 brings frame 1, which holds at 200, and 300 brings frame 2.
    // The tick count is refreshed after the clock is set, so that the draw sees the new time.
    for (unsigned int uAt : {0u, 0u, 50u, 100u, 150u, 200u, 300u})
    {
        clock.Set(uAt);
        g_UpdateUiTickCount();
        EXPECT_EQ(m_Sink.DrawPic(0, 40, 50), 0);
        const KDrawPicture drawn = m_Represent.Log().OfSlot(20).back().As<KDrawPicture>();
        frames.push_back(drawn.frame);
        EXPECT_EQ(std::make_pair(drawn.x, drawn.y), std::make_pair(40, 50));
        EXPECT_EQ(drawn.flags & PICTURE_FLAG_CENTRE, PICTURE_FLAG_CENTRE) << "placed by its centre";
        EXPECT_EQ(drawn.colour >> 24, 255u);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 0, 0, 1, 1, 2})) << "one frame per interval, the first draw fetching the frames";
}

TEST_F(InlinePicTest, WithoutItsListOrRendererTheSinkStaysUnregistered)
{
    EXPECT_FALSE(m_Sink.Load(&m_Represent)) << "no TextPic.ini";
    EXPECT_EQ(m_Represent.Log().OfSlot(30).size(), 0u);
    EXPECT_FALSE(m_Sink.Load(nullptr));
    int w = 0;
    EXPECT_EQ(m_Sink.GetPicSize(0, &w, nullptr), E_FAIL);
    unsigned short nPic = 0;
    EXPECT_EQ(m_Sink.AddCustomPic(&nPic, "\\spr\\a.spr"), E_FAIL);
    EXPECT_FALSE(m_Sink.Release());
}

// Every emoticon the game folder's list counts is a sprite of the folder.
class GameFolderEmoticons : public tq::GeneratedGameFolder
{
};

TEST_F(GameFolderEmoticons, EveryEmoticonOfTheListIsASprite)
{
    KIniFile list;
    ASSERT_TRUE(list.Load("\\Ui\\TextPic.ini"));
    int nTotal = 0;
    list.GetInteger("List", "Total", 0, &nTotal);
    // An empty list would let the loop below pass without checking anything.
    EXPECT_GT(nTotal, 0);
    for (int n = 0; n < nTotal; ++n)
    {
        KSprite sprite;
        ASSERT_TRUE(sprite.Load(Emoticon(n).c_str())) << Emoticon(n);
        EXPECT_EQ(std::make_pair(sprite.GetWidth(), sprite.GetHeight()), std::make_pair(16, 16));
        EXPECT_EQ(sprite.GetFrames(), 2);
        EXPECT_EQ(sprite.GetPixelAlpha(0, 0, 0), 0) << "a clear corner";
        EXPECT_EQ(sprite.GetPixelAlpha(0, 8, 8), 255);
    }
}
}
