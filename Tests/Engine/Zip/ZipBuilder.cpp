/*
 * Lays out a zip archive in memory from a list of items and can overwrite fields in it afterwards.
 * BuildZip writes each local header with its data, then the central directory, then the end
 * record, noting where each record starts. The directory needs the local offsets from the first
 * pass, and the end record needs the bounds of the directory. Tests can add a field offset to a
 * noted record start and pass the sum to Put16 or Put32.
 */
#include "ZipBuilder.h"

#include "DeflateWriter.h"

namespace
{
// Low byte first, whatever the machine's byte order: 0x4B50 becomes 50 4B.
void Add16(std::string& bytes, unsigned long value)
{
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8 & 0xFF);
}

void Add32(std::string& bytes, unsigned long value)
{
    Add16(bytes, value & 0xFFFF);
    Add16(bytes, value >> 16);
}

// Version, flags, method, time, date, checksum and the two sizes: the part both headers share.
void AddCommon(std::string& bytes, const ZipItem& item, bool inHeader)
{
    // With flag bit 3, only the local header carries zeros here; the central directory still gets
    // the real checksum and sizes.
    const bool later = inHeader && (item.flags & 8);
    const std::string& stored = item.packed.empty() ? item.data : item.packed;
    Add16(bytes, 20);
    Add16(bytes, item.flags);
    // Method 0 is stored and 8 is Deflate, chosen by whether packed is empty.
    Add16(bytes, item.packed.empty() ? 0 : 8);
    Add16(bytes, 0);
    Add16(bytes, 0x5021);
    // The checksum covers the unpacked data, even when packed is what gets written.
    Add32(bytes, later ? 0 : ZipCrc(item.data));
    Add32(bytes, later ? 0 : stored.size());
    Add32(bytes, later ? 0 : item.data.size());
    Add16(bytes, item.name.size());
    Add16(bytes, item.extra.size());
}
}

ZipArchive BuildZip(const std::vector<ZipItem>& items, const std::string& comment)
{
    ZipArchive archive;
    std::string& bytes = archive.bytes;
    for (const ZipItem& item : items)
    {
        archive.localOffsets.push_back(bytes.size());
        Add32(bytes, 0x04034B50);
        AddCommon(bytes, item, true);
        bytes += item.name + item.extra;
        const std::string& stored = item.packed.empty() ? item.data : item.packed;
        bytes += stored;
        if (item.flags & 8)
        {
            Add32(bytes, 0x08074B50);
            Add32(bytes, ZipCrc(item.data));
            Add32(bytes, stored.size());
            Add32(bytes, item.data.size());
        }
    }
    const unsigned long central = bytes.size();
    for (size_t i = 0; i < items.size(); ++i)
    {
        archive.centralOffsets.push_back(bytes.size());
        Add32(bytes, 0x02014B50);
        // This extra field comes before the shared part, so shared fields sit 2 bytes further on
        // than in a local header: the data size is at 24, not 22.
        Add16(bytes, 20);
        AddCommon(bytes, items[i], false);
        Add16(bytes, 0);   // comment
        Add16(bytes, 0);   // disk
        Add16(bytes, 0);   // internal attributes
        Add32(bytes, 0);   // external attributes
        Add32(bytes, archive.localOffsets[i]);
        bytes += items[i].name + items[i].extra;
    }
    archive.endOffset = bytes.size();
    Add32(bytes, 0x06054B50);
    Add16(bytes, 0);
    Add16(bytes, 0);
    // The count goes in twice: entries on this disk, then entries in total.
    Add16(bytes, items.size());
    Add16(bytes, items.size());
    Add32(bytes, archive.endOffset - central);
    Add32(bytes, central);
    Add16(bytes, comment.size());
    bytes += comment;
    return archive;
}

// Overwrites in place and never grows the string; at() throws when a position is past the end.
void Put16(std::string& bytes, size_t at, unsigned long value)
{
    bytes.at(at) = static_cast<char>(value & 0xFF);
    bytes.at(at + 1) = static_cast<char>(value >> 8 & 0xFF);
}

void Put32(std::string& bytes, size_t at, unsigned long value)
{
    Put16(bytes, at, value & 0xFFFF);
    Put16(bytes, at + 2, value >> 16);
}
