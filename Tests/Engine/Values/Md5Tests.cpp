/*
 * Checks the MD5 digest against known values, whether a message arrives whole or in pieces, and
 * the text helper built on it. A digest needs the order init, any number of appends, finish, and
 * DigestInPieces keeps that order for both digest tables. Results are compared as hex text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Md5.h"

namespace
{
std::string Hex(const md5_byte_t digest[16])
{
    // Two digits per byte and a terminator. Each snprintf also writes a zero, which the next one
    // overwrites and the last one leaves in place.
    char text[33];
    for (int i = 0; i < 16; ++i)
        snprintf(text + i * 2, 3, "%02x", digest[i]);
    return text;
}

// The message fed in pieces of the given size.
std::string DigestInPieces(const std::string& message, size_t piece)
{
    md5_state_t state;
    md5_byte_t digest[16];
    md5_init(&state);
    // An empty message skips the loop, so its digest comes from init and finish alone.
    for (size_t at = 0; at < message.size(); at += piece)
    {
        // The last piece may be shorter: 80 bytes in pieces of 63 are 63 and 17.
        const size_t length = std::min(piece, message.size() - at);
        md5_append(&state, reinterpret_cast<const md5_byte_t*>(message.data() + at), static_cast<int>(length));
    }
    md5_finish(&state, digest);
    return Hex(digest);
}

const struct
{
    const char* message;
    const char* digest;
} kRfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};
}

TEST(Md5, Rfc1321TestSuiteInAnyPieces)
{
    // The sizes lie around the 64-byte block and the 56-byte padding limit; 1000 passes each
    // message in one go.
    for (const auto& c : kRfc1321Suite)
        for (size_t piece : {1, 3, 55, 56, 63, 64, 65, 1000})
            EXPECT_EQ(DigestInPieces(c.message, piece), c.digest) << '"' << c.message << "\" in pieces of " << piece;
}

TEST(Md5, LengthsAroundTheBlockEdge)
{
    // Padding moves to a second block from 56 bytes on.
    const struct
    {
        // Padding adds at least one byte and an eight-byte length: 55 + 1 + 8 = 64 just fits one
        // block, 56 does not.
        size_t      length;
        const char* digest;
    } cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},
        {56, "3b0c8ac703f828b04c6c197006d17218"},
        {64, "014842d480b571495a4a0363793f7367"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DigestInPieces(std::string(c.length, 'a'), 7), c.digest) << c.length;
}

TEST(Md5, AppendIgnoresEmptyAndNegativeLengths)
{
    // The ignored calls carry a real pointer, so hashing any of its bytes would change the digest
    // of "abc".
    md5_state_t state;
    md5_byte_t digest[16];
    md5_init(&state);
    md5_append(&state, reinterpret_cast<const md5_byte_t*>("abc"), 0);
    md5_append(&state, reinterpret_cast<const md5_byte_t*>("abc"), -5);
    md5_append(&state, reinterpret_cast<const md5_byte_t*>("abc"), 3);
    md5_finish(&state, digest);
    EXPECT_EQ(Hex(digest), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, HexStringOfAText)
{
    // The old content proves that empty and null text clear the output and do not merely return 0.
    // Unlike Hex above, this function writes capital letters.
    char out[33] = "junk";
    EXPECT_EQ(ZNT_StringToMD5String(out, "abc"), 1);
    EXPECT_STREQ(out, "900150983CD24FB0D6963F7D28E17F72");
    strcpy(out, "junk");
    EXPECT_EQ(ZNT_StringToMD5String(out, ""), 0);
    EXPECT_STREQ(out, "");
    strcpy(out, "junk");
    EXPECT_EQ(ZNT_StringToMD5String(out, nullptr), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(ZNT_StringToMD5String(nullptr, "abc"), 0);
}
