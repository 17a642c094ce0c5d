/*
 * Writes a small game world to disk for a test: map files, region files and the world set that
 * lists them. AddMap keeps its list in m_maps and rewrites the whole world set from it; a direct
 * WriteWorldSet leaves that list alone, so the next AddMap replaces its keys.
 */
#include "WorldFolder.h"

#include <windows.h>

#include <algorithm>

#include "TestSupport.h"

namespace tq
{
void WorldFolder::AddMap(int id, const std::string& folder, const regionfile::Map& map, const std::string& type)
{
    // rect holds the last column and row, not the size: left 10, top 20 and 3 x 3 regions give
    // rect=10,20,12,22.
    Write("maps\\" + folder + ".wor", "[MAIN]\r\nrect=" + std::to_string(map.left) + "," + std::to_string(map.top) +
                                          "," + std::to_string(map.left + map.width - 1) + "," +
                                          std::to_string(map.top + map.height - 1) + "\r\n");
    // The file name takes the region's place in the world, the contents its place within the map,
    // counted from 0.
    for (int row = 0; row < map.height; ++row)
        for (int column = 0; column < map.width; ++column)
            Write(RegionFile(folder, map.left + column, map.top + row, "Region_C.dat"), map.RegionFile(column, row));
    // A map of an id listed before takes its place.
    m_maps.erase(std::remove_if(m_maps.begin(), m_maps.end(), [id](const Listed& listed) { return listed.id == id; }),
                 m_maps.end());
    m_maps.push_back({id, folder, type});
    int count = 0;
    std::string keys;
    for (const Listed& listed : m_maps)
    {
        const std::string n = std::to_string(listed.id);
        keys += n + "=" + listed.folder + "\r\n" + n + "_name=" + listed.folder + "\r\n" + n + "_MapType=" +
                listed.type + "\r\n";
        // Count is the highest id, not the number of maps: ids 1 and 7 give Count=7.
        count = std::max(count, listed.id);
    }
    WriteWorldSet("Count=" + std::to_string(count) + "\r\n" + keys);
}

void WorldFolder::WriteWorldSet(const std::string& listKeys) const
{
    Write("settings\\WorldSet.ini", "[List]\r\n" + listKeys);
}

void WorldFolder::Write(const std::string& name, const std::string& bytes) const
{
    WriteFileBelow(m_root, name, bytes);
}

void WorldFolder::Remove(const std::string& name) const
{
    // The result is dropped, so removing a file that is not there passes silently.
    DeleteFileA((m_root + "\\" + name).c_str());
}

std::string WorldFolder::RegionFile(const std::string& folder, int column, int row, const char* name)
{
    return "maps\\" + folder + "\\" + regionfile::FileName(column, row, name);
}
}
