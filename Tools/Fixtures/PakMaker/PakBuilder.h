#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UclPack.h"

// How an element is stored; the method byte of the package index follows from it.
enum class PakMethod
{
    Stored,        // 0x00
    Nrv2b,         // 0x01
    Nrv2bAlt,      // 0x20, the same stream under the other method byte
    Split,         // 0x11, a sprite stored frame by frame, each frame compressed unless that grows it
    SplitStored,   // 0x10, a sprite stored frame by frame as it is
};

// The names of the command line and the list files: stored, nrv2b, nrv2b20, split, split-stored.
bool ParsePakMethod(const std::string& name, PakMethod& method);

// Collects the elements of one "PACK" package and writes it: a 32-byte header, the elements' data
// and the index, sorted by id, at the end.
class PakBuilder
{
public:
    explicit PakBuilder(int level) : m_nLevel(level) {}

    // packPath is the name in the package ("settings\a.txt"; "/" counts as "\", case does not
    // count). Refused, with the reason in error, for a bad name, a name already added, an unreadable
    // file, a sprite that cannot be split or an element too large for the format.
    bool Add(const std::string& packPath, const std::string& file, PakMethod method, std::string& error);
    bool Write(const std::string& path, std::string& error) const;

private:
    struct Element
    {
        uint32_t    id;
        std::string packPath;
        uint32_t    size;
        unsigned    method;
        Bytes       stored;
    };

    bool Pack(const Bytes& data, PakMethod method, Element& element, std::string& error) const;
    bool SplitSprite(const Bytes& sprite, bool compress, Bytes& out, std::string& error) const;

    int                  m_nLevel;
    std::vector<Element> m_Elements;
};
