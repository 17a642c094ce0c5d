/*
 * Clears pixels of one palette bitmap by comparing it with another of the same size, and
 * separately fills alpha bytes from brightness. The four mask functions differ only in the small
 * rule they pass to RemovePixels, which does the checks and the walk.
 */
#include "BitmapMasks.h"

#include "KBitmap.h"

namespace
{
bool IsBlack(const KPAL32& colour)
{
    return colour.Red == 0 && colour.Green == 0 && colour.Blue == 0;
}

// The rule gets the target's index, the reference's index and the reference's colour, and returns
// true to clear the pixel.
template <class Rule>
int RemovePixels(KBitmap* target, KBitmap* reference, Rule removes)
{
    if (!target || !reference || target->GetWidth() != reference->GetWidth() ||
        target->GetHeight() != reference->GetHeight())
        return 0;
    unsigned char* pixels = target->GetBitmap();
    const unsigned char* model = reference->GetBitmap();
    // Still 1 although nothing changes: 0 is kept for a null bitmap or a size mismatch.
    if (!pixels || !model)
        return 1;
    const KPAL32* palette = reference->GetPal32();
    const long count = static_cast<long>(target->GetWidth()) * target->GetHeight();
    // The palette entry is looked up for every pixel, even for the rules that ignore the colour.
    for (long i = 0; i < count; ++i)
        if (removes(pixels[i], model[i], palette[model[i]]))
            pixels[i] = 0;
    return 1;
}
}

int g_RemoveDiffPixel(KBitmap* target, KBitmap* reference)
{
    return RemovePixels(target, reference,
                        [](unsigned char own, unsigned char other, const KPAL32&) { return own != other; });
}

int g_RemoveSamePixel(KBitmap* target, KBitmap* reference)
{
    return RemovePixels(target, reference,
                        [](unsigned char own, unsigned char other, const KPAL32&) { return own == other; });
}

int g_RemoveZeroPixel(KBitmap* target, KBitmap* reference)
{
    return RemovePixels(target, reference,
                        [](unsigned char, unsigned char, const KPAL32& colour) { return IsBlack(colour); });
}

int g_RemoveNoneZeroPixel(KBitmap* target, KBitmap* reference)
{
    return RemovePixels(target, reference,
                        [](unsigned char, unsigned char, const KPAL32& colour) { return !IsBlack(colour); });
}

void g_CreateAlphaFromRGB(void* pixels, int length)
{
    if (!pixels)
        return;
    unsigned char* pixel = static_cast<unsigned char*>(pixels);
    // One to three bytes left over at the end stay untouched. The weights add up to 100, so white
    // gives 255 and pure red 76.
    for (int i = 0; i + 4 <= length; i += 4, pixel += 4)
        pixel[3] = static_cast<unsigned char>((30 * pixel[0] + 59 * pixel[1] + 11 * pixel[2]) / 100);
}
