#pragma once

// The binary region files of a map as the client reads them, made from a picture of the map's
// cells: for the game-data generator and for the tests that need maps of their own (damaged ones
// too). Header only, so that the build machine's tools and the Windows tests share it.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace regionfile
{
constexpr int kRegionCellsX = 16;
constexpr int kRegionCellsY = 32;
constexpr int kCellPixels = 32;
constexpr int kSections = 6;   // obstacles, traps, NPCs, objects, ground, buildings

// The cell value of a picture character (low 4 bits the obstacle kind, bits 4 to 7 its shape):
//   '.'        free
//   '#'        kind 1 over the whole cell
//   '~'        kind 2 over the whole cell: it stops walkers, not missiles
//   '2' .. '5' kind 1 over half the cell, shapes 2 to 5
inline bool CellValue(char c, std::uint32_t& value)
{
    switch (c)
    {
    case '.': value = 0x00; return true;
    case '#': value = 0x01; return true;
    case '~': value = 0x02; return true;
    case '2': case '3': case '4': case '5': value = 0x01 | std::uint32_t(c - '0') << 4; return true;
    default: return false;
    }
}

inline void PutU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(v >> (8 * i));
}

inline void PutU16(std::string& out, std::uint16_t v)
{
    out += static_cast<char>(v);
    out += static_cast<char>(v >> 8);
}

// The obstacle section (and the single file "OBSTACLE.DAT"): 512 values of 4 bytes, column by
// column. The cells are given row by row (row * 16 + column).
inline std::string ObstacleSection(const std::vector<std::uint32_t>& cells)
{
    std::string out;
    for (int column = 0; column < kRegionCellsX; ++column)
        for (int row = 0; row < kRegionCellsY; ++row)
            PutU32(out, cells.at(row * kRegionCellsX + column));
    return out;
}

struct Npc
{
    std::uint32_t templateId;
    std::int32_t  x;   // map pixels
    std::int32_t  y;
    std::int16_t  dir;
    std::int16_t  kind;
    std::string   name;   // the game's bytes
};

// The NPC section (and the single file "Npc_C.dat"): a 12-byte header with the record count,
// then 60 bytes per record and its name.
inline std::string NpcSection(const std::vector<Npc>& npcs)
{
    std::string out;
    PutU32(out, static_cast<std::uint32_t>(npcs.size()));
    out.append(8, '\0');
    for (const Npc& npc : npcs)
    {
        std::string record;
        PutU32(record, npc.templateId);
        PutU32(record, static_cast<std::uint32_t>(npc.x));
        PutU32(record, static_cast<std::uint32_t>(npc.y));
        record.append(38, '\0');
        PutU16(record, static_cast<std::uint16_t>(npc.dir));
        record.append(2, '\0');
        PutU16(record, static_cast<std::uint16_t>(npc.kind));
        record.append(2, '\0');
        PutU16(record, static_cast<std::uint16_t>(npc.name.size()));
        out += record + npc.name;
    }
    return out;
}

// "Region_C.dat": the section count, an index of (offset from the end of the index, length) per
// section, then the sections; an empty section is absent.
inline std::string CombinedFile(const std::vector<std::string>& sections)
{
    std::string out;
    PutU32(out, static_cast<std::uint32_t>(sections.size()));
    std::uint32_t offset = 0;
    for (const std::string& section : sections)
    {
        PutU32(out, section.empty() ? 0 : offset);
        PutU32(out, static_cast<std::uint32_t>(section.size()));
        offset += static_cast<std::uint32_t>(section.size());
    }
    for (const std::string& section : sections)
        out += section;
    return out;
}

// The name of a region's file inside the map's folder.
inline std::string FileName(int column, int row, const char* name)
{
    char text[64];
    snprintf(text, sizeof(text), "v_%03d\\%03d_%s", row, column, name);
    return text;
}

// A map: its first region and size in regions, its cells as a picture (rows of characters, each
// standing for scale x scale cells; no rows: every cell free) and its NPC records.
struct Map
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int scale = 1;
    std::vector<std::string> rows;
    std::vector<Npc> npcs;

    bool Check(std::string& error) const
    {
        if (width <= 0 || height <= 0 || left < 0 || top < 0 || left + width > 1000 || top + height > 1000)
            return Fail(error, "the map's regions must lie in columns and rows 0 to 999");
        if (scale <= 0 || kRegionCellsX % scale || kRegionCellsY % scale)
            return Fail(error, "the picture's scale must divide 16");
        for (const Npc& npc : npcs)
            if (npc.x < left * 512 || npc.y < top * 1024 || npc.x >= (left + width) * 512 ||
                npc.y >= (top + height) * 1024)
                return Fail(error, "an NPC stands outside the map");
        if (rows.empty())
            return true;
        const size_t across = static_cast<size_t>(width * kRegionCellsX / scale);
        if (rows.size() != static_cast<size_t>(height * kRegionCellsY / scale))
            return Fail(error, "the picture needs " + std::to_string(height * kRegionCellsY / scale) + " rows");
        for (size_t y = 0; y < rows.size(); ++y)
        {
            if (rows[y].size() != across)
                return Fail(error, "picture row " + std::to_string(y + 1) + " needs " + std::to_string(across) +
                                       " characters");
            std::uint32_t value;
            for (char c : rows[y])
                if (!CellValue(c, value))
                    return Fail(error, std::string("picture row ") + std::to_string(y + 1) + ": no cell is drawn '" +
                                           c + "'");
        }
        return true;
    }

    // The cells of the region at (column, row) counted from the map's first region, row by row.
    std::vector<std::uint32_t> RegionCells(int column, int row) const
    {
        std::vector<std::uint32_t> cells(kRegionCellsX * kRegionCellsY, 0);
        if (rows.empty())
            return cells;
        for (int y = 0; y < kRegionCellsY; ++y)
            for (int x = 0; x < kRegionCellsX; ++x)
                CellValue(rows[(row * kRegionCellsY + y) / scale][(column * kRegionCellsX + x) / scale],
                          cells[y * kRegionCellsX + x]);
        return cells;
    }

    // The combined file of the region at (column, row) counted from the map's first region.
    std::string RegionFile(int column, int row) const
    {
        std::vector<Npc> here;
        for (const Npc& npc : npcs)
            if (npc.x / 512 == left + column && npc.y / 1024 == top + row)
                here.push_back(npc);
        std::vector<std::string> sections(kSections);
        sections[0] = ObstacleSection(RegionCells(column, row));
        if (!here.empty())
            sections[2] = NpcSection(here);
        return CombinedFile(sections);
    }

private:
    static bool Fail(std::string& error, const std::string& why)
    {
        error = why;
        return false;
    }
};
}
