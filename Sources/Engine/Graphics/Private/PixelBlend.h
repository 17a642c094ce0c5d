#pragma once

#include <cstdint>

// The pixel arithmetic shared by the drawing routines. 16-bit blends spread a pixel over 32 bits
// (red and blue in the low half, green in the high half, each with free bits above it) so that one
// multiplication scales all three channels; M is the blend mask of the 16-bit format. 32-bit pixels
// are X8R8G8B8 and every written pixel gets 0xFF in its top byte.

inline uint32_t Spread16(uint32_t p, uint32_t M)
{
    return (p | p << 16) & M;
}

inline uint16_t Fold16(uint32_t s)
{
    return static_cast<uint16_t>((s >> 16) | s);
}

// L of 32 (or more) out of 32 gives s, 0 gives d.
inline uint16_t Mix16(uint32_t d, uint32_t s, uint32_t L, uint32_t M)
{
    if (L >= 32)
        return static_cast<uint16_t>(s);
    return Fold16(((Spread16(d, M) * (32 - L) + Spread16(s, M) * L) >> 5) & M);
}

inline uint16_t Lerp16(uint32_t d, uint32_t s, uint32_t L, uint32_t M)
{
    const uint32_t sd = Spread16(d, M);
    const uint32_t x  = M & (sd + (((Spread16(s, M) - sd) * L) >> 5));
    return static_cast<uint16_t>(((x >> 16) & 0x7E0) | x);
}

// L out of 32 of d.
inline uint16_t Fade16(uint32_t d, uint32_t L, uint32_t M)
{
    return Fold16(((L * Spread16(d, M)) >> 5) & M);
}

// A quarter of s over three quarters of d.
inline uint16_t Quarter16(uint32_t d, uint32_t s, uint32_t M)
{
    return Fold16(((Spread16(s, M) + 3 * Spread16(d, M)) >> 2) & 0x07FFFFFF & M);
}

// A colour with all five top bits set loses bit 11 before it is written.
inline uint16_t TopRed16(uint32_t k)
{
    return static_cast<uint16_t>((k & 0xF800) == 0xF800 ? k & ~0x0800u : k);
}

// The 32-bit pixel of a 565 colour; the low bits of each channel stay zero.
inline uint32_t Widen565(uint32_t p)
{
    return 0xFF000000 | (p & 0xF800) << 8 | (p & 0x07E0) << 5 | (p & 0x1F) << 3;
}

inline uint32_t Pixel32(const unsigned char* rgb)
{
    return 0xFF000000 | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
}

inline uint32_t Channel32(uint32_t p, int shift)
{
    return (p >> shift) & 0xFF;
}

// x / 255 for x up to 255 x 255, without a division.
inline uint32_t Div255(uint32_t x)
{
    return (x + 1 + (x >> 8)) >> 8;
}

// (s a + d (255 - a)) / 255 per channel, a in 0..255.
inline uint32_t Blend32(uint32_t d, uint32_t s, uint32_t a)
{
    uint32_t result = 0xFF000000;
    for (int shift = 0; shift <= 16; shift += 8)
        result |= Div255(Channel32(s, shift) * a + Channel32(d, shift) * (255 - a)) << shift;
    return result;
}

// (d (255 - a) + s a) >> 8 per channel; two channels share one multiplication.
inline uint32_t Sprite32(uint32_t d, uint32_t s, uint32_t a)
{
    const uint32_t rb = (((d & 0xFF00FF) * (255 - a) + (s & 0xFF00FF) * a) >> 8) & 0xFF00FF;
    const uint32_t g  = (((d & 0x00FF00) * (255 - a) + (s & 0x00FF00) * a) >> 8) & 0x00FF00;
    return 0xFF000000 | rb | g;
}

// The 32-bit counterparts of Mix16, Fade16 and Quarter16, exact per 8-bit channel.
inline uint32_t Mix32(uint32_t d, uint32_t s, uint32_t L)
{
    if (L >= 32)
        return s | 0xFF000000;
    const uint32_t rb = (((d & 0xFF00FF) * (32 - L) + (s & 0xFF00FF) * L) >> 5) & 0xFF00FF;
    const uint32_t g  = (((d & 0x00FF00) * (32 - L) + (s & 0x00FF00) * L) >> 5) & 0x00FF00;
    return 0xFF000000 | rb | g;
}

inline uint32_t Fade32(uint32_t d, uint32_t L)
{
    return 0xFF000000 | (((d & 0xFF00FF) * L >> 5) & 0xFF00FF) | (((d & 0x00FF00) * L >> 5) & 0x00FF00);
}

inline uint32_t Quarter32(uint32_t d, uint32_t s)
{
    const uint32_t rb = (((s & 0xFF00FF) + 3 * (d & 0xFF00FF)) >> 2) & 0xFF00FF;
    const uint32_t g  = (((s & 0x00FF00) + 3 * (d & 0x00FF00)) >> 2) & 0x00FF00;
    return 0xFF000000 | rb | g;
}
