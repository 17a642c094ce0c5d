/*
 * Checks which piece of music plays on a map, when it changes and how loud it is. Init reads a
 * table of pieces by time of day and a set of fight stages; Start makes a fresh choice, and Play,
 * called each frame, keeps the running piece or chooses again. A script can put its own piece in
 * front until it ends. A recording player logs each request, and the tests compare that log step
 * by step. The last fixture runs the same code on the generated game folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Start/CoreGlobals.h"
#include "GameFolder.h"
#include "World/KMapMusic.h"
#include "World/KSubWorld.h"
#include "World/KSubWorldSet.h"
#include "LooseGameFolder.h"
#include "OutputCapture.h"
#include "RecordingMusic.h"
#include "TestSupport.h"

namespace
{
using Names = std::vector<std::string>;

const char kDawn[] = "\\music\\dawn.mp3";
const char kDay[] = "\\music\\day.mp3";
const char kNight[] = "\\music\\night.mp3";
const char kCave[] = "\\music\\cave.mp3";
const char kField[] = "\\music\\field.mp3";
const char kFightA[] = "\\music\\fight_a.mp3";
const char kFightB[] = "\\music\\fight_b.mp3";
const char kQuest[] = "\\music\\quest.mp3";

std::string Row(const std::vector<std::string>& cells)
{
    std::string row;
    // The tab goes before every cell but the first, so a row with few cells simply ends early and
    // its remaining columns are absent.
    for (size_t i = 0; i < cells.size(); ++i)
        row += (i ? "\t" : "") + cells[i];
    return row + "\r\n";
}

// Map 5 has three slots of the day, map 6 one slot with every other column left to its default,
// map 7 (of a fight stage with map 8) its field piece; map 9's stage lists one piece before a gap.
std::string MusicSet()
{
    // The three slots of map 5 cover 0..172799 without a gap, which is one full cycle of 172800
    // frames.
    return Row({"MapId", "Music1", "Volume1", "Start1", "End1", "Note1", "Music2", "Volume2", "Start2", "End2", "Note2",
                "Music3", "Volume3", "Start3", "End3"}) +
           Row({"5", kDawn, "100", "0", "43199", "dawn", kDay, "80", "43200", "129599", "day", kNight, "60", "129600",
                "172799"}) +
           Row({"6", kCave}) + Row({"7", kField, "100", "0", "172799"}) + Row({"9", kField});
}

// Stage 0 belongs to maps 7 and 8. Stage 1, for map 9, claims three pieces but leaves out
// Music001.
const char kFightSet[] =
    "[Stage]\r\nStageNum=2\r\n"
    "[Stage0]\r\nMapNum=2\r\nMap000=7\r\nMap001=8\r\nMusicNum=2\r\nMusic000=\\music\\fight_a.mp3\r\n"
    "Music001=\\music\\fight_b.mp3\r\n"
    "[Stage1]\r\nMapNum=1\r\nMap000=9\r\nMusicNum=3\r\nMusic000=\\music\\fight_a.mp3\r\nMusic002=\\music\\x.mp3\r\n";

int VolumeOf(int nSlotPercent, int nWeather = 100, int nGame = 100)
{
    // The result runs from -10000 (silent) to 0 (full). A slot of 80 percent gives 80 * 100 * 100
    // / 100 - 10000 = -2000, and halving the game volume makes it -6000.
    return nSlotPercent * nWeather * nGame / 100 - 10000;
}

class MapMusic : public tq::LooseGameFolder
{
protected:
    void SetUp() override
    {
        tq::LooseGameFolder::SetUp();
        // Both files must exist and the player must be set before Init. The log is cleared
        // afterwards so that a test sees only its own requests.
        WriteGameFile("\\settings\\music\\MusicSet.txt", MusicSet());
        WriteGameFile("\\settings\\music\\MusicFightSet.ini", kFightSet);
        g_pMusic = &m_Player;
        m_Music.Init();
        m_Player.Clear();
    }
    void TearDown() override
    {
        g_pMusic = nullptr;
        tq::LooseGameFolder::TearDown();
    }

    // What the player was asked since the last look, as "open <file>", "play <loop>", "stop" and
    // "volume <v>" lines.
    Names Calls()
    {
        // Reading the log also empties it. Tests call this without using the result to drop the
        // requests of their setup.
        const Names calls = m_Player.Calls();
        m_Player.Clear();
        return calls;
    }
    static std::string Open(const char* file) { return std::string("open ") + file; }
    static std::string Volume(int v) { return "volume " + std::to_string(v); }

    tq::RecordingMusic m_Player;
    KMapMusic m_Music;
};

TEST_F(MapMusic, TheSlotIsChosenByTheTimeOfTheDay)
{
    // Both ends of a slot belong to it, so 43199 is still dawn and 43200 is day. Time wraps after
    // a cycle: 3 * 172800 + 130000 leaves 130000, which lies in the night slot that starts at
    // 129600.
    const struct
    {
        int time;
        const char* file;
        int slot;
        int percent;
    } cases[] = {
        {0, kDawn, 0, 100},           {43199, kDawn, 0, 100},       {43200, kDay, 1, 80},
        {172799, kNight, 2, 60},      {172800, kDawn, 0, 100},      {172800 + 43200, kDay, 1, 80},
        {3 * 172800 + 130000, kNight, 2, 60},
    };
    for (const auto& c : cases)
    {
        // The player is silenced and its log dropped so that each case begins from the same state.
        m_Player.Stop();
        m_Player.Clear();
        m_Music.Start(5, c.time, 0);
        EXPECT_EQ(Calls(), (Names{"stop", Open(c.file), Volume(VolumeOf(c.percent)), "play 0"})) << "time " << c.time;
        EXPECT_EQ(m_Music.GetCurrentSlot(), c.slot) << "time " << c.time;
        EXPECT_FALSE(m_Player.Looping()) << "a piece is chosen again when it ends";
    }
}

TEST_F(MapMusic, ColumnsLeftOutTakeTheirDefaults)
{
    m_Music.Start(6, 100000, 0);
    EXPECT_EQ(Calls(), (Names{"stop", Open(kCave), Volume(0), "play 0"})) << "volume 100 over the whole cycle";
    // The entries are the rows for maps 5, 6, 7 and 9; map 8 appears only in the fight set and is
    // not counted.
    EXPECT_EQ(m_Music.GetEntryCount(), 4);
}

TEST_F(MapMusic, APieceFollowsTheTimeAndStartsAgainWhenItEnds)
{
    m_Music.Start(5, 43199, 0);
    Calls();
    // 43199 is the last frame of the dawn slot. One frame later the day slot begins, and the dawn
    // piece is cut off without waiting for its end.
    m_Music.Play(5, 43199, 0);
    EXPECT_EQ(Calls(), (Names{Volume(0)})) << "while it plays only the volume is applied";
    m_Music.Play(5, 43200, 0);
    EXPECT_EQ(Calls(), (Names{"stop", Open(kDay), Volume(VolumeOf(80)), "play 0"}));
    // The player reports the end of the piece. Frame 43300 is still in the day slot, so the same
    // file is opened again.
    m_Player.Finish();
    m_Music.Play(5, 43300, 0);
    EXPECT_EQ(Calls(), (Names{"stop", Open(kDay), Volume(VolumeOf(80)), "play 0"})) << "the ended piece again";
}

TEST_F(MapMusic, AMapWithoutARowLetsThePieceRunOut)
{
    m_Music.Start(5, 0, 0);
    Calls();
    // The piece from map 5 is still running in the first two frames and has ended by the third;
    // neither state may cause a request on map 4.
    for (int frame = 0; frame < 3; ++frame)
    {
        m_Music.Play(4, frame, 0);
        if (frame == 1)
            m_Player.Finish();
    }
    EXPECT_EQ(Calls(), Names{}) << "nothing is stopped, opened or started for map 4";
    m_Music.Play(5, 10, 0);
    EXPECT_EQ(Calls(), (Names{"stop", Open(kDawn), Volume(0), "play 0"})) << "back on map 5 its piece again";
}

TEST_F(MapMusic, FightModePlaysAPieceOfTheMapsStage)
{
    m_Music.Start(7, 0, 0);
    EXPECT_EQ(m_Player.File(), kField);
    Calls();
    // Turning fight mode on replaces the field piece at once, although it has not ended. The stage
    // has two pieces and either may be picked, so the test accepts both.
    m_Music.Play(7, 1, 1);
    const Names fight = Calls();
    ASSERT_EQ(fight.size(), 4u);
    EXPECT_EQ(fight[0], "stop");
    EXPECT_TRUE(fight[1] == Open(kFightA) || fight[1] == Open(kFightB)) << fight[1];
    EXPECT_EQ(fight[2], Volume(0)) << "fight pieces play at the full slot volume";
    EXPECT_EQ(m_Music.GetCurrentStage(), 0);
    const std::string piece = m_Player.File();

    m_Music.Play(7, 2, 1);
    m_Music.Play(8, 3, 1);
    EXPECT_EQ(Calls(), (Names{Volume(0)})) << "the same stage's map keeps the piece playing";
    EXPECT_EQ(m_Player.File(), piece);

    // A fight piece that ends is followed by a new pick from the same stage, which may be the same
    // file again.
    m_Player.Finish();
    m_Music.Play(8, 4, 1);
    const Names next = Calls();
    ASSERT_EQ(next.size(), 4u);
    EXPECT_TRUE(next[1] == Open(kFightA) || next[1] == Open(kFightB)) << next[1];

    // Leaving fight mode needs a map piece to change to. Map 8 has none, so the fight piece runs
    // on until map 7 offers its field piece.
    m_Music.Play(8, 5, 0);
    EXPECT_EQ(Calls(), Names{}) << "map 8 has no row";
    m_Music.Play(7, 6, 0);
    EXPECT_EQ(Calls(), (Names{"stop", Open(kField), Volume(0), "play 0"})) << "out of fight: the slot's piece at once";
}

TEST_F(MapMusic, AStageEndsItsPiecesAtTheFirstEmptyName)
{
    m_Music.Start(9, 0, 0);
    Calls();
    // Ending the piece after every frame forces a new pick each time, five in all, so a wrongly
    // listed piece has several chances to appear.
    for (int frame = 1; frame < 6; ++frame)
    {
        m_Music.Play(9, frame, 1);
        m_Player.Finish();
    }
    for (const std::string& call : Calls())
    {
        if (call.compare(0, 5, "open ") == 0)
        {
            EXPECT_EQ(call, Open(kFightA)) << "Music002 lies beyond the gap";
        }
    }
}

TEST_F(MapMusic, FightModeOnAMapOfNoStageChangesNothing)
{
    m_Music.Start(5, 0, 0);
    Calls();
    m_Music.Play(5, 1, 1);
    m_Music.Play(5, 2, 1);
    // Two frames leave a single volume line, so an unchanged volume is not sent to the player on
    // every frame. The dawn piece goes on because map 5 belongs to no stage.
    EXPECT_EQ(Calls(), (Names{Volume(0)}));
    EXPECT_EQ(m_Player.File(), kDawn);
}

TEST_F(MapMusic, AScriptPieceIsPlayedOnceAndMapMusicComesBack)
{
    m_Music.Start(5, 0, 0);
    m_Music.ScriptPlay(kQuest);
    EXPECT_EQ(m_Music.GetMode(), KMapMusic::MODE_SCRIPT);
    Calls();
    // While the script's piece runs, Play may adjust the volume but must not bring in the map's
    // own piece.
    m_Music.Play(5, 1, 0);
    EXPECT_EQ(Calls(), (Names{Volume(0)}));
    EXPECT_EQ(m_Player.File(), kQuest);
    m_Player.Finish();
    m_Music.Play(5, 2, 0);
    // Leaving script mode adds one stop ahead of the usual stop, open, volume and play.
    EXPECT_EQ(Calls(), (Names{"stop", "stop", Open(kDawn), Volume(0), "play 0"}));
    EXPECT_EQ(m_Music.GetMode(), KMapMusic::MODE_MAP);
}

TEST_F(MapMusic, AScriptPieceMustLieInTheGameFolder)
{
    m_Music.Start(5, 0, 0);
    Calls();
    // A name the 80-byte current-file field would cut is refused too: cut, it names another file.
    const std::string tooLong = "\\music\\" + std::string(70, 'a') + ".mp3";
    // The names climb out of the folder, name a drive, a network share with either kind of slash
    // or a file stream, or are too long. The long one has 7 + 70 + 4 = 81 characters, while a
    // field of 80 bytes holds 79 and the terminator. A refused name must leave both the running
    // piece and the mode as they were.
    for (const char* file : {"..\\..\\secret.mp3", "\\music\\..\\..\\x.mp3", "C:\\x.mp3", "\\\\host\\share\\x.mp3",
                             "//host/x.mp3", "\\music\\x.mp3:stream", tooLong.c_str()})
    {
        OutputCapture out(1);
        m_Music.ScriptPlay(file);
        EXPECT_EQ(out.Text(), std::string("[ERROR!] KMapMusic::ScriptPlay: ") + file + "\n");
        EXPECT_EQ(Calls(), Names{}) << file;
        EXPECT_EQ(m_Music.GetMode(), KMapMusic::MODE_MAP) << file;
    }
    // Two dots that merely begin a file name are not a step to the parent folder, so this name is
    // accepted.
    m_Music.ScriptPlay("\\music\\..x.mp3");
    EXPECT_EQ(Calls(), (Names{"stop", Open("\\music\\..x.mp3"), Volume(0), "play 0"}));
}

TEST_F(MapMusic, VolumesAreClampedAndMultiplied)
{
    m_Music.Start(5, 50000, 0);
    Calls();
    // 150 is limited to 100, so the first volume is the plain -2000 of the 80 percent slot; the
    // game volume of 50 then gives -6000.
    m_Music.SetWeatherVolume(150);
    EXPECT_EQ(m_Music.GetWeatherVolume(), 100);
    m_Music.SetGameVolume(50);
    EXPECT_EQ(Calls(), (Names{Volume(VolumeOf(80)), Volume(VolumeOf(80, 100, 50))}));
    m_Music.SetGameVolume(-5);
    EXPECT_EQ(m_Music.GetGameVolume(), 0);
    EXPECT_EQ(m_Player.Volume(), -10000);
    // With the game volume still 0 this changes nothing that can be heard. Once it is back at 100
    // the result is 80 * 30 * 100 / 100 - 10000 = -7600.
    m_Music.SetWeatherVolume(30);
    m_Music.SetGameVolume(100);
    EXPECT_EQ(m_Player.Volume(), VolumeOf(80, 30, 100));
}

TEST_F(MapMusic, APieceThatCannotBeOpenedIsNotTriedEveryFrame)
{
    // The player will fail to open the day piece, so neither a volume nor a play request follows.
    // The failed choice is remembered, and only a different one, here the night slot at 130000,
    // leads to another attempt.
    m_Player.Refuse(kDay);
    m_Music.Start(5, 50000, 0);
    EXPECT_EQ(Calls(), (Names{"stop", Open(kDay)}));
    m_Music.Play(5, 50001, 0);
    m_Music.Play(5, 50002, 0);
    EXPECT_EQ(Calls(), Names{});
    m_Music.Play(5, 130000, 0);
    EXPECT_EQ(Calls(), (Names{"stop", Open(kNight), Volume(VolumeOf(60)), "play 0"})) << "a new choice is tried";
}

TEST_F(MapMusic, StopAndTheMissingFilesTurnItOff)
{
    m_Music.Start(5, 0, 0);
    // Stop differs from a piece that ends: the mode is off, so Play does not choose a new piece
    // even when the player has finished.
    m_Music.Stop();
    EXPECT_EQ(m_Music.GetMode(), KMapMusic::MODE_OFF);
    Calls();
    m_Player.Finish();
    m_Music.Play(5, 1, 0);
    EXPECT_EQ(Calls(), Names{}) << "off until started again";

    RemoveGameFile("\\settings\\music\\MusicFightSet.ini");
    // The sets are read again by this call alone; deleting a file does not affect the entries
    // already loaded.
    m_Music.LoadSetFile();
    m_Music.Start(7, 0, 1);
    EXPECT_EQ(Calls(), Names{}) << "no fight set: fight mode finds no stage";
    m_Music.Start(7, 0, 0);
    EXPECT_EQ(m_Player.File(), kField) << "map music still plays";

    // An empty string stands for a deleted file, the other case for a table with a header and no
    // rows. Both must leave zero entries and a Start that asks nothing of the player.
    for (const std::string& table : {std::string(), Row({"MapId", "Music1"})})
    {
        if (table.empty())
            RemoveGameFile("\\settings\\music\\MusicSet.txt");
        else
            WriteGameFile("\\settings\\music\\MusicSet.txt", table);
        m_Music.LoadSetFile();
        EXPECT_EQ(m_Music.GetEntryCount(), 0);
        Calls();
        m_Music.Start(5, 0, 0);
        EXPECT_EQ(Calls(), Names{}) << "no music set: no music";
    }
}

TEST_F(MapMusic, NothingHappensWithoutAPlayerOrForMapsBelowOne)
{
    m_Music.Start(0, 0, 0);
    m_Music.Start(-3, 0, 0);
    EXPECT_EQ(Calls(), Names{});
    // Without a player the three calls must return without using the pointer. The recorder is
    // attached again afterwards to show that nothing reached it.
    g_pMusic = nullptr;
    m_Music.Start(5, 0, 0);
    m_Music.ScriptPlay(kQuest);
    m_Music.SetGameVolume(20);
    g_pMusic = &m_Player;
    EXPECT_EQ(Calls(), Names{});
}

// The demo world's music: every piece the sets name is in the game folder.
class GeneratedMapMusic : public tq::GeneratedGameFolder
{
protected:
    void SetUp() override
    {
        tq::GeneratedGameFolder::SetUp();
        m_Player.OpenOnlyGameFiles();
        g_pMusic = &m_Player;
    }
    void TearDown() override
    {
        // The music is released while the player is still attached, and the pointer is cleared
        // only then, because the recorder is a member of this fixture.
        g_SubWorldSet.m_Music.Release();
        SubWorld[0].Close();
        SubWorld[0].m_SubWorldID = -1;
        g_pMusic = nullptr;
        tq::GeneratedGameFolder::TearDown();
    }

    tq::RecordingMusic m_Player;
};

TEST_F(GeneratedMapMusic, TheWorldPlaysTheTownsPiecesOfDayAndNight)
{
    KMapMusic& music = g_SubWorldSet.m_Music;
    music.Init();
    ASSERT_EQ(music.GetEntryCount(), 3);
    SubWorld[0].m_SubWorldID = 1;   // the town, without its regions
    // The world's frame counter serves as the time of day for the music.
    SubWorld[0].m_nFrameCounter = 10;
    music.Start(1, SubWorld[0].m_nFrameCounter, 0);
    EXPECT_EQ(m_Player.Opened(), (Names{"\\music\\vankhe_day.mp3"}));
    EXPECT_TRUE(m_Player.Playing());

    // 86400 is half of the 172800-frame cycle. The change to the night piece has to come from the
    // world's main loop, not from a direct call to the music.
    SubWorld[0].m_nFrameCounter = 86400;
    g_SubWorldSet.MainLoop();
    EXPECT_EQ(m_Player.Opened(), (Names{"\\music\\vankhe_day.mp3", "\\music\\vankhe_night.mp3"}));
    // -2000 is the volume of a slot at 80 percent with weather and game volume at 100.
    EXPECT_EQ(m_Player.Volume(), -2000);

    for (int map : {2, 3})
    {
        // The fight flag is set first and then cleared, so both the stage's piece and the map's
        // own piece are opened for each map.
        music.Start(map, 0, 1);
        EXPECT_TRUE(m_Player.Playing()) << "the fight piece of map " << map;
        music.Start(map, 0, 0);
        EXPECT_TRUE(m_Player.Playing()) << "the piece of map " << map;
    }
    // Closing the world set has to stop the music as well, or the piece would play on without a
    // world.
    g_SubWorldSet.Close();
    EXPECT_EQ(music.GetMode(), KMapMusic::MODE_OFF);
    EXPECT_FALSE(m_Player.Playing());
}
}
