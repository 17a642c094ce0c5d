/*
 * Computes MD5 digests of data that may arrive in pieces, and of a string as hex text. The order
 * is md5_init, then md5_append as often as needed, then md5_finish. The state carries the running
 * hash, the partly filled block and the length in bits, which also tells how full that block is.
 * md5_finish pads through md5_append and so alters the state, which needs md5_init before another
 * message.
 */
#include "Md5.h"

#include <cstdio>
#include <cstring>

namespace
{
// floor(|sin(i + 1)| * 2^32)
const md5_word_t kSine[64] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};

// Left-rotation amounts, four per round.
const int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

md5_word_t RotateLeft(md5_word_t x, int n)
{
    // Needs n within 1..31, since a shift by 32 is undefined; the table stays within 4..23.
    return (x << n) | (x >> (32 - n));
}

void Transform(md5_word_t abcd[4], const md5_byte_t block[64])
{
    md5_word_t x[16];
    // Builds words from bytes, low byte first, whatever the host's byte order. The top byte is
    // cast first so the shift cannot run into an int's sign bit.
    for (int i = 0; i < 16; ++i)
        x[i] = block[i * 4] | block[i * 4 + 1] << 8 | block[i * 4 + 2] << 16 | static_cast<md5_word_t>(block[i * 4 + 3]) << 24;

    md5_word_t a = abcd[0], b = abcd[1], c = abcd[2], d = abcd[3];
    for (int i = 0; i < 64; ++i)
    {
        const int round = i / 16;
        md5_word_t f;
        int word;
        switch (round)
        {
        case 0: f = (b & c) | (~b & d); word = i; break;
        case 1: f = (b & d) | (c & ~d); word = (5 * i + 1) % 16; break;
        case 2: f = b ^ c ^ d; word = (3 * i + 5) % 16; break;
        default: f = c ^ (b | ~d); word = (7 * i) % 16; break;
        }
        const md5_word_t next = b + RotateLeft(a + f + x[word] + kSine[i], kShift[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    abcd[0] += a;
    abcd[1] += b;
    abcd[2] += c;
    abcd[3] += d;
}
}

void md5_init(md5_state_t* state)
{
    state->count[0] = state->count[1] = 0;
    state->abcd[0] = 0x67452301;
    state->abcd[1] = 0xEFCDAB89;
    state->abcd[2] = 0x98BADCFE;
    state->abcd[3] = 0x10325476;
}

void md5_append(md5_state_t* state, const md5_byte_t* data, int length)
{
    if (length <= 0)
        return;
    // The count is in bits: after 70 bytes it is 560, and 70 & 63 leaves 6 bytes waiting in buf.
    size_t used = (state->count[0] >> 3) & 63;
    const md5_word_t bits = static_cast<md5_word_t>(length) << 3;
    // Adds the top three bits that the shift by 3 pushed out of the low word.
    state->count[1] += static_cast<md5_word_t>(length) >> 29;
    state->count[0] += bits;
    // A sum smaller than what was added has wrapped, so one is carried.
    if (state->count[0] < bits)
        ++state->count[1];

    size_t left = static_cast<size_t>(length);
    while (left > 0)
    {
        const size_t take = left < 64 - used ? left : 64 - used;
        memcpy(state->buf + used, data, take);
        data += take;
        left -= take;
        used += take;
        // A full block is hashed at once, so used is within 0..63 between calls.
        if (used == 64)
        {
            Transform(state->abcd, state->buf);
            used = 0;
        }
    }
}

void md5_finish(md5_state_t* state, md5_byte_t digest[16])
{
    md5_byte_t length[8];
    // The length must be saved before padding, because md5_append counts the padding bytes too.
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<md5_byte_t>(state->count[i / 4] >> (8 * (i % 4)));
    // Padding: one bit, then zeros up to 56 bytes of the last block, then the bit length.
    static const md5_byte_t kPad[64] = {0x80};
    const int used = static_cast<int>((state->count[0] >> 3) & 63);
    // With 3 bytes used, 53 are added to reach 56; with 60 used, 60 are added to reach 56 in the
    // next block. The 8 length bytes then complete a block. The most ever needed is 64, the size
    // of kPad.
    md5_append(state, kPad, (used < 56 ? 56 : 120) - used);
    md5_append(state, length, 8);
    for (int i = 0; i < 16; ++i)
        digest[i] = static_cast<md5_byte_t>(state->abcd[i / 4] >> (8 * (i % 4)));
}

// The output needs room for 33 characters. It is emptied before the text is read, so the two must
// not share a buffer; null or empty text returns 0.
int ZNT_StringToMD5String(char* out, const char* text)
{
    if (!out)
        return 0;
    out[0] = 0;
    if (!text || !text[0])
        return 0;
    md5_state_t state;
    md5_byte_t digest[16];
    md5_init(&state);
    md5_append(&state, reinterpret_cast<const md5_byte_t*>(text), static_cast<int>(strlen(text)));
    md5_finish(&state, digest);
    // Each call writes two digits and a terminator that the next call overwrites; the last one
    // lands in out[32].
    for (int i = 0; i < 16; ++i)
        snprintf(out + i * 2, 3, "%02X", digest[i]);
    return 1;
}
