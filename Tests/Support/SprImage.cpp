#include "SprImage.h"

namespace
{
void Append16(std::string& bytes, unsigned value)
{
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

void Append32(std::string& bytes, uint32_t value)
{
    Append16(bytes, value & 0xFFFF);
    Append16(bytes, value >> 16);
}

std::string FrameBytes(const SprFrameShape& frame)
{
    std::string bytes;
    for (unsigned value : {frame.width, frame.height, frame.x, frame.y})
        Append16(bytes, value);
    bytes.append(frame.runs.begin(), frame.runs.end());
    return bytes;
}
}

std::string MakeSpr(const SprShape& shape)
{
    std::string bytes("SPR", 4);
    for (unsigned value : {shape.width, shape.height, shape.centerX, shape.centerY,
                           static_cast<unsigned>(shape.frames.size()), static_cast<unsigned>(shape.colours.size()),
                           shape.directions, shape.interval})
        Append16(bytes, value);
    bytes.append(12, '\0');
    for (uint32_t rgb : shape.colours)
        for (int shift : {16, 8, 0})
            bytes += static_cast<char>((rgb >> shift) & 0xFF);
    std::string data;
    for (const SprFrameShape& frame : shape.frames)
    {
        const std::string one = FrameBytes(frame);
        Append32(bytes, static_cast<uint32_t>(data.size()));
        Append32(bytes, static_cast<uint32_t>(one.size()));
        data += one;
    }
    return bytes + data;
}

size_t SprTableAt(const SprShape& shape)
{
    return 32 + 3 * shape.colours.size();
}

size_t SprDataAt(const SprShape& shape)
{
    return SprTableAt(shape) + 8 * shape.frames.size();
}

size_t SprFrameAt(const SprShape& shape, int frame)
{
    size_t at = SprDataAt(shape);
    for (int i = 0; i < frame; ++i)
        at += 8 + shape.frames[i].runs.size();
    return at;
}

void Put16(std::string& bytes, size_t at, unsigned value)
{
    bytes.at(at)     = static_cast<char>(value & 0xFF);
    bytes.at(at + 1) = static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& bytes, size_t at, uint32_t value)
{
    Put16(bytes, at, value & 0xFFFF);
    Put16(bytes, at + 2, value >> 16);
}

SprShape SampleShape()
{
    SprShape shape = {4, 3, 1, 2, 2, 5, {0xFF0000, 0x00FF00, 0x123456}, {}};
    shape.frames.push_back({4, 2, 0, 1, {1, 0, 3, 255, 0, 1, 2, 2, 128, 1, 1, 2, 0}});
    shape.frames.push_back({3, 2, 1, 0, {4, 255, 2, 0, 1, 2, 2, 0}});
    return shape;
}
