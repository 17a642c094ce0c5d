/*
 * Checks the emote table and the text conversion through static calls, with no window opened.
 * Tests that need a table write their own face file into a loose game folder and load it, so the
 * expected picture numbers follow from the text in the test. Lookup and conversion share the
 * loaded table, which lasts until it is released or loaded again. Page counting is plain
 * arithmetic and needs no table.
 */
#include <gtest/gtest.h>

#include <string>

#include "Chat/KUiFaceSelector.h"
#include "LooseGameFolder.h"
#include "TextBytes.h"

namespace
{
class EmotePicker : public tq::LooseGameFolder
{
protected:
    void TearDown() override
    {
        // The table is static and would outlive the fixture, so it is released here to keep one
        // test's emotes out of the next.
        KUiFaceSelector::ReleaseFaceList();
        LooseGameFolder::TearDown();
    }
    void LoadFaces(const std::string& ini)
    {
        WriteGameFile("\\Ui\\FaceDetail.ini", ini);
        KUiFaceSelector::LoadFaceList();
    }
    // nSize is the room the converter is told of and must not exceed the 512 bytes of out. The
    // comparison holds only if a zero stands at out[n] and none before it.
    static std::string Convert(const std::string& text, int nSize = 256)
    {
        char out[512];
        const int n = KUiFaceSelector::ConvertEmoteText(out, nSize, text.data(), int(text.size()));
        EXPECT_EQ(std::string(out), std::string(out, n)) << "terminated after what it wrote";
        return std::string(out, n);
    }
};

// The shorter shortcut stands first, which lets the conversion test tell the first match from the
// longest one.
const char kTwoSmiles[] = "[List]\r\nCount=3\r\n"
                          "[Face1]\r\nText=:)\r\nTip=Smile\r\nID=1\r\n"
                          "[Face2]\r\nText=:))\r\nTip=Laugh\r\nID=2\r\n"
                          "[Face3]\r\nText=\r\nTip=Wave\r\nID=9\r\n";

TEST_F(EmotePicker, TableFromTheFaceFile)
{
    // 10 is given; the zeros then become 10 + 1 = 11 and 11 + 1 = 12.
    LoadFaces("[List]\r\nCount=3\r\n[Face1]\r\nText=a\r\nID=10\r\n[Face2]\r\nText=b\r\nID=0\r\n"
              "[Face3]\r\nTip=Wave\r\nID=0\r\n");
    ASSERT_EQ(3, KUiFaceSelector::GetFaceCount());
    EXPECT_EQ(10, KUiFaceSelector::GetFace(0)->nPicId);
    EXPECT_EQ(11, KUiFaceSelector::GetFace(1)->nPicId) << "an ID of 0 follows the previous entry";
    EXPECT_EQ(12, KUiFaceSelector::GetFace(2)->nPicId);
    EXPECT_STREQ("<pic=12>", KUiFaceSelector::GetFace(2)->szText) << "an empty text is the picture's tag";
    EXPECT_STREQ("Wave", KUiFaceSelector::GetFace(2)->szTip);
    EXPECT_TRUE(KUiFaceSelector::IsEmotePicture(11));
    EXPECT_FALSE(KUiFaceSelector::IsEmotePicture(13));

    LoadFaces("[List]\r\nCount=0\r\n");
    EXPECT_EQ(0, KUiFaceSelector::GetFaceCount());
    RemoveGameFile("\\Ui\\FaceDetail.ini");
    KUiFaceSelector::LoadFaceList();
    EXPECT_EQ(0, KUiFaceSelector::GetFaceCount());
    EXPECT_EQ(nullptr, KUiFaceSelector::GetFace(0));
}

TEST_F(EmotePicker, ShortcutsBecomePictureTags)
{
    LoadFaces(kTwoSmiles);
    struct Case { std::string text, converted; };
    // The length passed on is that of the whole string, so the zero byte between y and z is input
    // to be dropped, not the end.
    const Case cases[] = {
        {"hi :)", "hi <pic=1>"},
        {":))", "<pic=1>)"},                 // the first entry that matches wins, not the longest
        {"a\r\nb", "a\nb"},                   // CR LF is one LF
        {"a\rb", "a\nb"},                     // so is a lone CR
        {"a\nb", "a\nb"},
        {tq::Bytes("x\x01\x06\x7F\x80y\0z"), "xyz"},   // control bytes, 0x7F and 0x80 are dropped
        {tq::Tcvn3(u8"Chào bạn :)"), tq::Tcvn3(u8"Chào bạn ") + "<pic=1>"},
        {"<pic=9>", "<pic=9>"},
        {":", ":"},                           // a shortcut cut off by the end does not match
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.converted, Convert(c.text)) << c.text;
}

TEST_F(EmotePicker, ConversionStaysInsideItsDestination)
{
    LoadFaces(kTwoSmiles);
    EXPECT_EQ("ab", Convert("abc", 3)) << "room for two bytes and the terminator";
    // The full result needs 1 + 7 + 1 = 9 bytes with the terminator, so 8 is one short.
    EXPECT_EQ("a", Convert("a:)", 8)) << "a tag that does not fit is not written in part";
    EXPECT_EQ("a<pic=1>", Convert("a:)", 9));
    // A shortcut of two bytes becomes seven: a line of them stops at the last whole tag that fits.
    std::string smiles;
    for (int i = 0; i < 100; ++i)
        smiles += ":)";
    // 255 usable bytes hold 36 tags of 7, which is 252 bytes; a 37th would need 259.
    EXPECT_EQ(36u * 7, Convert(smiles, 256).size());

    char out[4] = "xyz";
    EXPECT_EQ(0, KUiFaceSelector::ConvertEmoteText(nullptr, 4, "a", 1));
    EXPECT_EQ(0, KUiFaceSelector::ConvertEmoteText(out, 4, nullptr, 1));
    EXPECT_EQ(0, KUiFaceSelector::ConvertEmoteText(out, 4, "a", -1));
    EXPECT_EQ(0, KUiFaceSelector::ConvertEmoteText(out, 0, "a", 1));
    EXPECT_EQ('x', out[0]) << "nothing written without room";
    EXPECT_EQ(0, KUiFaceSelector::ConvertEmoteText(out, 1, "a", 1));
    EXPECT_EQ(0, out[0]);

    KUiFaceSelector::ReleaseFaceList();
    EXPECT_EQ("a:)\nb", Convert("a:)\rb")) << "no table: the text is copied";
}

TEST_F(EmotePicker, PagesOfTheGrid)
{
    struct Case { int rows, columns, count, perPage, lastPage; };
    // A page holds rows * columns - 2 emotes, and the last page, counted from 0, is (count - 1) /
    // perPage: 21 emotes at 10 a page give 2.
    const Case cases[] = {
        {3, 4, 20, 10, 1}, {3, 4, 21, 10, 2}, {3, 4, 10, 10, 0}, {3, 4, 0, 10, 0},
        {1, 2, 5, 0, 0},   // two cells hold no emote: nothing is divided by zero
        {0, 0, 5, 0, 0},   {1, 3, 4, 1, 3},
    };
    for (const Case& c : cases)
    {
        int nPerPage = -1, nLast = -1;
        KUiFaceSelector::CountPages(c.rows, c.columns, c.count, &nPerPage, &nLast);
        EXPECT_EQ(c.perPage, nPerPage) << c.rows << "x" << c.columns;
        EXPECT_EQ(c.lastPage, nLast) << c.rows << "x" << c.columns << " " << c.count;
    }
}
}
