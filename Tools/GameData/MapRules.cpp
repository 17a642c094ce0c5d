// A map of the game folder from one readable source "<folder>.map.txt": the map file
// "<folder>.wor", a "Region_C.dat" for each of its regions under "<folder>\v_<row>\" and the
// little map's picture "<folder>24.jpg" drawn from the cells (a cell two pixels wide and one high,
// written as JPEG by the build machine's ImageMagick). The source is the map file's INI text with
// sections of its own, which do not go into it:
//
//   [MAIN]
//   rect=100,200,102,201          first and last region column, first and last region row
//   [Cells]
//   Scale=4                       optional: each character below stands for 4 x 4 cells
//   ....##..                      16 * columns / Scale characters a row, 32 * rows / Scale rows;
//                                 '.' free, '#' and '~' blocked, '2' to '5' half-blocked cells
//   [Npc]
//   12,51300,205300,0,3,Bà Lão    template, map x, map y, direction, kind, name
//   [Ground]
//   Tile=\spr\ground\co.spr,4      the sprite tiling every region's ground, its frames in turn
//   [GroundObj]
//   51300,205100,64,32,0,0,0,\spr\da.spr   x, y (top-left), width, height, frame, layer, order, sprite
//   [Buildin]
//   A,51400,205600,256,192,0,0,\spr\nha.spr   group (A wall, B segment, C point, T on top), x, y of
//                                             the base line's left end, width, height, frame,
//                                             interval (0 still, 1 the sprite's), sprite
//   [Light]
//   51500,205800,0,0xFFFFC080,200,160   x, y, z, colour, two radii
//   [Trap]
//   3210,6420,4,1                 first map cell (column, row), length along the row, value
//
// Without [Cells] every cell is free. Objects, lights and traps go into the region where they
// begin. Lines starting with ';' are comments.
#include <cstdlib>
#include <sstream>

#include "GameDataRules.h"
#include "GameText.h"
#include "Programs.h"
#include "RegionFiles.h"

namespace
{
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    const size_t last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

std::vector<std::string> Split(const std::string& text, char separator, size_t parts)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (out.size() + 1 < parts)
    {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos)
            break;
        out.push_back(Trim(text.substr(start, at - start)));
        start = at + 1;
    }
    out.push_back(Trim(text.substr(start)));
    return out;
}

bool ToInt(const std::string& text, long& value)
{
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && end && *end == 0;
}

// The numbers of a line's first count fields (hexadecimal with 0x), then its last field.
bool ReadFields(const std::string& line, size_t count, std::vector<long long>& values, std::string& last,
                std::string& error)
{
    const std::vector<std::string> fields = Split(line, ',', count + 1);
    if (fields.size() != count + 1)
        return (error = "the line needs " + std::to_string(count + 1) + " fields"), false;
    values.clear();
    for (size_t i = 0; i < count; ++i)
    {
        char* end = nullptr;
        const long long value = std::strtoll(fields[i].c_str(), &end, 0);
        if (fields[i].empty() || !end || *end)
            return (error = "the line has no number in field " + std::to_string(i + 1)), false;
        values.push_back(value);
    }
    last = fields[count];
    return true;
}

// A line of one of the scene's sections into the map.
bool ReadSceneLine(const std::string& section, const std::string& line, regionfile::Map& map, std::string& error)
{
    std::vector<long long> v;
    std::string last;
    if (section == "[Ground]")
    {
        if (line.compare(0, 5, "Tile=") != 0)
            return (error = "[Ground] takes Tile=sprite,frames"), false;
        const std::vector<std::string> fields = Split(line.substr(5), ',', 2);
        long frames;
        if (fields.size() != 2 || !ToInt(fields[1], frames))
            return (error = "Tile needs a sprite and a frame count"), false;
        map.groundFrames = static_cast<int>(frames);
        return EncodeGameText(fields[0], map.groundSprite, error);
    }
    if (section == "[GroundObj]")
    {
        if (!ReadFields(line, 7, v, last, error))
            return false;
        regionfile::GroundObject object{static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]),
                                        static_cast<std::uint16_t>(v[2]), static_cast<std::uint16_t>(v[3]),
                                        static_cast<std::uint16_t>(v[4]), static_cast<std::uint8_t>(v[5]),
                                        static_cast<std::int16_t>(v[6]), ""};
        map.groundObjects.push_back(object);
        return EncodeGameText(last, map.groundObjects.back().name, error);
    }
    if (section == "[Buildin]")
    {
        const std::vector<std::string> fields = Split(line, ',', 2);
        if (fields.size() != 2 || fields[0].size() != 1 || !ReadFields(fields[1], 6, v, last, error))
            return (error = "a building line needs group, x, y, width, height, frame, interval and sprite"), false;
        regionfile::Building b{fields[0][0],
                               static_cast<std::int32_t>(v[0]),
                               static_cast<std::int32_t>(v[1]),
                               static_cast<std::uint16_t>(v[2]),
                               static_cast<std::uint16_t>(v[3]),
                               static_cast<std::uint16_t>(v[4]),
                               static_cast<std::uint16_t>(v[5]),
                               ""};
        map.buildings.push_back(b);
        return EncodeGameText(last, map.buildings.back().name, error);
    }
    if (section == "[Light]")
    {
        if (!ReadFields(line + ",", 6, v, last, error) || !last.empty())
            return (error = "a light line needs x, y, z, colour and two radii"), false;
        map.lights.push_back({static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]),
                              static_cast<std::int32_t>(v[2]), static_cast<std::uint32_t>(v[3]),
                              static_cast<std::int32_t>(v[4]), static_cast<std::int32_t>(v[5])});
        return true;
    }
    if (!ReadFields(line + ",", 4, v, last, error) || !last.empty())
        return (error = "a trap line needs a cell column and row, a length and a value"), false;
    map.traps.push_back({static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                         static_cast<std::uint32_t>(v[3])});
    return true;
}

bool IsSceneSection(const std::string& section)
{
    return section == "[Ground]" || section == "[GroundObj]" || section == "[Buildin]" || section == "[Light]" ||
           section == "[Trap]";
}

bool ReadNpc(const std::string& line, regionfile::Npc& npc, std::string& error)
{
    const std::vector<std::string> fields = Split(line, ',', 6);
    long values[5];
    if (fields.size() != 6)
        return (error = "an NPC line needs template, x, y, direction, kind and name"), false;
    for (int i = 0; i < 5; ++i)
        if (!ToInt(fields[i], values[i]))
            return (error = "an NPC line has no number in field " + std::to_string(i + 1)), false;
    npc = {static_cast<std::uint32_t>(values[0]), static_cast<std::int32_t>(values[1]),
           static_cast<std::int32_t>(values[2]), static_cast<std::int16_t>(values[3]),
           static_cast<std::int16_t>(values[4]), ""};
    return EncodeGameText(fields[5], npc.name, error);
}

// The little map's colour (red, green, blue) of a cell character: ground, walls, water and
// half-blocked ground.
void AppendCellColour(std::string& out, char c)
{
    static const unsigned char kWall[3] = {70, 60, 50}, kWater[3] = {60, 100, 200}, kGround[3] = {120, 160, 90},
                               kHalf[3] = {140, 130, 80};
    const unsigned char* rgb = c == '#' ? kWall : c == '~' ? kWater : c == '.' ? kGround : kHalf;
    out.append(reinterpret_cast<const char*>(rgb), 3);
}

bool MakePicture(const regionfile::Map& map, std::string& jpeg, std::string& error)
{
    const int width = map.width * regionfile::kRegionCellsX * 2;
    const int height = map.height * regionfile::kRegionCellsY;
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            AppendCellColour(ppm, map.rows.empty() ? '.' : map.rows[y / map.scale][x / 2 / map.scale]);
    return ConvertWithProgram(ppm, "map.ppm", "map.jpg", {"convert", "{in}", "-quality", "90", "{out}"}, jpeg,
                              error);
}

bool MakeMap(const SourceFile& source, std::vector<GameFile>& out, std::string& error)
{
    const std::string base = source.gamePath.substr(0, source.gamePath.size() - std::string(".map.txt").size());
    regionfile::Map map;
    std::string mapFile;
    std::string section;
    bool sized = false;
    std::istringstream lines(source.bytes);
    int number = 0;
    for (std::string raw; std::getline(lines, raw);)
    {
        ++number;
        const std::string line = Trim(raw);
        const std::string where = "line " + std::to_string(number) + ": ";
        if (!line.empty() && line[0] == '[')
        {
            section = line;
            if (section == "[Cells]" || section == "[Npc]" || IsSceneSection(section))
                continue;
        }
        if (section == "[Cells]")
        {
            if (line.empty() || line[0] == ';')
                continue;
            long scale;
            if (line.compare(0, 6, "Scale=") == 0)
            {
                if (!ToInt(line.substr(6), scale))
                    return (error = where + "Scale needs a number"), false;
                map.scale = static_cast<int>(scale);
            }
            else
                map.rows.push_back(line);
            continue;
        }
        if (section == "[Npc]")
        {
            if (line.empty() || line[0] == ';')
                continue;
            regionfile::Npc npc;
            if (!ReadNpc(line, npc, error))
                return (error = where + error), false;
            map.npcs.push_back(npc);
            continue;
        }
        if (IsSceneSection(section))
        {
            if (line.empty() || line[0] == ';')
                continue;
            if (!ReadSceneLine(section, line, map, error))
                return (error = where + error), false;
            continue;
        }
        if (section == "[MAIN]" && line.compare(0, 5, "rect=") == 0)
        {
            const std::vector<std::string> corners = Split(line.substr(5), ',', 4);
            long v[4];
            if (corners.size() != 4 || !ToInt(corners[0], v[0]) || !ToInt(corners[1], v[1]) ||
                !ToInt(corners[2], v[2]) || !ToInt(corners[3], v[3]))
                return (error = where + "rect needs four numbers"), false;
            map.left = static_cast<int>(v[0]);
            map.top = static_cast<int>(v[1]);
            map.width = static_cast<int>(v[2] - v[0] + 1);
            map.height = static_cast<int>(v[3] - v[1] + 1);
            sized = true;
        }
        mapFile += raw + "\n";
    }
    if (!sized)
        return (error = "[MAIN] has no rect"), false;
    if (!map.Check(error))
        return false;

    out.push_back({base + ".wor", ""});
    if (!EncodeGameText(mapFile, out.back().bytes, error))
        return false;
    for (int row = 0; row < map.height; ++row)
        for (int column = 0; column < map.width; ++column)
            out.push_back({base + "\\" + regionfile::FileName(map.left + column, map.top + row, "Region_C.dat"),
                           map.RegionFile(column, row)});
    out.push_back({base + "24.jpg", ""});
    return MakePicture(map, out.back().bytes, error);
}

GameDataRule s_Map(".map.txt", "a map, its region files and its little map", &MakeMap);
}
