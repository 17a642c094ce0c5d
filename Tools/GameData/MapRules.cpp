// A map of the game folder from one readable source "<folder>.map.txt": the map file
// "<folder>.wor" and a "Region_C.dat" for each of its regions under "<folder>\v_<row>\". The
// source is the map file's INI text with two sections of its own, which do not go into it:
//
//   [MAIN]
//   rect=100,200,102,201          first and last region column, first and last region row
//   [Cells]
//   Scale=4                       optional: each character below stands for 4 x 4 cells
//   ....##..                      16 * columns / Scale characters a row, 32 * rows / Scale rows;
//                                 '.' free, '#' and '~' blocked, '2' to '5' half-blocked cells
//   [Npc]
//   12,51300,205300,0,3,Bà Lão    template, map x, map y, direction, kind, name
//
// Without [Cells] every cell is free. Lines starting with ';' are comments.
#include <cstdlib>
#include <sstream>

#include "GameDataRules.h"
#include "GameText.h"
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
            if (section == "[Cells]" || section == "[Npc]")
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
    return true;
}

GameDataRule s_Map(".map.txt", "a map and its region files", &MakeMap);
}
