/*
 * Feeds KZipCodec::Decode single zip entries, read from fixtures or built bit by bit with
 * DeflateWriter, and checks the result, the decoded bytes and the message boxes. The tests go
 * through the Decode helper, which builds the local header from the expected data, so a stream
 * that yields other bytes fails on its checksum. Small builders produce fixed and dynamic blocks,
 * valid or wrong in a chosen respect, and most tests run them as tables of cases. The shown boxes
 * are shared state, so the helper empties them before each decode and collects them after it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DeflateWriter.h"
#include "FencedBuffer.h"
#include "KZipCodec.h"
#include "TestSupport.h"
#include "ZipFixtures.h"

namespace
{
using Code = DeflateWriter::Code;

const char kShortBox[]    = "KZipCodec::lookat_code() error";
const char kRefusedBox[]  = "KZipCodec::extract_inflate() error";

// What one decode left behind. The data is the whole output buffer whatever the result, so after a
// failure it may hold partly written bytes and is worth comparing only when the result is 1.
struct Decoded
{
    int result;
    std::string data;
    std::vector<std::string> boxes;
};

// Decodes from a fenced copy of the packed bytes into a fenced buffer of the entry's size, so that any
// read or write outside them stops the test, and checks that nothing before the output was touched.
Decoded Decode(const std::string& packed, const std::string& expected, unsigned long dataSize,
               unsigned short method = ZIP_METHOD_DEFLATE, unsigned short flags = 0)
{
    FencedBuffer in(packed.size());
    if (!packed.empty())
        memcpy(in.Data(), packed.data(), packed.size());
    FencedBuffer out(dataSize);
    // The checksum comes from the expected data and the packed size from the stream's real length,
    // while the unpacked size is the caller's. The last two zeros are the name and extra field
    // lengths, as the data is passed separately from the header.
    TZipLocalHeader header = {ZIP_LOCAL_SIGNATURE, 20, flags, method, 0, 0, ZipCrc(expected),
                              static_cast<unsigned long>(packed.size()), dataSize, 0, 0};
    // Drops boxes left by earlier code, so that those collected below belong to this decode alone.
    tq::TakeShownBoxes();
    KZipCodec codec;
    Decoded decoded;
    decoded.result = codec.Decode(in.Data(), out.Data(), &header);
    EXPECT_TRUE(out.FrontIntact()) << "wrote before the output";
    decoded.data.assign(reinterpret_cast<char*>(out.Data()), dataSize);
    for (const tq::ShownBox& box : tq::TakeShownBoxes())
        decoded.boxes.push_back(box.text);
    return decoded;
}

// The usual Deflate case, where the entry's size is that of the expected data. A failing stream
// still needs data of a fitting size, or it would be refused for its length and not for the fault
// under test.
Decoded Decode(const std::string& packed, const std::string& data)
{
    return Decode(packed, data, static_cast<unsigned long>(data.size()));
}

std::string Repeat(char c, size_t n)
{
    return std::string(n, c);
}

// Symbols of the fixed code a test writes by number: lengths 3 and 258, distances 1, 2 and 32768.
const int kLength3 = 257, kLength258 = 285, kEnd = 256;
const int kDistance1 = 0, kDistance2 = 1, kDistanceFar = 29;   // 29: 24577 + 13 extra bits

// Wraps the symbols written by the body in a final block of the fixed code and adds the end of
// block itself, so a body must not write one. The text in "before" goes first as a non-final
// stored block and gives copies something to reach back into. A stored block's length has 16 bits,
// which limits that text to 65535 bytes.
std::string FixedBlock(const std::function<void(DeflateWriter&, const Code&, const Code&)>& body,
                       const std::string& before = "")
{
    DeflateWriter writer;
    if (!before.empty())
        writer.Stored(false, before);
    writer.Header(true, 1);
    const Code literals = DeflateWriter::FixedLiterals(), distances = DeflateWriter::FixedDistances();
    body(writer, literals, distances);
    writer.Symbol(literals, kEnd);
    return writer.Bytes();
}

// The start of a dynamic block: its counts as sent (less 257 and 1) and the lengths of its code-length
// code in their sending order (16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15), then zeros.
std::string DynamicPrefix(int literals, int distances, const std::vector<int>& lengthCodeLengths)
{
    DeflateWriter writer;
    writer.Header(true, 2);
    // The count of code-length codes is sent less 4: the full 19 lengths give 15, and the shortest
    // list allowed, 4 lengths, gives 0.
    writer.DynamicCounts(literals, distances, static_cast<int>(lengthCodeLengths.size()) - 4);
    writer.LengthCodeLengths(lengthCodeLengths);
    // Keeps bits available after the header. Without them the decoder could run out of input and
    // show the short-stream box, while the cases built on this prefix expect a failure without a
    // box.
    writer.Bits(0, 32);
    return writer.Bytes();
}

// Sixteen codes of 4 bits fill the code exactly (16 * 1/16 = 1), with none for the repeats 16, 17
// and 18. As this code is valid, the blocks that use it are wrong just in their counts: 257 + 30 =
// 287 literal codes or 1 + 30 = 31 distance codes.
const std::vector<int> kFourBitLengths = {0, 0, 0, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};

// Builds a list of code lengths in which every symbol not named gets 0, meaning it has no code. A
// symbol number outside the count makes at() throw instead of writing past the list.
std::vector<int> Lengths(size_t count, std::initializer_list<std::pair<int, int>> symbolLengths)
{
    std::vector<int> lengths(count);
    for (const auto& at : symbolLengths)
        lengths.at(at.first) = at.second;
    return lengths;
}

// A dynamic block of the given codes whose data is the given symbols (literals, then length and
// distance pairs written as they come).
std::string DynamicBlock(const std::vector<int>& literalLengths, const std::vector<int>& distanceLengths,
                         const std::vector<std::pair<int, bool>>& symbols)
{
    DeflateWriter writer;
    writer.DynamicHeader(true, literalLengths, distanceLengths);
    // The codes are derived from the same lengths the header sends, so the symbols below match
    // what a decoder builds from that header.
    const Code literals(literalLengths), distances(distanceLengths);
    // Nothing is added at the end: a caller that wants an end of block passes Lit(kEnd). No extra
    // bits are written either, so the symbols must be ones that take none, such as length 3 (257)
    // and distance 1 (0).
    for (const auto& symbol : symbols)
        writer.Symbol(symbol.second ? distances : literals, symbol.first);
    return writer.Bytes();
}

// Marks a symbol to be written with the literal and length code; the false is what DynamicBlock
// tests to choose the table.
std::pair<int, bool> Lit(int symbol)
{
    return {symbol, false};
}

// Marks a symbol to be written with the distance code. It has to follow a length symbol, since a
// decoder reads a distance nowhere else.
std::pair<int, bool> Dist(int symbol)
{
    return {symbol, true};
}
}

TEST(ZipCodec, BuildMachineStreamsDecodeToTheirOriginals)
{
    const auto streams = ManifestLines("stream");
    // Guards against an empty or shortened manifest, with which the loop would pass without
    // checking anything.
    ASSERT_GE(streams.size(), 9u);
    for (const auto& line : streams)
    {
        const std::string& name = line.at(0);
        const std::string original = ReadFixture("streams/" + name + ".bin");
        const Decoded decoded = Decode(ReadFixture("streams/" + name + ".deflate"), original);
        EXPECT_EQ(decoded.result, 1) << name;
        // Comparing inside EXPECT_TRUE reports a difference by name without printing both binary
        // buffers.
        EXPECT_TRUE(decoded.data == original) << name << " decoded to other bytes";
        EXPECT_TRUE(decoded.boxes.empty()) << name;
    }
}

TEST(ZipCodec, StoredEntriesAreCopied)
{
    const std::string data = "stored entry \x01\x02\x03";
    EXPECT_EQ(Decode(data, data, static_cast<unsigned long>(data.size()), ZIP_METHOD_STORED).data, data);
    // With size 0 both fenced buffers are empty, so the codec must succeed without touching either
    // of them.
    EXPECT_EQ(Decode("", "", 0, ZIP_METHOD_STORED).result, 1) << "an empty entry";
}

TEST(ZipCodec, EntriesItCannotReadAreRefusedWithTheirMessage)
{
    const std::string data = "some data";
    const std::string packed = FixedBlock([](DeflateWriter& w, const Code& lit, const Code&) {
        for (char c : std::string("some data"))
            w.Symbol(lit, static_cast<unsigned char>(c));
    });
    // Shows that the stream decodes with plain flags and method. Each refusal below therefore
    // comes from the changed method or flag and not from the data.
    ASSERT_EQ(Decode(packed, data).result, 1);
    struct Case
    {
        const char* what;
        unsigned short method;
        unsigned short flags;
        const char* box;
    } cases[] = {
        {"encrypted", ZIP_METHOD_DEFLATE, ZIP_FLAG_ENCRYPTED, "KZipCodec: The Zip File is Encrypt!"},
        {"an unknown method", 12, 0, "KZipCodec: Unsuport compress method"},
        {"sizes in a data descriptor", ZIP_METHOD_DEFLATE, ZIP_FLAG_DESCRIPTOR, kRefusedBox},
        {"stored, sizes in a data descriptor", ZIP_METHOD_STORED, ZIP_FLAG_DESCRIPTOR, kRefusedBox},
    };
    for (const Case& c : cases)
    {
        // The header still carries correct sizes and checksum in the descriptor cases, so it is
        // the flag alone that must cause the refusal.
        const Decoded decoded = Decode(packed, data, static_cast<unsigned long>(data.size()), c.method, c.flags);
        EXPECT_EQ(decoded.result, 0) << c.what;
        EXPECT_EQ(decoded.boxes, std::vector<std::string>{c.box}) << c.what;
    }
}

TEST(ZipCodec, DamagedDataIsAFailedReadNotGarbage)
{
    const std::string data = "checked by its checksum";
    std::string flipped = data;
    // Turns the 'c' at index 3 into 'C'. The length stays 23 bytes, so the checksum is all that
    // can reveal the change.
    flipped[3] ^= 0x20;
    EXPECT_EQ(Decode(flipped, data, static_cast<unsigned long>(data.size()), ZIP_METHOD_STORED).result, 0)
        << "a stored entry that differs from its checksum";
    // A stored entry must have equal packed and unpacked sizes; here they are 24 and 23.
    EXPECT_EQ(Decode(data + "x", data, static_cast<unsigned long>(data.size()), ZIP_METHOD_STORED).result, 0)
        << "a stored entry whose sizes differ";

    // The stream itself is well formed and yields the right number of bytes, so the decoder
    // reaches its end and fails on the checksum, which shows no box.
    const std::string packed = FixedBlock([&](DeflateWriter& w, const Code& lit, const Code&) {
        for (char c : flipped)
            w.Symbol(lit, static_cast<unsigned char>(c));
    });
    const Decoded decoded = Decode(packed, data);
    EXPECT_EQ(decoded.result, 0) << "a Deflate stream that differs from its checksum";
    EXPECT_TRUE(decoded.boxes.empty());
}

// Every case runs fenced: a stream that made the decoder read or write outside its buffers stops here.
TEST(ZipCodec, CraftedStreams)
{
    // Longer than the 32768-byte window, so a copy from the full distance lands inside it. The
    // letters repeat every 26 bytes, so a distance that is off by one would bring out other
    // letters.
    std::string far = "far data ";
    for (int i = 0; far.size() < 40000; ++i)
        far += static_cast<char>('A' + i * 7 % 26);
    // A dynamic block has to send at least one distance length; a single zero means that there are
    // no distance codes.
    const std::vector<int> noDistances = {0};
    // In the dynamic cases a code is complete when the sum of 1/2^length is 1, as with lengths 1,
    // 2 and 2. Three one-bit codes give 3/2 and are over-subscribed, and two two-bit codes give
    // 1/2 and are incomplete; both are refused. The exception is a lone one-bit code, accepted for
    // the end of block and for a distance although its sum is also 1/2.
    struct Case
    {
        const char* what;
        std::string packed;
        std::string data;    // what comes out; for failures the entry's size and checksum
        int result;
        std::vector<std::string> boxes;
    } cases[] = {
        {"a copy of the byte just written",
         FixedBlock([](DeflateWriter& w, const Code& lit, const Code& dist) {
             w.Symbol(lit, 'a');
             w.Symbol(lit, kLength258);
             // The distance (1) is shorter than the length (258), so the copy reads bytes that it
             // has itself just written. It has to go byte by byte from the front; a block copy of
             // the old contents would not give 259 times 'a'.
             w.Symbol(dist, kDistance1);
         }),
         Repeat('a', 259), 1, {}},
        {"a copy from a whole window back",
         FixedBlock(
             [](DeflateWriter& w, const Code& lit, const Code& dist) {
                 w.Symbol(lit, kLength258);
                 w.Symbol(dist, kDistanceFar);
                 // All 13 extra bits set give 24577 + 8191 = 32768, the largest distance Deflate
                 // has. From 40000 bytes of output the copy starts at offset 7232.
                 w.Bits(8191, 13);
             },
             far),
         far + far.substr(far.size() - 32768, 258), 1, {}},
        {"a copy from before the start",
         FixedBlock([](DeflateWriter& w, const Code& lit, const Code& dist) {
             w.Symbol(lit, 'a');
             w.Symbol(lit, kLength3);
             // One byte has been written and the distance is 2, so the source starts one byte
             // before the output. The entry's size of 4 fits the copy, which leaves the distance
             // as the fault.
             w.Symbol(dist, kDistance2);
         }),
         "aaaa", 0, {}},
        {"a copy before anything was written",
         FixedBlock([](DeflateWriter& w, const Code& lit, const Code& dist) {
             w.Symbol(lit, kLength3);
             w.Symbol(dist, kDistance1);
         }),
         "aaa", 0, {}},
        {"a copy past the entry's end",
         FixedBlock([](DeflateWriter& w, const Code& lit, const Code& dist) {
             w.Symbol(lit, 'a');
             w.Symbol(lit, kLength258);
             // The literal and the copy make 259 bytes for an entry of 100, so the copy must be
             // refused before it runs over the fence.
             w.Symbol(dist, kDistance1);
         }),
         Repeat('a', 100), 0, {}},
        {"more literals than the entry holds",
         FixedBlock([](DeflateWriter& w, const Code& lit, const Code&) {
             w.Symbol(lit, 'a');
             w.Symbol(lit, 'b');
         }),
         "a", 0, {}},
        {"fewer bytes than the entry holds",
         FixedBlock([](DeflateWriter& w, const Code& lit, const Code&) { w.Symbol(lit, 'a'); }), "ab", 0, {}},
        {"length symbol 286", FixedBlock([](DeflateWriter& w, const Code& lit, const Code&) { w.Symbol(lit, 286); }),
         "abc", 0, {}},
        {"length symbol 287", FixedBlock([](DeflateWriter& w, const Code& lit, const Code&) { w.Symbol(lit, 287); }),
         "abc", 0, {}},
        {"distance symbol 30",
         FixedBlock([](DeflateWriter& w, const Code& lit, const Code& dist) {
             w.Symbol(lit, 'a');
             w.Symbol(lit, kLength3);
             // The fixed distance code has 32 five-bit codes, but Deflate gives 30 and 31 no
             // meaning. They can be read from a stream and must be refused afterwards, like the
             // length symbols 286 and 287 above.
             w.Symbol(dist, 30);
         }),
         "aaaa", 0, {}},
        {"distance symbol 31",
         FixedBlock([](DeflateWriter& w, const Code& lit, const Code& dist) {
             w.Symbol(lit, 'a');
             w.Symbol(lit, kLength3);
             w.Symbol(dist, 31);
         }),
         "aaaa", 0, {}},
        {"a block of the reserved type",
         [] {
             DeflateWriter w;
             w.Header(true, 3);
             // Fills the 3 header bits up to 16, two whole bytes, so the type is refused while
             // there is still input to read.
             w.Bits(0, 13);
             return w.Bytes();
         }(),
         "abc", 0, {kRefusedBox}},
        {"a stored block whose complement is wrong",
         [] {
             DeflateWriter w;
             w.Stored(true, "abc", false);
             return w.Bytes();
         }(),
         "abc", 0, {}},
        {"a stored block longer than the stream",
         [] {
             DeflateWriter w;
             w.Stored(true, "abc");
             std::string bytes = w.Bytes();
             // Byte 0 holds the block header and its padding, bytes 1 and 2 the length, bytes 3
             // and 4 its complement, low byte first. Changing both low bytes claims 100 bytes with
             // a matching complement while 3 are present; the high bytes 0x00 and 0xFF stay right.
             bytes[1] = 100;
             bytes[3] = static_cast<char>(~100);
             return bytes;
         }(),
         Repeat('x', 100), 0, {kShortBox}},
        {"a stream without its final block",
         [] {
             DeflateWriter w;
             // The output is complete and its checksum matches, yet the decode must fail: the
             // block is not marked final, so the decoder looks for another one and runs out of
             // input.
             w.Stored(false, "abc");
             return w.Bytes();
         }(),
         "abc", 0, {kShortBox}},
        {"an empty stream", "", "", 0, {kShortBox}},
        {"an over-subscribed literal code",
         DynamicBlock(Lengths(257, {{'a', 1}, {'b', 1}, {kEnd, 1}}), noDistances, {Lit('a'), Lit(kEnd)}), "a", 0, {}},
        {"an incomplete literal code",
         DynamicBlock(Lengths(257, {{'a', 2}, {kEnd, 2}}), noDistances, {Lit('a'), Lit(kEnd)}), "a", 0, {}},
        {"a literal code without an end of block",
         DynamicBlock(Lengths(257, {{'a', 1}, {'b', 1}}), noDistances, {Lit('a')}), "a", 0, {}},
        {"a lone one-bit literal code: the end of block", DynamicBlock(Lengths(257, {{kEnd, 1}}), noDistances, {Lit(kEnd)}),
         "", 1, {}},
        {"literals only, with no distance codes",
         DynamicBlock(Lengths(257, {{'a', 1}, {kEnd, 1}}), noDistances, {Lit('a'), Lit('a'), Lit('a'), Lit(kEnd)}),
         "aaa", 1, {}},
        {"a copy with no distance codes",
         DynamicBlock(Lengths(258, {{'a', 1}, {kEnd, 2}, {kLength3, 2}}), noDistances,
                      {Lit('a'), Lit(kLength3), Dist(0), Lit(kEnd)}),
         "aaaa", 0, {}},
        {"a lone one-bit distance code",
         DynamicBlock(Lengths(258, {{'a', 1}, {kEnd, 2}, {kLength3, 2}}), {1},
                      {Lit('a'), Lit(kLength3), Dist(0), Lit(kEnd)}),
         "aaaa", 1, {}},
        {"an over-subscribed distance code",
         DynamicBlock(Lengths(258, {{'a', 1}, {kEnd, 2}, {kLength3, 2}}), {1, 1, 1},
                      {Lit('a'), Lit(kLength3), Dist(0), Lit(kEnd)}),
         "aaaa", 0, {}},
        {"an incomplete distance code of two codes",
         DynamicBlock(Lengths(258, {{'a', 1}, {kEnd, 2}, {kLength3, 2}}), {2, 2},
                      {Lit('a'), Lit(kLength3), Dist(0), Lit(kEnd)}),
         "aaaa", 0, {}},
        {"287 literal codes", DynamicPrefix(30, 0, kFourBitLengths), "a", 0, {}},
        {"31 distance codes", DynamicPrefix(0, 30, kFourBitLengths), "a", 0, {}},
        {"an over-subscribed code-length code",
         DynamicPrefix(0, 0, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "a", 0, {}},
        {"an incomplete code-length code",
         DynamicPrefix(0, 0, {2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "a", 0, {}},
        {"a code-length code with no codes", DynamicPrefix(0, 0, {0, 0, 0, 0}), "a", 0, {}},
    };
    for (const Case& c : cases)
    {
        const Decoded decoded = Decode(c.packed, c.data);
        EXPECT_EQ(decoded.result, c.result) << c.what;
        // After an expected failure the output is unspecified, so the bytes are compared for the
        // successful cases alone.
        if (c.result)
        {
            EXPECT_TRUE(decoded.data == c.data) << c.what << ": other bytes came out";
        }
        EXPECT_EQ(decoded.boxes, c.boxes) << c.what;
    }
}

// The repeats that send the code lengths of a dynamic block.
TEST(ZipCodec, CraftedCodeLengthSequences)
{
    // Codes for the lengths 0 and 1 and the three repeats, in the sending order of DynamicPrefix.
    const std::vector<int> repeatsCode = {3, 2, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0};
    // The same code as repeatsCode, listed by symbol and not in sending order; change both
    // together. It is complete: two codes of 3 bits and three of 2 bits give 2/8 + 3/4 = 1.
    const Code lengthCode(Lengths(19, {{0, 3}, {1, 2}, {16, 3}, {17, 2}, {18, 2}}));
    // 'a' and the end of block of one bit each, every other length zero: 258 lengths.
    const auto header = [&](DeflateWriter& w) {
        w.Header(true, 2);
        // Zero counts mean 257 literal lengths and 1 distance length, sent as one run of 258; the
        // 15 stands for all 19 code-length codes.
        w.DynamicCounts(0, 0, 15);
        w.LengthCodeLengths(repeatsCode);
    };
    // Writes a code-length symbol and its extra bits. Symbol 16 repeats the previous length 3 +
    // extra times (2 bits), 17 sends 3 + extra zeros (3 bits) and 18 sends 11 + extra zeros (7
    // bits); plain lengths take no extra bits.
    const auto send = [&](DeflateWriter& w, int symbol, unsigned extra, int extraBits) {
        w.Symbol(lengthCode, symbol);
        w.Bits(extra, extraBits);
    };
    const auto aaa = [&](DeflateWriter& w) {
        const Code literals(Lengths(257, {{'a', 1}, {kEnd, 1}}));
        for (int i = 0; i < 3; ++i)
            w.Symbol(literals, 'a');
        w.Symbol(literals, kEnd);
    };
    struct Case
    {
        const char* what;
        std::function<void(DeflateWriter&)> write;
        int result;
    } cases[] = {
        {"zeros by 18, 16 and 17, then the ones",
         [&](DeflateWriter& w) {
             header(w);
             send(w, 18, 80, 7);   // 91 zeros
             // Symbol 16 repeats whatever length came last, here a zero from the run of symbol 18,
             // so the decoder has to remember the last length across a run.
             send(w, 16, 3, 2);    // 6 more: 97 zeros before 'a'
             // Gives length 1 to index 97, which is 'a'. The 158 zeros that follow cover indexes
             // 98 to 255, so the next one falls on 256, the end of block.
             send(w, 1, 0, 0);
             send(w, 18, 127, 7);  // 138 zeros
             send(w, 17, 7, 3);    // 10
             send(w, 17, 7, 3);    // 10: 158 zeros before the end of block
             send(w, 1, 0, 0);
             send(w, 0, 0, 0);     // no distance codes
             aaa(w);
         },
         1},
        {"a repeat before any length",
         [&](DeflateWriter& w) {
             header(w);
             // There is no earlier length to repeat, so the decoder must refuse instead of reading
             // in front of its list.
             send(w, 16, 0, 2);
             aaa(w);
         },
         0},
        {"zeros past the last length",
         [&](DeflateWriter& w) {
             header(w);
             send(w, 18, 127, 7);
             // Two runs of 138 zeros make 276 lengths where 258 were announced, so the second
             // would write 18 entries too many.
             send(w, 18, 127, 7);
             aaa(w);
         },
         0},
    };
    for (const Case& c : cases)
    {
        DeflateWriter writer;
        c.write(writer);
        const Decoded decoded = Decode(writer.Bytes(), "aaa");
        EXPECT_EQ(decoded.result, c.result) << c.what;
        if (c.result)
        {
            EXPECT_EQ(decoded.data, "aaa") << c.what;
        }
    }
}

// The deepest complete codes a block can send still fit the lookup tables.
TEST(ZipCodec, DeepestCodesDecode)
{
    std::vector<int> literalLengths;
    // Indexed by code length: one code each of 1, 2 and 3 bits, then 37 of 10 bits and so on up to
    // two of 15. They add up to 286 codes and to exactly 1 in the sum of 1/2^length, so any change
    // here must keep both totals.
    const int literalCounts[16] = {0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 37, 137, 73, 33, 1, 2};
    for (int bits = 1; bits <= 15; ++bits)
        literalLengths.insert(literalLengths.end(), literalCounts[bits], bits);
    std::vector<int> distanceLengths;
    // Also a complete code: 30 distances, from three of 2 bits to two of 15.
    const int distanceCounts[16] = {0, 0, 3, 1, 0, 0, 0, 13, 5, 1, 1, 1, 1, 1, 1, 2};
    for (int bits = 1; bits <= 15; ++bits)
        distanceLengths.insert(distanceLengths.end(), distanceCounts[bits], bits);
    ASSERT_EQ(literalLengths.size(), 286u);
    ASSERT_EQ(distanceLengths.size(), 30u);
    // The symbols used get the longest codes.
    std::swap(literalLengths['a'], literalLengths[285]);
    // Swapping moves lengths between symbols without changing how many there are of each, so the
    // code stays complete. 'a' and length 3 take the two 15-bit codes, 'b' the 14-bit one.
    std::swap(literalLengths[kLength3], literalLengths[284]);
    std::swap(literalLengths['b'], literalLengths[283]);
    std::swap(distanceLengths[kDistance1], distanceLengths[29]);
    ASSERT_EQ(literalLengths['a'], 15);
    ASSERT_EQ(distanceLengths[kDistance1], 15);
    // Two literals and a copy of 3 from distance 1, which repeats the 'b': "ab" becomes "abbbb".
    const std::string packed = DynamicBlock(literalLengths, distanceLengths,
                                            {Lit('a'), Lit('b'), Lit(kLength3), Dist(kDistance1), Lit(kEnd)});
    const Decoded decoded = Decode(packed, "abbbb");
    EXPECT_EQ(decoded.result, 1);
    EXPECT_EQ(decoded.data, "abbbb");
}

TEST(ZipCodec, StreamsCutShortFailAtEveryLength)
{
    const std::string original = ReadFixture("streams/dynamic.bin");
    const std::string packed = ReadFixture("streams/dynamic.deflate");
    ASSERT_GT(packed.size(), 1000u);
    std::vector<size_t> cuts;
    // Tries every cut in the first 200 bytes, where the block header and its code lengths begin;
    // the rest is sampled every 1499 bytes to keep the number of decodes small.
    for (size_t n = 0; n < 200; ++n)
        cuts.push_back(n);
    for (size_t n = 200; n < packed.size(); n += 1499)
        cuts.push_back(n);
    // The last two cuts lose one or two bytes, where nearly all of the output can already be there
    // and the decode must still fail.
    cuts.push_back(packed.size() - 2);
    cuts.push_back(packed.size() - 1);
    for (size_t n : cuts)
    {
        const Decoded decoded = Decode(packed.substr(0, n), original);
        EXPECT_EQ(decoded.result, 0) << "cut to " << n << " bytes";
        // A cut stream may fail with or without a box, but a box that is shown has to be the one
        // for input that ran out.
        for (const std::string& box : decoded.boxes)
            EXPECT_EQ(box, kShortBox) << "cut to " << n << " bytes";
    }
}
