/*
 * Checks the codec factory functions, the packing room each codec asks for, and the copy codec in
 * both directions. Buffers and lengths travel in one TCodeInfo record; Encode and Decode write the
 * length they produced back into it, so the tests read the result's size from there. Output
 * buffers are FencedBuffers with exactly the promised room.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FencedBuffer.h"
#include "KCodec.h"
#include "KCodecLzo.h"

namespace
{
std::string Bytes(const unsigned char* data, unsigned long length)
{
    return std::string(reinterpret_cast<const char*>(data), length);
}

// Packs with the copy codec; the packed buffer ends at a fence.
std::string CopyEncode(KCodec& codec, const std::string& data)
{
    FencedBuffer packed(codec.GetPackLen(static_cast<unsigned long>(data.size())));
    TCodeInfo info = {reinterpret_cast<unsigned char*>(const_cast<char*>(data.data())),
                      static_cast<unsigned long>(data.size()), packed.Data(), 0};
    EXPECT_EQ(codec.Encode(&info), 1);
    return Bytes(packed.Data(), info.dwPackLen);
}
}

TEST(Codec, MethodsMakeTheirCodecsAndFreeingClearsThePointer)
{
    KCodec* codec = reinterpret_cast<KCodec*>(1);
    g_InitCodec(&codec, 0);
    ASSERT_NE(codec, nullptr);
    EXPECT_EQ(dynamic_cast<KCodecLzo*>(codec), nullptr);
    g_FreeCodec(&codec, 0);
    EXPECT_EQ(codec, nullptr);

    g_InitCodec(&codec, 2);
    ASSERT_NE(dynamic_cast<KCodecLzo*>(codec), nullptr);
    g_FreeCodec(&codec, 2);
    EXPECT_EQ(codec, nullptr);

    // 256 has a low byte of 0, so a method number cut to one byte would wrongly make the copy
    // codec. The pointer starts non-null each time, so a null afterwards proves that g_InitCodec
    // cleared it.
    for (int method : {1, 3, -1, 256})
    {
        codec = reinterpret_cast<KCodec*>(1);
        g_InitCodec(&codec, method);
        EXPECT_EQ(codec, nullptr) << "method " << method;
    }
    // Freeing a pointer that is already null leaves it null.
    g_FreeCodec(&codec, 2);
    EXPECT_EQ(codec, nullptr);
}

TEST(Codec, PackLenLeavesATenthAndAKilobyte)
{
    // Each expected value is the length, plus a tenth of it rounded down, plus 1024: 9 gives 9 + 0
    // + 1024 = 1033, and 10 gives 10 + 1 + 1024 = 1035.
    const unsigned long cases[][2] = {{0, 1024}, {9, 1033}, {10, 1035}, {1000, 2124}, {1u << 20, 1154457}};
    KCodec copy;
    KCodecLzo lzo;
    for (const auto& c : cases)
    {
        EXPECT_EQ(copy.GetPackLen(c[0]), c[1]) << c[0];
        EXPECT_EQ(lzo.GetPackLen(c[0]), c[1]) << c[0];
    }
}

TEST(Codec, CopyCodecCopiesBothWays)
{
    KCodec codec;
    EXPECT_EQ(CopyEncode(codec, ""), "");
    const std::string text = "[S]\r\nA=1\r\n";
    const std::string packed = CopyEncode(codec, text);
    EXPECT_EQ(packed, text);

    FencedBuffer data(text.size());
    TCodeInfo info = {data.Data(), static_cast<unsigned long>(text.size()),
                      reinterpret_cast<unsigned char*>(const_cast<char*>(packed.data())),
                      static_cast<unsigned long>(packed.size())};
    EXPECT_EQ(codec.Decode(&info), 1);
    EXPECT_EQ(Bytes(data.Data(), info.dwDataLen), text);
}

// The packed length comes from a file header: a header that claims more than the room is refused.
TEST(Codec, CopyDecodeRefusesMoreThanTheRoom)
{
    KCodec codec;
    unsigned char packed[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    FencedBuffer data(9);
    TCodeInfo info = {data.Data(), 9, packed, 10};
    EXPECT_EQ(codec.Decode(&info), 0);
    EXPECT_EQ(info.dwDataLen, 0u);
    EXPECT_TRUE(data.FrontIntact());

    // The refused call set dwDataLen to 0, so the room has to be stated again; nine bytes then
    // fill it exactly.
    info.dwDataLen = 9;
    info.dwPackLen = 9;
    EXPECT_EQ(codec.Decode(&info), 1);
    EXPECT_EQ(info.dwDataLen, 9u);
    EXPECT_EQ(memcmp(data.Data(), packed, 9), 0);
}
