#pragma once

#include <string>
#include <vector>

#include "RegionFiles.h"

namespace tq
{
// A world of a test's own in a folder (a ScratchDir): "\settings\WorldSet.ini" and maps with
// their map files and region files, made as the game-data generator makes them
// (Tools/Common/RegionFiles.h), so that tests can also damage them.
//
//   tq::ScratchDir dir;
//   tq::WorldFolder world(dir.Path());
//   regionfile::Map map;  map.left = 10; map.top = 20; map.width = 3; map.height = 3;
//   world.AddMap(1, "Plain", map);     // \settings\WorldSet.ini, \maps\Plain.wor, region files
class WorldFolder
{
public:
    explicit WorldFolder(const std::string& root) : m_root(root) {}

    // Writes the map's files and lists it in the world set, which is written anew; a map listed
    // under the same id before is no longer listed.
    void AddMap(int id, const std::string& folder, const regionfile::Map& map, const std::string& type = "Field");
    // Writes the world set with these keys of section List and nothing else.
    void WriteWorldSet(const std::string& listKeys) const;
    // A file below the root, "\" between folders, made with its folders.
    void Write(const std::string& name, const std::string& bytes) const;
    void Remove(const std::string& name) const;
    // "maps\<folder>\v_<row>\<column>_<name>"
    static std::string RegionFile(const std::string& folder, int column, int row, const char* name);

    const std::string& Root() const { return m_root; }

private:
    struct Listed
    {
        int id;
        std::string folder;
        std::string type;
    };

    std::string m_root;
    std::vector<Listed> m_maps;
};
}
