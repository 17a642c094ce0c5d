/*
 * Checks KWavFile and the stereo IMA-ADPCM decoder, partly with WAVE files put together byte by
 * byte and partly with fixture files whose decoded samples sox has supplied. WavFileBytes writes
 * the assembled bytes into a scratch folder and opens them by path, the way the reader takes its
 * input. ReadAll then drains an open file in pieces of a chosen size, so the same data can be
 * fetched across different read boundaries. The last tests bypass the reader and hand 16-byte
 * blocks straight to the decoder.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ImaAdpcm.h"
#include "KWavFile.h"
#include "TestSupport.h"
#include "WavBytes.h"
#include "WavFixture.h"

namespace
{
using sound::Fixture;

// Everything Read delivers, in pieces of the given size.
std::string ReadAll(KWavFile& file, unsigned long piece)
{
    std::string all;
    std::vector<char> buffer(piece);
    for (;;)
    {
        // Read gives 0 at the end of the data, but also when the piece is smaller than one decoded
        // IMA-ADPCM block. For such files the piece must hold at least one block, or the result is
        // empty.
        const unsigned long got = file.Read(buffer.data(), piece);
        all.append(buffer.data(), got);
        if (got == 0)
            return all;
    }
}

struct ParseCase
{
    const char* what;
    std::string bytes;
    // The value Open must return: 1 for a file it takes, 0 for one it refuses.
    int accepted;
};

class WavFileBytes : public ::testing::Test
{
protected:
    int OpenBytes(KWavFile& file, const std::string& bytes)
    {
        // Each call writes over the same file, so a test should be done with one case before it
        // opens the next.
        const std::string path = m_Dir.File("case.wav");
        tq::WriteWholeFile(path, bytes);
        return file.Open(path.c_str());
    }

    tq::ScratchDir m_Dir;
};
}

TEST_F(WavFileBytes, RefusesAndAcceptsTheChunkShapes)
{
    using namespace wav;
    // 400 bytes are 100 frames of 16-bit stereo, the number that the fact chunk below states.
    const std::string data(400, '\x11');
    const std::string pcm = Pcm16Stereo();
    // Most rows alter one thing in a valid file. In the plain file the format body covers bytes 20
    // to 35 and the data size sits at byte 40, so a cut at 30 falls into the format and a cut at
    // 40 leaves the data id without its size. A stereo IMA-ADPCM block has 8 header bytes and then
    // groups of 8: 1024 - 8 = 1016 is 127 groups, while 1020 - 8 = 1012 is not a whole number of
    // them.
    const ParseCase cases[] = {
        {"plain PCM", File(pcm, "", data), 1},
        {"an 18-byte format chunk", File(pcm + U16(0), "", data), 1},
        {"a fact chunk before the data", File(pcm, Chunk("fact", U32(100)), data), 1},
        {"a LIST chunk before the data", File(pcm, Chunk("LIST", "INFOISFT" + U32(6) + "sox..."), data), 0},
        {"a 20-byte PCM format chunk", File(pcm + U16(2) + U16(0), "", data), 0},
        {"an extensible format chunk", File(Format(0xFFFE, 2, 22050, 88200, 4, 16) + std::string(24, '\0'), "", data), 0},
        {"a float format", File(Format(3, 2, 22050, 176400, 8, 32), "", data), 0},
        {"RIFX", "RIFX" + File(pcm, "", data).substr(4), 0},
        {"not WAVE", File(pcm, "", data).replace(8, 4, "AVI "), 0},
        {"no format chunk first", Riff(Chunk("data", data) + Chunk("fmt ", pcm)), 0},
        {"cut inside the header", File(pcm, "", data).substr(0, 30), 0},
        {"cut before the data size", File(pcm, "", data).substr(0, 40), 0},
        {"an empty file", "", 0},
        {"a block align that disagrees", File(Format(1, 2, 22050, 88200, 3, 16), "", data), 0},
        {"an average rate that disagrees", File(Format(1, 2, 22050, 88000, 4, 16), "", data), 0},
        {"no channels", File(Format(1, 0, 22050, 0, 0, 16), "", data), 0},
        {"12-bit samples", File(Format(1, 1, 22050, 44100, 2, 12), "", data), 0},
        {"stereo IMA-ADPCM", File(ImaStereo(22050, 22201, 1024), Chunk("fact", U32(1017)), std::string(1024, 0)), 1},
        {"IMA-ADPCM with a short format chunk", File(Format(17, 2, 22050, 22201, 1024, 4), "", std::string(1024, 0)), 1},
        {"IMA-ADPCM whose extra size is not 2", File(Format(17, 2, 22050, 22201, 1024, 4) + U16(0) + U16(1017), "", std::string(1024, 0)), 0},
        {"IMA-ADPCM blocks not in whole groups", File(ImaStereo(22050, 22201, 1020), "", std::string(1020, 0)), 0},
        {"IMA-ADPCM blocks shorter than the headers", File(ImaStereo(22050, 22201, 4), "", std::string(8, 0)), 0},
        {"IMA-ADPCM of three channels", File(Format(17, 3, 22050, 33000, 1536, 4), "", std::string(1536, 0)), 0},
    };
    for (const ParseCase& c : cases)
    {
        // A new reader for each case, so that nothing read from the previous file can influence
        // the verdict.
        KWavFile file;
        EXPECT_EQ(OpenBytes(file, c.bytes), c.accepted) << c.what;
    }
    EXPECT_TRUE(tq::TakeShownBoxes().empty()) << "only mono IMA-ADPCM shows a box";
}

TEST_F(WavFileBytes, MonoImaAdpcmShowsItsBoxAndIsRefused)
{
    KWavFile file;
    // Discards boxes left from earlier, so the single box counted below belongs to this Open.
    tq::TakeShownBoxes();
    EXPECT_EQ(file.Open(Fixture("ima-mono.wav").c_str()), 0);
    const std::vector<tq::ShownBox> boxes = tq::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "ERROR");
    EXPECT_EQ(boxes[0].text, "KWavFile: Unsuport one channel IMA-ADPCM file");
}

TEST_F(WavFileBytes, ADataSizePastTheEndOfTheFileIsCutToWhatIsThere)
{
    using namespace wav;
    std::string bytes = File(Pcm16Stereo(), "", std::string(400, '\x22'));
    // Byte 40 is the data chunk's size field: 12 bytes of RIFF header, 24 of format chunk and the
    // 4-byte id come before it. The file now claims 0x7FFFFFF0 bytes but holds 400.
    bytes.replace(40, 4, U32(0x7FFFFFF0));
    KWavFile file;
    ASSERT_EQ(OpenBytes(file, bytes), 1);
    EXPECT_EQ(file.GetWaveSize(), 400u);
    // 64 does not divide 400, so after six full reads the last one is a short read of 16 bytes.
    EXPECT_EQ(ReadAll(file, 64), std::string(400, '\x22'));
}

TEST_F(WavFileBytes, ReadingStopsAtTheEndOfTheDataChunk)
{
    using namespace wav;
    // The LIST chunk comes after the data, so a reader that ran to the end of the file would
    // deliver its bytes as samples.
    const std::string bytes = File(Pcm16Stereo(), "", std::string(100, '\x33')) + Chunk("LIST", "INFOxxxx");
    KWavFile file;
    ASSERT_EQ(OpenBytes(file, bytes), 1);
    EXPECT_EQ(ReadAll(file, 1000), std::string(100, '\x33'));
    file.Rewind();
    // Rewind goes back to the first data byte, not to the start of the file. Pieces of 7 end with
    // a read of 2 bytes.
    EXPECT_EQ(ReadAll(file, 7), std::string(100, '\x33'));
}

TEST_F(WavFileBytes, ImaAdpcmDeliversWholeBlocksOnly)
{
    using namespace wav;
    // One and a half blocks of 1024 bytes: the half block is not delivered.
    const std::string bytes = File(ImaStereo(22050, 22201, 1024), "", std::string(1536, '\x08'));
    KWavFile file;
    ASSERT_EQ(OpenBytes(file, bytes), 1);
    // One block of 1024 bytes holds 1024 - 7 = 1017 samples per channel, and 1017 * 2 channels * 2
    // bytes = 4068. The half block is left out of the size too.
    EXPECT_EQ(file.GetPcmSize(), 4068u);
    std::vector<char> out(3 * 4068);
    // A read that is refused for lack of room uses nothing up: the next call still gets the block.
    EXPECT_EQ(file.Read(out.data(), 4067), 0u) << "less room than one decoded block";
    EXPECT_EQ(file.Read(out.data(), out.size()), 4068u);
    EXPECT_EQ(file.Read(out.data(), out.size()), 0u);
}

TEST_F(WavFileBytes, ClosedFileDeliversNothing)
{
    KWavFile file;
    char buffer[16];
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(file.Open(m_Dir.File("missing.wav").c_str()), 0);
    EXPECT_EQ(file.Open(nullptr), 0);
    // Repeated after the failed opens, since the first read only covered a reader that had never
    // been given a path.
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(file.GetWaveSize(), 0u);
    EXPECT_EQ(file.GetPcmSize(), 0u);
}

TEST_F(WavFileBytes, ImaAdpcmFormatIsSixteenBitStereoAtTheUsualRates)
{
    using namespace wav;
    struct RateCase
    {
        uint32_t rate, fileAverage, pcmAverage;
    };
    // The PCM average is normally four bytes per sample frame, so 16000 with the odd file average
    // 12345 gives 64000. The last row shows that the file's average can outweigh its rate: 22201
    // yields 88200, the figure for 22050, although the rate says 8000 and stays 8000 in the
    // format.
    const RateCase cases[] = {
        {8000, 8110, 32000}, {11025, 11177, 44100}, {22050, 22201, 88200}, {44100, 44251, 176400},
        {22050, 22356, 88200}, {16000, 12345, 64000}, {8000, 22201, 88200},
    };
    for (const RateCase& c : cases)
    {
        KWavFile file;
        ASSERT_EQ(OpenBytes(file, File(ImaStereo(c.rate, c.fileAverage, 1024), "", std::string(1024, 0))), 1);
        WAVEFORMATEX format;
        // Filling the struct with 0xCC first exposes any field that GetPcmWavFormat leaves unset,
        // cbSize included.
        memset(&format, 0xCC, sizeof(format));
        file.GetPcmWavFormat(&format);
        EXPECT_EQ(format.wFormatTag, 1);
        EXPECT_EQ(format.nChannels, 2);
        EXPECT_EQ(format.nSamplesPerSec, c.rate);
        EXPECT_EQ(format.nAvgBytesPerSec, c.pcmAverage) << "file average " << c.fileAverage;
        EXPECT_EQ(format.nBlockAlign, 4);
        EXPECT_EQ(format.wBitsPerSample, 16);
        EXPECT_EQ(format.cbSize, 0);
        EXPECT_EQ(file.GetSilenceByte(), 0);
    }
}

TEST(WavFile, PcmIsDeliveredAsStoredInItsOwnFormat)
{
    struct PcmCase
    {
        const char* wav;
        const char* raw;
        unsigned channels, bits, silence;
    };
    // Eight-bit WAVE samples are unsigned with their middle at 128, sixteen-bit ones are signed
    // around 0, hence the two silence bytes.
    const PcmCase cases[] = {
        {"pcm8-mono.wav", "pcm8-mono.raw", 1, 8, 128},
        {"pcm16-stereo.wav", "pcm16-stereo.raw", 2, 16, 0},
    };
    for (const PcmCase& c : cases)
    {
        KWavFile file;
        ASSERT_EQ(file.Open(Fixture(c.wav).c_str()), 1) << c.wav;
        WAVEFORMATEX format;
        file.GetPcmWavFormat(&format);
        EXPECT_EQ(format.wFormatTag, 1) << c.wav;
        EXPECT_EQ(format.nChannels, c.channels) << c.wav;
        EXPECT_EQ(format.wBitsPerSample, c.bits) << c.wav;
        EXPECT_EQ(file.GetSilenceByte(), static_cast<int>(c.silence)) << c.wav;
        const std::string expected = tq::ReadWholeFile(Fixture(c.raw));
        // Keeps an absent or empty raw file from serving as the yardstick.
        ASSERT_FALSE(expected.empty()) << c.raw;
        EXPECT_EQ(file.GetWaveSize(), expected.size()) << c.wav;
        EXPECT_EQ(file.GetPcmSize(), expected.size()) << c.wav;
        EXPECT_TRUE(ReadAll(file, 1000) == expected) << c.wav << " differs from sox's raw data";
    }
}

// The decoded samples must be sox's, sample for sample, whatever the size of the reads.
TEST(WavFile, ImaAdpcmDecodesAsSoxDoes)
{
    struct ImaCase
    {
        const char* wav;
        const char* raw;
        unsigned blockAlign;
        unsigned long piece;
    };
    // The pieces are built from decoded block sizes: (512 - 7) * 4 = 2020 and (1024 - 7) * 4 =
    // 4068. The 3 extra bytes in the second row never hold a block, so Read must return seven
    // whole blocks and leave the rest of the buffer unused.
    const ImaCase cases[] = {
        {"ima-stereo.wav", "ima-stereo.raw", 512, 2020},
        {"ima-stereo.wav", "ima-stereo.raw", 512, 2020 * 7 + 3},
        {"ima1024.wav", "ima1024.raw", 1024, 4068},
        {"ima1024.wav", "ima1024.raw", 1024, 4068 * 30},
    };
    for (const ImaCase& c : cases)
    {
        KWavFile file;
        ASSERT_EQ(file.Open(Fixture(c.wav).c_str()), 1) << c.wav;
        EXPECT_EQ(file.GetFormatTag(), 17);
        EXPECT_EQ(file.GetBlockAlign(), static_cast<int>(c.blockAlign));
        const std::string expected = tq::ReadWholeFile(Fixture(c.raw));
        ASSERT_FALSE(expected.empty()) << c.raw;
        EXPECT_EQ(file.GetPcmSize(), expected.size()) << c.wav;
        const std::string decoded = ReadAll(file, c.piece);
        ASSERT_EQ(decoded.size(), expected.size()) << c.wav << " in pieces of " << c.piece;
        EXPECT_TRUE(decoded == expected) << c.wav << " in pieces of " << c.piece << " differs from sox";
    }
}

TEST(WavFile, AStereoBlockOf1024BytesGives1017SamplesPerChannel)
{
    KWavFile file;
    ASSERT_EQ(file.Open(Fixture("ima1024.wav").c_str()), 1);
    EXPECT_EQ(g_ImaAdpcmStereoBlockOutput(1024), 4068u);
    std::vector<char> out(4068 * 2);
    // One byte short of two blocks, so only one block fits.
    EXPECT_EQ(file.Read(out.data(), out.size() - 1), 4068u);
    EXPECT_EQ(file.Read(out.data(), out.size()), 8136u) << "a larger read after a smaller one";
    file.Rewind();
    std::vector<char> again(4068);
    EXPECT_EQ(file.Read(again.data(), again.size()), 4068u);
}

TEST(ImaAdpcm, StepIndexPastTheTableStartsAtTheSmallestStep)
{
    // Header: first sample 0, index 200 (read as 0); a nibble 7 then adds 0 + 7 + 3 + 1 (the step shifted by 3, 0, 1 and 2).
    unsigned char block[16] = {0, 0, 200, 0, 0, 0, 0, 0};
    memset(block + 8, 0x77, 8);
    // The size is (16 - 7) * 4 = 36 bytes, or 18 shorts. It serves as an array bound, so the
    // function has to remain usable in a constant expression.
    short out[g_ImaAdpcmStereoBlockOutput(16) / 2];
    g_ImaAdpcmDecodeStereoBlock(block, 16, out);
    EXPECT_EQ(out[0], 0);
    // Channels are interleaved, so out[2] is the second left sample; out[0] is the one stored in
    // the header.
    EXPECT_EQ(out[2], 11) << "the first difference comes from step 7";
}

TEST(ImaAdpcm, PredictorIsClampedToSixteenBits)
{
    // Left starts at 32000 with the largest step and climbs; right starts at -32000 and falls.
    unsigned char block[16] = {0x00, 0x7D, 88, 0, 0x00, 0x83, 88, 0};
    // After the two headers come four bytes for the left channel, then four for the right. Left
    // starts at 0x7D00 = 32000; at index 88 the step is 32767, and nibble 7 adds 32767 + 16383 +
    // 8191 + 4095 = 61436, far past the limit.
    memset(block + 8, 0x77, 4);
    // Nibble F is 7 with the sign bit set, so the right channel drops by the same amount from
    // -32000.
    memset(block + 12, 0xFF, 4);
    short out[g_ImaAdpcmStereoBlockOutput(16) / 2];
    g_ImaAdpcmDecodeStereoBlock(block, 16, out);
    // Sample 0 is the header's own value, 32000 or -32000, and is not clamped; the eight decoded
    // ones follow it.
    for (int i = 1; i < 9; ++i)
    {
        EXPECT_EQ(out[2 * i], 32767) << "left sample " << i;
        EXPECT_EQ(out[2 * i + 1], -32768) << "right sample " << i;
    }
}
