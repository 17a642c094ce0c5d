/*
 * Compares sprites handed out by the package list with the same sprite read raw from disk.
 * SampleSprite cuts the raw file into its parts, and the tests then find a packaged copy with
 * FindElemFile, pass that reference to GetSprHeader and, for frame-split elements, fetch frames
 * singly with GetSprFrame. The offsets pointer tells the two forms apart: it is null for a
 * frame-split sprite and points into the header block for a whole one. Header and frame blocks
 * belong to the caller, who releases them with g_MemFree.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FilePath.h"
#include "KPakFile.h"
#include "MemoryFunctions.h"
#include "PackageFixture.h"
#include "TestSupport.h"

namespace
{
// The sample sprite as the fixture maker wrote it to disk, cut into its parts.
struct SampleSprite
{
    std::string bytes;
    unsigned colours = 0;
    std::vector<std::string> frames;

    SampleSprite() : bytes(tq::ReadWholeFile(FixturePath("raw\\samples\\sprite.spr")))
    {
        PakImage image(bytes);
        // A little-endian 16-bit value. The casts to unsigned char stop bytes of 0x80 and above
        // from sign-extending and filling the upper bits of the result.
        colours = static_cast<unsigned char>(bytes.at(14)) | static_cast<unsigned char>(bytes.at(15)) << 8;
        const unsigned count = static_cast<unsigned char>(bytes.at(12));
        // The raw layout is a 32-byte header, 3 bytes per colour, 8 bytes per frame (offset,
        // length), then the frame data. With 256 colours and 3 frames the table would start at 800
        // and the data at 824.
        const size_t table = 32 + 3 * colours;
        const size_t data = table + 8 * count;
        // Frame offsets count from the end of the table, not from the start of the file, hence the
        // added data offset.
        for (unsigned i = 0; i < count; ++i)
            frames.push_back(bytes.substr(data + image.Get32(table + 8 * i), image.Get32(table + 8 * i + 4)));
    }
    size_t TableOffset() const { return 32 + 3 * colours; }
};

// Reads the element index that GetSprHeader leaves in bytes 24 to 27 of the block it returns. The
// tests expect it to equal nElemIndex of the reference used for the lookup.
int EntryIndexOf(const SPRHEAD* header)
{
    int index = -1;
    memcpy(&index, reinterpret_cast<const unsigned char*>(header) + 24, sizeof(index));
    return index;
}

// Stored and decoded length of a frame in a frame-split header block.
std::pair<int32_t, int32_t> FrameInfo(const SPRHEAD* header, const SampleSprite& sprite, int frame)
{
    // The table sits where the raw sprite has it, but its 8-byte slots hold two lengths here
    // instead of an offset and a length. A negative second value marks a frame kept raw among
    // compressed ones.
    int32_t info[2];
    memcpy(info, reinterpret_cast<const unsigned char*>(header) + sprite.TableOffset() + 8 * frame, sizeof(info));
    return {info[0], info[1]};
}
}

TEST_F(PackageTest, FrameSplitSpritesGiveTheirHeaderAndSingleFrames)
{
    const SampleSprite sprite;
    ASSERT_EQ(sprite.frames.size(), 3u);
    ASSERT_TRUE(OpenList("\\package.ini"));
    for (const char* name : {"\\spr\\split.spr", "\\spr\\split-stored.spr"})
    {
        XPackElemFileRef ref = {};
        ASSERT_TRUE(m_List.FindElemFile(name, ref)) << name;
        // Starts out non-null on purpose, so that the null check below proves that GetSprHeader
        // reset it.
        SPROFFS* offsets = reinterpret_cast<SPROFFS*>(&ref);
        SPRHEAD* header = m_List.GetSprHeader(ref, offsets);
        ASSERT_NE(header, nullptr) << name;
        EXPECT_EQ(offsets, nullptr) << name << ": frames come one at a time";
        EXPECT_EQ(header->Width, 16);
        EXPECT_EQ(header->Frames, 3);
        EXPECT_EQ(header->Colors, sprite.colours);
        // Stops at byte 24 because the next four bytes hold the element index instead of the
        // file's own. The colours are compared separately from byte 32, and the frame table is
        // left out because it differs from the raw one.
        EXPECT_EQ(memcmp(header, sprite.bytes.data(), 24), 0) << name;
        EXPECT_EQ(memcmp(reinterpret_cast<char*>(header) + 32, sprite.bytes.data() + 32, 3 * sprite.colours), 0);
        EXPECT_EQ(EntryIndexOf(header), ref.nElemIndex);

        for (int frame = 0; frame < 3; ++frame)
        {
            SPRFRAME* data = m_List.GetSprFrame(ref.nPackIndex, header, frame);
            ASSERT_NE(data, nullptr) << name << " frame " << frame;
            // The length is given explicitly, so zero bytes inside the frame are compared too.
            EXPECT_EQ(std::string(reinterpret_cast<char*>(data), sprite.frames[frame].size()), sprite.frames[frame])
                << name << " frame " << frame;
            g_MemFree(data);
        }
        // Valid frames are 0 to 2. One past the end, a negative number, a null header and a
        // package index with no package behind it each have to give null.
        EXPECT_EQ(m_List.GetSprFrame(ref.nPackIndex, header, 3), nullptr);
        EXPECT_EQ(m_List.GetSprFrame(ref.nPackIndex, header, -1), nullptr);
        EXPECT_EQ(m_List.GetSprFrame(ref.nPackIndex, nullptr, 0), nullptr);
        EXPECT_EQ(m_List.GetSprFrame(9, header, 0), nullptr);

        // Frame-split elements are read frame by frame only.
        KPakFile file;
        ASSERT_EQ(file.Open(name), 1);
        // The size is that of the complete raw sprite, even though a plain Read of this element
        // delivers no bytes.
        EXPECT_EQ(file.Size(), sprite.bytes.size());
        char buffer[16];
        EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0u);
        // Freed last, because each GetSprFrame call above takes this header.
        g_MemFree(header);
    }
}

// The maker keeps the 1x1 frame raw (compressing would grow it) and compresses the others; the
// stored form keeps every frame as it is.
TEST_F(PackageTest, FrameSplitSpritesHoldCompressedRawAndStoredFrames)
{
    const SampleSprite sprite;
    ASSERT_TRUE(OpenList("\\package.ini"));
    XPackElemFileRef ref = {};
    SPROFFS* offsets = nullptr;
    ASSERT_TRUE(m_List.FindElemFile("\\spr\\split.spr", ref));
    SPRHEAD* split = m_List.GetSprHeader(ref, offsets);
    // Reuses ref for the second element. The first header is a block of its own, so it stays
    // usable after the reference changes.
    ASSERT_TRUE(m_List.FindElemFile("\\spr\\split-stored.spr", ref));
    SPRHEAD* stored = m_List.GetSprHeader(ref, offsets);
    ASSERT_TRUE(split && stored);
    for (int frame = 0; frame < 3; ++frame)
    {
        const int32_t length = static_cast<int32_t>(sprite.frames[frame].size());
        const auto packed = FrameInfo(split, sprite, frame);
        // A raw frame of, say, 12 bytes shows as (12, -12). A compressed one shows a smaller first
        // value and a positive 12, and the stored form shows (12, 12).
        if (frame == 1)
            EXPECT_EQ(packed, std::make_pair(length, -length));
        else
            EXPECT_TRUE(packed.first < length && packed.second == length) << frame;
        EXPECT_EQ(FrameInfo(stored, sprite, frame), std::make_pair(length, length)) << frame;
    }
    g_MemFree(split);
    g_MemFree(stored);
}

TEST_F(PackageTest, WholeSpritesComeDecodedWithTheirFrameTable)
{
    const SampleSprite sprite;
    ASSERT_TRUE(OpenList("\\package.ini"));
    for (const char* name : {"\\spr\\whole.spr", "\\spr\\plain.spr"})
    {
        XPackElemFileRef ref = {};
        ASSERT_TRUE(m_List.FindElemFile(name, ref)) << name;
        SPROFFS* offsets = nullptr;
        SPRHEAD* header = m_List.GetSprHeader(ref, offsets);
        ASSERT_NE(header, nullptr) << name;
        const unsigned char* block = reinterpret_cast<unsigned char*>(header);
        // The table pointer leads into the header block itself, so it must not be used after that
        // block is freed and needs no release of its own.
        EXPECT_EQ(reinterpret_cast<unsigned char*>(offsets), block + sprite.TableOffset());
        std::string copy(reinterpret_cast<const char*>(block), sprite.bytes.size());
        EXPECT_EQ(EntryIndexOf(header), ref.nElemIndex);
        // Puts the file's own bytes back where the element index was written, so that the rest of
        // the block can be compared with the raw sprite in one go.
        copy.replace(24, 4, sprite.bytes.substr(24, 4));
        EXPECT_EQ(copy, sprite.bytes) << name;
        EXPECT_EQ(m_List.GetSprFrame(ref.nPackIndex, header, 0), nullptr) << name << " is not frame-split";
        EXPECT_EQ(ReadPackaged(name), sprite.bytes);
        g_MemFree(header);
    }
    XPackElemFileRef text = {};
    ASSERT_TRUE(m_List.FindElemFile("\\settings\\a.txt", text));
    SPROFFS* offsets = nullptr;
    EXPECT_EQ(m_List.GetSprHeader(text, offsets), nullptr) << "not a sprite";
    // Only the package index changes, so the second refusal comes from the package lookup and not
    // from the element's type.
    text.nPackIndex = 9;
    EXPECT_EQ(m_List.GetSprHeader(text, offsets), nullptr) << "no such package";
}

TEST_F(PackageTest, DamagedFrameSplitSpritesGiveNothingForTheDamagedPart)
{
    const SampleSprite sprite;
    const std::string samples = tq::ReadWholeFile(FixturePath("pak\\samples.pak"));
    tq::ScratchDir dir;
    CreateDirectoryA(dir.File("pak").c_str(), nullptr);
    // The edits go to an image in memory that is then written to the scratch folder, so the shared
    // fixture package stays as it is for other tests.
    PakImage image(samples);
    // Frame 0 of the compressed form: a stream of 1 bits, which would overrun its frame.
    const uint32_t frames = image.Offset("spr\\split.spr") + static_cast<uint32_t>(sprite.TableOffset()) + 8 * 3;
    // The first value in slot 0 of the table is the stored length of frame 0, which is how many
    // bytes get overwritten.
    const uint32_t frame0 = image.Get32(static_cast<uint32_t>(image.Offset("spr\\split.spr") + sprite.TableOffset()));
    // Replaces exactly as many bytes as it removes. A different length would shift everything
    // behind it and damage more than frame 0.
    image.Bytes().replace(frames, frame0, frame0, '\xFF');
    // The stored form's header lies past the end of the file.
    image.Put32(image.Record("spr\\split-stored.spr") + 4, static_cast<uint32_t>(samples.size() - 16));
    tq::WriteWholeFile(dir.File("pak\\samples.pak"), image.Bytes());
    tq::WriteWholeFile(dir.File("package.ini"), "[Package]\r\nPath=pak\r\n0=samples.pak\r\n");
    // Has to come before OpenList, so that the list name resolves to the scratch copy and not to
    // the fixture's package.ini.
    g_SetRootPath(dir.Path().c_str());
    ASSERT_TRUE(OpenList("\\package.ini"));

    XPackElemFileRef ref = {};
    SPROFFS* offsets = nullptr;
    ASSERT_TRUE(m_List.FindElemFile("\\spr\\split-stored.spr", ref));
    EXPECT_EQ(m_List.GetSprHeader(ref, offsets), nullptr);
    ASSERT_TRUE(m_List.FindElemFile("\\spr\\split.spr", ref));
    SPRHEAD* header = m_List.GetSprHeader(ref, offsets);
    // The header still loads, since only frame data was damaged in this element.
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(m_List.GetSprFrame(ref.nPackIndex, header, 0), nullptr);
    // The damage must stay confined to frame 0: its neighbours are still found and decoded
    // correctly.
    for (int frame : {1, 2})
    {
        SPRFRAME* data = m_List.GetSprFrame(ref.nPackIndex, header, frame);
        ASSERT_NE(data, nullptr) << frame;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), sprite.frames[frame].size()), sprite.frames[frame]);
        g_MemFree(data);
    }
    g_MemFree(header);
}
