#pragma once

// The world-object template table "\settings\obj\ObjData.txt" of a test: rows by template id,
// cells by column number, and the standard templates of every kind that the object tests use.
//
//   WriteGameFile("\\settings\\obj\\ObjData.txt", ObjTable(StandardTemplates()));
#include <map>
#include <string>

// One row of an object template table: cells by column number (1-based).
using ObjRow = std::map<int, std::string>;

// The template table with template t in row t + 1 and 52 columns.
inline std::string ObjTable(const std::map<int, ObjRow>& templates)
{
    std::string text;
    for (int c = 1; c <= 52; ++c)
        text += (c > 1 ? "\t" : "") + std::string("C") + std::to_string(c);
    const int last = templates.empty() ? 0 : templates.rbegin()->first;
    for (int t = 1; t <= last; ++t)
    {
        text += "\r\n";
        auto found = templates.find(t);
        if (found == templates.end())
            continue;
        for (int c = 1; c <= 52; ++c)
        {
            auto cell = found->second.find(c);
            text += (c > 1 ? "\t" : "") + (cell == found->second.end() ? std::string() : cell->second);
        }
    }
    return text + "\r\n";
}

// A row of a kind with a first sprite of frames a direction and directions, an interval and a
// life.
inline ObjRow Template(const std::string& name, const std::string& kind, const std::string& image = "",
                       int frames = 1, int directions = 1, int interval = 1, int life = 0)
{
    return {{1, name},
            {3, kind},
            {5, image},
            {7, std::to_string(life)},
            {22, std::to_string(frames * directions)},
            {24, std::to_string(directions)},
            {26, std::to_string(interval)}};
}

// The templates every object test has.
enum
{
    T_BODY = 1,
    T_BOX = 2,
    T_ITEM = 3,
    T_MONEY = 4,
    T_DOOR = 5,
    T_PROP = 6,
    T_TREE = 7,
    T_OBSTACLE = 8,
    T_LOOP = 9,
    T_RANDOM = 10,
    T_HIDDEN = 11,
    T_LIGHT = 12,
    T_MARKER = 483,
};

inline std::map<int, ObjRow> StandardTemplates()
{
    std::map<int, ObjRow> t;
    t[T_BODY] = Template("Body", "Body", "\\spr\\obj\\body.spr", 8, 1, 8, 3);
    t[T_BOX] = Template("Box", "Box", "\\spr\\obj\\box.spr", 6, 1, 6);
    t[T_ITEM] = Template("Sword", "Item", "\\spr\\obj\\item.spr", 4, 1, 8, 100);
    t[T_ITEM][9] = "30";
    t[T_ITEM][44] = "\\spr\\obj\\drop.spr";
    t[T_ITEM][45] = "6";
    t[T_MONEY] = Template("Money", "Money", "\\spr\\obj\\money.spr", 4, 1, 12, 100);
    t[T_MONEY][9] = "20";
    t[T_DOOR] = Template("Door", "Door", "\\spr\\obj\\door.spr", 4, 1, 4);
    t[T_DOOR][9] = "80";
    t[T_PROP] = Template("Stele", "Prop", "\\spr\\obj\\stele.spr");
    t[T_PROP][9] = "60";
    t[T_TREE] = Template("Tree", "MapObj", "\\spr\\obj\\tree.spr", 4, 1, 8);
    t[T_OBSTACLE] = Template("Rock", "Obstacle", "\\spr\\obj\\rock.spr");
    t[T_LOOP] = Template("Stream", "LoopSound");
    t[T_LOOP][6] = "\\sound\\stream.wav";
    t[T_RANDOM] = Template("Bird", "RandSound");
    t[T_RANDOM][6] = "\\sound\\bird.wav";
    t[T_HIDDEN] = Template("Ghost", "MapObj", "\\spr\\obj\\tree.spr");
    t[T_HIDDEN][52] = "1";
    t[T_LIGHT] = Template("Lamp", "Light", "\\spr\\obj\\lamp.spr", 4, 1, 16);
    t[T_MARKER] = Template("Marker", "Body", "\\spr\\obj\\marker.spr", 6, 1, 6, 500);
    return t;
}

