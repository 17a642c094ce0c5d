// The kit's fakes answer as the interfaces they stand in for; later tests rely on that.
#include <gtest/gtest.h>

#include <cstring>

#include "CoreNotify.h"
#include "CoreOperations.h"
#include "CoreNotifyRecords.h"
#include "FakeCoreShell.h"
#include "FakeKeyState.h"
#include "FakeNetClient.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "AutoPlaySettingIds.h"
#include "MessageBuilder.h"
#include "RecordingClientCallback.h"
#include "RecordingRepresentShell.h"
#include "TextBytes.h"

namespace
{
TEST(RecordingRepresentShell, AnswersImageQuestionsForTheImagesItKnows)
{
    tq::RecordingRepresentShell represent;
    // The values come back through GetImageInfo below: 40 as the width, 55 as centreY and the
    // closing 3 as the interval.
    represent.AddSprite("\\spr\\npc.spr", 8, 40, 60, 20, 55, 8, 3);
    // Frame 3 gets its own offset (2, 5) and size 30 x 50. Frame 0 is left alone and therefore
    // reports the offset (0, 0).
    represent.SetFrame("\\spr\\npc.spr", 3, 2, 5, 30, 50);
    represent.AddBitmap("\\ui\\back.jpg", 320, 200);

    KImageInfo info{};
    ASSERT_TRUE(represent.GetImageInfo("\\spr\\npc.spr", &info, IMAGE_TYPE_SPRITE));
    EXPECT_EQ(info.frameCount, 8);
    EXPECT_EQ(info.interval, 3);
    EXPECT_EQ(info.width, 40);
    EXPECT_EQ(info.centreY, 55);
    EXPECT_EQ(info.directionCount, 8);
    EXPECT_FALSE(represent.GetImageInfo("\\spr\\npc.spr", &info, IMAGE_TYPE_BITMAP16)) << "cached under another type";
    EXPECT_FALSE(represent.GetImageInfo("\\spr\\none.spr", &info, IMAGE_TYPE_SPRITE));

    int offset[2], size[2];
    ASSERT_TRUE(represent.GetImageFrameInfo("\\spr\\npc.spr", 3, offset, size, IMAGE_TYPE_SPRITE));
    EXPECT_EQ(std::vector<int>({offset[0], offset[1], size[0], size[1]}), std::vector<int>({2, 5, 30, 50}));
    // The size pointer may be null when only the offset is wanted.
    ASSERT_TRUE(represent.GetImageFrameInfo("\\spr\\npc.spr", 0, offset, nullptr, IMAGE_TYPE_SPRITE));
    EXPECT_EQ(std::vector<int>({offset[0], offset[1]}), std::vector<int>({0, 0}));
    // With 8 frames the valid numbers are 0 to 7, so 8 is refused.
    EXPECT_FALSE(represent.GetImageFrameInfo("\\spr\\npc.spr", 8, offset, size, IMAGE_TYPE_SPRITE));
    ASSERT_TRUE(represent.GetImageFrameInfo("\\ui\\back.jpg", 0, offset, size, IMAGE_TYPE_BITMAP16));
    EXPECT_EQ(std::vector<int>({offset[0], offset[1], size[0], size[1]}), std::vector<int>({0, 0, 320, 200}));

    // Pixels count from the corner of the whole image: (2, 5) is the first one inside frame 3,
    // while x = 1 lies left of its offset and is transparent.
    EXPECT_EQ(represent.GetImagePixelAlpha("\\spr\\npc.spr", 3, 2, 5, IMAGE_TYPE_SPRITE), 255);
    EXPECT_EQ(represent.GetImagePixelAlpha("\\spr\\npc.spr", 3, 1, 5, IMAGE_TYPE_SPRITE), 0);
}

TEST(RecordingRepresentShell, WritesNameIdsAndCachePositionsBackIntoPictures)
{
    tq::RecordingRepresentShell represent;
    represent.AddSprite("\\spr\\a.spr", 1, 10, 10);
    KDrawPicture pictures[2] = {};
    strcpy(pictures[0].name, "\\spr\\a.spr");
    // -1 marks a picture without a cache position, so a value of 0 or more afterwards shows that
    // the call wrote it.
    pictures[0].cacheIndex = pictures[1].cacheIndex = -1;
    represent.DrawPrimitives(2, pictures, DRAW_GENRE_PICTURE, true);
    EXPECT_NE(pictures[0].nameId, 0u);
    EXPECT_GE(pictures[0].cacheIndex, 0);
    EXPECT_EQ(pictures[1].nameId, 0u) << "an empty name is skipped";

    auto draws = represent.Log().OfSlot(20);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].n, (std::vector<long long>{2, DRAW_GENRE_PICTURE, 1}));
    // The log keeps the bytes of the whole array, both pictures, and not just the pointer.
    ASSERT_EQ(draws[0].s[0].size(), 2 * sizeof(KDrawPicture));
    // The logged copy holds the new id too, so it was taken after the ids were written back.
    EXPECT_EQ(draws[0].As<KDrawPicture>().nameId, pictures[0].nameId);
}

// With the camera at (5000, 9000, 100) and an 800 x 600 screen, world x 4800 shows at 4800 - 4600
// = 200. For y 9001 the screen y is 4500 - (4500 - 86 - 300) = 386, and going back gives (386 +
// 4114) * 2 = 9000: the halving loses the lowest bit.
TEST(RecordingRepresentShell, ScreenToWorldUndoesTheProjection)
{
    tq::RecordingRepresentShell represent(800, 600);
    represent.SetCamera(5000, 9000, 100);
    for (int y : {9000, 9001, 9002})
    {
        const int worldX = 4800, z = 0;
        // The fixed projection of a world point onto the screen.
        int screenX = worldX - (5000 - 400);
        int screenY = y / 2 - ((z * 887) >> 10) - (9000 / 2 - ((100 * 887) >> 10) - 300);
        represent.ScreenToWorld(&screenX, &screenY, z);
        EXPECT_EQ(screenX, worldX);
        EXPECT_EQ(screenY, y & ~1) << "y rounds down to even";
    }
}

TEST(RecordingRepresentShell, CreatedImagesCanBeLocked)
{
    tq::RecordingRepresentShell represent;
    EXPECT_NE(represent.CreateImage("_*PlaceGround*_#~1~#_", 16, 8, IMAGE_TYPE_BITMAP32), 0u);
    KImageLockInfo lock{};
    void* pixels = represent.LockImage("_*PlaceGround*_#~1~#_", &lock, IMAGE_TYPE_BITMAP32);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(lock.pixels, pixels);
    // The pitch is in bytes: 16 pixels of 4 bytes each.
    EXPECT_EQ(lock.pitch, 64);
    // An image can be locked only under the type it was created with, and a sprite cannot be
    // created at all, which gives the id 0.
    EXPECT_EQ(represent.LockImage("_*PlaceGround*_#~1~#_", nullptr, IMAGE_TYPE_BITMAP16), nullptr);
    EXPECT_EQ(represent.CreateImage("sprite", 16, 8, IMAGE_TYPE_SPRITE), 0u);
}

TEST(MessageBuilder, LaysFieldsOutLittleEndian)
{
    // 88 is 0x58, 0x0203 is written low byte first as 03 02, and -2 becomes FE FF FF FF. The
    // explicit length 8 matters in the strings below, where a zero byte would otherwise end the
    // literal early.
    EXPECT_EQ(tq::MessageBuilder(88).U8(1).U16(0x0203).I32(-2).Bytes(),
              std::string("\x58\x01\x03\x02\xFE\xFF\xFF\xFF", 8));
    // A text field has a fixed width: a longer text is cut without a terminator, a shorter one is
    // filled up with zeros.
    EXPECT_EQ(tq::MessageBuilder().Text("abcdef", 4).Text("ab", 4).Bytes(), std::string("abcdab\0\0", 8));
    // L counts itself and the rest: the whole message is L + 1 bytes.
    EXPECT_EQ(tq::MessageBuilder::Variable(65).U32(7).Bytes(), std::string("\x41\x06\x00\x07\x00\x00\x00", 7));
    // Length replaces the computed value, here with 200 (0xC8), so a test can build a message
    // whose length field does not match its real size.
    EXPECT_EQ(tq::MessageBuilder::Variable(65).U32(7).Length(200).Bytes().substr(1, 2), std::string("\xC8\x00", 2));
}

TEST(FakeNetClient, KeepsWhatTheLinkWouldSendAndRefusesTheRest)
{
    tq::FakeNetClient link;
    std::string largest(CLIENT_MAX_PAYLOAD, 'x');
    unsigned length = unsigned(largest.size());
    EXPECT_EQ(link.SendPacket(largest.data(), &length), S_OK);
    // One byte over the limit, a length of 0 and a null pointer are each refused. A refused packet
    // must not be kept either, which the single entry in Sent() shows.
    length = CLIENT_MAX_PAYLOAD + 1;
    std::string over(length, 'y');
    EXPECT_EQ(link.SendPacket(over.data(), &length), E_INVALIDARG);
    length = 0;
    EXPECT_EQ(link.SendPacket("z", &length), E_INVALIDARG);
    length = 1;
    EXPECT_EQ(link.SendPacket(nullptr, &length), E_INVALIDARG);
    ASSERT_EQ(link.Sent().size(), 1u);
    EXPECT_EQ(link.Sent()[0], largest);

    link.QueuePacket("one");
    link.QueuePacket("two");
    auto next = [&link]() {
        // 99 is a value that no packet here has, so "length 0" proves that GetPacket sets the
        // length even when the queue is empty.
        unsigned got = 99;
        const void* frame = link.GetPacket(&got);
        return frame ? std::string(static_cast<const char*>(frame), got) : "none, length " + std::to_string(got);
    };
    EXPECT_EQ(next(), "one");
    EXPECT_EQ(next(), "two");
    EXPECT_EQ(next(), "none, length 0");
}

TEST(RecordingClientCallback, CopiesTheRecordsANotificationCarries)
{
    tq::RecordingClientCallback callback;
    KUiTextRecord texts[2] = {};
    strcpy(texts[1].szText, "second");
    // The last argument is the number of records. Only the second one has text, so finding it at
    // the offset of one record shows that both were copied.
    callback.OnCoreNotify(CORENOTIFY_MESSAGE_QUEUE, intptr_t(texts), 2);
    const char autoText[] = "Auto: done";
    // The first number is the length of the text: 4 keeps "Auto" out of "Auto: done".
    callback.OnCoreNotify(CORENOTIFY_AUTOPLAY_MESSAGE, 4, intptr_t(autoText));
    callback.OnCoreNotify(CORENOTIFY_TEAM, 0, 0);
    // Clearing the array before the notices are read makes the test fail if the callback kept only
    // a pointer.
    memset(texts, 0, sizeof texts);   // the sender's stack is gone

    auto notices = callback.Notices();
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].s[0].size(), 2 * sizeof(KUiTextRecord));
    EXPECT_STREQ(notices[0].s[0].data() + sizeof(KUiTextRecord), "second");
    EXPECT_EQ(notices[1].s[1], "Auto");
    EXPECT_EQ(notices[2].s, (std::vector<std::string>{"", ""})) << "a null record copies nothing";
    EXPECT_EQ(callback.Notices(CORENOTIFY_TEAM).size(), 1u);
}

TEST(FakeCoreShell, AnswersAsScriptedAndLogsWhatTheWindowsAsk)
{
    tq::FakeCoreShell core;
    core.SetResult(tq::CoreShellSlot::GetPlayerCoin, 25);
    // This answer also tells the fake how much of a message to log: 5 bytes for protocol 88, and
    // -1 for one that carries its own length.
    core.SetAnswer(tq::CoreShellSlot::GetProtocolSize, [](const tq::RecordedCall& call) { return call.n[0] == 88 ? 5 : -1; });
    KUiPlayerRuntimeInfo runtime{};
    runtime.nLife = 120;
    core.AnswerGameData(GDC_PLAYER_RUNTIME, runtime);
    // Longer than a skill name may be, so the fake has to cut it to CORE_SKILL_NAME_SIZE - 1
    // characters and a terminator.
    core.SetText(tq::CoreShellSlot::GetSkillName, std::string(100, 'k'));

    EXPECT_EQ(core.GetPlayerCoin(), 25);
    // A slot without a scripted result answers 0.
    EXPECT_EQ(core.GetPlayerFightMode(), 0);
    KUiPlayerRuntimeInfo filled{};
    // The record is filled in although the return value stays 0: the two are scripted separately.
    EXPECT_EQ(core.GetGameData(GDC_PLAYER_RUNTIME, &filled, 0, 0), 0);
    EXPECT_EQ(filled.nLife, 120);
    char name[CORE_SKILL_NAME_SIZE + 8];
    // The buffer is larger than the limit and full of x, so a missing terminator or too long a
    // copy would change the length found.
    memset(name, 'x', sizeof name);
    core.GetSkillName(1, name);
    EXPECT_EQ(strlen(name), size_t(CORE_SKILL_NAME_SIZE - 1));

    const char leader[] = "Quen";
    core.AutoPlaySetting(APS_LEADER_NAME, intptr_t(leader), 0, 0);
    core.OperationRequest(COP_MAIN_LOOP, 0, 1, 0);
    // The 99 at the end of both arrays lies beyond the message and must not appear in the log. The
    // second message has the length field 4, which leaves out the protocol byte, so 4 + 1 = 5
    // bytes are kept.
    const unsigned char fixed[] = {88, 1, 2, 3, 4, 99};
    const unsigned char variable[] = {65, 4, 0, 9, 9, 99};
    core.ProcessNetMsg(fixed);
    core.ProcessNetMsg(variable);

    EXPECT_EQ(core.Calls(tq::CoreShellSlot::AutoPlaySetting).at(0).s.at(0), "Quen");
    EXPECT_EQ(core.Calls(tq::CoreShellSlot::OperationRequest).at(0).n, (std::vector<long long>{COP_MAIN_LOOP, 0, 1, 0}));
    auto messages = core.Calls(tq::CoreShellSlot::ProcessNetMsg);
    EXPECT_EQ(messages.at(0).s.at(0), std::string("\x58\x01\x02\x03\x04", 5));
    EXPECT_EQ(messages.at(1).s.at(0), std::string("\x41\x04\x00\x09\x09", 5));
}

// The fake takes the address of this pointer as a template argument, so it needs static storage
// and cannot be a local of the test.
short (*s_pfnKeyState)(int) = nullptr;

TEST(FakeKeyState, HoldsTheKeysATestPresses)
{
    {
        tq::FakeKeyState<&s_pfnKeyState> keys;
        EXPECT_EQ(s_pfnKeyState(0x12), 0);
        keys.Press(0x12);
        // The high bit means that the key is down, as with the Windows key state functions.
        EXPECT_NE(s_pfnKeyState(0x12) & 0x8000, 0);
        keys.Lift(0x12);
        EXPECT_EQ(s_pfnKeyState(0x12), 0);
    }
    // The inner block has ended the fake's life, and its destructor must have put the former value
    // back.
    EXPECT_EQ(s_pfnKeyState, nullptr);
}

TEST(TextBytes, GameTextsInTcvn3AndGbk)
{
    // The literals are split where a hex escape is followed by a letter from a to f: "\xF9c" would
    // be read as one number. Each Vietnamese letter becomes a single byte.
    EXPECT_EQ(tq::Tcvn3(u8"Sinh lực tối đa: +150 điểm"), "Sinh l\xF9" "c t\xE8i \xAE" "a: +150 \xAEi\xD3m");
    // These 14 letters take the consecutive bytes A1 to AE, first the capitals and then the small
    // ones.
    EXPECT_EQ(tq::Tcvn3(u8"ĂÂÊÔƠƯĐăâêôơưđ"), "\xA1\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xA9\xAA\xAB\xAC\xAD\xAE");
    EXPECT_EQ(tq::Gbk(u8"名称"), "\xC3\xFB\xB3\xC6");
}
}
