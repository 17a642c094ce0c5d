/*
 * Tests the bitmap fonts in three layers. KFontGlyphTable loads .asf files, mostly ones the asf
 * helpers build in a scratch folder, and must refuse damaged ones whole. KFont2 draws with such a
 * file on a canvas without a surface, so that the pen position is what gets compared. KMRU is
 * tested alone: it assigns character codes to a fixed number of cells and, once full, reuses the
 * one unused longest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AsfFont.h"
#include "FontPen.h"
#include "GameFolder.h"
#include "KCanvas.h"
#include "KFont2.h"
#include "KFontGlyphTable.h"
#include "KMRU.h"
#include "TestSupport.h"

namespace
{
// Overwrites four bytes, lowest first: 0x40000000 becomes 00 00 00 40. The string must already
// reach past at + 3.
void Put32(std::string& bytes, size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// The levels of a glyph's runs, decoded as the canvas decodes them: W x H pixels at most.
std::vector<std::uint8_t> Decode(const unsigned char* runs, int width, int height)
{
    std::vector<std::uint8_t> levels;
    const size_t total = static_cast<size_t>(width) * height;
    while (levels.size() < total)
    {
        // The low five bits are the run length, the top three the level: 0xE3 is three pixels of
        // level 7. A length of 0, or one past the last pixel, ends the loop and leaves the result
        // short, so the comparison with the written glyph fails.
        const unsigned length = *runs & 31;
        if (length == 0 || length > total - levels.size())
            break;
        levels.insert(levels.end(), length, static_cast<std::uint8_t>(*runs++ >> 5));
    }
    return levels;
}

class FontFile : public ::testing::Test
{
protected:
    // The file name is the same on each call, so a test must load one font before writing the
    // next.
    std::string Write(const std::string& bytes)
    {
        const std::string path = m_Dir.File("font.asf");
        tq::WriteWholeFile(path, bytes);
        return path;
    }

    tq::ScratchDir m_Dir;
};

TEST_F(FontFile, RoundTripOfTheAlphabet)
{
    const asf::Font written = asf::Alphabet(12);
    KFontGlyphTable table;
    ASSERT_TRUE(table.Load(Write(asf::Write(written)).c_str()));
    int width = 0, height = 0;
    table.GetGlyphSize(&width, &height);
    EXPECT_EQ(width, 12);
    EXPECT_EQ(height, 13);
    EXPECT_EQ(table.GetGlyphCount(), 256);
    // Every glyph comes back as written, the Vietnamese letters included; a space has none.
    for (int code : {int('A'), int('g'), int('0'), int('~'), 0xA7, 0xAE, 0xCA, 0xED, 0xF9, 0xFE})
    {
        const unsigned char* runs = table.GetGlyph(static_cast<unsigned char>(code));
        ASSERT_NE(runs, nullptr) << code;
        EXPECT_EQ(Decode(runs, width, height), written.glyphs[code]) << code;
    }
    EXPECT_EQ(table.GetGlyph(' '), nullptr);
    EXPECT_EQ(table.GetGlyph(0x80), nullptr);
}

TEST_F(FontFile, BadFilesAreRefusedWhole)
{
    const std::string good = asf::MakeFont(12);
    // A 16-byte header and 256 offsets of four bytes come before the data block, which starts at
    // 16 + 1024 = 1040.
    const size_t dataAt = 16 + 4 * 256;
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"an empty file", ""},
        {"a short header", good.substr(0, 15)},
        {"a short offset table", good.substr(0, 16 + 4 * 100)},
        {"a short data block", good.substr(0, good.size() - 1)},
    };
    // From here on each case changes one field in a copy of the good file, so that field alone
    // accounts for the refusal.
    Case magic = {"a wrong magic", good};
    magic.bytes[2] = 'G';
    Case noGlyphs = {"a glyph count of 0", good};
    Put32(noGlyphs.bytes, 8, 0);
    Case noData = {"a data size of 0", good};
    Put32(noData.bytes, 4, 0);
    // 0x40000000 offsets of four bytes make 2^32 bytes, which wraps to 0 in 32 bits; the load must
    // still fail.
    Case huge = {"a glyph count past the file", good};
    Put32(huge.bytes, 8, 0x40000000);
    cases.insert(cases.end(), {magic, noGlyphs, noData, huge});
    for (const Case& c : cases)
    {
        KFontGlyphTable table;
        EXPECT_FALSE(table.Load(Write(c.bytes).c_str())) << c.what;
        EXPECT_EQ(table.GetGlyphCount(), 0) << c.what;
        EXPECT_EQ(table.GetGlyph('A'), nullptr) << c.what;
    }
    KFontGlyphTable table;
    EXPECT_FALSE(table.Load(m_Dir.File("missing.asf").c_str()));
    EXPECT_FALSE(table.Load(nullptr));
    // An offset past the data block names no glyph.
    std::string wild = good;
    // Offsets count from the start of the data block, so its length is the first offset outside
    // it. The file still loads and only this glyph is missing.
    Put32(wild, 16 + 4 * 'A', static_cast<std::uint32_t>(good.size() - dataAt));
    ASSERT_TRUE(table.Load(Write(wild).c_str()));
    EXPECT_EQ(table.GetGlyph('A'), nullptr);
    EXPECT_NE(table.GetGlyph('B'), nullptr);
}

class GeneratedFonts : public tq::GeneratedGameFolder
{
};

TEST_F(GeneratedFonts, TheSchemeFontsAreInTheGameFolder)
{
    for (int size : {12, 14, 16})
    {
        KFontGlyphTable table;
        const std::string name = "\\font\\" + std::to_string(size) + ".asf";
        ASSERT_TRUE(table.Load(name.c_str())) << name;
        int width = 0, height = 0;
        table.GetGlyphSize(&width, &height);
        EXPECT_EQ(width, size);
        EXPECT_EQ(height, size + 1);
        EXPECT_NE(table.GetGlyph(0xAE), nullptr) << name;   // đ
    }
}

// A font of the alphabet on a canvas without a surface: nothing is drawn, the pen still moves.
class Font2Pen : public FontFile
{
protected:
    void SetUp() override
    {
        // Init has to come before Load. The font starts with one reference, which TearDown gives
        // up while the canvas member still exists.
        m_pFont = new KFont2();
        ASSERT_TRUE(m_pFont->Init(&m_Canvas));
        ASSERT_TRUE(m_pFont->Load(Write(asf::MakeFont(12)).c_str()));
    }
    void TearDown() override { m_pFont->Release(); }

    std::pair<int, int> PenAfter(const char* text, int length, int x, int y, int lineWidth = 0)
    {
        return font::PenAfter(*m_pFont, text, length, x, y, lineWidth);
    }

    KCanvas m_Canvas;
    KFont2* m_pFont = nullptr;
};

TEST_F(Font2Pen, OddCellsAdvanceByAlternateHalves)
{
    font::ExpectAlternateHalves(*m_pFont);
}

TEST_F(Font2Pen, WrapsRestartTheHalvesAndEatTheLineFeedAfterThem)
{
    // Characters advance 6 and 7 in turn: seven end at 45 and the next 7 would reach 52, so the
    // line breaks there. The eighth ends at 100 + 6, 10 + 14.
    m_pFont->SetOutputSize(13, 14);
    // At 52 pixels the seventh character fills the line; the eighth starts the next at 6.
    EXPECT_EQ(PenAfter("aaaaaaaa", -1, 100, 10, 52), std::make_pair(106, 24));
    EXPECT_EQ(PenAfter("aaaaaaa\nb", -1, 100, 10, 52), std::make_pair(106, 24));
    // A line feed of the text starts a line without restarting the halves; a line width under two
    // cells does not wrap.
    EXPECT_EQ(PenAfter("a\n\nb", -1, 0, 0, 52), std::make_pair(7, 28));
    // 25 is less than 2 * 13, so all ten characters stay on one line: 5 * 13 = 65.
    EXPECT_EQ(PenAfter("aaaaaaaaaa", -1, 0, 0, 25), std::make_pair(65, 0));
}

TEST_F(Font2Pen, ACharacterThatMayNotStartALineTakesTheOneBeforeIt)
{
    // Characters are 6 wide, so a line of 36 breaks after five: "aaaax", then "bbb" ending at 18.
    // With the bracket the lines are "aaa" and "a)bbb"; the second is full too, which moves the
    // pen at once to the start of the third, at 2 * 13 = 26.
    m_pFont->SetOutputSize(12, 13);
    EXPECT_EQ(PenAfter("aaaaxbbb", -1, 0, 0, 36), std::make_pair(18, 13));
    EXPECT_EQ(PenAfter("aaaa)bbb", -1, 0, 0, 36), std::make_pair(0, 26));
}

TEST_F(Font2Pen, LengthsAndTheContinuedPen)
{
    m_pFont->SetOutputSize(12, 13);
    // A length of -1 reads up to the terminator: 5 + 3 * 6 = 23. An empty text or a length of 0
    // still moves the pen to the given position.
    EXPECT_EQ(PenAfter("abc", -1, 5, 7), std::make_pair(23, 7));
    EXPECT_EQ(PenAfter("", -1, 40, 50), std::make_pair(40, 50));
    EXPECT_EQ(PenAfter("abc", 0, 41, 51), std::make_pair(41, 51));
    // Drawn at the continued pen, a second text goes on right after the first.
    PenAfter("ab", -1, 10, 20);
    // The first text ended at 10 + 2 * 6 = 22, so this one ends at 28. Each coordinate continues
    // on its own: the next call keeps x and sets y.
    EXPECT_EQ(PenAfter("c", -1, FONT_CONTINUE_POS, FONT_CONTINUE_POS), std::make_pair(28, 20));
    EXPECT_EQ(PenAfter("c", -1, FONT_CONTINUE_POS, 90), std::make_pair(34, 90));
    // A null text, or a font that is not loaded, leaves the pen alone.
    EXPECT_EQ(PenAfter(nullptr, -1, 0, 0), std::make_pair(34, 90));
    m_pFont->Terminate();
    EXPECT_EQ(PenAfter("abc", -1, 0, 0), std::make_pair(34, 90));
}

TEST_F(FontFile, ReferencesShareOneFont)
{
    KCanvas canvas;
    KFont2* font = new KFont2();
    EXPECT_FALSE(font->Init(nullptr));
    EXPECT_FALSE(font->Load(Write(asf::MakeFont(12)).c_str()));
    ASSERT_TRUE(font->Init(&canvas));
    ASSERT_TRUE(font->Load(Write(asf::MakeFont(14)).c_str()));
    int width = 0, height = 0;
    font->GetFontSize(&width, nullptr);
    font->GetFontSize(nullptr, &height);
    EXPECT_EQ(width, 14);
    EXPECT_EQ(height, 15);
    // A failed load leaves the font unloaded.
    EXPECT_FALSE(font->Load(m_Dir.File("missing.asf").c_str()));
    int x = 0, y = 0;
    font->DrawText("abc", -1, 10, 10, 0, 0);
    font->GetLastPos(&x, &y);
    EXPECT_EQ(x, 0);
    // AddRef makes a second reference, so two Releases follow, and the font must not be used after
    // the last.
    EXPECT_EQ(font->AddRef(), font);
    font->Release();
    font->Release();
}

// The cells of the codes, mapped in batches of a font's size, and the codes that took a cell.
struct Mapped
{
    std::vector<int> cells;
    std::vector<int> fresh;
};
Mapped Map(KMRU& cells, const std::vector<unsigned char>& codes)
{
    Mapped mapped;
    // Batches of 64 fit the two arrays, and each is a Map call of its own: 225 codes take four.
    for (size_t at = 0; at < codes.size(); at += 64)
    {
        const int n = static_cast<int>(std::min<size_t>(64, codes.size() - at));
        std::uint16_t got[64];
        KMRUPair fresh[64];
        int nFresh = -1;
        cells.Map(codes.data() + at, n, got, fresh, &nFresh);
        mapped.cells.insert(mapped.cells.end(), got, got + n);
        for (int i = 0; i < nFresh; ++i)
        {
            EXPECT_EQ(fresh[i].cell, got[std::find(codes.begin() + at, codes.begin() + at + n, fresh[i].code) -
                                        (codes.begin() + at)]);
            mapped.fresh.push_back(fresh[i].code);
        }
    }
    return mapped;
}

TEST(FontCells, CodesKeepTheirCellsAndFreeCellsAreTakenInOrder)
{
    KMRU cells;
    EXPECT_FALSE(cells.Init(0));
    EXPECT_FALSE(cells.Init(-1));
    ASSERT_TRUE(cells.Init(4));
    // The first c takes cell 0 and a takes cell 1; the second c shares cell 0 and is not reported
    // as new.
    Mapped mapped = Map(cells, {'c', 'a', 'c'});
    EXPECT_EQ(mapped.cells, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(mapped.fresh, (std::vector<int>{'c', 'a'}));
    mapped = Map(cells, {'a', 'b', 'c'});
    EXPECT_EQ(mapped.cells, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(mapped.fresh, (std::vector<int>{'b'}));
    EXPECT_EQ(cells.GetUsed(), 3);
}

TEST(FontCells, AFullAtlasGivesTheCellOfTheCodeUnusedLongest)
{
    KMRU cells;
    ASSERT_TRUE(cells.Init(225));
    // 225 codes fill the cells exactly, code n in cell n, since free cells are handed out in
    // order. Mapping all but 100 again leaves that code the oldest, so code 225 takes its cell.
    std::vector<unsigned char> all, allBut100;
    for (int code = 0; code < 225; ++code)
    {
        all.push_back(static_cast<unsigned char>(code));
        if (code != 100)
            allBut100.push_back(static_cast<unsigned char>(code));
    }
    EXPECT_EQ(Map(cells, all).fresh.size(), 225u);
    EXPECT_TRUE(Map(cells, allBut100).fresh.empty());
    Mapped mapped = Map(cells, {225});
    EXPECT_EQ(mapped.cells, std::vector<int>{100}) << "the one code not drawn again";
    EXPECT_EQ(mapped.fresh, std::vector<int>{225});
    EXPECT_EQ(Map(cells, {224, 225}).fresh, std::vector<int>{}) << "both keep their cells";
    // The others are equally old since the last ageing: the lowest code gives way, then the next.
    mapped = Map(cells, {100});
    EXPECT_EQ(mapped.cells, std::vector<int>{0});
    EXPECT_EQ(Map(cells, {0}).cells, std::vector<int>{1}) << "code 0 comes back into the next";
    EXPECT_EQ(cells.GetUsed(), 225);
}
}
