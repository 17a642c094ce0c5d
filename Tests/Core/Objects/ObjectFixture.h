#pragma once

// The Windows headers first, so that every header after them sees the same names.
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "WorldTest.h"
#include "CoreDisplayOptions.h"
#include "CoreGlobals.h"
#include "CoreOperations.h"
#include "KObjSet.h"
#include "RecordingRepresentShell.h"
#include "TextBytes.h"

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

// A map of 3 x 3 regions from region (10, 20), the window on its centre, the local player at the
// centre region's corner + (256, 512), objects from the standard templates, a recording renderer.
class ObjectTest : public WorldTest
{
protected:
    ObjectTest() : m_Represent(g_pRepresent), m_Loop(g_SubWorldSet.m_nLoop) {}

    void SetUp() override
    {
        WorldTest::SetUp();
        AddMap(1, "Plain", 10, 20, 3, 3);
        WriteTemplates(StandardTemplates());
        WriteGameFile("\\settings\\obj\\MoneyObj.txt", "Money\tObject\r\n1\t4\r\n");
        ASSERT_EQ(SubWorld[0].LoadMap(1, RegionId(11, 21), 0), 1);
        ASSERT_EQ(g_ObjSet.Init(), 1);
        m_nPlayer = PlacePlayer(kCentreX, kCentreY);
        g_pRepresent = &m_Renderer;
        g_SubWorldSet.m_nLoop = 100;
    }

    void WriteTemplates(const std::map<int, ObjRow>& templates)
    {
        WriteGameFile("\\settings\\obj\\ObjData.txt", ObjTable(templates));
    }

    // A new object at a map point with a state (-1 keeps the template's) and the record's values.
    static int Add(int nTemplate, int x = kCentreX, int y = kCentreY, int nState = -1,
                   const KClientObjInfo& info = KClientObjInfo{}, int nId = 0)
    {
        return g_ObjSet.AddClientObject(nId, nTemplate, nState, -1, 0, x, y, info);
    }

    // One logic frame of the world: the queued messages, then the regions.
    static void Frame(int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            g_SubWorldSet.MessageLoop();
            g_SubWorldSet.MainLoop();
        }
    }

    static bool Alive(int nIndex) { return Object[nIndex].m_nIndex == nIndex; }

    // Takes an object out of the world the way its own removal does.
    static void Drop(int nIndex)
    {
        Object[nIndex].Remove(false);
        SubWorld[0].MessageLoop();
    }
    static void DropAll()
    {
        for (int i = 1; i < MAX_OBJECT; ++i)
            if (Alive(i))
                Object[i].Remove(false);
        SubWorld[0].MessageLoop();
    }

    static constexpr int kCentreX = 11 * 512 + 256;
    static constexpr int kCentreY = 21 * 1024 + 512;

    tq::RecordingRepresentShell m_Renderer;
    tq::Restore<iRepresentShell*> m_Represent;
    tq::Restore<int> m_Loop;
    int m_nPlayer = 0;
};
