#pragma once

// The binary region files of a map as the client reads them, made from a picture of the map's
// cells: for the game-data generator and for the tests that need maps of their own (damaged ones
// too). Header only, so that the build machine's tools and the Windows tests share it.
#include <cstdint>
#include <cstdio>
#include <cstring>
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

// A ground tile: its place on the region's grid of 16 x 16 tiles (32 x 64 map units each), its
// frame and its sprite.
struct GroundTile
{
    std::uint16_t x;
    std::uint16_t y;
    std::uint16_t frame;
    std::string   name;
};

// A ground-level object: its top-left corner in map units, its size in pixels (it covers twice its
// height in map units down the map), its frame, the layer and order it is painted in, its sprite.
struct GroundObject
{
    std::int32_t  x;
    std::int32_t  y;
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t frame;
    std::uint8_t  layer;
    std::int16_t  order;
    std::string   name;
};

// The ground section: a 12-byte header (tile count, object count, where the objects begin), the
// tiles of 8 bytes and their names, then the objects of 146 bytes.
inline std::string GroundSection(const std::vector<GroundTile>& tiles, const std::vector<GroundObject>& objects)
{
    std::string records;
    for (const GroundTile& tile : tiles)
    {
        PutU16(records, tile.x);
        PutU16(records, tile.y);
        PutU16(records, tile.frame);
        PutU16(records, static_cast<std::uint16_t>(tile.name.size()));
        records += tile.name;
    }
    std::string out;
    PutU32(out, static_cast<std::uint32_t>(tiles.size()));
    PutU32(out, static_cast<std::uint32_t>(objects.size()));
    PutU32(out, static_cast<std::uint32_t>(12 + records.size()));
    out += records;
    for (const GroundObject& object : objects)
    {
        PutU32(out, static_cast<std::uint32_t>(object.x));
        PutU32(out, static_cast<std::uint32_t>(object.y));
        std::string name = object.name;
        name.resize(128, '\0');
        out += name;
        PutU16(out, object.width);
        PutU16(out, object.height);
        PutU16(out, object.frame);
        out += '\4';   // the region's own
        out += static_cast<char>(object.layer);
        PutU16(out, static_cast<std::uint16_t>(object.order));
    }
    return out;
}

// A built-in object standing on the map: group 'A' a wall sorted by its base line, 'B' a segment,
// 'C' a point, 'T' drawn over everything. Its base line runs from (x, y) to (x + width, y); its
// sprite of width x height pixels stands on it. Interval 0 is a still picture, 1 the sprite's own
// timing, else milliseconds a frame.
struct Building
{
    char          group;
    std::int32_t  x;
    std::int32_t  y;
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t frame;
    std::uint16_t interval;
    std::string   name;
};

inline void PutFloat(std::string& out, float value)
{
    std::uint32_t bits;
    static_assert(sizeof(bits) == sizeof(value), "a float is 32 bits");
    std::memcpy(&bits, &value, sizeof(bits));
    PutU32(out, bits);
}

// A built-in object's 228 bytes. Walls are four-point pictures that cast shadows; the picture's
// points run along its top edge and back along the base line, z lifting the top to the sprite's
// height on the screen.
inline std::string BuildingRecord(const Building& b)
{
    const std::int32_t top = b.height * 1024 / 887;
    const std::int32_t right = b.x + b.width;
    const std::int32_t lineX2 = b.group == 'C' ? b.x : right;
    std::string out;
    PutU32(out, b.group == 'A' ? 0x210 : 0);
    const std::int32_t points[4][3] = {{b.x, b.y, top}, {right, b.y, top}, {right, b.y, 0}, {b.x, b.y, 0}};
    for (const auto& point : points)
        for (std::int32_t v : point)
            PutU32(out, static_cast<std::uint32_t>(v));
    PutU16(out, b.width);
    PutU16(out, b.height);
    std::string name = b.name;
    name.resize(128, '\0');
    out += name;
    PutU32(out, 0);            // animation start, at run time
    PutU16(out, b.frame);
    PutU16(out, 0);            // frame count, at run time
    PutU16(out, b.interval);
    out.append(2, '\0');
    for (std::int32_t v : {b.x, b.y, 0, lineX2, b.y, 0})
        PutU32(out, static_cast<std::uint32_t>(v));
    PutFloat(out, 0.0f);       // the base line's slope and intercept
    PutFloat(out, static_cast<float>(b.y));
    return out;
}

struct Light
{
    std::int32_t  x;
    std::int32_t  y;
    std::int32_t  z;
    std::uint32_t colour;   // 0xAARRGGBB
    std::int32_t  radius1;
    std::int32_t  radius2;
};

// The built-in object section: a 16-byte header (object count; counts of groups C, B, A and of the
// top objects; a spare word; the light count), the objects grouped A, B, C, then the top objects,
// then the lights of 28 bytes.
inline std::string BuildinSection(const std::vector<Building>& buildings, const std::vector<Light>& lights)
{
    std::string objects;
    std::uint16_t counts[4] = {};
    const char groups[4] = {'A', 'B', 'C', 'T'};
    for (int g = 0; g < 4; ++g)
        for (const Building& b : buildings)
            if (b.group == groups[g])
            {
                objects += BuildingRecord(b);
                ++counts[g];
            }
    std::string out;
    PutU32(out, static_cast<std::uint32_t>(objects.size() / 228));
    PutU16(out, counts[2]);
    PutU16(out, counts[1]);
    PutU16(out, counts[0]);
    PutU16(out, counts[3]);
    PutU16(out, 0);
    PutU16(out, static_cast<std::uint16_t>(lights.size()));
    out += objects;
    for (const Light& light : lights)
    {
        for (std::int32_t v : {light.x, light.y, light.z})
            PutU32(out, static_cast<std::uint32_t>(v));
        PutU32(out, light.colour);
        PutU32(out, static_cast<std::uint32_t>(light.radius1));
        PutU32(out, static_cast<std::uint32_t>(light.radius2));
        PutU32(out, 0);
    }
    return out;
}

// A run of trap cells along a row: its first cell in map cells, its length and its value.
struct Trap
{
    int           cellX;
    int           cellY;
    int           length;
    std::uint32_t value;
};

// The trap section: a 12-byte header with the run count, then runs of 8 bytes (column and row in
// the region, length, a spare byte, the value).
inline std::string TrapSection(const std::vector<Trap>& traps)
{
    std::string out;
    PutU32(out, static_cast<std::uint32_t>(traps.size()));
    out.append(8, '\0');
    for (const Trap& trap : traps)
    {
        out += static_cast<char>(trap.cellX % kRegionCellsX);
        out += static_cast<char>(trap.cellY % kRegionCellsY);
        out += static_cast<char>(trap.length);
        out += '\0';
        PutU32(out, trap.value);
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
// standing for scale x scale cells; no rows: every cell free), its NPC records and what the scene
// draws: a ground sprite tiling every region (its frames taken in turn), ground-level objects,
// built-in objects, lights and trap runs, each in the region where it begins.
struct Map
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int scale = 1;
    std::vector<std::string> rows;
    std::vector<Npc> npcs;
    std::string groundSprite;
    int groundFrames = 1;
    std::vector<GroundObject> groundObjects;
    std::vector<Building> buildings;
    std::vector<Light> lights;
    std::vector<Trap> traps;

    bool Check(std::string& error) const
    {
        if (width <= 0 || height <= 0 || left < 0 || top < 0 || left + width > 1000 || top + height > 1000)
            return Fail(error, "the map's regions must lie in columns and rows 0 to 999");
        if (scale <= 0 || kRegionCellsX % scale || kRegionCellsY % scale)
            return Fail(error, "the picture's scale must divide 16");
        for (const Npc& npc : npcs)
            if (!OnMap(npc.x, npc.y))
                return Fail(error, "an NPC stands outside the map");
        if (groundFrames <= 0 || groundSprite.size() > 127)
            return Fail(error, "the ground needs a sprite name of at most 127 bytes and a frame count");
        for (const GroundObject& object : groundObjects)
            if (!OnMap(object.x, object.y) || !Named(object.name))
                return Fail(error, "a ground object lies outside the map or has no sprite name under 128 bytes");
        for (const Building& b : buildings)
            if (!OnMap(b.x, b.y) || !Named(b.name) || std::string("ABCT").find(b.group) == std::string::npos ||
                b.height > 30000 || b.width > 30000)
                return Fail(error, "a building needs group A, B, C or T, a place on the map, a size under "
                                   "30000 and a sprite name under 128 bytes");
        for (const Light& light : lights)
            if (!OnMap(light.x, light.y))
                return Fail(error, "a light lies outside the map");
        for (const Trap& trap : traps)
            if (!OnMap(trap.cellX * kCellPixels, trap.cellY * kCellPixels) || trap.length <= 0 ||
                trap.cellX % kRegionCellsX + trap.length > kRegionCellsX)
                return Fail(error, "a trap run must lie on the map and inside one region's row");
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
        auto inRegion = [&](std::int32_t x, std::int32_t y) {
            return x / 512 == left + column && y / 1024 == top + row;
        };
        std::vector<Npc> here;
        for (const Npc& npc : npcs)
            if (inRegion(npc.x, npc.y))
                here.push_back(npc);
        std::vector<GroundTile> tiles;
        if (!groundSprite.empty())
            for (std::uint16_t y = 0; y < 16; ++y)
                for (std::uint16_t x = 0; x < 16; ++x)
                    tiles.push_back({x, y, static_cast<std::uint16_t>((x + y) % groundFrames), groundSprite});
        std::vector<GroundObject> objects;
        for (const GroundObject& object : groundObjects)
            if (inRegion(object.x, object.y))
                objects.push_back(object);
        std::vector<Building> built;
        for (const Building& b : buildings)
            if (inRegion(b.x, b.y))
                built.push_back(b);
        std::vector<Light> lit;
        for (const Light& light : lights)
            if (inRegion(light.x, light.y))
                lit.push_back(light);
        std::vector<Trap> trapped;
        for (const Trap& trap : traps)
            if (inRegion(trap.cellX * kCellPixels, trap.cellY * kCellPixels))
                trapped.push_back(trap);

        std::vector<std::string> sections(kSections);
        sections[0] = ObstacleSection(RegionCells(column, row));
        if (!trapped.empty())
            sections[1] = TrapSection(trapped);
        if (!here.empty())
            sections[2] = NpcSection(here);
        if (!tiles.empty() || !objects.empty())
            sections[4] = GroundSection(tiles, objects);
        if (!built.empty() || !lit.empty())
            sections[5] = BuildinSection(built, lit);
        return CombinedFile(sections);
    }

private:
    bool OnMap(std::int32_t x, std::int32_t y) const
    {
        return x >= left * 512 && y >= top * 1024 && x < (left + width) * 512 && y < (top + height) * 1024;
    }
    static bool Named(const std::string& name) { return !name.empty() && name.size() < 128; }

    static bool Fail(std::string& error, const std::string& why)
    {
        error = why;
        return false;
    }
};
}
