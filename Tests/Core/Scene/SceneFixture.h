#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "WorldTest.h"
#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "World/KSubWorldSet.h"
#include "LooseGameFolder.h"
#include "RecordingClientCallback.h"
#include "RecordingRepresentShell.h"
#include "Scene/KScenePlaceC.h"
#include "ScenePlaceRestart.h"
#include "WorldFolder.h"

// The region coordinates of the place's 49 scene regions, by their index in the place.
inline std::vector<std::pair<int, int>> RegionCoordinates(const KScenePlaceC& place)
{
    std::vector<std::pair<int, int>> coordinates;
    for (const KSceneRegion& region : place.m_Regions)
        coordinates.emplace_back(region.m_nRegionX, region.m_nRegionY);
    return coordinates;
}

// How many scene regions were given other coordinates between two snapshots.
inline int ChangedRegions(const std::vector<std::pair<int, int>>& before,
                          const std::vector<std::pair<int, int>>& after)
{
    int changed = 0;
    for (size_t k = 0; k < before.size(); ++k)
        changed += before[k] != after[k];
    return changed;
}

// Waits until the loader has loaded every region it was given; false after ten seconds.
inline bool WaitUntilLoaded(KScenePlaceC& place)
{
    for (int i = 0; i < 5000; ++i)
    {
        EnterCriticalSection(&place.m_ListLock);
        const int cursor = place.m_nLoadCursor;
        EnterCriticalSection(&place.m_FileLock);   // a load that is under way ends first
        LeaveCriticalSection(&place.m_FileLock);
        LeaveCriticalSection(&place.m_ListLock);
        if (cursor < 0)
            return true;
        Sleep(2);
    }
    return false;
}

// The logic's own scene place, made anew and started, with no place open and no settings file cached.
inline void ResetScenePlace()
{
    tq::RestartScenePlace();
    ASSERT_TRUE(g_ScenePlace.Init());
}

// A point of a region: x and y map units inside it.
inline std::pair<int, int> RegionPoint(int regionX, int regionY, int x = 100, int y = 100)
{
    return {regionX * 512 + x, regionY * 1024 + y};
}

// A scene place of the test's own, with its loader running, on a world in a scratch folder. The
// notifications go to a recording callback, and a test that draws sets the recording renderer; the
// place is destroyed, and with it its loader, after the test, and nothing it calls stays set.
class SceneTest : public tq::LooseGameFolder
{
protected:
    SceneTest() : m_World(m_Root.Path()) {}

    void SetUp() override
    {
        tq::LooseGameFolder::SetUp();
        g_pClientCallback = &m_Callback;
        m_pPlace = std::make_unique<KScenePlaceC>();
        ASSERT_TRUE(m_pPlace->Init());
    }
    void TearDown() override
    {
        m_pPlace.reset();
        g_pRepresent = nullptr;
        g_pClientCallback = nullptr;
        tq::LooseGameFolder::TearDown();
    }

    // Places without region files (their regions load empty), listed in the world set as ids 1, 2,
    // ... with their folders; each map file holds the lines given, and none is written for "".
    void WritePlaces(const std::vector<std::pair<std::string, std::string>>& places)
    {
        std::string keys = "Count=" + std::to_string(places.size()) + "\r\n";
        for (size_t i = 0; i < places.size(); ++i)
        {
            const std::string id = std::to_string(i + 1);
            keys += id + "=" + places[i].first + "\r\n" + id + "_name=" + places[i].first + "\r\n";
            if (!places[i].second.empty())
                m_World.Write("maps\\" + places[i].first + ".wor", places[i].second);
        }
        m_World.WriteWorldSet(keys);
    }
    void WritePlace(const std::string& folder) { WritePlaces({{folder, "[MAIN]\r\n"}}); }

    // A region's combined file from its sections (obstacles, traps, NPCs, objects, ground, buildings).
    void WriteRegion(const std::string& folder, int regionX, int regionY, const std::vector<std::string>& sections)
    {
        m_World.Write(tq::WorldFolder::RegionFile(folder, regionX, regionY, "Region_C.dat"),
                      regionfile::CombinedFile(sections));
    }

    // Opens place 1 and focuses a point of the region, then waits until the loader is done.
    void OpenAt(int regionX, int regionY)
    {
        ASSERT_TRUE(m_pPlace->OpenPlace(1, 0));
        const std::pair<int, int> point = RegionPoint(regionX, regionY);
        m_pPlace->SetFocusPosition(point.first, point.second, 0);
        m_pPlace->Breathe();
        ASSERT_TRUE(WaitUntilLoaded(*m_pPlace));
        m_pPlace->Breathe();
    }

    // The notifications of the loading state, as their on/off values.
    std::vector<long long> LoadingNotices() const
    {
        std::vector<long long> values;
        for (const tq::RecordedCall& call : m_Callback.Notices(CORENOTIFY_SCENE_LOADING))
            values.push_back(call.n[2]);
        return values;
    }

    tq::WorldFolder m_World;
    tq::RecordingClientCallback m_Callback;
    tq::RecordingRepresentShell m_Represent;
    std::unique_ptr<KScenePlaceC> m_pPlace;
};
