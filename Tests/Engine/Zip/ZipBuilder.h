#pragma once

#include <string>
#include <vector>

// One entry of an archive made in a test.
struct ZipItem
{
    std::string name;
    std::string data;            // what the entry holds
    std::string packed;          // its Deflate stream; empty for a stored entry
    unsigned short flags = 0;    // with bit 3 the sizes and checksum follow the data, as streamed archives have it
    std::string extra;           // the local and central extra field
};

// An archive laid out as the zip programs write it: local headers with their data, the central
// directory, the end record.
struct ZipArchive
{
    std::string bytes;
    std::vector<unsigned long> localOffsets;
    std::vector<unsigned long> centralOffsets;
    unsigned long endOffset = 0;
};

ZipArchive BuildZip(const std::vector<ZipItem>& items, const std::string& comment = "");

// Little-endian fields written over bytes of an archive, for breaking it.
void Put16(std::string& bytes, size_t at, unsigned long value);
void Put32(std::string& bytes, size_t at, unsigned long value);

// Offsets in the fixed records.
enum
{
    LOCAL_FLAGS        = 6,
    LOCAL_PACK_SIZE    = 18,
    LOCAL_DATA_SIZE    = 22,
    LOCAL_NAME_LEN     = 26,
    CENTRAL_DATA_SIZE  = 24,
    CENTRAL_NAME_LEN   = 28,
    CENTRAL_LOCAL      = 42,
    END_COUNT          = 8,
    END_CENTRAL_OFFSET = 16,
};
