/*
 * Checks the loader that gives sprites by name, from loose files and from packages, against the
 * bytes of one known sprite. The tests ask SprGetHeader for a block, compare it with that sprite,
 * ask SprGetFrame for frames and release what they got. The frame table pointer tells two kinds of
 * result apart: when it is set, the frames lie in the block; when it is null beside a valid
 * header, they are fetched one at a time. Refusals are tested on crafted package elements and on
 * damaged copies in a scratch folder. Places in the bytes are worked out here, independently of
 * the loader.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "SprLoader.h"
#include "SpriteLoadingFixture.h"
#include "TestSupport.h"

namespace
{
// The sprite as Tools/Fixtures/MakeSpriteFixtures.py wrote it: 4 colours, 2 frames.
const std::string& PlainSprite()
{
    // Read once, at the first call, and shared by the tests, so a test that damages the bytes must
    // work on a copy.
    static const std::string s_Bytes = tq::ReadWholeFile(FixtureFile("spr\\plain.spr"));
    return s_Bytes;
}

// The file is a 32-byte header, a palette of 3 bytes a colour, then 8 bytes a frame (offset,
// length). The table so starts at 32 + 12 = 44 and the frame data at 44 + 16 = 60; the offsets in
// the table count from there.
const size_t kTable     = 32 + 3 * 4;
const size_t kFrameData = kTable + 8 * 2;

// The place need not be a multiple of four, hence the copy. The caller keeps all four bytes inside
// the string.
uint32_t Get32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    memcpy(&value, bytes.data() + at, sizeof(value));
    return value;
}

// Low byte first: 257 is stored as 01 01 and 4097 as 01 10. The value is cut to 16 bits, and at()
// throws for a place outside the bytes.
void Put16(std::string& bytes, size_t at, unsigned value)
{
    bytes.at(at) = static_cast<char>(value);
    bytes.at(at + 1) = static_cast<char>(value >> 8);
}

void Put32(std::string& bytes, size_t at, uint32_t value)
{
    memcpy(&bytes.at(at), &value, sizeof(value));
}

// The bytes of frame i of the plain sprite.
std::string PlainFrame(int i)
{
    // For frame 1 the table entry is at 44 + 8 = 52 and its length at 56.
    const std::string& bytes = PlainSprite();
    return bytes.substr(kFrameData + Get32(bytes, kTable + 8 * i), Get32(bytes, kTable + 8 * i + 4));
}

// The loader keeps a 16-bit index at byte 20 of the header: -1 for a sprite from the disk, 0 for
// the package elements tested here.
int16_t PackIndexOf(const SPRHEAD* header)
{
    int16_t index = 0;
    memcpy(&index, reinterpret_cast<const char*>(header) + 20, sizeof(index));
    return index;
}

// A header block as the plain sprite's bytes, bytes 20 to 27 (the loader's own) left out.
std::string WithoutLoaderWords(const void* block, size_t size)
{
    // Eight bytes give way to eight zeros, so the size and the places of the others stay the same.
    // Both sides of a comparison have to go through here.
    std::string bytes(static_cast<const char*>(block), size);
    bytes.replace(20, 8, 8, '\0');
    return bytes;
}
}

TEST_F(SpriteLoadingTest, DiskSpriteComesWholeWithItsFrameTable)
{
    // Stops on a fixture without frame data, before its table at bytes 44 to 59 is read.
    ASSERT_GT(PlainSprite().size(), kFrameData);
    // A missing leading backslash or other letter case makes no difference, and the last name too
    // must come out as the plain sprite's bytes.
    for (const char* name : {"\\spr\\plain.spr", "spr\\plain.spr", "\\SPR\\Plain.SPR", "\\spr\\qr\\d.spr"})
    {
        SPROFFS* offsets = nullptr;
        SPRHEAD* header = SprGetHeader(name, offsets);
        ASSERT_NE(header, nullptr) << name;
        EXPECT_EQ(WithoutLoaderWords(header, PlainSprite().size()), WithoutLoaderWords(PlainSprite().data(), PlainSprite().size()))
            << name;
        EXPECT_EQ(PackIndexOf(header), -1) << name << ": from the disk";
        // Fatal, because offsets[1] is read through this pointer just below.
        ASSERT_EQ(reinterpret_cast<char*>(offsets), reinterpret_cast<char*>(header) + kTable) << name;
        const char* data = reinterpret_cast<char*>(header) + kFrameData;
        EXPECT_EQ(std::string(data + offsets[1].Offset, offsets[1].Length), PlainFrame(1)) << name;
        EXPECT_EQ(SprGetFrame(header, 0), nullptr) << name << ": its frames are in the block";
        SprReleaseHeader(header);
    }
}

TEST_F(SpriteLoadingTest, WholePackageElementComesWithItsFrameTable)
{
    for (const char* name : {"\\spr\\whole.spr", "spr\\whole-nrv.spr"})
    {
        XPackElemFileRef ref = {};
        // The list is asked separately where the element is, to compare with the index the loader
        // stores at byte 24 of the header.
        ASSERT_TRUE(m_List.FindElemFile(name, ref)) << name;
        SPROFFS* offsets = nullptr;
        SPRHEAD* header = SprGetHeader(name, offsets);
        ASSERT_NE(header, nullptr) << name;
        EXPECT_EQ(WithoutLoaderWords(header, PlainSprite().size()), WithoutLoaderWords(PlainSprite().data(), PlainSprite().size()))
            << name;
        EXPECT_EQ(PackIndexOf(header), 0) << name;
        int entry = -1;
        memcpy(&entry, reinterpret_cast<char*>(header) + 24, sizeof(entry));
        EXPECT_EQ(entry, ref.nElemIndex) << name;
        EXPECT_EQ(reinterpret_cast<char*>(offsets), reinterpret_cast<char*>(header) + kTable) << name;
        EXPECT_EQ(SprGetFrame(header, 0), nullptr) << name << ": a whole element has no frames to fetch";
        SprReleaseHeader(header);
    }
}

TEST_F(SpriteLoadingTest, FrameSplitElementGivesItsFramesOneByOne)
{
    for (const char* name : {"\\spr\\split.spr", "\\spr\\split-stored.spr"})
    {
        // Starts as a non-null pointer that is not read through, so the null expected below can
        // only come from the call.
        SPROFFS* offsets = reinterpret_cast<SPROFFS*>(this);
        SPRHEAD* header = SprGetHeader(name, offsets);
        ASSERT_NE(header, nullptr) << name;
        EXPECT_EQ(offsets, nullptr) << name;
        // Compared are the header up to byte 19 and the palette at bytes 32 to 43; what lies
        // between is left out.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(header), 20), PlainSprite().substr(0, 20)) << name;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(header) + 32, 12), PlainSprite().substr(32, 12)) << name;
        EXPECT_EQ(PackIndexOf(header), 0) << name;
        for (int i = 0; i < 2; ++i)
        {
            SPRFRAME* frame = SprGetFrame(header, i);
            ASSERT_NE(frame, nullptr) << name << " frame " << i;
            // The length comes from the plain sprite's table, as SprGetFrame returns only a
            // pointer.
            EXPECT_EQ(std::string(reinterpret_cast<char*>(frame), PlainFrame(i).size()), PlainFrame(i))
                << name << " frame " << i;
            SprReleaseFrame(frame);
        }
        EXPECT_EQ(SprGetFrame(header, 2), nullptr) << name;
        EXPECT_EQ(SprGetFrame(header, -1), nullptr) << name;
        SprReleaseHeader(header);
    }
}

TEST_F(SpriteLoadingTest, LyingPackageElementsAreRefused)
{
    SPROFFS* offsets = nullptr;
    EXPECT_EQ(SprGetHeader("\\spr\\badwhole.spr", offsets), nullptr) << "frame runs end before its length";
    EXPECT_EQ(offsets, nullptr);

    // The damage lies in one frame and shows only when that frame is asked for, so the header
    // loads and frame 0 stays usable.
    SPRHEAD* header = SprGetHeader("\\spr\\badsplit.spr", offsets);
    ASSERT_NE(header, nullptr) << "its header and frame table are sound";
    SPRFRAME* good = SprGetFrame(header, 0);
    EXPECT_NE(good, nullptr);
    // Null would be accepted here too, so the check above need not stop the test.
    SprReleaseFrame(good);
    EXPECT_EQ(SprGetFrame(header, 1), nullptr) << "frame 1 uses a colour past the palette";
    SprReleaseHeader(header);
}

TEST_F(SpriteLoadingTest, NamesThatGiveNoSprite)
{
    SPROFFS* offsets = reinterpret_cast<SPROFFS*>(this);
    EXPECT_EQ(SprGetHeader(nullptr, offsets), nullptr);
    EXPECT_EQ(offsets, nullptr);
    // Set again, because the first call has already made it null.
    offsets = reinterpret_cast<SPROFFS*>(this);
    EXPECT_EQ(SprGetHeader("", offsets), nullptr);
    EXPECT_EQ(offsets, nullptr);
    EXPECT_EQ(SprGetHeader("\\spr\\missing.spr", offsets), nullptr);
    EXPECT_EQ(SprGetFrame(nullptr, 0), nullptr);
    // Releasing null has to do nothing: other tests here release without checking what they got.
    SprReleaseHeader(nullptr);
    SprReleaseFrame(nullptr);
}

TEST_F(SpriteLoadingTest, SplitFramesNeedThePackageList)
{
    SPROFFS* offsets = nullptr;
    // The header is loaded while the list is still there, so the null frame below is due to the
    // list and not to the name.
    SPRHEAD* header = SprGetHeader("\\spr\\split.spr", offsets);
    ASSERT_NE(header, nullptr);
    {
        tq::Restore<KPakList*> keepList(g_pPakList);
        g_pPakList = nullptr;
        EXPECT_EQ(SprGetFrame(header, 0), nullptr);
    }
    SprReleaseHeader(header);
}

TEST_F(SpriteLoadingTest, BrokenDiskSpritesAreRefused)
{
    // Frame 0 is taken to open the frame data; frame 1 is found through the offset in the second
    // table entry.
    const size_t frame0 = kFrameData;
    const size_t frame1 = kFrameData + Get32(PlainSprite(), kTable + 8);
    // Each case breaks a copy of the good file. A frame starts with an 8-byte record, so a length
    // of 7 is too short; after it come the first run's count, its alpha and, at frame1 + 10, its
    // first palette index. Index 4 fails because four colours allow 0 to 3. The last case
    // lengthens frame 1 in the file and in the table alike, so the bounds still agree and only the
    // check of the runs can refuse it.
    const struct
    {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"31 bytes", [](std::string& s) { s.resize(31); }},
        {"the header alone", [](std::string& s) { s.resize(32); }},
        {"cut in the last frame", [](std::string& s) { s.pop_back(); }},
        {"cut in the frame table", [](std::string& s) { s.resize(kTable + 4); }},
        {"wrong magic", [](std::string& s) { s[2] = 'Q'; }},
        {"no NUL after SPR", [](std::string& s) { s[3] = ' '; }},
        {"257 colours", [](std::string& s) { Put16(s, 14, 257); }},
        {"no colours", [](std::string& s) { Put16(s, 14, 0); }},
        {"width 0", [](std::string& s) { Put16(s, 4, 0); }},
        {"height 4097", [](std::string& s) { Put16(s, 6, 4097); }},
        {"no frames", [](std::string& s) { Put16(s, 12, 0); }},
        {"more frames than the table holds", [](std::string& s) { Put16(s, 12, 60); }},
        {"frame offset past the data", [](std::string& s) { Put32(s, kTable + 8, 0x100); }},
        {"frame shorter than its record", [](std::string& s) { Put32(s, kTable + 4, 7); }},
        {"frame longer than the file", [](std::string& s) { Put32(s, kTable + 12, Get32(s, kTable + 12) + 1); }},
        {"frame width 0", [frame0](std::string& s) { Put16(s, frame0, 0); }},
        {"frame height 4097", [frame1](std::string& s) { Put16(s, frame1 + 2, 4097); }},
        {"run past the frame's pixels", [frame1](std::string& s) { s[frame1 + 8] = 7; }},
        {"run count 0", [frame1](std::string& s) { s[frame1 + 8] = 0; }},
        {"index equal to the colour count", [frame1](std::string& s) { s[frame1 + 10] = 4; }},
        {"runs end before the frame does",
         [](std::string& s) { s += '\0'; Put32(s, kTable + 12, Get32(s, kTable + 12) + 1); }},
    };
    tq::ScratchDir scratch;
    // The name "\bad.spr" now leads to the scratch folder; TearDown puts the earlier folders back.
    UseGameFolder(scratch.Path());
    for (const auto& c : cases)
    {
        std::string bytes = PlainSprite();
        c.damage(bytes);
        // The same name is written anew each round, so the loader must read the file again each
        // time.
        tq::WriteWholeFile(scratch.File("bad.spr"), bytes);
        SPROFFS* offsets = nullptr;
        SPRHEAD* header = SprGetHeader("\\bad.spr", offsets);
        EXPECT_EQ(header, nullptr) << c.what;
        EXPECT_EQ(offsets, nullptr) << c.what;
        SprReleaseHeader(header);
    }
    // The counter-check: if the folder were wrong, each refusal above would pass for the wrong
    // reason.
    tq::WriteWholeFile(scratch.File("bad.spr"), PlainSprite());
    SPROFFS* offsets = nullptr;
    SPRHEAD* header = SprGetHeader("\\bad.spr", offsets);
    EXPECT_NE(header, nullptr) << "the undamaged sprite from the same folder";
    SprReleaseHeader(header);
}
