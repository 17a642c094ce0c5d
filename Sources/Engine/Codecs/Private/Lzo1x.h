#pragma once

// The LZO1X stream format: the one-pass LZO1X-1 compressor and a decompressor that checks every read
// and write. Plain C++ without Windows or engine types, so that the build machine's cross-check
// against other LZO1X implementations compiles this very code.

// Work memory of the compressor: a dictionary of 2^14 positions.
constexpr unsigned long LZO1X_1_WORK_MEM = 0x20000;

// The most the compressor writes for n input bytes.
constexpr unsigned long g_Lzo1xWorstCase(unsigned long n)
{
    return n + n / 16 + 64 + 3;
}

// Compresses inLen bytes into out, which holds at least g_Lzo1xWorstCase(inLen) bytes. workMem is
// LZO1X_1_WORK_MEM bytes, cleared here. Returns the packed length.
unsigned long g_Lzo1xCompress(const unsigned char* in, unsigned long inLen, unsigned char* out, void* workMem);

// Decodes one whole stream into out, which holds capacity bytes. 1 with *outLen the decoded length;
// 0 with *outLen 0 when the stream is cut short, does not end exactly with its end marker, would
// write past capacity or copies from before the start of out.
int g_Lzo1xDecompress(const unsigned char* in, unsigned long inLen, unsigned char* out, unsigned long capacity,
                      unsigned long* outLen);
