#pragma once

// The Windows headers first, so that every header after them sees the same names.
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "WorldTest.h"
#include "Start/CoreDisplayOptions.h"
#include "Start/CoreGlobals.h"
#include "CoreOperations.h"
#include "Object/KObjSet.h"
#include "ObjectTemplates.h"
#include "RecordingRepresentShell.h"
#include "TextBytes.h"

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
