/*
 * Draws texts and images with the renderer on a real device and compares the frames read back with
 * the glyphs and pixels that went in. Each test starts with font files freshly written to its game
 * folder, loads them under ids, draws inside a frame and has the picture checked pixel by pixel
 * against the same font data. Two tests work beneath the renderer, on a glyph atlas and on a
 * single font's pen. Two others replace global function pointers, to limit the alpha comparisons
 * the device reports and to make it seem lost. Fonts are unloaded before the shared renderer
 * passes to the next test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "AsfFont.h"
#include "FakeCooperativeLevel.h"
#include "FontPen.h"
#include "KCharSet.h"
#include "KFont3.h"
#include "KFontRes.h"
#include "PictureRecord.h"
#include "RepresentShell3Fixture.h"

namespace
{
using namespace shell3;

// Colours that the 5-6-5 back buffer keeps exactly.
const std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kBlack = 0;

// A 32 x 33 font with a glyph for every code: eight bars, long for the code's set bits and short
// for the others, so that each code looks like no other.
asf::Font NumberedFont()
{
    asf::Font font;
    font.width = 32;
    font.height = 33;
    for (int code = 0; code < 256; ++code)
    {
        std::vector<std::uint8_t>& levels = font.glyphs[code];
        levels.assign(static_cast<size_t>(font.width) * font.height, 0);
        // Each bit has a bar two rows high with two empty rows after it: bit 0 on rows 2 and 3,
        // bit 7 on rows 30 and 31, inside the 33 rows. A set bit reaches from column 4 to 27, a
        // clear one to 7. Code 5, with bits 0 and 2 set, has its first and third bars long.
        for (int bit = 0; bit < 8; ++bit)
            for (int y = 2 + 4 * bit; y < 4 + 4 * bit; ++y)
                for (int x = 4; x < (code >> bit & 1 ? 28 : 8); ++x)
                    levels[static_cast<size_t>(y) * font.width + x] = asf::kBody;
    }
    return font;
}

// The renderer of RepresentShell3Device with the test fonts of 12, 14 and 32 pixels in
// "\font", none of them loaded.
class RepresentShell3TextDevice : public RepresentShell3Device
{
protected:
    void SetUp() override
    {
        // The base comes first because it prepares the game folder that the font files are written
        // to.
        RepresentShell3Device::SetUp();
        for (int size : {12, 14, 32})
            Write("font\\" + std::to_string(size) + ".asf", asf::MakeFont(size));
    }
    void TearDown() override
    {
        // Every font goes, so that the next one binds the device afresh.
        for (int id = 1; id <= 64; ++id)
            m_pShell->UnloadFont(id);
        // Comes after the loop, whose range of 1 to 64 covers the ids that the tests load; the
        // suite's renderer would otherwise carry them into the next test.
        RepresentShell3Device::TearDown();
    }

    static const asf::Font& Alphabet(int size)
    {
        // Each size is built once and kept for the whole run. References handed out stay good
        // while others are added, because a map does not move its elements.
        static std::map<int, asf::Font> fonts;
        auto it = fonts.find(size);
        return it != fonts.end() ? it->second : fonts[size] = asf::Alphabet(size);
    }
    static std::string FontFile(int size) { return "\\font\\" + std::to_string(size) + ".asf"; }

    // Whether the picture shows the glyph at (left, top): its body in the body colour, its border
    // within a few steps of the border colour (drawn at alpha 238), the rest black.
    static ::testing::AssertionResult Shows(const tq::D3DPicture& shown, const asf::Font& font, unsigned char code,
                                            int left, int top, std::uint32_t body, std::uint32_t border)
    {
        const std::vector<std::uint8_t>& levels = font.glyphs[code];
        // Without this a font lacking the code would lead to reads from an empty vector.
        if (levels.empty())
            return ::testing::AssertionFailure() << "no glyph " << int(code);
        for (int y = 0; y < font.height; ++y)
            for (int x = 0; x < font.width; ++x)
            {
                const int level = levels[static_cast<size_t>(y) * font.width + x];
                // Texels of level 0 must be black, so anything stray inside the glyph's box fails
                // too. Pixels outside the box are not looked at; tests that care about those use
                // DrawnBox.
                const std::uint32_t want = level == asf::kBody ? body : level ? border : kBlack;
                const std::uint32_t got = shown.At(left + x, top + y);
                // A full channel drawn at alpha 238 over black comes to about 238, some 17 below
                // 255, and the 5-6-5 buffer rounds it once more; 24 leaves room for both. Body and
                // background must match exactly.
                const int slack = level && level != asf::kBody ? 24 : 0;
                for (int shift = 0; shift <= 16; shift += 8)
                    if (std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) > slack)
                        return ::testing::AssertionFailure()
                               << "glyph " << int(code) << " pixel " << x << "," << y << " (level " << level
                               << ") is " << std::hex << got << ", not " << want;
            }
        return ::testing::AssertionSuccess();
    }
    // A frame with an 'A' of each font id, at x = 40 apart.
    tq::D3DPicture Letters(const std::vector<int>& ids)
    {
        // The letter of the id at index i starts at x = 10 + 40 * i and y = 20, so the second is
        // at 50. An id without a font leaves its place black.
        return Frame([&] {
            for (size_t i = 0; i < ids.size(); ++i)
                m_pShell->DrawText(ids[i], "A", 1, 10 + 40 * static_cast<int>(i), 20, kGreen, 0, TEXT_Z_SCREEN,
                                   kBlue);
        });
    }
};

TEST_F(RepresentShell3TextDevice, FontsShareByNumberAndOutliveTheIdTheyCameFrom)
{
    // Refused in turn: no file name, id 0, a share of an id that holds no font, and a file that
    // does not exist. A name of '#' and a number asks for the font already loaded under that id.
    EXPECT_FALSE(m_pShell->LoadFont(nullptr, 0, 12));
    EXPECT_FALSE(m_pShell->LoadFont(FontFile(12).c_str(), 0, 0));
    EXPECT_FALSE(m_pShell->LoadFont("#14", 0, 12)) << "no font 14 yet";
    EXPECT_FALSE(m_pShell->LoadFont("\\font\\missing.asf", 0, 12));
    ASSERT_TRUE(m_pShell->LoadFont(FontFile(12).c_str(), 0, 12));
    ASSERT_TRUE(m_pShell->LoadFont(FontFile(14).c_str(), 0, 14));
    // The font of id 12 goes for a share of font 14: font 14 keeps drawing.
    ASSERT_TRUE(m_pShell->LoadFont("#14", 0, 12));
    tq::D3DPicture shown = Letters({12, 14});
    EXPECT_TRUE(Shows(shown, Alphabet(14), 'A', 10, 20, kGreen, kBlue)) << "id 12";
    EXPECT_TRUE(Shows(shown, Alphabet(14), 'A', 50, 20, kGreen, kBlue)) << "id 14";
    // Id 14 goes; its font stays with id 12.
    m_pShell->UnloadFont(14);
    shown = Letters({12, 14});
    EXPECT_TRUE(Shows(shown, Alphabet(14), 'A', 10, 20, kGreen, kBlue));
    // Compares against a frame that never mentions id 14, so the unloaded id may not leave a
    // single pixel outside the first letter.
    EXPECT_EQ(Describe(DrawnBox(shown)), Describe(DrawnBox(Letters({12})))) << "id 14 draws nothing";
}

TEST_F(RepresentShell3TextDevice, EightSlotsHoldFontsAndAnIdLoadedAgainKeepsItsSlot)
{
    ASSERT_TRUE(m_pShell->LoadFont(FontFile(12).c_str(), 0, 12));
    ASSERT_TRUE(m_pShell->LoadFont(FontFile(14).c_str(), 0, 14));
    // Two ids have files of their own and six share the font of id 12. The slots are counted by
    // id, not by font, so these eight fill them although only two fonts are loaded.
    const std::vector<int> ids = {12, 14, 1, 2, 3, 4, 5, 6};
    for (size_t i = 2; i < ids.size(); ++i)
        ASSERT_TRUE(m_pShell->LoadFont("#12", 0, ids[i])) << ids[i];
    const tq::D3DPicture full = Letters(ids);
    EXPECT_FALSE(m_pShell->LoadFont(FontFile(32).c_str(), 0, 32)) << "a ninth id";
    // The refused load must not have pushed out or altered any of the fonts in place.
    EXPECT_EQ(Distance(Letters(ids), full), 0) << "the eight fonts changed";
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_TRUE(Shows(full, Alphabet(ids[i] == 14 ? 14 : 12), 'A', 10 + 40 * static_cast<int>(i), 20, kGreen,
                          kBlue))
            << "id " << ids[i];
    // With all slots taken, id 12 can only load into its own; the ids sharing its old font keep it.
    ASSERT_TRUE(m_pShell->LoadFont(FontFile(32).c_str(), 0, 12));
    // The 32-pixel letter runs from x = 10 to 42, so it stays clear of the one at 50. Id 1 still
    // draws the 12-pixel font although id 12, through which it got it, has moved on.
    const tq::D3DPicture reloaded = Letters({12, 1});
    EXPECT_TRUE(Shows(reloaded, Alphabet(32), 'A', 10, 20, kGreen, kBlue));
    EXPECT_TRUE(Shows(reloaded, Alphabet(12), 'A', 50, 20, kGreen, kBlue));
}

TEST_F(RepresentShell3TextDevice, TextsAreOpaqueWhateverTheirAlphaAndEncodedTextsTakeTheirCodes)
{
    ASSERT_TRUE(m_pShell->LoadFont(FontFile(12).c_str(), 0, 12));
    // The byte 0x02 is followed by red, green and blue, here 0, 255, 0 for green. The text is put
    // together piece by piece because of its zero bytes, and its length has to come from size(),
    // as a search for a terminator would stop inside the colour.
    const std::string text = std::string("A") + '\x02' + '\0' + '\xFF' + '\0' + " A";
    KTextOutParam param = {};
    param.x = 100;
    param.y = 60;
    param.z = TEXT_Z_SCREEN;
    param.lineLimit = 1;
    param.colour = kBlue;
    int nLines = 0;
    const tq::D3DPicture shown = Frame([&] {
        // The top byte of the colour is 0 here and 0x80 in the next call; both letters must come
        // out in full red.
        m_pShell->DrawText(12, "A", 1, 10, 20, 0x00FF0000, 0, TEXT_Z_SCREEN, kBlue);
        m_pShell->DrawText(12, "A", 1, 30, 20, 0x80000000 | kRed, 0, TEXT_Z_SCREEN, 0);
        nLines = m_pShell->DrawEncodedText(12, &param, text.data(), static_cast<int>(text.size()), 0);
        m_pShell->DrawText(99, "A", 1, 200, 20, kRed, 0, TEXT_Z_SCREEN, 0);
        m_pShell->DrawText(12, "", 0, 200, 20, kRed, 0, TEXT_Z_SCREEN, 0);
    });
    EXPECT_TRUE(Shows(shown, Alphabet(12), 'A', 10, 20, kRed, kBlue)) << "colour 0x00FF0000";
    EXPECT_TRUE(Shows(shown, Alphabet(12), 'A', 30, 20, kRed, kBlack)) << "colour 0x80FF0000, border colour 0";
    EXPECT_EQ(nLines, 1);
    EXPECT_TRUE(Shows(shown, Alphabet(12), 'A', 100, 60, kBlue, kBlack)) << "the placement's colours";
    // The colour code takes no width: the first A advances the pen by 6 to 106 and the space by 6
    // to 112.
    EXPECT_TRUE(Shows(shown, Alphabet(12), 'A', 112, 60, kGreen, kBlack)) << "the code's colour";
    // The last letter of the encoded text begins at 112 and ends at 118. Had either call at x =
    // 200 drawn anything, the box would reach further right.
    EXPECT_EQ(DrawnBox(shown).right, 118) << "an unknown id or an empty text draws nothing";
    ASSERT_TRUE(m_pShell->BeginFrame(false, 0));
    // With the text at x = 100 and steps of 6, the A covers 100 to 105 and the B starts at 106, so
    // x = 107 gives index 1. An unknown font gives -1, which can't be mistaken for the index of
    // the first character.
    EXPECT_EQ(m_pShell->LocateEncodedText(107, 65, 12, &param, "AB", 2, 0), 1) << "on the B";
    EXPECT_EQ(m_pShell->LocateEncodedText(107, 65, 99, &param, "AB", 2, 0), -1);
    // Without a placement no line is drawn, and the count returned is 0.
    EXPECT_EQ(m_pShell->DrawEncodedText(12, nullptr, text.data(), static_cast<int>(text.size()), 0), 0);
    m_pShell->EndFrame();
}

TEST_F(RepresentShell3TextDevice, AWorldTextDrawnTwiceWithOnePlacementStaysInPlace)
{
    ASSERT_TRUE(m_pShell->LoadFont(FontFile(12).c_str(), 0, 12));
    const struct
    {
        int nCamera3D, nPerspective;
    } modes[] = {{0, 0}, {1, 0}, {1, 1}};
    for (const auto& mode : modes)
    {
        m_pShell->SetRenderOption(2, mode.nCamera3D);
        m_pShell->SetRenderOption(1, mode.nPerspective);
        m_pShell->SetCamera(1000, 2000, 0);
        int x = 200, y = 150;
        // Turns the screen point into the world point that lies under it at height 0, in place. It
        // has to follow the options and the camera set above, since the text is meant to land back
        // on (200, 150) under that same view.
        m_pShell->ScreenToWorld(&x, &y, 0);
        KTextOutParam param = {x, y, 0, 0, 1, kGreen, kBlue, 0, 0};
        // Both frames use the one placement object by reference, so a draw that wrote screen
        // coordinates back into it would shift the second frame.
        auto draw = [&] { m_pShell->DrawEncodedText(12, &param, "A", 1, 0); };
        const tq::D3DPicture first = Frame(draw);
        const tq::D3DPicture second = Frame(draw);
        EXPECT_EQ(param.x, x) << "mode " << g_nRenderMode << ": the placement is left as it was";
        EXPECT_EQ(param.y, y) << "mode " << g_nRenderMode;
        EXPECT_EQ(Distance(first, second), 0) << "mode " << g_nRenderMode;
        // In mode 2 the glyph is not held to exact pixels at (200, 150); there the frames are only
        // compared with one another.
        if (g_nRenderMode != 2)
        {
            EXPECT_TRUE(Shows(second, Alphabet(12), 'A', 200, 150, kGreen, kBlue)) << "mode " << g_nRenderMode;
        }
        EXPECT_EQ(Distance(Frame([&] { m_pShell->DrawText(12, "A", 1, x, y, kGreen, 0, 0, kBlue); }), second), 0)
            << "mode " << g_nRenderMode << ": a plain text lands there too";
    }
}

TEST_F(RepresentShell3TextDevice, ImagesOfType0AreMadeLockedQueriedAndCleared)
{
    // Refused in turn: a type other than the 16-bit bitmap, a width and a height one above 1024,
    // and an empty name. None of these may leave an image called "wide" behind, or the creation
    // that follows would fail as a duplicate.
    EXPECT_EQ(m_pShell->CreateImage("wide", 16, 8, IMAGE_TYPE_BITMAP32), 0u);
    EXPECT_EQ(m_pShell->CreateImage("wide", 1025, 8, IMAGE_TYPE_BITMAP16), 0u);
    EXPECT_EQ(m_pShell->CreateImage("wide", 8, 1025, IMAGE_TYPE_BITMAP16), 0u);
    EXPECT_EQ(m_pShell->CreateImage("", 8, 8, IMAGE_TYPE_BITMAP16), 0u);
    ASSERT_NE(m_pShell->CreateImage("wide", 16, 8, IMAGE_TYPE_BITMAP16), 0u);
    EXPECT_EQ(m_pShell->CreateImage("wide", 4, 4, IMAGE_TYPE_BITMAP16), 0u) << "a second of the name";
    KImageInfo info = {};
    ASSERT_TRUE(m_pShell->GetImageInfo("wide", &info, IMAGE_TYPE_BITMAP16));
    EXPECT_EQ(info.width, 16) << "the first stays";
    EXPECT_EQ(info.height, 8);
    EXPECT_FALSE(m_pShell->GetImageInfo("wide", nullptr, IMAGE_TYPE_BITMAP16));
    EXPECT_FALSE(m_pShell->GetImageInfo("", &info, IMAGE_TYPE_BITMAP16));

    KImageLockInfo lock = {};
    auto* pPixels = static_cast<unsigned char*>(m_pShell->LockImage("wide", &lock, IMAGE_TYPE_BITMAP16));
    ASSERT_NE(pPixels, nullptr);
    EXPECT_EQ(lock.width, 16);
    EXPECT_EQ(lock.height, 8);
    // 16 pixels of 2 bytes need 32 bytes, but a row may be padded beyond that, so the fill below
    // steps by the pitch and not by the width.
    EXPECT_GE(lock.pitch, 32);
    EXPECT_EQ(lock.format, 2) << "5-6-5";
    EXPECT_EQ(lock.pixels, pPixels);
    for (int y = 0; y < 8; ++y)
        std::fill_n(reinterpret_cast<std::uint16_t*>(pPixels + y * lock.pitch), 16, std::uint16_t(0xF800));
    m_pShell->UnlockImage("wide", pPixels);

    // The offset starts at -1 so that the 0 expected later must have been written by the call.
    int offset[2] = {-1, -1}, size[2] = {};
    EXPECT_FALSE(m_pShell->GetImageFrameInfo("wide", 0, nullptr, size, IMAGE_TYPE_BITMAP16)) << "no offset";
    ASSERT_TRUE(m_pShell->GetImageFrameInfo("wide", 0, offset, size, IMAGE_TYPE_BITMAP16));
    EXPECT_EQ(offset[0], 0);
    EXPECT_EQ(size[0], 16);
    EXPECT_EQ(size[1], 8);
    // (15, 7) is the last pixel of the 16 x 8 image and is opaque; x = 16 is the first one outside
    // and gives 0, as an unknown image does.
    EXPECT_EQ(m_pShell->GetImagePixelAlpha("wide", 0, 15, 7, IMAGE_TYPE_BITMAP16), 255);
    EXPECT_EQ(m_pShell->GetImagePixelAlpha("wide", 0, 16, 7, IMAGE_TYPE_BITMAP16), 0);
    EXPECT_EQ(m_pShell->GetImagePixelAlpha("", 0, 1, 1, IMAGE_TYPE_BITMAP16), 0);

    auto picture = tq::PictureRecord<KDrawPicture>("wide", IMAGE_TYPE_BITMAP16, 30, 40);
    auto shown = [&] { return Frame([&] { Draw(picture, DRAW_GENRE_PICTURE, true); }); };
    tq::D3DPicture before = shown();
    // The image is drawn at its own size: 30 + 16 = 46 and 40 + 8 = 48, both exclusive. Its pixels
    // of 0xF800 have all five red bits set, which reads back as full red.
    EXPECT_EQ(Describe(DrawnBox(before)), "30,40 to 46,48");
    EXPECT_EQ(before.At(30, 40), kRed);
    // The call succeeds for a named image and fails for an empty name, yet the picture must look
    // the same afterwards.
    EXPECT_TRUE(m_pShell->CopyScreenToImage("wide", 0, 0, 0, 0, 16, 8));
    EXPECT_FALSE(m_pShell->CopyScreenToImage("", 0, 0, 0, 0, 16, 8));
    EXPECT_EQ(Distance(shown(), before), 0) << "nothing is copied";

    m_pShell->ClearImage("wide", 0, -1);
    // DrawnBox gives an empty box when the whole frame is black, so this shows that no red pixel
    // is left.
    EXPECT_EQ(Describe(DrawnBox(shown())), "0,0 to 0,0") << "cleared";
    m_pShell->RemoveImage("wide");
    EXPECT_FALSE(m_pShell->GetImageInfo("wide", &info, IMAGE_TYPE_BITMAP16));
}

TEST_F(RepresentShell3TextDevice, TheAtlasOf32PixelGlyphsHas225CellsAndReusesTheLongestUnused)
{
    KCharSet set;
    ASSERT_TRUE(set.Load(FontFile(32).c_str(), Device()));
    EXPECT_EQ(set.GetWidth(), 32);
    EXPECT_EQ(set.GetHeight(), 33);
    // 512 / 33 and 512 / 34 both come to 15 whole cells, hence 15 * 15. A cell is one texel wider
    // and higher than the 32 x 33 glyph.
    EXPECT_EQ(set.GetCellCount(), 225) << "15 x 15 cells of 33 x 34 texels on 512 x 512";
    // The rectangle of each code, mapped a batch at a time.
    auto map = [&](const std::vector<unsigned char>& codes) {
        std::vector<KGlyphRect> rects(codes.size());
        // One call is given at most FONT_BATCH_SIZE codes, so longer lists are split and the last
        // batch takes what remains.
        for (size_t at = 0; at < codes.size(); at += FONT_BATCH_SIZE)
            set.MapText(codes.data() + at, static_cast<int>(std::min<size_t>(FONT_BATCH_SIZE, codes.size() - at)),
                        rects.data() + at, true);
        return rects;
    };
    std::vector<unsigned char> all, allBut100;
    for (int code = 0; code < 225; ++code)
    {
        all.push_back(static_cast<unsigned char>(code));
        if (code != 100)
            allBut100.push_back(static_cast<unsigned char>(code));
    }
    // 225 different codes fill the atlas exactly, in order, so code n sits in cell n.
    const std::vector<KGlyphRect> cells = map(all);
    // Cell 16 is column 1 of row 1 and starts at texel (33, 34). Its rectangle ends at 33 + 32 =
    // 65 and 34 + 33 = 67, leaving out the spare texel on each side.
    EXPECT_FLOAT_EQ(cells[16].u0, 33.0f / 512) << "the second cell of the second row";
    EXPECT_FLOAT_EQ(cells[16].v0, 34.0f / 512);
    EXPECT_FLOAT_EQ(cells[16].u1, 65.0f / 512);
    EXPECT_FLOAT_EQ(cells[16].v1, 67.0f / 512);
    // Using every code but 100 once more makes 100 the one unused for longest, so the next new
    // code has to take its cell.
    map(allBut100);
    const KGlyphRect taken = map({225})[0];
    EXPECT_EQ(std::memcmp(&taken, &cells[100], sizeof(taken)), 0) << "code 225 takes the cell of code 100";
    EXPECT_EQ(std::memcmp(&map({101})[0], &cells[101], sizeof(taken)), 0) << "a code keeps its cell";
}

TEST_F(RepresentShell3TextDevice, GlyphsWrittenIntoReusedCellsAreDrawnRight)
{
    Write("font\\numbered.asf", asf::Write(NumberedFont()));
    ASSERT_TRUE(m_pShell->LoadFont("\\font\\numbered.asf", 0, 32));
    // 226 codes, more than the atlas holds, skipping the line feed.
    std::string codes;
    // Runs from code 11 to 236. With 225 cells the last code finds the atlas full and must
    // overwrite the glyph that was used first.
    for (int code = 11; code < 11 + 226; ++code)
        codes += static_cast<char>(code);
    // The picture is dropped; this frame is drawn only to fill the atlas and force the first
    // reuse.
    Frame([&] { m_pShell->DrawText(32, codes.data(), static_cast<int>(codes.size()), 0, 0, kGreen, 0, TEXT_Z_SCREEN, 0); });
    // The last code took the cell of the first; the first comes back into another one.
    const tq::D3DPicture shown = Frame([&] {
        m_pShell->DrawText(32, "\x0B", 1, 10, 20, kGreen, 0, TEXT_Z_SCREEN, 0);
        m_pShell->DrawText(32, "\xEC", 1, 60, 20, kGreen, 0, TEXT_Z_SCREEN, 0);
    });
    // Code 11 has bars 0, 1 and 3 long, and 236 has bars 2, 3, 5, 6 and 7. A glyph left over from
    // a cell's former code would differ in at least one bar.
    EXPECT_TRUE(Shows(shown, NumberedFont(), 11, 10, 20, kGreen, kBlack));
    EXPECT_TRUE(Shows(shown, NumberedFont(), 236, 60, 20, kGreen, kBlack));
}

// The alpha comparisons a device offers, each alone, and none. Equal is left out: a float pipeline
// may miss the border's alpha 238 by a rounding step, and no device offers equal alone.
DWORD s_uAlphaComparisons = 0;
// Asks the real device and changes only the alpha comparisons in the answer, so everything else
// the font looks at stays true to the device.
HRESULT CapsWithComparisons(IDirect3DDevice9* pDevice, D3DCAPS9* pCaps)
{
    const HRESULT hr = pDevice->GetDeviceCaps(pCaps);
    pCaps->AlphaCmpCaps = s_uAlphaComparisons;
    return hr;
}

TEST_F(RepresentShell3TextDevice, EachAlphaComparisonTellsBorderFromBodyAndWithoutOneTheBodyIsDrawnAlone)
{
    tq::Restore<decltype(g_pfnFontDeviceCaps)> caps{g_pfnFontDeviceCaps};
    g_pfnFontDeviceCaps = &CapsWithComparisons;
    const struct
    {
        const char* name;
        DWORD uComparison;
        std::uint32_t border;
    } cases[] = {
        {"greater or equal", D3DPCMPCAPS_GREATEREQUAL, kBlue},
        {"greater", D3DPCMPCAPS_GREATER, kBlue},
        {"less or equal", D3DPCMPCAPS_LESSEQUAL, kBlue},
        {"less", D3DPCMPCAPS_LESS, kBlue},
        {"not equal", D3DPCMPCAPS_NOTEQUAL, kBlue},
        {"none", 0, kBlack},
    };
    // The comparison is set before the font is loaded and the font is unloaded at the end of the
    // case, so each load meets the capabilities of its own case. With no comparison on offer the
    // border must stay black while the body is still green.
    for (const auto& c : cases)
    {
        s_uAlphaComparisons = c.uComparison;
        ASSERT_TRUE(m_pShell->LoadFont(FontFile(12).c_str(), 0, 12)) << c.name;
        EXPECT_TRUE(Shows(Letters({12}), Alphabet(12), 'A', 10, 20, kGreen, c.border)) << c.name;
        m_pShell->UnloadFont(12);
    }
}

// A font of its own on the renderer's device, drawing nowhere visible: its pen after a text.
class Font3PenDevice : public RepresentShell3TextDevice
{
protected:
    void SetUp() override
    {
        RepresentShell3TextDevice::SetUp();
        m_pFont = new KFont3();
        ASSERT_TRUE(m_pFont->Init(Device()));
        ASSERT_TRUE(m_pFont->Load(FontFile(12).c_str()));
    }
    void TearDown() override
    {
        // The pointer is null if the set-up stopped before making the font. The font goes before
        // the base clears up, since it was made on that renderer's device.
        if (m_pFont)
            m_pFont->Release();
        RepresentShell3TextDevice::TearDown();
    }
    // Returns where the pen stands after the text; a line width of 0 means no wrapping.
    std::pair<int, int> PenAfter(const char* text, int length, int x, int y, int lineWidth = 0)
    {
        return font::PenAfter(*m_pFont, text, length, x, y, lineWidth);
    }

    KFont3* m_pFont = nullptr;
};

TEST_F(Font3PenDevice, OddCellsAdvanceByAlternateHalvesAndWrapsStartAgain)
{
    ASSERT_TRUE(m_pShell->BeginFrame(false, 0));
    font::ExpectAlternateHalves(*m_pFont);
    // A cell 13 wide advances by 6.5, taken as 6 and 7 in turn, and a new line is 14 lower. The
    // expectations down to the next SetOutputSize rest on these steps.
    m_pFont->SetOutputSize(13, 14);
    // At 52 pixels the seventh character fills the line; the eighth starts the next at 6, and a
    // line feed right after the wrap is taken with it.
    EXPECT_EQ(PenAfter("aaaaaaaa", -1, 100, 10, 52), std::make_pair(106, 24));
    // After the wrap the steps start again with 6: the eighth character ends at 106 and the ninth
    // at 106 + 7 = 113. In the next case a line feed counted on top of the wrap would put the pen
    // at y = 38 instead of 24.
    EXPECT_EQ(PenAfter("aaaaaaaab", -1, 100, 10, 52), std::make_pair(113, 24));
    EXPECT_EQ(PenAfter("aaaaaaa\nb", -1, 100, 10, 52), std::make_pair(106, 24));
    EXPECT_EQ(PenAfter("a\nb", -1, 0, 0, 52), std::make_pair(6, 14)) << "a line feed starts the halves again";
    // Wrapping needs a line width of twice the glyph box (12), whatever the cell.
    m_pFont->SetOutputSize(16, 17);
    // Steps are now 8. At a width of 24 the third character goes to a new line and ends at 8; at
    // 23, below twice 12, nothing wraps and three steps end at 24.
    EXPECT_EQ(PenAfter("aaa", -1, 0, 0, 24), std::make_pair(8, 17));
    EXPECT_EQ(PenAfter("aaa", -1, 0, 0, 23), std::make_pair(24, 0));
    // Leaves the pen at 10 + 2 * 8 = 26. The next call passes FONT_CONTINUE_POS for both
    // coordinates and goes on from there to 34.
    PenAfter("ab", -1, 10, 20);
    EXPECT_EQ(PenAfter("c", -1, FONT_CONTINUE_POS, FONT_CONTINUE_POS), std::make_pair(34, 20)) << "continued";
    EXPECT_EQ(PenAfter("", -1, 40, 50), std::make_pair(40, 50));
    m_pShell->EndFrame();
}

TEST_F(RepresentShell3TextDevice, WhileTheDeviceIsLostTextsAndImagesFailAndAfterAResetTheyDrawAgain)
{
    ASSERT_TRUE(m_pShell->LoadFont(FontFile(12).c_str(), 0, 12));
    ASSERT_NE(m_pShell->CreateImage("kept", 8, 8, IMAGE_TYPE_BITMAP16), 0u);
    KImageLockInfo lock = {};
    auto* pPixels = static_cast<unsigned char*>(m_pShell->LockImage("kept", &lock, IMAGE_TYPE_BITMAP16));
    ASSERT_NE(pPixels, nullptr);
    for (int y = 0; y < 8; ++y)
        std::fill_n(reinterpret_cast<std::uint16_t*>(pPixels + y * lock.pitch), 8, std::uint16_t(0x001F));
    m_pShell->UnlockImage("kept", pPixels);

    tq::FakeCooperativeLevel<&g_pfnTestCooperativeLevel> level;
    // Only one lost answer is queued, for BeginFrame. The calls after it, down to
    // LocateEncodedText, are expected to fail as well, each with its own kind of failure value:
    // false, 0, null or -1.
    level.Queue(D3DERR_DEVICELOST);
    EXPECT_FALSE(m_pShell->BeginFrame(false, 0));
    EXPECT_FALSE(m_pShell->LoadFont(FontFile(14).c_str(), 0, 14));
    EXPECT_EQ(m_pShell->CreateImage("other", 8, 8, IMAGE_TYPE_BITMAP16), 0u);
    EXPECT_EQ(m_pShell->LockImage("kept", &lock, IMAGE_TYPE_BITMAP16), nullptr);
    EXPECT_EQ(m_pShell->GetImagePixelAlpha("kept", 0, 1, 1, IMAGE_TYPE_BITMAP16), 0);
    EXPECT_FALSE(m_pShell->CopyScreenToImage("kept", 0, 0, 0, 0, 1, 1));
    EXPECT_FALSE(m_pShell->SaveScreenshot("lost.bmp", 0, 0));
    KTextOutParam param = {10, 10, TEXT_Z_SCREEN, 0, 1, kGreen, 0, 0, 0};
    EXPECT_EQ(m_pShell->DrawEncodedText(12, &param, "A", 1, 0), 0);
    EXPECT_EQ(m_pShell->LocateEncodedText(10, 10, 12, &param, "A", 1, 0), -1);
    KImageInfo info = {};
    EXPECT_TRUE(m_pShell->GetImageInfo("kept", &info, IMAGE_TYPE_BITMAP16)) << "queries still answer";

    // With this answer the BeginFrame inside Frame has to reset the device and then succeed.
    // Neither the font nor the image is loaded or filled again before it is drawn.
    level.Queue(D3DERR_DEVICENOTRESET);
    auto image = tq::PictureRecord<KDrawPicture>("kept", IMAGE_TYPE_BITMAP16, 100, 20);
    const tq::D3DPicture shown = Frame([&] {
        m_pShell->DrawText(12, "A", 1, 10, 20, kGreen, 0, TEXT_Z_SCREEN, kBlue);
        Draw(image, DRAW_GENRE_PICTURE, true);
    });
    // Both queued answers have been asked for, so the frame above did go through the reset.
    EXPECT_EQ(level.Pending(), 0u);
    EXPECT_TRUE(Shows(shown, Alphabet(12), 'A', 10, 20, kGreen, kBlue)) << "after the reset";
    // The image covers x from 100 to 108 and y from 20 to 28, so this is a pixel in its middle;
    // the blue written before the loss has survived.
    EXPECT_EQ(shown.At(104, 24), kBlue);
    // The same load was refused while the device was lost.
    EXPECT_TRUE(m_pShell->LoadFont(FontFile(14).c_str(), 0, 14));
}

// Reads a BMP file of 24 bits a pixel, bottom row first, as 0xRRGGBB pixels top row first.
tq::D3DPicture ReadBmp(const std::string& file)
{
    tq::D3DPicture picture;
    const std::string bytes = tq::ReadWholeFile(file);
    // 54 bytes are the file header of 14 and the info header of 40. Whatever can't be read gives
    // an empty picture, which Distance reports as 256 against a real frame.
    if (bytes.size() < 54)
        return picture;
    std::int32_t width = 0, height = 0;
    std::memcpy(&width, bytes.data() + 18, 4);
    std::memcpy(&height, bytes.data() + 22, 4);
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored in 16.
    const size_t row = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    // A negative height, which marks a file stored top row first, is turned down, and the size
    // must match to the byte, so the loops below stay inside the data.
    if (width <= 0 || height <= 0 || bytes.size() != 54 + row * height)
        return picture;
    picture.width = width;
    picture.height = height;
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 54 + y * row + x * 3;
            // The file stores blue, green and red in that order.
            picture.pixels.push_back(p[2] << 16 | p[1] << 8 | p[0]);
        }
    return picture;
}

TEST_F(RepresentShell3TextDevice, AScreenshotIsTheWholeFrameShownWhereverTheWindowLies)
{
    ASSERT_TRUE(m_pShell->LoadFont(FontFile(14).c_str(), 0, 14));
    // Broad blocks, whose JPEG stays close to them, a text and the frame's last row and column.
    const tq::D3DPicture shown = Frame([&] {
        Fill(0x3060A0);
        Draw(Line(0, 0, Width() / 2, Height() / 2, 0xC08040), DRAW_GENRE_FILL_RECT, true);
        Draw(Line(Width() - 1, 0, Width(), Height(), 0xFFFFFF), DRAW_GENRE_FILL_RECT, true);
        // Drawn after the white column, so the corner they share is green; the checks below look
        // at row 10 and column 10 to stay clear of it.
        Draw(Line(0, Height() - 1, Width(), Height(), kGreen), DRAW_GENRE_FILL_RECT, true);
        m_pShell->DrawText(14, "Screenshot", -1, 40, 200, kRed, 0, TEXT_Z_SCREEN, 0);
    });
    ASSERT_EQ(shown.width, Width());
    // Lies outside the test's game folder, because the files are still needed after the program
    // has ended. The result of creating the folder is not checked, as it may exist from an earlier
    // run.
    const std::string folder = std::string(TQ_WRITTEN_DIR) + "\\d3dshots";
    CreateDirectoryA(folder.c_str(), nullptr);
    ASSERT_TRUE(m_pShell->SaveScreenshot((folder + "\\shot.bmp").c_str(), 0, 0));
    const tq::D3DPicture saved = ReadBmp(folder + "\\shot.bmp");
    EXPECT_EQ(saved.width, Width());
    EXPECT_EQ(saved.height, Height());
    EXPECT_EQ(Distance(saved, shown), 0) << "the BMP is not the frame";
    EXPECT_EQ(saved.At(Width() - 1, 10), 0xFFFFFFu) << "the last column";
    EXPECT_EQ(saved.At(10, Height() - 1), kGreen) << "the last row";

    // Any other type is a JPEG, which ImageMagick reads after the test program.
    ASSERT_TRUE(m_pShell->SaveScreenshot((folder + "\\shot.jpg").c_str(), 2, 90));
    // The frame as plain bytes, red, green and blue for each pixel, top row first. Such data
    // carries no size, so written.txt names the picture with its width and height.
    std::string rgb;
    for (std::uint32_t pixel : shown.pixels)
        rgb += {char(pixel >> 16), char(pixel >> 8), char(pixel)};
    tq::WriteWholeFile(folder + "\\shot.rgb", rgb);
    tq::WriteWholeFile(folder + "\\written.txt",
                       "shot " + std::to_string(shown.width) + " " + std::to_string(shown.height) + "\n");
    EXPECT_FALSE(m_pShell->SaveScreenshot("", 0, 0));
    EXPECT_FALSE(m_pShell->SaveScreenshot(nullptr, 0, 0));

    // A window partly off the display is saved whole.
    RECT frame;
    // The window belongs to the whole suite, so its place is kept and restored before the result
    // of the save is asserted; a failure must not leave it moved for the tests that follow.
    GetWindowRect(g_hRenderWnd, &frame);
    SetWindowPos(g_hRenderWnd, nullptr, -150, -40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    tq::MainWindow::Pump();
    const bool bSaved = m_pShell->SaveScreenshot((folder + "\\moved.bmp").c_str(), 0, 0);
    SetWindowPos(g_hRenderWnd, nullptr, frame.left, frame.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    tq::MainWindow::Pump();
    ASSERT_TRUE(bSaved);
    // No frame was drawn since the first screenshot, so the moved window must still give the same
    // picture, including the part beyond the display's edge.
    EXPECT_EQ(Distance(ReadBmp(folder + "\\moved.bmp"), shown), 0);
}
}
