#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// SPR files made in the tests, byte by byte as the format lays them out.
//
//   SprShape shape = SampleShape();
//   shape.frames[0].runs = {4, 255, 0, 1, 2, 0};   // one opaque run of four pixels
//   tq::WriteWholeFile(dir.File("a.spr"), MakeSpr(shape));
struct SprFrameShape
{
    unsigned width, height, x, y;
    std::vector<unsigned char> runs;
};

struct SprShape
{
    unsigned width, height, centerX, centerY, directions, interval;
    std::vector<uint32_t> colours;   // 0xRRGGBB
    std::vector<SprFrameShape> frames;
};

// The file: header, palette, frame table (frames in order, without gaps), frames.
std::string MakeSpr(const SprShape& shape);

// A package file (the engine's "PACK" format) of sprites kept frame by frame, their frames stored
// as they are; each sprite under its game path ("\\spr\\a.spr").
//
//   tq::WriteWholeFile(dir.File("pak\\sprites.pak"), MakeSprPackage({{"\\spr\\a.spr", shape}}));
std::string MakeSprPackage(const std::vector<std::pair<std::string, SprShape>>& sprites);

// Where the parts of a file made from a shape lie.
size_t SprTableAt(const SprShape& shape);
size_t SprDataAt(const SprShape& shape);
size_t SprFrameAt(const SprShape& shape, int frame);

void Put16(std::string& bytes, size_t at, unsigned value);
void Put32(std::string& bytes, size_t at, uint32_t value);

// A 4 x 3 box centred at (1, 2), two directions, interval 5, three colours and two frames:
//   frame 0, 4 x 2 at (0, 1): ". 0 1 2" opaque, then "1 1" at alpha 128 and ". ."
//   frame 1, 3 x 2 at (1, 0): one opaque run "2 0 1 2" over the row end, then ". ."
SprShape SampleShape();
