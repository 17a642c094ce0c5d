/*
 * Checks sprite data against the limits of the format without changing it. g_SprCheckFile copies
 * the header out and checks it, and only then uses its counts to find the frame table and the
 * frame data. Each table entry must lie inside the frame data before g_SprCheckFrame walks its
 * runs.
 */
#include "SprFormat.h"

#include <cstring>

namespace
{
const unsigned long kFrameHeadSize = offsetof(SPRFRAME, Sprite);

bool InRange(unsigned value, unsigned largest)
{
    return value >= 1 && value <= largest;
}

unsigned ReadWord(const unsigned char* bytes)
{
    return bytes[0] | (bytes[1] << 8);
}
}

int g_SprCheckHead(const SPRHEAD* head)
{
    return head && memcmp(head->Comment, SPR_MAGIC, sizeof(SPR_MAGIC)) == 0 && InRange(head->Width, SPR_MAX_SIDE) &&
           InRange(head->Height, SPR_MAX_SIDE) && InRange(head->Frames, SPR_MAX_FRAMES) &&
           InRange(head->Colors, SPR_MAX_COLORS);
}

unsigned long g_SprFrameDataStart(const SPRHEAD* head)
{
    // With 16 colours and 2 frames: 32 + 48 + 16 = 96. The counts are 16-bit, so the sum cannot
    // overflow.
    return sizeof(SPRHEAD) + 3ul * head->Colors + sizeof(SPROFFS) * head->Frames;
}

int g_SprCheckFrame(const void* frame, unsigned long length, int colors)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(frame);
    if (!bytes || length < kFrameHeadSize)
        return 0;
    const unsigned width  = ReadWord(bytes);
    const unsigned height = ReadWord(bytes + 2);
    if (!InRange(width, SPR_MAX_SIDE) || !InRange(height, SPR_MAX_SIDE))
        return 0;
    unsigned long uncovered = static_cast<unsigned long>(width) * height;
    unsigned long at = kFrameHeadSize;
    // A run is a count and an alpha byte, followed by count indices unless alpha is 0. For a 4 x 1
    // frame, the runs 2,0 and 2,255,5,6 take uncovered from 4 to 2 to 0 and end at byte 14.
    while (uncovered > 0)
    {
        // at never passes length, so this subtraction cannot wrap.
        if (length - at < 2)
            return 0;
        const unsigned long count = bytes[at];
        const int alpha = bytes[at + 1];
        at += 2;
        // A run may continue into the next row; only the pixels left in the whole frame limit it.
        if (count == 0 || count > uncovered)
            return 0;
        if (alpha)
        {
            if (length - at < count)
                return 0;
            for (unsigned long i = 0; i < count; ++i)
                if (bytes[at + i] >= colors)
                    return 0;
            at += count;
        }
        uncovered -= count;
    }
    return at == length;
}

int g_SprCheckFile(const void* data, unsigned long size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    SPRHEAD head;
    if (!bytes || size < sizeof(head))
        return 0;
    memcpy(&head, bytes, sizeof(head));
    if (!g_SprCheckHead(&head))
        return 0;
    const unsigned long start = g_SprFrameDataStart(&head);
    if (start > size)
        return 0;
    const unsigned long room = size - start;
    const unsigned char* table = bytes + sizeof(head) + 3ul * head.Colors;
    for (unsigned i = 0; i < head.Frames; ++i)
    {
        SPROFFS entry;
        memcpy(&entry, table + i * sizeof(entry), sizeof(entry));
        // Offset is tested first, so that room - entry.Offset cannot wrap; adding Offset and
        // Length could.
        if (entry.Offset > room || entry.Length < kFrameHeadSize || entry.Length > room - entry.Offset)
            return 0;
        if (!g_SprCheckFrame(bytes + start + entry.Offset, entry.Length, head.Colors))
            return 0;
    }
    return 1;
}
