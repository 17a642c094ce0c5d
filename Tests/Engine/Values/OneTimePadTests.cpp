/*
 * Checks a reversible scrambling of byte texts that keeps their length and stays within the byte
 * values 32 to 254. The helpers take a text by value, run the in-place function on that copy and
 * return it, so tests can compare before and after. Generated samples cover the round trip, fixed
 * pairs pin the stored form, and the remaining tests cover short, absent and damaged input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EDOneTimePad.h"

namespace
{
// Unsigned bytes, so that values above 127 compare as they are against 32 and 254.
typedef std::basic_string<unsigned char> Bytes;

Bytes Enciphered(Bytes text)
{
    EDOneTimePad_Encipher(&text[0], static_cast<int>(text.size()));
    return text;
}

Bytes Deciphered(Bytes text)
{
    EDOneTimePad_Decipher(&text[0], static_cast<int>(text.size()));
    return text;
}

Bytes FromText(const char* text)
{
    // Reads up to the first zero byte, so it suits texts that contain none.
    return Bytes(reinterpret_cast<const unsigned char*>(text));
}

// Texts of every length 1..64: the lowest and highest bytes, and a spread of others.
std::vector<Bytes> SampleTexts()
{
    std::vector<Bytes> texts;
    // A fixed start gives the same samples in each run, so a failure can be repeated.
    unsigned int state = 1;
    for (size_t length = 1; length <= 64; ++length)
    {
        texts.push_back(Bytes(length, 32));
        texts.push_back(Bytes(length, 254));
        for (int sample = 0; sample < 20; ++sample)
        {
            Bytes text;
            for (size_t i = 0; i < length; ++i)
            {
                state = state * 1103515245 + 12345;
                // The remainder is 0 to 222, which makes the byte 32 to 254.
                text += static_cast<unsigned char>(32 + (state >> 16) % 223);
            }
            texts.push_back(text);
        }
    }
    return texts;
}
}

TEST(OneTimePad, RoundTripKeepsLengthAndPrintableBytes)
{
    for (const Bytes& text : SampleTexts())
    {
        // Bytes past the given length are never touched.
        Bytes padded = text + FromText("~#");
        // The length leaves out the two bytes appended above.
        EDOneTimePad_Encipher(&padded[0], static_cast<int>(text.size()));
        EXPECT_EQ(padded.substr(text.size()), FromText("~#"));
        const Bytes scrambled = padded.substr(0, text.size());
        for (unsigned char c : scrambled)
            ASSERT_TRUE(c >= 32 && c <= 254) << "byte " << int(c) << " in a text of " << text.size();
        ASSERT_EQ(Deciphered(scrambled), text) << "length " << text.size();
    }
}

TEST(OneTimePad, StoredTextsStayReadableAcrossBuilds)
{
    // Remembered texts written by earlier builds: the seeds must never change.
    const struct
    {
        const char* plain;
        const char* scrambled;
    } cases[] = {
        {"a", "\xEC"},
        {"abc", "\xEC\x75\xED"},
        {"Tavren3", "\xEE\x72\x24\x20\xF2\x6A\xC8"},
        {"account=player1", "\xF7\x6B\xF0\x24\x71\x7D\x70\xCC\xA3\x9F\x94\xD9\xC5\x98\x6B"},
    };
    // Both directions are checked against the stored bytes. A round trip alone would still pass if
    // the two functions changed together.
    for (const auto& c : cases)
    {
        EXPECT_EQ(Enciphered(FromText(c.plain)), FromText(c.scrambled)) << c.plain;
        EXPECT_EQ(Deciphered(FromText(c.scrambled)), FromText(c.plain)) << c.plain;
    }
}

TEST(OneTimePad, ShortTextsStartFromTheSeedAlone)
{
    // Up to three bytes the first scrambled byte depends on the first plain byte only; from four
    // on the last byte takes part in the starting window.
    for (size_t length = 1; length <= 4; ++length)
    {
        Bytes seen;
        for (unsigned char last = 32; last < 40; ++last)
        {
            // Eight texts differ in their last byte alone. At length 1 that byte is also the
            // first, so it keeps its 'k' and the texts are identical.
            Bytes text(length, 'k');
            if (length > 1)
                text.back() = last;
            seen += Enciphered(text)[0];
        }
        // No byte differing from the first means that all eight results agree.
        const bool allSame = seen.find_first_not_of(seen[0]) == Bytes::npos;
        EXPECT_EQ(allSame, length < 4) << "length " << length;
    }
}

TEST(OneTimePad, NullTextOrNoLengthChangesNothing)
{
    Bytes text = FromText("unchanged");
    EDOneTimePad_Encipher(&text[0], 0);
    EDOneTimePad_Encipher(&text[0], -3);
    EDOneTimePad_Decipher(&text[0], 0);
    EDOneTimePad_Decipher(&text[0], -3);
    EXPECT_EQ(text, FromText("unchanged"));
    EDOneTimePad_Encipher(nullptr, 5);
    EDOneTimePad_Decipher(nullptr, 5);
}

TEST(OneTimePad, DamagedTextIsRestoredWithoutHarm)
{
    // All but 200 lie outside the range that scrambling produces, yet deciphering must still give
    // bytes within it.
    Bytes text = {1, 0, 31, 255, 7, 200};
    EDOneTimePad_Decipher(&text[0], static_cast<int>(text.size()));
    for (unsigned char c : text)
        EXPECT_TRUE(c >= 32 && c <= 254) << int(c);
}
