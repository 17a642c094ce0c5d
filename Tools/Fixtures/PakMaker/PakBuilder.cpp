/*
 * Packs files into memory one by one and writes them out as a single package. Add brings the given
 * name into package form, hashes it to an id, reads the file and has Pack encode it, with
 * SplitSprite doing the work for sprites kept frame by frame. Write then lays out header, data and
 * index from the collected elements without changing them. Sizes and offsets end up as 32-bit
 * little-endian numbers, so the limits are tested before the values are narrowed.
 */
#include "PakBuilder.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "FileNameId.h"

namespace
{
const uint32_t kHeaderSize     = 32;
const uint32_t kIndexEntrySize = 16;
const uint32_t kMaxStoredSize  = 0x00FFFFFF;   // the index keeps 24 bits of it
// Fits a signed 32-bit number, which lets SplitSprite negate any frame length.
const uint32_t kMaxSize        = 0x7FFFFFFF;
const uint32_t kSprHeaderSize  = 32;

// Serves both lookups, name to method and method to byte. A new PakMethod needs a row here and a
// case in PakBuilder::Pack.
const struct
{
    const char* name;
    PakMethod   method;
    unsigned    methodByte;
} kMethods[] = {
    {"stored", PakMethod::Stored, 0x00},
    {"nrv2b", PakMethod::Nrv2b, 0x01},
    {"nrv2b20", PakMethod::Nrv2bAlt, 0x20},
    {"split", PakMethod::Split, 0x11},
    {"split-stored", PakMethod::SplitStored, 0x10},
};

unsigned MethodByte(PakMethod method)
{
    for (const auto& entry : kMethods)
        if (entry.method == method)
            return entry.methodByte;
    return 0;
}

// Puts the low byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01. The
// four bytes must already exist in out.
void Put32(Bytes& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

void Append32(Bytes& out, uint32_t value)
{
    out.resize(out.size() + 4);
    Put32(out, out.size() - 4, value);
}

uint32_t Get32(const Bytes& in, size_t at)
{
    return in[at] | in[at + 1] << 8 | in[at + 2] << 16 | static_cast<uint32_t>(in[at + 3]) << 24;
}

uint32_t Get16(const Bytes& in, size_t at)
{
    return in[at] | in[at + 1] << 8;
}

bool ReadFile(const std::string& path, Bytes& data)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// The engine's package path form: "\" between folders, none in front, A-Z lowered; the engine
// folds "." and ".." away before it looks a name up, so a stored name never holds them.
bool NormalisePackPath(const std::string& given, std::string& path, std::string& error)
{
    path = given;
    std::replace(path.begin(), path.end(), '/', '\\');
    // Only one leading separator is dropped, so "/UI/A.ini" becomes "ui\a.ini", while "//ui/a.ini"
    // keeps an empty first part and is refused below.
    if (!path.empty() && path[0] == '\\')
        path.erase(0, 1);
    for (char& c : path)
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
    size_t start = 0;
    for (;;)
    {
        const size_t stop = path.find('\\', start);
        const std::string part = path.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
        if (part.empty() || part == "." || part == "..")
        {
            error = "bad package path \"" + given + "\"";
            return false;
        }
        if (stop == std::string::npos)
            return true;
        start = stop + 1;
    }
}
}

bool ParsePakMethod(const std::string& name, PakMethod& method)
{
    for (const auto& entry : kMethods)
    {
        if (name == entry.name)
        {
            method = entry.method;
            return true;
        }
    }
    return false;
}

bool PakBuilder::Add(const std::string& packPath, const std::string& file, PakMethod method, std::string& error)
{
    Element element;
    if (!NormalisePackPath(packPath, element.packPath, error))
        return false;
    // The id is hashed with a leading "\" that the kept packPath does not have.
    element.id = g_FileName2IdNoCase(("\\" + element.packPath).c_str());
    // The index holds ids and no names, so two elements sharing an id could not be told apart,
    // even under different names.
    for (const Element& other : m_Elements)
    {
        if (other.id == element.id)
        {
            error = other.packPath == element.packPath
                        ? "\"" + element.packPath + "\" is given twice"
                        : "\"" + element.packPath + "\" has the id of \"" + other.packPath + "\", already in the package";
            return false;
        }
    }
    Bytes data;
    if (!ReadFile(file, data))
    {
        error = "cannot read " + file;
        return false;
    }
    if (!Pack(data, method, element, error))
    {
        error = element.packPath + ": " + error;
        return false;
    }
    // Reached only after every check, so a refused file leaves the collected elements as they
    // were.
    m_Elements.push_back(std::move(element));
    return true;
}

bool PakBuilder::Pack(const Bytes& data, PakMethod method, Element& element, std::string& error) const
{
    if (data.size() > kMaxSize)
    {
        error = "larger than 2 GiB";
        return false;
    }
    element.size = static_cast<uint32_t>(data.size());
    element.method = MethodByte(method);
    switch (method)
    {
    case PakMethod::Stored:
        element.stored = data;
        break;
    case PakMethod::Nrv2b:
    case PakMethod::Nrv2bAlt:
        element.stored = UclCompress(data, m_nLevel);
        break;
    case PakMethod::Split:
    case PakMethod::SplitStored:
        if (!SplitSprite(data, method == PakMethod::Split, element.stored, error))
            return false;
        break;
    }
    // The limit applies to the encoded form: a 20 MiB file passes if it compresses to 10 MiB, but
    // not under Stored.
    if (element.stored.size() > kMaxStoredSize)
    {
        error = "stored form larger than 16 MiB - 1";
        return false;
    }
    return true;
}

// Header and palette as they are, then a table of (stored length, decoded length) per frame, then
// the frames: compressed ones with their decoded length, raw ones with it negated; frames of the
// stored form keep a positive length (they are read as stored data).
bool PakBuilder::SplitSprite(const Bytes& sprite, bool compress, Bytes& out, std::string& error) const
{
    // The length test comes first, as it also covers the header reads below. Four bytes are
    // compared, so the zero byte after "SPR" must match too.
    if (sprite.size() < kSprHeaderSize || memcmp(sprite.data(), "SPR", 4) != 0)
    {
        error = "not an SPR sprite";
        return false;
    }
    const uint32_t frames = Get16(sprite, 12);
    const uint32_t colours = Get16(sprite, 14);
    // With 256 colours and 10 frames the table starts at 32 + 768 = 800 and the frame data at 800
    // + 80 = 880.
    const size_t table = kSprHeaderSize + 3 * colours;
    const size_t data = table + 8 * frames;
    if (data > sprite.size())
    {
        error = "palette or frame table cut short";
        return false;
    }
    out.assign(sprite.begin(), sprite.begin() + static_cast<std::ptrdiff_t>(table));
    Bytes frameData;
    for (uint32_t i = 0; i < frames; ++i)
    {
        const uint32_t offset = Get32(sprite, table + 8 * i);
        const uint32_t length = Get32(sprite, table + 8 * i + 4);
        // Subtracting instead of adding offset and length keeps the sum from wrapping. With 120
        // bytes of frame data, offset 100 allows a length of at most 20.
        if (length == 0 || offset > sprite.size() - data || length > sprite.size() - data - offset)
        {
            error = "frame " + std::to_string(i) + " is empty or outside the file";
            return false;
        }
        const auto begin = sprite.begin() + static_cast<std::ptrdiff_t>(data + offset);
        const Bytes raw(begin, begin + length);
        Bytes packed = compress ? UclCompress(raw, m_nLevel) : Bytes();
        const bool keepPacked = compress && packed.size() < raw.size();
        const Bytes& stored = keepPacked ? packed : raw;
        // A 500-byte frame packed to 300 gets the entry (300, 500); if packing saves nothing it
        // gets (500, -500), and without compress (500, 500).
        const int32_t decoded = compress && !keepPacked ? -static_cast<int32_t>(length) : static_cast<int32_t>(length);
        Append32(out, static_cast<uint32_t>(stored.size()));
        Append32(out, static_cast<uint32_t>(decoded));
        // Frames wait here because the table, still growing in out, must come before them all.
        frameData.insert(frameData.end(), stored.begin(), stored.end());
    }
    out.insert(out.end(), frameData.begin(), frameData.end());
    return true;
}

bool PakBuilder::Write(const std::string& path, std::string& error) const
{
    if (m_Elements.empty())
    {
        error = "a package needs at least one element";
        return false;
    }
    Bytes pack(kHeaderSize, 0);
    memcpy(pack.data(), "PACK", 4);
    std::vector<uint32_t> offsets;
    for (const Element& element : m_Elements)
    {
        // Counts the whole index in advance, so the offsets and the final size both fit 32 bits.
        if (pack.size() + element.stored.size() + kIndexEntrySize * m_Elements.size() > 0xFFFFFFFFu)
        {
            error = "the package would pass 4 GiB";
            return false;
        }
        offsets.push_back(static_cast<uint32_t>(pack.size()));
        pack.insert(pack.end(), element.stored.begin(), element.stored.end());
    }
    const uint32_t indexOffset = static_cast<uint32_t>(pack.size());
    Put32(pack, 4, static_cast<uint32_t>(m_Elements.size()));
    Put32(pack, 8, indexOffset);
    Put32(pack, 12, kHeaderSize);

    // Sorts positions instead of elements, because offsets runs parallel to m_Elements and Write
    // is const.
    std::vector<size_t> order(m_Elements.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return m_Elements[a].id < m_Elements[b].id; });
    for (size_t i : order)
    {
        const Element& element = m_Elements[i];
        Append32(pack, element.id);
        Append32(pack, offsets[i]);
        Append32(pack, element.size);
        // The method takes the top byte, which kMaxStoredSize keeps free: 0x1234 bytes under
        // method 0x11 give 0x11001234.
        Append32(pack, static_cast<uint32_t>(element.stored.size()) | element.method << 24);
    }

    // Opened only once the package is complete in memory, so the refusals above leave an existing
    // file untouched.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(pack.data()), static_cast<std::streamsize>(pack.size()));
    if (!file)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
