/*
 * Builds small AVI files in memory, as strings, for tests that need known or damaged input. Chunk
 * and List nest the parts, and Write joins the headers, the movi list and the optional index that
 * a Shape describes. Positions are taken from the length of the strings built so far, so they
 * depend on the order of appending. Write can report them in a Layout, and a test then changes
 * single fields with PutU32. SolidRawFrame and FrameColour supply pictures of known colour.
 */
#include "AviWriter.h"

namespace avi
{
namespace
{
// Low byte first, as RIFF stores numbers; bits above the low 16 are dropped.
void U16(std::string& out, uint32_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void U32(std::string& out, uint32_t value)
{
    U16(out, value & 0xFFFF);
    U16(out, value >> 16);
}

// Short ids are padded with spaces and long ones cut, since another length would shift what
// follows.
void Id(std::string& out, const std::string& id)
{
    out.append((id + "    ").substr(0, 4));
}

// The size leaves out the pad byte that keeps chunks on even offsets: a body of 9 bytes gives size
// 9 and takes 18 bytes.
std::string Chunk(const std::string& id, const std::string& body)
{
    std::string out;
    Id(out, id);
    U32(out, static_cast<uint32_t>(body.size()));
    out += body;
    if (body.size() & 1)
        out.push_back(0);
    return out;
}

std::string List(const std::string& type, const std::string& body)
{
    std::string inner;
    Id(inner, type);
    return Chunk("LIST", inner + body);
}

// The result is 56 bytes long, with the frame count at byte 32; the tests patch by these numbers.
std::string StreamHeader(const std::string& type, const std::string& handler, uint32_t scale, uint32_t rate,
                         uint32_t length, int32_t width, int32_t height)
{
    std::string h;
    Id(h, type);
    // An empty handler becomes zero, where Id would write four spaces.
    if (handler.empty())
        U32(h, 0);
    else
        Id(h, handler);
    U32(h, 0);        // flags
    U32(h, 0);        // priority, language
    U32(h, 0);        // initial frames
    U32(h, scale);
    U32(h, rate);
    U32(h, 0);        // start
    U32(h, length);
    U32(h, 0);        // suggested buffer size
    U32(h, 0xFFFFFFFF);
    U32(h, 0);        // sample size
    U16(h, 0);
    U16(h, 0);
    U16(h, static_cast<uint32_t>(width));
    U16(h, static_cast<uint32_t>(height));
    return h;
}

std::string BitmapHeader(const Shape& shape)
{
    std::string b;
    U32(b, 40);
    U32(b, static_cast<uint32_t>(shape.width));
    U32(b, static_cast<uint32_t>(shape.height));
    U16(b, 1);
    U16(b, 16);
    Id(b, shape.compression);
    U32(b, static_cast<uint32_t>(shape.width * shape.height * 2));
    U32(b, 0);
    U32(b, 0);
    U32(b, 0);
    U32(b, 0);
    return b;
}

// MPEG Layer 3 formats carry 12 more bytes, which the reader does not use.
std::string WaveFormat(const Shape& shape)
{
    std::string w;
    U16(w, shape.audioTag);
    U16(w, shape.channels);
    U32(w, shape.sampleRate);
    U32(w, 4000);
    U16(w, 1);
    U16(w, 0);
    // The number of extra bytes after the 18 of the format itself.
    U16(w, 12);
    w.append(12, '\0');
    return w;
}

std::string MainHeader(const Shape& shape)
{
    std::string h;
    // Microseconds per frame: 25 frames a second give 40000. A rate of 0 is a case the tests
    // write, so it must not reach the division.
    U32(h, shape.rate ? 1000000u * shape.scale / shape.rate : 0);
    U32(h, 0);
    U32(h, 0);
    U32(h, shape.offsetMode ? 0x10 : 0);
    U32(h, static_cast<uint32_t>(shape.frames.size()));
    U32(h, 0);
    U32(h, shape.audio ? 2 : 1);
    U32(h, 0);
    U32(h, static_cast<uint32_t>(shape.width));
    U32(h, static_cast<uint32_t>(shape.height));
    // Brings the header to the 56 bytes that Write counts on for videoHeader.
    h.append(16, '\0');
    return h;
}
}

// Overwrites in place and does not grow the string, so at + 3 must lie inside it.
void PutU32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t GetU32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    // Where char is signed, a byte from 0x80 up would set the upper bits without the cast.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::string Write(const Shape& shape, Layout* layout)
{
    Layout place;
    std::string streams = List("strl", Chunk("strh", StreamHeader("vids", shape.handler, shape.scale, shape.rate,
                                                                  static_cast<uint32_t>(shape.frames.size()),
                                                                  shape.width, shape.height)) +
                                           Chunk("strf", BitmapHeader(shape)));
    if (shape.audio)
        streams += List("strl", Chunk("strh", StreamHeader("auds", "", 1, 4000, 0, 0, 0)) +
                                    Chunk("strf", WaveFormat(shape)));
    const std::string headerList = List("hdrl", Chunk("avih", MainHeader(shape)) + streams);

    // Each chunk of the movi list with its id, flags and offset from the list's type.
    struct Entry
    {
        std::string id;
        uint32_t flags;
        uint32_t offset;
        uint32_t size;
    };
    std::vector<Entry> entries;
    std::string movi;
    auto add = [&](const std::string& id, const std::string& bytes, uint32_t flags) {
        // The offset is taken before the append, while movi still ends where the chunk's id will
        // go. The 4 is the list type, so the first chunk has offset 4.
        entries.push_back({id, flags, static_cast<uint32_t>(4 + movi.size()), static_cast<uint32_t>(bytes.size())});
        movi += Chunk(id, bytes);
    };
    size_t audio = 0;
    for (const Frame& frame : shape.frames)
    {
        add(shape.videoChunkId, frame.bytes, frame.key ? 0x10 : 0);
        if (audio < shape.audioChunks.size())
            add("01wb", shape.audioChunks[audio++], 0x10);
    }
    while (audio < shape.audioChunks.size())
        add("01wb", shape.audioChunks[audio++], 0x10);

    std::string file = "RIFF    AVI ";
    place.headerListSize = file.size() + 4;
    // The hdrl list head (12), avih (8 + 56) and strl list head (12) come before the strh id,
    // which lands at byte 100.
    place.videoHeader = file.size() + 12 + 8 + 56 + 12;
    file += headerList;
    place.moviSize = file.size() + 4;
    place.moviType = file.size() + 8;
    file += List("movi", movi);
    if (shape.offsetMode)
    {
        std::string index;
        // Stored offsets count from the list type; mode 1 adds that type's position to count from
        // the file's start.
        const uint32_t base = shape.offsetMode == 1 ? static_cast<uint32_t>(place.moviType) : 0;
        for (const Entry& e : entries)
        {
            place.entries.push_back(file.size() + 8 + index.size());
            Id(index, e.id);
            U32(index, e.flags);
            U32(index, e.offset + base);
            U32(index, e.size);
        }
        place.index = file.size();
        file += Chunk("idx1", index);
    }
    // Fills the four spaces left after "RIFF"; the size leaves out the first 8 bytes.
    PutU32(file, 4, static_cast<uint32_t>(file.size() - 8));
    if (layout)
        *layout = place;
    return file;
}

std::string SolidRawFrame(int width, int height, uint8_t red, uint8_t green, uint8_t blue)
{
    // Rows are padded to 4 bytes: a width of 3 needs 6 and takes 8.
    const size_t stride = (static_cast<size_t>(width) * 2 + 3) & ~static_cast<size_t>(3);
    // Five bits for each colour with red on top, so white is 0x7FFF.
    const unsigned pixel = (red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3);
    std::string frame(stride * height, '\0');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            frame[y * stride + x * 2] = static_cast<char>(pixel & 0xFF);
            frame[y * stride + x * 2 + 1] = static_cast<char>(pixel >> 8);
        }
    return frame;
}

// The values are multiples of 8, so the cut to five bits loses nothing. Red and blue step with
// each frame and green every 32: frame 33 is 8, 40, 240.
void FrameColour(int n, uint8_t* red, uint8_t* green, uint8_t* blue)
{
    *red = static_cast<uint8_t>((n * 8) & 0xF8);
    *green = static_cast<uint8_t>(((n / 32) * 40) & 0xF8);
    *blue = static_cast<uint8_t>(0xF8 - ((n * 8) & 0xF8));
}
}
