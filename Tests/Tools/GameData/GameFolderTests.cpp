/*
 * Checks generated game folders by reading them back through the engine's own file, ini, table and
 * sprite classes. The sample folder has known sources, so its tests compare exact bytes, pixels
 * and offsets; the build's own folder is checked for packages that open, layouts that fit the
 * screen and a picture that loads. Where the engine classes do not show enough, small helpers here
 * decode the raw bytes of sprite and region files. The fixtures set up the folder, so the helpers
 * work only inside a test of theirs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "AsfFont.h"
#include "KIniFile.h"
#include "KPakFile.h"
#include "KSprite.h"
#include "KTabFile.h"
#include "PackagedGameFolder.h"
#include "SprFormat.h"
#include "SprLoader.h"
#include "TestSupport.h"
#include "TextBytes.h"

namespace
{
std::string ReadGameFile(const std::string& name)
{
    // A file that does not open gives the text "<missing>", so a test can tell it from an empty
    // one. The result is cut to the bytes really read, and a short read shows up as a mismatch.
    KPakFile file;
    if (!file.Open(name.c_str()))
        return "<missing>";
    std::string bytes(file.Size(), '\0');
    bytes.resize(file.Read(&bytes[0], (unsigned long)bytes.size()));
    return bytes;
}

// The sample sources of data/, generated at build time.
class SampleGameFolder : public tq::PackagedGameFolder
{
};

TEST_F(SampleGameFolder, PackagedTextsArriveInTcvn3)
{
    // The lookup in the package list comes first because reading by name also finds loose files,
    // and the text alone would not show where it came from.
    XPackElemFileRef ref;
    EXPECT_TRUE(m_List.FindElemFile("\\settings\\sample.ini", ref)) << "the file lies in a package";
    EXPECT_EQ(ReadGameFile("\\settings\\sample.ini"), tq::Tcvn3(u8"[Main]\nName=Sinh lực tối đa\nCount=3\n"));

    // The same value once more through the ini reader, which must hand the TCVN3 bytes on
    // unchanged.
    KIniFile ini;
    ASSERT_TRUE(ini.Load("\\settings\\sample.ini"));
    char name[64];
    ini.GetString("Main", "Name", "", name, sizeof name);
    EXPECT_EQ(std::string(name), tq::Tcvn3(u8"Sinh lực tối đa"));
}

TEST_F(SampleGameFolder, ALayoutForEachKindIsMadeOfOneSource)
{
    for (int nKind = 1; nKind <= 3; ++nKind)
    {
        KIniFile ini;
        ASSERT_TRUE(ini.Load(("\\ui\\UiSample-" + std::to_string(nKind) + ".ini").c_str())) << nKind;
        // Starts at 0, as does the default, and no kind is 0: a missing key cannot pass for a
        // right one.
        int nRead = 0;
        ini.GetInteger("Main", "Kind", 0, &nRead);
        EXPECT_EQ(nKind, nRead);
        char title[64];
        ini.GetString("Main", "Title", "", title, sizeof title);
        EXPECT_EQ(std::string(title), tq::Tcvn3(u8"Nâng cấp ") + std::to_string(nKind));
    }
    // Only the three kinds come out: there is no fourth layout, and the source they are made of is
    // not shipped itself.
    EXPECT_EQ("<missing>", ReadGameFile("\\ui\\UiSample-4.ini"));
    EXPECT_EQ("<missing>", ReadGameFile("\\ui\\UiSample.kinds.ini"));
}

TEST_F(SampleGameFolder, TablesFindTheirGbkColumnHeaders)
{
    KTabFile table;
    ASSERT_TRUE(table.Load("\\settings\\table.txt"));
    // One table holds two encodings: the column header is searched for in GBK, while the cell
    // below it is TCVN3.
    int column = table.FindColumn(tq::Gbk(u8"名称").c_str());
    ASSERT_EQ(column, 1);
    char cell[64];
    table.GetString(3, column, "", cell, sizeof cell);
    EXPECT_EQ(std::string(cell), tq::Tcvn3(u8"Đao"));
}

TEST_F(SampleGameFolder, GbkFileNamesAreFoundInThePackages)
{
    // Only the Chinese part needs converting; the path is looked up by its GBK bytes, and the
    // contents are TCVN3 all the same.
    std::string name = "\\ui\\" + tq::Gbk(u8"弹出说明文字.ini");
    EXPECT_EQ(ReadGameFile(name), tq::Tcvn3(u8"[Main]\nText=Đóng (ESC)\n"));
}

TEST_F(SampleGameFolder, SpritesDrawnPixelByPixelKeepTheirColoursAndAlphas)
{
    KSprite sprite;
    ASSERT_TRUE(sprite.Load("\\spr\\icons.spr"));
    EXPECT_EQ(sprite.GetWidth(), 4);
    EXPECT_EQ(sprite.GetHeight(), 3);
    EXPECT_EQ(sprite.GetCenterX(), 2);
    EXPECT_EQ(sprite.GetCenterY(), 1);
    EXPECT_EQ(sprite.GetInterval(), 120);
    EXPECT_EQ(sprite.GetDirections(), 2);
    // Fatal, unlike the checks above it, because the loops below index both frames.
    ASSERT_EQ(sprite.GetFrames(), 2);
    // Colour 0 is red and colour 1 green. In the alphas below, r is 255, g is 128 and a dot is 0;
    // the second frame's box starts at (1, 1), so its first g is the 128 in row 1, column 1.
    const KPAL24* palette = sprite.Get24Palette();
    EXPECT_EQ(std::vector<int>({palette[0].Red, palette[0].Green, palette[1].Red, palette[1].Green}),
              std::vector<int>({255, 0, 0, 255}));
    // Rows "rr.g" and ".rrr" at (0, 0); "gg" and "r." at (1, 1): pixels of the sprite's box.
    const int alphas[2][3][4] = {{{255, 255, 0, 128}, {0, 255, 255, 255}, {0, 0, 0, 0}},
                                 {{0, 0, 0, 0}, {0, 128, 128, 0}, {0, 255, 0, 0}}};
    for (int frame = 0; frame < 2; ++frame)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(sprite.GetPixelAlpha(frame, x, y), alphas[frame][y][x]) << frame << ": " << x << ", " << y;
}

TEST_F(SampleGameFolder, LooseFilesLieBesideThePackages)
{
    EXPECT_EQ(ReadGameFile("\\config.ini"), "[Client]\nRepresent=0\n");
    XPackElemFileRef ref;
    // The read above succeeds although the package list does not know the name, so the file can
    // only be a loose one.
    EXPECT_FALSE(m_List.FindElemFile("\\config.ini", ref));
    EXPECT_EQ(ReadGameFile("\\package.ini"), "[Package]\r\nPath=\\pak\r\n0=settings.pak\r\n1=ui.pak\r\n");
}

TEST_F(SampleGameFolder, SpritesAreDrawnFromTheirDescriptions)
{
    KSprite sprite;
    ASSERT_TRUE(sprite.Load("\\spr\\sample.spr"));
    EXPECT_EQ(sprite.GetWidth(), 20);
    EXPECT_EQ(sprite.GetHeight(), 20);
    EXPECT_EQ(sprite.GetCenterX(), 10);
    EXPECT_EQ(sprite.GetCenterY(), 18);
    EXPECT_EQ(sprite.GetFrames(), 4) << "two directions of two frames";
    EXPECT_EQ(sprite.GetDirections(), 2);
    EXPECT_EQ(sprite.GetInterval(), 7);
    // Colour 1 is the one that both sample.spr and base.spr define; the end of this test reads it
    // from the other file.
    const KPAL24& green = sprite.Get24Palette()[1];
    EXPECT_EQ(green.Red + green.Blue, 0) << "the including file's colour wins";
    EXPECT_EQ(green.Green, 255);
    // Frame 0: the square over (5, 5)-(14, 14); frame 1 is lifted by two pixels.
    EXPECT_EQ(sprite.GetPixelAlpha(0, 0, 0), 0) << "the top-left pixel is transparent";
    EXPECT_EQ(sprite.GetPixelAlpha(0, 7, 14), 255);
    // Lifted by two, the square covers rows 3 to 12: row 14 is now clear and row 3 filled.
    EXPECT_EQ(sprite.GetPixelAlpha(1, 7, 14), 0);
    EXPECT_EQ(sprite.GetPixelAlpha(1, 7, 3), 255);
    // The dot lies below the square in direction 0 (frame 0) and above it in direction 1 (frame 2).
    EXPECT_EQ(sprite.GetPixelAlpha(0, 10, 18), 255);
    EXPECT_EQ(sprite.GetPixelAlpha(0, 10, 2), 0);
    // Frames are stored direction after direction, so with two frames each, direction 1 begins at
    // frame 2.
    EXPECT_EQ(sprite.GetPixelAlpha(2, 10, 18), 0);
    EXPECT_EQ(sprite.GetPixelAlpha(2, 10, 2), 255);
    // Loaded by itself, the included file still has its own red there: the override reaches only
    // the sprite that includes it.
    KSprite base;
    ASSERT_TRUE(base.Load("\\spr\\base.spr"));
    EXPECT_EQ(base.Get24Palette()[1].Red, 255);
}

// The frame's box as "x,y w x h".
std::string FrameBox(KSprite& sprite, int frame)
{
    SPRFRAME head;
    // The box's four fields fill the first 8 bytes of a frame, ahead of its pixel runs. Copying
    // them out needs no alignment of the frame data.
    std::memcpy(&head, sprite.GetFrame(frame), 8);
    return std::to_string(head.OffsetX) + "," + std::to_string(head.OffsetY) + " " + std::to_string(head.Width) + "x" +
           std::to_string(head.Height);
}

TEST_F(SampleGameFolder, AScaledDescriptionIsDrawnAtTwiceTheSize)
{
    KSprite sprite, scaled;
    ASSERT_TRUE(sprite.Load("\\spr\\sample.spr"));
    ASSERT_TRUE(scaled.Load("\\spr\\scaled.spr"));
    // Lengths double, 20 x 20 with centre (10, 18) becoming 40 x 40 with centre (20, 36), while
    // the frame count and the interval stay as they were.
    EXPECT_EQ(scaled.GetWidth(), 40);
    EXPECT_EQ(scaled.GetHeight(), 40);
    EXPECT_EQ(scaled.GetCenterX(), 20);
    EXPECT_EQ(scaled.GetCenterY(), 36);
    EXPECT_EQ(scaled.GetFrames(), 4);
    EXPECT_EQ(scaled.GetInterval(), 7);
    for (int f = 0; f < 4; ++f)
    {
        SPRFRAME head;
        std::memcpy(&head, sprite.GetFrame(f), 8);
        EXPECT_EQ(FrameBox(scaled, f), std::to_string(2 * head.OffsetX) + "," + std::to_string(2 * head.OffsetY) + " " +
                                           std::to_string(2 * head.Width) + "x" + std::to_string(2 * head.Height))
            << "frame " << f;
    }
    // The square's corner pixel (5, 5) becomes four, the dot of direction 1 too.
    for (int x : {10, 11})
        for (int y : {10, 11})
            EXPECT_EQ(scaled.GetPixelAlpha(0, x, y), 255) << x << "," << y;
    // The doubled square begins at column 10, so column 9 must still be clear. The dot at (10, 2)
    // in frame 2 moves to (20, 4).
    EXPECT_EQ(scaled.GetPixelAlpha(0, 9, 10), 0);
    EXPECT_EQ(scaled.GetPixelAlpha(2, 20, 4), 255);
}

// Little-endian, built from the highest byte down: 00 08 00 00 gives 2048. at() throws on a file
// that is too short, where operator[] would read past its end.
std::uint32_t U32(const std::string& bytes, size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// The palette indexes of a one-frame sprite file's box, row after row (0 where it is transparent).
std::vector<int> FrameIndexes(const std::string& file)
{
    // A sprite file is the header, 3 bytes per palette colour, one table entry per frame, then the
    // frames. An entry holds the frame's offset, counted from the end of the table, and its
    // length, which bounds the loop below.
    SPRHEAD head;
    std::memcpy(&head, file.data(), sizeof head);
    const size_t table = sizeof head + 3u * head.Colors;
    const size_t frame = table + sizeof(SPROFFS) * head.Frames + U32(file, table);
    const auto u16 = [&](size_t at) { return static_cast<unsigned char>(file.at(at)) | static_cast<unsigned char>(file.at(at + 1)) << 8; };
    const int width = u16(frame), offsetX = u16(frame + 4), offsetY = u16(frame + 6);
    std::vector<int> indexes(size_t(head.Width) * head.Height, 0);
    int pixel = 0;
    for (size_t at = frame + 8; at + 1 < frame + U32(file, table + 4); )
    {
        // A run is a count, an alpha and, unless the alpha is 0, one palette index per pixel.
        // pixel counts through the box row by row and moves on over transparent pixels too: in a
        // box 4 wide, pixel 5 is row 1, column 1, to which the box's offset is added.
        const int count = static_cast<unsigned char>(file[at]), alpha = static_cast<unsigned char>(file[at + 1]);
        for (int i = 0; i < count; ++i, ++pixel)
            if (alpha)
                indexes[size_t(offsetY + pixel / width) * head.Width + offsetX + pixel % width] =
                    static_cast<unsigned char>(file.at(at + 2 + i));
        // Three visible pixels take 5 bytes, three transparent ones only 2.
        at += 2 + (alpha ? count : 0);
    }
    return indexes;
}

TEST_F(SampleGameFolder, AWordIsDrawnInTheGamesFontWithItsRing)
{
    // "Đa" in the 12-pixel alphabet, letters half the size apart, centred on (20, 10): the rings
    // in colour 2 first, the letters' bodies in colour 1 over them.
    const asf::Font font = asf::Alphabet(12);
    const std::string word = tq::Tcvn3(u8"Đa");
    // The whole 40 x 20 picture is built from the font here and compared by palette index, since
    // alphas alone would not tell a ring from a body.
    std::vector<int> expected(40 * 20, 0);
    // The outer loop draws the rings of both letters before either body, so the second letter's
    // ring cannot cover the first one's body where they overlap.
    for (int body : {0, 1})
        for (size_t i = 0; i < word.size(); ++i)
            for (int y = 0; y < font.height; ++y)
                for (int x = 0; x < font.width; ++x)
                {
                    // Level 0 is empty, kBody belongs to the body pass and other levels to the
                    // ring pass. Two letters 6 pixels apart make the word 12 wide, so centred on
                    // column 20 it starts at 14.
                    const int level = font.glyphs[static_cast<unsigned char>(word[i])][size_t(y) * font.width + x];
                    if (level && (level == asf::kBody) == (body == 1))
                        expected[size_t(10 - font.height / 2 + y) * 40 + 14 + 6 * int(i) + x] = body ? 1 : 2;
                }
    EXPECT_EQ(FrameIndexes(ReadGameFile("\\spr\\label.spr")), expected);
}

TEST_F(SampleGameFolder, AMapSourceBecomesItsMapFileAndRegionFiles)
{
    // Corners are inclusive: columns 5 to 6 of row 6, hence the two region files read next.
    EXPECT_EQ(ReadGameFile("\\maps\\Tiny.wor"), "[MAIN]\nrect=5,6,6,6\n");
    const std::string west = ReadGameFile("\\maps\\Tiny\\v_006\\005_Region_C.dat");
    const std::string east = ReadGameFile("\\maps\\Tiny\\v_006\\006_Region_C.dat");
    ASSERT_EQ(U32(west, 0), 6u) << "six sections";
    // A region file begins with the section count and an offset and a length, 4 bytes each, for
    // each of the six sections. The offsets count from the end of this table, byte 52.
    const size_t data = 4 + 6 * 8;
    EXPECT_EQ(U32(west, 4), 0u);
    // 16 columns of 32 cells, 4 bytes a cell.
    EXPECT_EQ(U32(west, 8), 2048u) << "the obstacle grid";
    // Column-major cells: column 0 row 0 is blocked, row 16 free; the east region's lower half stops walkers.
    EXPECT_EQ(U32(west, data), 1u);
    EXPECT_EQ(U32(west, data + 16 * 4), 0u);
    // Column 15, row 31 is cell 511, the last of the grid.
    EXPECT_EQ(U32(east, data + (15 * 32 + 31) * 4), 2u);
    EXPECT_EQ(U32(east, data), 0u);
    // The NPC stands in the west region: its section holds one record and the name in TCVN3.
    const std::uint32_t npcAt = U32(west, 4 + 2 * 8), npcLength = U32(west, 8 + 2 * 8);
    const std::string name = tq::Tcvn3(u8"Ông Đồ");
    // 12 bytes of section head, a 60-byte record, then the name, which therefore starts at byte
    // 72. Fatal, since the reads below rely on this length.
    ASSERT_EQ(npcLength, 12 + 60 + name.size());
    const std::string npc = west.substr(data + npcAt, npcLength);
    EXPECT_EQ(U32(npc, 0), 1u);
    EXPECT_EQ(U32(npc, 12), 3u);
    // With regions of 512 x 1024 map pixels, region (5, 6) spans x 2560 to 3071 and y 6144 to
    // 7167, and the point (2600, 6200) lies in it.
    EXPECT_EQ(U32(npc, 16), 2600u);
    EXPECT_EQ(U32(npc, 20), 6200u);
    EXPECT_EQ(npc.substr(72), name);
    EXPECT_EQ(U32(east, 8 + 2 * 8), 0u) << "no NPC section in the east region";
}

// Everything the scene draws lies in the region where it begins: the ground tiles in both regions,
// the stone and the trap run in the west one, the roof and its light in the east one.
TEST_F(SampleGameFolder, AMapSourceGivesTheScenesSections)
{
    const std::string west = ReadGameFile("\\maps\\Tiny\\v_006\\005_Region_C.dat");
    const std::string east = ReadGameFile("\\maps\\Tiny\\v_006\\006_Region_C.dat");
    const size_t data = 4 + 6 * 8;
    // Cuts out one section by its table entry; a section of length 0 gives an empty string.
    auto section = [&](const std::string& file, int index) {
        return file.substr(data + U32(file, 4 + 8 * index), U32(file, 8 + 8 * index));
    };
    const std::string ground = section(west, 4);
    ASSERT_GE(ground.size(), 12u);
    EXPECT_EQ(U32(ground, 0), 256u) << "16 x 16 tiles";
    EXPECT_EQ(U32(ground, 4), 1u);
    const std::uint32_t objects = U32(ground, 8);
    // Each tile takes 8 bytes plus its 11-byte sprite name, so after the 12-byte head the objects
    // start at 12 + 4864 = 4876.
    EXPECT_EQ(objects, 12u + 256 * (8 + 11));
    // The 0x0B is the length of the name that follows. The explicit size 8 is needed because a
    // plain literal would end at its first zero byte.
    EXPECT_EQ(ground.substr(12, 8), std::string("\0\0\0\0\0\0\x0B\0", 8));
    EXPECT_EQ(ground.substr(20, 11), "\\spr\\co.spr");
    ASSERT_EQ(ground.size(), objects + 146);
    EXPECT_EQ(U32(ground, objects), 2600u);
    // In TCVN3 the name is exactly 11 bytes, 5 for the folder, 2 for the letters and 4 for the
    // ending; left in UTF-8 it would be longer and differ.
    EXPECT_EQ(ground.substr(objects + 8, 11), tq::Tcvn3(u8"\\spr\\đá.spr").substr(0, 11));
    EXPECT_EQ(ground.substr(objects + 136, 10), std::string("\x40\0\x20\0\x01\0\x04\x02\x03\0", 10));

    const std::string trap = section(west, 1);
    EXPECT_EQ(trap, std::string("\x01\0\0\0\0\0\0\0\0\0\0\0\x01\x08\x02\0\x09\0\0\0", 20));
    EXPECT_EQ(U32(east, 8 + 8 * 1), 0u) << "no trap in the east region";

    const std::string built = section(east, 5);
    // A 16-byte head, one object of 228 bytes and one light of 28. The offsets below are built
    // from these parts: the name at 56 and the anchor at 196 within the object, the colour at 12
    // within the light.
    ASSERT_EQ(built.size(), 16u + 228 + 28);
    EXPECT_EQ(built.substr(0, 16), std::string("\x01\0\0\0\0\0\0\0\0\0\x01\0\0\0\x01\0", 16));
    EXPECT_EQ(built.substr(16 + 56, 12), "\\spr\\mai.spr");
    // Column 6 begins at x 3072, so an anchor at 3100 puts the roof in the east region.
    EXPECT_EQ(U32(built, 16 + 196), 3100u) << "the anchor";
    EXPECT_EQ(U32(built, 16 + 228 + 12), 0xFF112233u) << "the light's colour";
    EXPECT_EQ(U32(west, 8 + 8 * 5), 0u) << "no built-in objects in the west region";
}

// The build's own game folder opens with every package it lists.
class BuildGameFolder : public tq::GeneratedGameFolder
{
protected:
    tq::DebugLogCapture m_Log;   // made before SetUp opens the packages
};

TEST_F(BuildGameFolder, OpensWithEveryPackageItLists)
{
    EXPECT_NE(ReadGameFile("\\package.ini").find("[Package]"), std::string::npos);
    // The log covers the opening of the packages, so a package that failed there is named by its
    // own line in the test's output.
    for (const std::string& line : m_Log.Lines())
        EXPECT_EQ(line.find("... Fail"), std::string::npos) << line;
}

// The boxes whose one layout serves both screens hold the 800 x 600 place (code moves them on the
// larger screen): a box placed for 1024 x 768 would show below the smaller screen, out of reach.
TEST_F(BuildGameFolder, BoxesForBothScreensLieOnTheSmallerOne)
{
    for (const char* pszLayout : {"UiInformation.ini", "UiInformation1.ini", "UiInformation2.ini", "UiSysMsgCentre.ini"})
    {
        KIniFile ini;
        ASSERT_TRUE(ini.Load((std::string("\\ui\\ui3\\") + pszLayout).c_str())) << pszLayout;
        // Left and top default to -1, so a layout without these keys fails the checks against 0
        // instead of passing as a box in the corner.
        int nLeft = -1, nTop = -1, nWidth = 0, nHeight = 0;
        ini.GetInteger("Main", "Left", -1, &nLeft);
        ini.GetInteger("Main", "Top", -1, &nTop);
        ini.GetInteger("Main", "Width", 0, &nWidth);
        ini.GetInteger("Main", "Height", 0, &nHeight);
        EXPECT_GE(nLeft, 0) << pszLayout;
        EXPECT_GE(nTop, 0) << pszLayout;
        // The far edge may touch the limit: a box at 500 that is 300 wide ends at 800 and passes.
        EXPECT_LE(nLeft + nWidth, 800) << pszLayout;
        EXPECT_LE(nTop + nHeight, 600) << pszLayout;
    }
}

TEST_F(BuildGameFolder, ThePaymentQrPictureOpensWithTheDemoKey)
{
    SPROFFS* pOffsets = nullptr;
    SPRHEAD* pHeader = SprGetHeader("\\spr\\qr\\bank_1.qrs", pOffsets);
    // Fatal, because the header is read through the pointer next. A header that was obtained goes
    // back through SprReleaseHeader at the end.
    ASSERT_NE(nullptr, pHeader) << "the engine deciphers what the generator enciphered";
    EXPECT_EQ(300, pHeader->Width);
    EXPECT_EQ(300, pHeader->Height);
    SprReleaseHeader(pHeader);
}
}
