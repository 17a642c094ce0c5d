/*
 * Filters encoded text in place and looks up the control codes in it. The editing functions
 * compact towards the front with a read and a write index, so the text never grows and the return
 * value is its new length. TRemoveCtrlInEncodedText runs TFilterEncodedText first and then drops
 * the codes that survived. Scans move by whole elements, so operand bytes are not taken for codes,
 * and they end at a code cut off by the length.
 */
#include "EncodedTextElement.h"

#include <cstring>

namespace
{
bool IsTextByte(unsigned char c)
{
    return c == '\t' || c == KTEXT_LINE_BREAK || (c >= 32 && c <= 126) || c > 128;
}

bool IsControlCode(unsigned char c)
{
    return c >= TEC_COLOR && c <= TEC_INLINE_PIC;
}

// The code record of TGetEncodedTextEffectCtrls: bytes 0..3 in force, one level to restore.
struct KEffectState
{
    unsigned char* pRecord;
    unsigned char  aRestore[4];

    void Set(const unsigned char* code)
    {
        if (!pRecord)
            return;
        // Each Set overwrites the saved level: after codes A and B, Restore brings back A, and a
        // second Restore gives A again.
        memcpy(aRestore, pRecord, 4);
        memcpy(pRecord, code, 4);
    }
    void Restore()
    {
        if (pRecord)
            memcpy(pRecord, aRestore, 4);
    }
};
}

int TFilterEncodedText(unsigned char* text, int count)
{
    if (!text || count <= 0)
        return 0;
    int write = 0;
    for (int read = 0; read < count;)
    {
        unsigned char c = text[read];
        if (c == TEC_COLOR || c == TEC_BORDER_COLOR || c == TEC_INLINE_PIC)
        {
            // A code needs one more byte after its operands inside the count.
            int size = c == TEC_INLINE_PIC ? 3 : 4;
            // A colour code at 0 fails with a count of 4 (0 + 4 >= 4) and everything from it on is
            // dropped; with a count of 5 it stays.
            if (read + size >= count)
                break;
            memmove(text + write, text + read, size);
            write += size;
            read += size;
            continue;
        }
        if (IsTextByte(c))
            text[write++] = c;
        ++read;
    }
    // When nothing was dropped, the text fills the count and gets no terminator.
    if (write < count)
        text[write] = 0;
    return write;
}

int TRemoveCtrlInEncodedText(char* text, int count)
{
    unsigned char* bytes = reinterpret_cast<unsigned char*>(text);
    int length = TFilterEncodedText(bytes, count);
    int write  = 0;
    for (int read = 0; read < length;)
    {
        int size = g_EncodedElementSize(bytes, read, length);
        if (size == 0)
            break;
        if (!IsControlCode(bytes[read]))
            bytes[write++] = bytes[read];
        read += size;
    }
    // No terminator is written at the new end, so callers must use the returned length.
    return write;
}

int TClearSpecialCtrlInEncodedText(unsigned char* text, int length, unsigned char code)
{
    if (!text || code > 128)
        return 0;
    int write = 0;
    for (int read = 0; read < length;)
    {
        int size = g_EncodedElementSize(text, read, length);
        if (size == 0)
            break;
        if (text[read] != code)
        {
            memmove(text + write, text + read, size);
            write += size;
        }
        read += size;
    }
    return write;
}

// The start must be an element boundary, or operand bytes could match. The code is tested before
// the stop code, and a stop code of 0 means none.
int TFindSpecialCtrlInEncodedText(const unsigned char* text, int end, int start, unsigned char code,
                                  unsigned char stopCode)
{
    if (!text || start < 0)
        return -1;
    for (int pos = start; pos < end;)
    {
        if (text[pos] == code)
            return pos;
        if (stopCode && text[pos] == stopCode)
            return -1;
        int size = g_EncodedElementSize(text, pos, end);
        if (size == 0)
            break;
        pos += size;
    }
    return -1;
}

int TGetEncodedTextEffectCtrls(const char* text, int count, unsigned char colour[8], unsigned char border[8])
{
    KEffectState color = {colour, {0, 0, 0, 0}};
    KEffectState edge  = {border, {0, 0, 0, 0}};
    // A first byte of 0 means no code is in force; it is set even when the text is null.
    if (colour)
        colour[0] = 0;
    if (border)
        border[0] = 0;
    if (!text)
        return 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    int pos = 0;
    while (pos < count)
    {
        int size = g_EncodedElementSize(bytes, pos, count);
        if (size == 0)
            break;
        switch (bytes[pos])
        {
        case TEC_COLOR:                color.Set(bytes + pos); break;
        case TEC_COLOR_RESTORE:        color.Restore(); break;
        case TEC_BORDER_COLOR:         edge.Set(bytes + pos); break;
        case TEC_BORDER_COLOR_RESTORE: edge.Restore(); break;
        }
        pos += size;
    }
    return pos;
}
