#include "EDOneTimePad.h"

namespace
{
// Texts stored by one build must be restored by every other: these values never change.
const unsigned char kSeed[6]   = {0x5B, 0x74, 0x3E, 0x69, 0x47, 0xB2};
const unsigned char kFixedByte = 0x8D;

const int kSpan  = 223;   // count of the bytes 32..254
const int kFirst = 32;

struct Window
{
    unsigned char z[3];   // oldest first

    unsigned char Key() const { return z[z[0] % 3]; }
    void          Push(unsigned char c)
    {
        z[0] = z[1];
        z[1] = z[2];
        z[2] = c;
    }
};

// The window before the first byte, made from the seed and the last three plain bytes.
Window InitialWindow(const unsigned char* text, int length)
{
    const unsigned char last = text[length - 1];
    Window window;
    if (length < 4)
        window.z[0] = kSeed[0];
    else
        window.z[0] = last % 4 == 0 ? last : kSeed[2 + last % 4];
    if (length < 5)
        window.z[1] = kSeed[1];
    else
        window.z[1] = length < 7 ? kFixedByte : text[length - 3];
    window.z[2] = length < 6 ? kSeed[2] : text[length - 2];
    return window;
}

unsigned char Scramble(unsigned char x, unsigned char k)
{
    return static_cast<unsigned char>((x - k + kSpan) % kSpan + kFirst);
}

unsigned char Restore(unsigned char c, unsigned char k)
{
    // Kept non-negative for bytes below 32 in a damaged text.
    return static_cast<unsigned char>(((c + k - 2 * kFirst) % kSpan + kSpan) % kSpan + kFirst);
}
}

extern "C" void EDOneTimePad_Encipher(unsigned char* text, int length)
{
    if (!text || length <= 0)
        return;
    Window window = InitialWindow(text, length);
    for (int i = 0; i < length; ++i)
    {
        text[i] = Scramble(text[i], window.Key());
        window.Push(text[i]);
    }
}

extern "C" void EDOneTimePad_Decipher(unsigned char* text, int length)
{
    if (!text || length <= 0)
        return;
    // Backwards: from the fourth byte on, the window is the three scrambled bytes before it.
    for (int i = length - 1; i >= 3; --i)
    {
        const Window window = {{text[i - 3], text[i - 2], text[i - 1]}};
        text[i] = Restore(text[i], window.Key());
    }
    // The last three bytes are plain again, so the first window can be rebuilt.
    const Window start = InitialWindow(text, length);
    const int head = length < 3 ? length : 3;
    unsigned char sequence[6] = {start.z[0], start.z[1], start.z[2]};
    for (int i = 0; i < head; ++i)
        sequence[3 + i] = text[i];
    for (int i = head - 1; i >= 0; --i)
    {
        const Window window = {{sequence[i], sequence[i + 1], sequence[i + 2]}};
        text[i] = Restore(text[i], window.Key());
    }
}
