/*
 * Builds sprite files and sprite packages in memory from a plain description of their contents.
 * MakeSpr appends the parts in file order; MakeSprPackage reuses its header and palette through
 * SplitElement, swaps the offset table for pairs of lengths, and adds an index at the end.
 * SprTableAt, SprDataAt and SprFrameAt compute the same layout separately, so a change to MakeSpr
 * must be made there too.
 */
#include "SprImage.h"

#include <algorithm>

#include "FileNameId.h"

namespace
{
// Low byte first: 0x1234 becomes 34 12, and bits above the sixteenth are dropped.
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
    // The length 4 takes in the literal's closing zero byte.
    std::string bytes("SPR", 4);
    for (unsigned value : {shape.width, shape.height, shape.centerX, shape.centerY,
                           static_cast<unsigned>(shape.frames.size()), static_cast<unsigned>(shape.colours.size()),
                           shape.directions, shape.interval})
        Append16(bytes, value);
    // Fills the header up to the 32 bytes SprTableAt counts on: 4 + 8 * 2 + 12.
    bytes.append(12, '\0');
    for (uint32_t rgb : shape.colours)
        for (int shift : {16, 8, 0})
            bytes += static_cast<char>((rgb >> shift) & 0xFF);
    // Offsets count from the start of the frame data, not of the file. In SampleShape frame 0
    // takes 8 + 13 = 21 bytes, so frame 1 has offset 21.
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

namespace
{
const uint32_t kPakHeaderSize = 32;
const uint32_t kSplitStored = 0x10;   // the method byte of a sprite kept frame by frame as it is

// The package index's form of a game path: no "\" in front, A-Z lowered.
std::string PackPath(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    if (!path.empty() && path[0] == '\\')
        path.erase(0, 1);
    for (char& c : path)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 'a' - 'A');
    return path;
}

// The header and palette, a table of (stored length, decoded length) a frame, then the frames.
std::string SplitElement(const SprShape& shape)
{
    std::string element = MakeSpr(shape).substr(0, SprTableAt(shape));
    std::string frames;
    for (const SprFrameShape& frame : shape.frames)
    {
        const std::string one = FrameBytes(frame);
        // Both lengths are equal because the frames are stored as they are.
        Append32(element, static_cast<uint32_t>(one.size()));
        Append32(element, static_cast<uint32_t>(one.size()));
        frames += one;
    }
    return element + frames;
}
}

std::string MakeSprPackage(const std::vector<std::pair<std::string, SprShape>>& sprites)
{
    struct Entry
    {
        uint32_t id, offset, size, stored;
    };
    std::string bytes(kPakHeaderSize, '\0');
    bytes.replace(0, 4, "PACK");
    std::vector<Entry> index;
    for (const auto& sprite : sprites)
    {
        const std::string element = SplitElement(sprite.second);
        // The offset is the package's size before the element is added. One "\" is put back in
        // front of the path, so "spr/a.spr" and "\spr\a.spr" get the same id. The last field holds
        // the method in its top byte and the length in the lower 24 bits: SampleShape's 94 bytes
        // give 0x1000005E.
        index.push_back({g_FileName2IdNoCase(("\\" + PackPath(sprite.first)).c_str()), static_cast<uint32_t>(bytes.size()),
                         static_cast<uint32_t>(MakeSpr(sprite.second).size()),
                         static_cast<uint32_t>(element.size()) | kSplitStored << 24});
        bytes += element;
    }
    // Filled in only now, since the index starts where the last element ends; this must come
    // before the index itself is appended.
    Put32(bytes, 4, static_cast<uint32_t>(index.size()));
    Put32(bytes, 8, static_cast<uint32_t>(bytes.size()));
    Put32(bytes, 12, kPakHeaderSize);
    // Sorting moves only the index entries; the elements stay where their offsets say.
    std::sort(index.begin(), index.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    for (const Entry& entry : index)
        for (uint32_t value : {entry.id, entry.offset, entry.size, entry.stored})
            Append32(bytes, value);
    return bytes;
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
    // For SampleShape the table is at 32 + 9 = 41, the data at 41 + 16 = 57 and frame 1 at 57 + 21
    // = 78.
    size_t at = SprDataAt(shape);
    for (int i = 0; i < frame; ++i)
        at += 8 + shape.frames[i].runs.size();
    return at;
}

void Put16(std::string& bytes, size_t at, unsigned value)
{
    // at() throws when the position lies outside the string, so this never lengthens it.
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
    // A run is a count and an alpha, followed by one palette index a pixel unless the alpha is 0.
    // Here 1 + 3 pixels fill the first row and 2 + 2 the second.
    shape.frames.push_back({4, 2, 0, 1, {1, 0, 3, 255, 0, 1, 2, 2, 128, 1, 1, 2, 0}});
    shape.frames.push_back({3, 2, 1, 0, {4, 255, 2, 0, 1, 2, 2, 0}});
    return shape;
}
