// The paint of a busy scene (the ground of the 3 x 3 visible regions, 300 built-in objects, 200
// NPCs drawn in two passes and 50 lights with the light map) through the recording renderer,
// beside a plain pass that draws the same ground, objects and NPCs from one list in the same run.
#include <algorithm>
#include <cstdio>
#include <random>

#include "DrawingOrder.h"
#include "RecordingGameObjects.h"
#include "SceneFixture.h"
#include "SpeedSlices.h"

namespace
{
// Each pass keeps its fastest of these rounds, so a round slowed by other work on the machine does
// not set the result.
const int kRounds = 6;
const double kSlice = 0.05;
const int kNpcs = 200;

class ScenePaintSpeed : public SceneTest
{
protected:
    void TearDown() override
    {
        // MoveObject was given the address of each slot, so the objects have to leave the tree
        // while m_Holders and the place still exist. After an early assertion failure the unused
        // slots are still null and are passed as well.
        for (KSceneTreeEntry*& holder : m_Holders)
            m_pPlace->RemoveObject(&holder);
        SceneTest::TearDown();
    }
    // Per region: a full ground, 5 walls, 8 fences and props, 20 points; three of the regions have
    // a roof drawn over everything, and the lights are spread over all nine.
    void WriteBusyRegions(std::mt19937& random)
    {
        using regionfile::Building;
        // Runs on across the regions: the first eight take 6 lights each, which makes 48, and the
        // ninth takes 2 before the limit of 50 stops it.
        int lights = 0;
        for (int ry = 9; ry <= 11; ++ry)
            for (int rx = 9; rx <= 11; ++rx)
            {
                std::vector<regionfile::GroundTile> tiles;
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 16; ++x)
                        tiles.push_back({std::uint16_t(x), std::uint16_t(y), 0, "\\spr\\ground.spr"});
                std::vector<Building> buildings;
                const int x0 = rx * 512, y0 = ry * 1024;
                // Members of a braced list are evaluated left to right, so the draws fall in a
                // fixed order and one seed gives the same scene in each run. The walls stand 100,
                // 280, 460, 640 and 820 below the region's top.
                for (int i = 0; i < 5; ++i)
                    buildings.push_back({'A', x0 + int(random() % 300), y0 + 100 + 180 * i, std::uint16_t(100 + random() % 100),
                                         200, 0, 0, "\\spr\\wall.spr"});
                for (int i = 0; i < 8; ++i)
                    buildings.push_back({'B', x0 + int(random() % 400), y0 + int(random() % 1000), 60, 80, 0, 0,
                                         "\\spr\\fence.spr"});
                for (int i = 0; i < 20; ++i)
                    buildings.push_back({'C', x0 + int(random() % 500), y0 + int(random() % 1000), 64, 96, 0, 0,
                                         "\\spr\\tree.spr"});
                // Holds for the sums 18 and 21, that is regions (9, 9), (10, 11) and (11, 10).
                // With 33 other objects in each of nine regions this makes 297 + 3 = 300, the
                // count the test asserts.
                if ((rx + ry) % 3 == 0)
                    buildings.push_back({'T', x0 + 200, y0 + 500, 160, 160, 0, 0, "\\spr\\roof.spr"});
                std::vector<regionfile::Light> records;
                for (int i = 0; i < 6 && lights < 50; ++i, ++lights)
                    records.push_back({x0 + int(random() % 512), y0 + int(random() % 1024), 0, 0xFFFFC080,
                                       int(100 + random() % 100), int(100 + random() % 100)});
                if (rx == 11 && ry == 11)
                    while (lights < 50)
                        records.push_back({x0 + 256, y0 + 512 + 4 * lights++, 0, 0xFF80C0FF, 150, 160});
                std::vector<std::string> sections(6);
                sections[4] = regionfile::GroundSection(tiles, {});
                sections[5] = regionfile::BuildinSection(buildings, records);
                WriteRegion("Busy", rx, ry, sections);
            }
    }

    std::vector<KSceneTreeEntry*> m_Holders = std::vector<KSceneTreeEntry*>(kNpcs, nullptr);
    tq::RecordingGameObjects m_Objects;
};

// What a painter without a drawing order does: every entry of a list drawn in turn.
struct PlainEntry
{
    KSceneBuildinObject* pObject;   // null for an NPC
    int nId, x, y;
};

TEST_F(ScenePaintSpeed, BusySceneBesidePlainPass)
{
    std::mt19937 random(36);
    WritePlace("Busy");
    WriteBusyRegions(random);
    g_pRepresent = &m_Represent;
    m_pPlace->SetRepresentArea(800, 600);
    OpenAt(10, 10);
    m_pPlace->Breathe();
    const KSceneObjTree::KArea area = {m_pPlace->m_nLeft, m_pPlace->m_nTop, m_pPlace->m_nRight, m_pPlace->m_nBottom};
    std::vector<PlainEntry> plain;
    for (int i = 0; i < kNpcs; ++i)
    {
        // The remainder keeps x in left..right - 1, and y likewise, so no NPC falls outside the
        // area and the later check can expect all 200.
        const int x = area.left + int(random() % (area.right - area.left));
        const int y = area.top + int(random() % (area.bottom - area.top));
        ASSERT_NE(m_pPlace->MoveObject(5, i + 1, x, y, 0, &m_Holders[i], LAYER_SORTED | LAYER_OVER), nullptr);
        plain.push_back({nullptr, i + 1, x, y});
    }
    int objects = 0, lights = m_pPlace->m_Tree.GetLightCount();
    for (const std::atomic<KSceneRegion*>& visible : m_pPlace->m_pVisible)
    {
        KSceneRegion* region = visible.load();
        ASSERT_NE(region, nullptr);
        int count;
        region->GetObjects(&count);
        for (int i = 0; i < count; ++i, ++objects)
            plain.push_back({&region->m_Objects[i], 0, region->m_Objects[i].Anchor[0], region->m_Objects[i].Anchor[1]});
    }
    // Draws from top to bottom by y; entries with the same y keep their order, so NPCs come before
    // objects there.
    std::stable_sort(plain.begin(), plain.end(), [](const PlainEntry& a, const PlainEntry& b) { return a.y < b.y; });
    ASSERT_EQ(objects, 300);
    ASSERT_EQ(lights, 50);

    auto paint = [&] {
        // Both passes clear the recordings first, so these do not grow from pass to pass and the
        // clearing is timed on both sides.
        m_Represent.Clear();
        m_Objects.Clear();
        m_pPlace->Paint();
    };
    auto plainPass = [&] {
        m_Represent.Clear();
        m_Objects.Clear();
        for (const std::atomic<KSceneRegion*>& visible : m_pPlace->m_pVisible)
            visible.load()->PaintGround(true);
        // An object is drawn in the first pass only and an NPC in both, so one plain pass makes
        // 300 + 2 * 200 = 700 draws above the ground.
        for (int pass : {LAYER_SORTED, LAYER_OVER})
            for (PlainEntry& entry : plain)
            {
                if (!entry.pObject)
                    g_pfnDrawGameObject(5, entry.nId, entry.x, entry.y, 0, 0, pass);
                else if (pass == LAYER_SORTED)
                {
                    int id = 0;
                    std::int16_t cache = -1;
                    g_DrawBuildinObject(*entry.pObject, 2, &id, &cache);
                }
            }
    };
    // One paint outside the timing fills the recording for the check and keeps any first-time work
    // out of the measured rounds.
    paint();
    EXPECT_EQ(m_Objects.Indexes(LAYER_SORTED).size(), size_t(kNpcs)) << "every NPC is in the area";
    double best = 0, bestPlain = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        best = std::max(best, tq::PassesPerSecond(paint, kSlice));
        bestPlain = std::max(bestPlain, tq::PassesPerSecond(plainPass, kSlice));
    }
    printf("busy scene: %d built-in objects, %d NPCs, %d lights; a paint %.1f us, a plain pass %.1f us\n", objects,
           kNpcs, lights, 1e6 / best, 1e6 / bestPlain);
    // The rates are inverted to compare times: 1000 paints against 2000 plain passes a second
    // gives 2.000, a paint taking twice as long. The ratio is printed and not checked.
    printf("ratio scene paint / plain pass: %.3f\n", bestPlain / best);
}
}
