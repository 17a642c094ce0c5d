#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Small AVI files made in the tests: one video stream and, optionally, one audio stream after it,
// the chunks interleaved frame by frame, and an "idx1" index with offsets from the file's start or
// from the "movi" list.
namespace avi
{
struct Frame
{
    std::string bytes;
    bool key = true;
};

struct Shape
{
    std::string handler = "divx";
    std::string compression = "DIVX";
    uint32_t rate = 25;
    uint32_t scale = 1;
    int32_t width = 16;
    int32_t height = 8;
    std::vector<Frame> frames;
    std::string videoChunkId = "00dc";
    bool audio = true;
    uint16_t audioTag = 85;
    uint16_t channels = 1;
    uint32_t sampleRate = 22050;
    std::vector<std::string> audioChunks;   // one after each frame while they last, the rest at the end
    int offsetMode = 2;                     // 1 from the file's start, 2 from the movi list, 0 no index
};

// Where the writer put things, for tests that damage a file.
struct Layout
{
    size_t headerListSize = 0;   // the "hdrl" list's size field
    size_t videoHeader = 0;      // the video "strh" chunk's id
    size_t moviSize = 0;         // the "movi" list's size field
    size_t moviType = 0;         // the "movi" list type
    size_t index = 0;            // the "idx1" chunk's id
    std::vector<size_t> entries; // each index entry
};

std::string Write(const Shape& shape, Layout* layout = nullptr);

// A frame of one colour as an uncompressed 16-bit bitmap (5-5-5 pixels; rows bottom-up, 4-byte aligned).
std::string SolidRawFrame(int width, int height, uint8_t red, uint8_t green, uint8_t blue);

// The test-pattern colour of frame n, different in the top five bits of its channels for each of the
// first few hundred frames.
void FrameColour(int n, uint8_t* red, uint8_t* green, uint8_t* blue);

void PutU32(std::string& bytes, size_t at, uint32_t value);
uint32_t GetU32(const std::string& bytes, size_t at);
}
