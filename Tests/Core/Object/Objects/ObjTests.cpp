/*
 * Checks objects on the ground over time: how long they live, how their sprites run, what they
 * draw and print, and which sounds they start. A test adds objects from the standard templates,
 * runs the world with Frame, then reads object fields or the calls recorded by the renderer and
 * the sounds. Frame handles queued messages before it runs the regions, so an object that expires
 * in one frame is taken out in the next, and the frame counts here depend on that order. The sound
 * tests add recordings and a raised volume on top of the same fixture.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Start/CoreSoundCache.h"
#include "FileNameId.h"
#include "Start/KOption.h"
#include "OutputCapture.h"
#include "ObjectFixture.h"
#include "Random.h"
#include "RecordingSound.h"

namespace
{
// Drawn and Texts pick their calls out of one log by slot number and then clear the whole log.
// Reading one kind therefore also discards the other, so a test cannot read both for the same
// step.
class Obj : public ObjectTest
{
protected:
    // The pictures of every DrawPrimitives call since the last look.
    std::vector<KDrawPicture> Drawn()
    {
        std::vector<KDrawPicture> pictures;
        for (const tq::RecordedCall& call : m_Renderer.Log().OfSlot(20))
        {
            // One picture is read from a call below, so a call that carried two would silently
            // lose the second without this check.
            EXPECT_EQ(call.n[0], 1);
            EXPECT_EQ(call.n[1], DRAW_GENRE_PICTURE);
            pictures.push_back(call.As<KDrawPicture>());
        }
        m_Renderer.Clear();
        return pictures;
    }

    // The texts of every DrawText call since the last look.
    std::vector<tq::RecordedCall> Texts()
    {
        std::vector<tq::RecordedCall> texts = m_Renderer.Log().OfSlot(4);
        m_Renderer.Clear();
        return texts;
    }
};

TEST_F(Obj, ABodyLivesFiftyFourFramesAndItsSpritePlaysOnce)
{
    const int body = Add(T_BODY);
    // The template gives life 3 and the body lasts 54 frames, which makes 18 frames for one unit
    // of template life. The body is alive after calls 1 to 53; the 54th ends its life and the
    // messages of the 55th remove it.
    for (int frame = 1; frame <= 53; ++frame)
    {
        Frame();
        ASSERT_TRUE(Alive(body)) << "frame " << frame;
    }
    EXPECT_EQ(Object[body].m_cImage.m_nCurFrame, 7) << "the sprite stays on its last frame";
    Frame();
    EXPECT_TRUE(Alive(body)) << "the removal waits for the next frame's messages";
    Frame();
    EXPECT_FALSE(Alive(body));
    // The region's list must let go of the object as well as its slot, because the freed index is
    // the next one handed out and a stale entry would then point at a different object.
    EXPECT_TRUE(SubWorld[0].m_Region[SubWorld[0].m_nFocusRegion].m_ObjList.IsEmpty());
    EXPECT_EQ(g_ObjSet.GetFirstFree(), body);
}

TEST_F(Obj, ShortLivesOfBodiesItemsAndMoney)
{
    const int body = Add(T_BODY);
    const int item = Add(T_ITEM);
    const int money = Add(T_MONEY);
    // SetLife counts in frames, unlike the template's life. At life 1 the body expires in the
    // first frame and goes with the second's messages, while the item and the money expire a frame
    // later and go with the third's.
    for (int index : {body, item, money})
        Object[index].SetLife(1);
    Frame(2);
    EXPECT_FALSE(Alive(body)) << "a body of life 1 goes after one frame";
    EXPECT_TRUE(Alive(item));
    EXPECT_TRUE(Alive(money));
    Frame();
    EXPECT_FALSE(Alive(item)) << "an item of life 1 goes after two";
    EXPECT_FALSE(Alive(money));
}

TEST_F(Obj, ABoxAnimatesOpenAndClosed)
{
    const int box = Add(T_BOX);   // 6 frames over 6 loops
    KObj& obj = Object[box];
    obj.SetLife(70);
    std::vector<int> frames;
    // Opening sets the life of 70 aside in m_nBackLife, and closing clears it again. Six sprite
    // frames over 6 loops advance one frame a loop, so the fifth call reaches frame 5, the last.
    obj.SetState(1, 0);
    EXPECT_EQ(obj.m_nBackLife, 70);
    for (int i = 0; i < 8; ++i)
    {
        Frame();
        frames.push_back(obj.m_cImage.m_nCurFrame);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 5, 5, 5})) << "opens and stays open";
    frames.clear();
    obj.SetState(0, 0);
    EXPECT_EQ(obj.m_nBackLife, 0);
    for (int i = 0; i < 40; ++i)
    {
        Frame();
        frames.push_back(obj.m_cImage.m_nCurFrame);
    }
    // One frame back every interval of 6 loops, down to the first; the first step comes at once,
    // the opening having ended more than an interval ago.
    std::vector<int> expected;
    // The formula gives 4 for i from 0 to 5, 3 for 6 to 11, and reaches 0 at i = 24. From i = 30
    // the difference is negative, and max keeps it at 0.
    for (int i = 0; i < 40; ++i)
        expected.push_back(std::max(0, 4 - i / 6));
    EXPECT_EQ(frames, expected);
}

TEST_F(Obj, MapObjectsLoopUntilTheirStateStopsThem)
{
    const int tree = Add(T_TREE);   // 4 frames over 8 loops
    std::vector<int> frames;
    for (int i = 0; i < 10; ++i)
    {
        Frame();
        frames.push_back(Object[tree].m_cImage.m_nCurFrame);
    }
    // Eight loops for 4 frames make 2 loops a frame, and after frame 3 the sprite wraps round to
    // 0.
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 0, 0, 1}));
    // Left running, the next three calls would show 1, 2, 2. Finding 1 afterwards therefore proves
    // that the state stopped the sprite.
    Object[tree].SetState(1, 0);
    Frame(3);
    EXPECT_EQ(Object[tree].m_cImage.m_nCurFrame, 1) << "still in another state";
}

TEST_F(Obj, AnItemPlaysItsFallThenRestsOnItsFirstFrame)
{
    KClientObjInfo info{};
    info.bSecondSprite = 1;
    const int item = Add(T_ITEM, kCentreX, kCentreY, -1, info);   // the fall: 6 frames over 8 loops
    KObj& obj = Object[item];
    obj.SetLife(10000);
    int frames = 0;
    // The bound of 20 keeps a fall that never ends from hanging the test; the count check below
    // fails instead.
    while (obj.m_nSecondState == Obj_Second_Falling && frames < 20)
    {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 7) << "the fall ends on its last frame";
    EXPECT_EQ(obj.m_cSecondImage.m_nCurFrame, 5);
    // Resting, it glints now and then; in between it holds its first frame.
    g_RandomSeed(1);
    int glints = 0;
    // Reading the state before and after the frame counts a glint once, at its start, however long
    // it runs. The sprite is checked when the item rests on both sides of the frame, which leaves
    // out the frames where a glint starts or ends.
    for (int i = 0; i < 400; ++i)
    {
        const int before = obj.m_nSecondState;
        Frame();
        if (before == Obj_Second_None && obj.m_nSecondState == Obj_Second_None)
        {
            ASSERT_EQ(obj.m_cImage.m_nCurFrame, 0);
        }
        glints += before == Obj_Second_None && obj.m_nSecondState == Obj_Second_Glinting;
    }
    EXPECT_GT(glints, 2);
    EXPECT_LT(glints, 30) << "about once in 40 frames of rest";
}

TEST_F(Obj, PaintDrawsTheFirstSpritesFrameAtTheFoot)
{
    const int tree = Add(T_TREE, kCentreX + 5, kCentreY + 7);
    // Three frames bring the tree to sprite frame 1, so the check below can tell the current frame
    // from the starting frame 0.
    Frame(3);
    Object[tree].Paint();
    const std::vector<KDrawPicture> pictures = Drawn();
    ASSERT_EQ(pictures.size(), 1u);
    const KDrawPicture& p = pictures[0];
    EXPECT_STREQ(p.name, "\\spr\\obj\\tree.spr");
    EXPECT_EQ(p.frame, Object[tree].m_cImage.m_nCurFrame);
    EXPECT_EQ(p.x, kCentreX + 5);
    EXPECT_EQ(p.y, kCentreY + 7);
    EXPECT_EQ(p.z, 0);
    EXPECT_EQ(p.colour, 0xFF000000u);
    EXPECT_EQ(p.renderStyle, RENDER_STYLE_ALPHA);
    EXPECT_EQ(p.imageType, IMAGE_TYPE_SPRITE);

    Object[tree].PaintHighlight();
    const std::vector<KDrawPicture> highlight = Drawn();
    ASSERT_EQ(highlight.size(), 1u);
    EXPECT_EQ(highlight[0].colour, 0xFFFFFF00u);
    EXPECT_EQ(highlight[0].renderStyle, RENDER_STYLE_BORDER) << "an outline in the colour word";
    EXPECT_EQ(highlight[0].frame, p.frame);
}

TEST_F(Obj, WhatIsNotPainted)
{
    const int hidden = Add(T_HIDDEN);
    const int prop = Add(T_PROP);
    const int silent = Add(T_LOOP);
    // The first has a sprite but is marked hidden in column 52 of its template; the second has an
    // empty image name.
    for (int index : {hidden, silent})
        Object[index].Paint();
    EXPECT_TRUE(Drawn().empty()) << "hidden, and no sprite";
    Object[prop].Paint();
    EXPECT_EQ(Drawn().size(), 1u);
    Object[prop].SetState(1, 0);
    Object[prop].Paint();
    EXPECT_TRUE(Drawn().empty()) << "a prop in another state";

    KClientObjInfo info{};
    info.bSecondSprite = 1;
    const int falling = Add(T_ITEM, kCentreX, kCentreY, -1, info);
    Object[falling].Paint();
    const std::vector<KDrawPicture> pictures = Drawn();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_STREQ(pictures[0].name, "\\spr\\obj\\drop.spr") << "a falling item shows its fall";
}

TEST_F(Obj, MoneyAndItemNames)
{
    struct Case
    {
        int amount;
        const char* text;
    };
    // Amounts are split at 10000: 25000 becomes 2 and 5000. A remainder of 0 is left out, as in
    // 20000, and so is the larger unit below 10000.
    const Case cases[] = {
        {25000, u8"2 vạn 5000 lượng"}, {20000, u8"2 vạn lượng"}, {9999, u8"9999 lượng"}, {10001, u8"1 vạn 1 lượng"},
    };
    for (const Case& c : cases)
    {
        KClientObjInfo info{};
        info.nValue3 = c.amount;
        const int money = Add(T_MONEY, kCentreX, kCentreY, -1, info);
        Object[money].PaintName(12);
        const std::vector<tq::RecordedCall> texts = Texts();
        ASSERT_EQ(texts.size(), 1u);
        const std::string expected = tq::Tcvn3(c.text);
        EXPECT_EQ(texts[0].s[0], expected) << c.amount;
        EXPECT_EQ(texts[0].n[0], 12) << "font size";
        // The text moves left by 3 for each byte, half its width at size 12. The length comes from
        // the converted text, because UTF-8 would count several bytes for an accented letter.
        EXPECT_EQ(texts[0].n[2], kCentreX - 3 * static_cast<long long>(expected.size())) << "centred";
        EXPECT_EQ(texts[0].n[3], kCentreY);
        EXPECT_EQ(texts[0].n[4], 0xFFFFFF) << "money is white";
    }

    KClientObjInfo info{};
    info.nValue6 = 1;
    std::strcpy(info.szName, "Blade");
    WriteGameFile("\\settings\\obj\\ObjNameColor.ini", "[List]\r\nCount=2\r\n[1]\r\nR=101\r\nG=105\r\nB=215\r\n");
    // The colour file is written after the fixture's own Init, so the set must be initialised
    // again to read it.
    ASSERT_EQ(g_ObjSet.Init(), 1);
    const int item = Add(T_ITEM, kCentreX, kCentreY, -1, info);
    Object[item].PaintName(14);
    std::vector<tq::RecordedCall> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].s[0], "Blade");
    EXPECT_EQ(texts[0].n[0], 14);
    EXPECT_EQ(texts[0].n[2], kCentreX - 15);
    // The colours of section [1] are packed as red, green, blue: 101, 105 and 215 are 0x65, 0x69
    // and 0xD7.
    EXPECT_EQ(texts[0].n[4], 0x6569D7);
    Object[Add(T_TREE)].PaintName(12);
    EXPECT_TRUE(Texts().empty()) << "only items and money have names on the ground";
}

TEST_F(Obj, WithOnlyTheOwnPlayerShownObjectsAreNeitherDrawnNorHeardButExpire)
{
    tq::RecordingSound stream(g_SoundCache, "\\sound\\stream.wav");
    g_SetDisplayOption(COPT_ONLY_OWN_PLAYER, 1);
    KClientObjInfo info{};
    info.nValue3 = 5;
    const int money = Add(T_MONEY, kCentreX, kCentreY, -1, info);
    const int loop = Add(T_LOOP);
    Object[money].SetLife(2);
    Object[money].Paint();
    Object[money].PaintHighlight();
    Object[money].PaintName(12);
    Frame();
    EXPECT_TRUE(m_Renderer.Log().All().empty());
    EXPECT_TRUE(stream.Plays().empty());
    EXPECT_EQ(Object[money].m_cImage.m_nCurFrame, 0);
    // Money of life 1 is gone after three calls, so life 2 needs four: the one above and these
    // three. The option does not slow the countdown.
    Frame(3);
    EXPECT_FALSE(Alive(money));
    g_SetDisplayOption(COPT_ONLY_OWN_PLAYER, 0);
    // The loop sound object stayed in the world while it was silent, so it starts by itself in the
    // first frame after the option is off.
    Frame();
    EXPECT_EQ(stream.Plays().size(), 1u);
    EXPECT_TRUE(Alive(loop));
}

// Sounds of the cache, panned and levelled from the local player at the centre.
class ObjSound : public Obj
{
protected:
    // Members are built in the order of declaration, and the volume is raised after that. m_Volume
    // is declared last and so is destroyed first, while the three recordings still exist.
    ObjSound()
        : m_Stream(g_SoundCache, "\\sound\\stream.wav"), m_Bird(g_SoundCache, "\\sound\\bird.wav"),
          m_Box(g_SoundCache, "\\sound\\box.wav"), m_Volume([] { g_Option.SetSoundVolume(0); })
    {
        g_Option.SetSoundVolume(100);
    }

    tq::RecordingSound m_Stream;
    tq::RecordingSound m_Bird;
    tq::RecordingSound m_Box;
    tq::AtScopeEnd m_Volume;
};

TEST_F(ObjSound, PanAndVolumeFromTheLocalPlayer)
{
    struct Case
    {
        int dx, dy, nSlider;
        int nPan, nVolume;
    };
    // Pan is 5 for each unit of dx, so 200 gives 1000. The volumes at full slider fit a loss of
    // |dx| + 2|dy|: 100 + 600 makes -700. Halving the slider at the same place lowers -200 to
    // -2160.
    const Case cases[] = {
        {200, 0, 100, 1000, -200}, {-100, 300, 100, -500, -700}, {200, 0, 50, 1000, -2160}, {0, 0, 100, 0, 0},
    };
    for (const Case& c : cases)
    {
        g_Option.SetSoundVolume(c.nSlider);
        const int index = Add(T_LOOP, kCentreX + c.dx, kCentreY + c.dy);
        EXPECT_EQ(Object[index].GetSoundPan(), c.nPan) << c.dx << ", " << c.dy;
        EXPECT_EQ(Object[index].GetSoundVolume(), c.nVolume) << c.dx << ", " << c.dy << " at " << c.nSlider;
        Drop(index);
    }
}

TEST_F(ObjSound, ALoopSoundKeepsPlayingAndFollowsThePlayer)
{
    const int loop = Add(T_LOOP, kCentreX + 200, kCentreY);
    Frame();
    ASSERT_EQ(m_Stream.Plays().size(), 1u);
    EXPECT_TRUE(m_Stream.Plays()[0].bLoop);
    EXPECT_EQ(m_Stream.Plays()[0].nPan, 1000);
    // The player moves and the object stays, so the offset shrinks from 200 to 100. Pan halves to
    // 500 and the volume becomes -100, both on the sound that is already running.
    MovePlayer(kCentreX + 100, kCentreY);
    Frame();
    EXPECT_EQ(m_Stream.Plays().size(), 1u) << "a playing loop is not started again";
    long nPan = 0, nVolume = 0;
    ASSERT_TRUE(m_Stream.Playing(nPan, nVolume));
    EXPECT_EQ(nPan, Object[loop].GetSoundPan());
    EXPECT_EQ(nPan, 500);
    EXPECT_EQ(nVolume, -100);
    m_Stream.Finish();
    Frame();
    EXPECT_EQ(m_Stream.Plays().size(), 2u);
}

TEST_F(ObjSound, ARandomSoundPlaysNowAndThenOnlyWhenQuiet)
{
    g_RandomSeed(7);
    Add(T_RANDOM);
    Frame(5000);
    const size_t uPlays = m_Bird.Plays().size();
    EXPECT_EQ(uPlays, 1u) << "once started it keeps playing";
    // At one start in 500 frames, a quiet round of 250 frames starts the sound with a chance of
    // about 0.39, or about 8 times in 20 rounds. The limits accept 3 to 19 new starts.
    for (int i = 0; i < 20; ++i)
    {
        m_Bird.Finish();
        Frame(250);
    }
    EXPECT_GT(m_Bird.Plays().size(), uPlays + 2);
    EXPECT_LT(m_Bird.Plays().size(), uPlays + 20) << "about once in 500 frames";
    EXPECT_FALSE(m_Bird.Plays().back().bLoop);
}

TEST_F(ObjSound, StatesAndRemovalsWithTheirSound)
{
    auto templates = StandardTemplates();
    // The box and the money share one sound file, so the counts of m_Box run on through both: 1
    // and 2 from the box, 3 from the money.
    templates[T_BOX][6] = "\\sound\\box.wav";
    templates[T_MONEY][6] = "\\sound\\box.wav";
    WriteTemplates(templates);
    ASSERT_EQ(g_ObjSet.Init(), 1);
    const int box = Add(T_BOX);
    // SetState returns the state in force afterwards, which is why the ignored -1 still gives 1.
    EXPECT_EQ(Object[box].SetState(1, 1), 1);
    EXPECT_EQ(m_Box.Plays().size(), 1u);
    EXPECT_EQ(Object[box].SetState(-1, 1), 1) << "a negative state is ignored";
    m_Box.Finish();
    EXPECT_EQ(Object[box].SetState(0, 0), 0);
    EXPECT_EQ(m_Box.Plays().size(), 1u);
    Object[box].Open();
    Object[box].Open();
    EXPECT_EQ(m_Box.Plays().size(), 2u) << "a sound only when the state changes";

    m_Box.Finish();
    const int money = g_ObjSet.AddClientObject(0, T_MONEY, 0, -1, 0, kCentreX, kCentreY, KClientObjInfo{});
    Object[money].Remove(1);
    EXPECT_EQ(m_Box.Plays().size(), 3u) << "money sounds when it is picked up";
    m_Box.Finish();
    Object[box].Remove(1);
    EXPECT_EQ(m_Box.Plays().size(), 3u) << "only money";
    Frame();
    EXPECT_FALSE(Alive(money));
    EXPECT_FALSE(Alive(box));
}

TEST_F(Obj, ScriptFileNames)
{
    KObj& obj = Object[Add(T_TREE)];
    // The leading dot and the capitals make no difference to the id. An empty name leaves the
    // earlier id in place.
    obj.SetScriptFile(".\\Script\\Obj\\Chest.lua");
    EXPECT_EQ(obj.m_dwScriptID, g_FileName2Id("\\script\\obj\\chest.lua"));
    obj.SetScriptFile("");
    EXPECT_EQ(obj.m_dwScriptID, g_FileName2Id("\\script\\obj\\chest.lua"));
    const std::string tooLong(80, 'a');
    // The cast gives both entries one type, without which the list could not be deduced. A null
    // name and one of 80 characters are refused alike; 79 is the longest accepted, as shown below.
    for (const char* bad : {static_cast<const char*>(nullptr), tooLong.c_str()})
    {
        OutputCapture out(1);
        obj.SetScriptFile(bad);
        EXPECT_NE(out.Text().find("[ERROR!] SetScriptFile Script FileName Error!!!"), std::string::npos);
        EXPECT_EQ(obj.m_dwScriptID, g_FileName2Id("\\script\\obj\\chest.lua")) << "unchanged";
    }
    obj.SetScriptFile(std::string(79, 'b').c_str());
    EXPECT_EQ(obj.m_dwScriptID, g_FileName2Id(std::string(79, 'b').c_str()));
}

TEST_F(Obj, DirectionsAndFramesOfTheSprite)
{
    KObj& obj = Object[Add(T_TREE)];
    // A direction of 70 is refused and leaves 0, while 40 is taken. A negative id likewise leaves
    // the 0 given by Add.
    obj.SetDir64(70);
    EXPECT_EQ(obj.m_nDir, 0);
    obj.SetDir64(40);
    EXPECT_EQ(obj.m_nDir, 40);
    obj.SetId(-3);
    EXPECT_EQ(obj.m_nID, 0);
    // The tree has one direction of 4 frames, so frame 2 lies in direction 0, and choosing it
    // replaces the 40 set above.
    obj.SetCurFrame(2);
    EXPECT_EQ(obj.m_cImage.m_nCurFrame, 2);
    EXPECT_EQ(obj.m_nDir, 0);
}

TEST_F(Obj, DistanceToAnNpc)
{
    const int tree = Add(T_TREE, kCentreX + 30, kCentreY + 40);
    EXPECT_EQ(Object[tree].GetNpcDistance2(m_nPlayer), 2500);
    // The object has the same offset inside its region as the player, so a distance that ignored
    // the region would be 0. The first case is 30² + 40² = 2500, and NPC index 0 gives 0.
    const int farther = Add(T_TREE, kCentreX - 512, kCentreY);   // the region to the left
    EXPECT_EQ(Object[farther].GetNpcDistance2(m_nPlayer), 512 * 512);
    EXPECT_EQ(Object[farther].GetNpcDistance2(0), 0);
}
}
