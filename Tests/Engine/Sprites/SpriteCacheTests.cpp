/*
 * Tests a sprite cache through the nodes it hands out, with real files in a scratch folder. The
 * good files have one, two and three frames, so the frame count of a node tells which file it
 * holds. Init sets the size before GetNode finds or loads a name, and the Prepare calls between
 * lookups decide when a sprite is freed or a node reused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KSprite.h"
#include "KSpriteCache.h"
#include "SprImage.h"
#include "TestSupport.h"

namespace
{
// Three sprite files that differ in their frame count, and a damaged one.
class SpriteCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int frames = 1; frames <= 3; ++frames)
        {
            SprShape shape = SampleShape();
            shape.frames.resize(1);
            shape.frames.resize(frames, shape.frames[0]);
            m_Names.push_back(m_Dir.File(std::to_string(frames) + ".spr"));
            tq::WriteWholeFile(m_Names.back(), MakeSpr(shape));
        }
        m_Bad = m_Dir.File("bad.spr");
        // 40 bytes hold the 32-byte header but only 8 of the 9 palette bytes.
        tq::WriteWholeFile(m_Bad, MakeSpr(SampleShape()).substr(0, 40));
    }
    const char* Name(int frames) const { return m_Names[frames - 1].c_str(); }
    static int FramesOf(const KCacheNode* node)
    {
        // -1 stands for no node or no sprite, which a loaded file cannot give.
        return node && node->m_lpData ? static_cast<KSprite*>(node->m_lpData)->GetFrames() : -1;
    }

    tq::ScratchDir m_Dir;
    std::vector<std::string> m_Names;
    std::string m_Bad;
};
}

TEST_F(SpriteCacheTest, NodesHoldTheSpritesOfTheirNames)
{
    KSpriteCache cache;
    cache.Init(4);
    KCacheNode* one = cache.GetNode(Name(1), nullptr);
    KCacheNode* three = cache.GetNode(Name(3), nullptr);
    EXPECT_EQ(FramesOf(one), 1);
    EXPECT_EQ(FramesOf(three), 3);
    EXPECT_EQ(cache.GetNode(Name(1), three), one) << "a hint of another name falls back to the search";
    EXPECT_EQ(cache.GetNode(Name(3), three), three);

    KCacheNode* bad = cache.GetNode(m_Bad.c_str(), nullptr);
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->m_lpData, nullptr) << "a damaged file gives a node without a sprite";
}

TEST_F(SpriteCacheTest, ClearAndPrepareFreeTheSprites)
{
    KSpriteCache cache;
    cache.Init(4);
    cache.GetNode(Name(1), nullptr);
    cache.ClearNode(Name(1));
    EXPECT_EQ(FramesOf(cache.GetNode(Name(1), nullptr)), 1) << "a cleared name is loaded again";

    // A cache of one grows to two while both are in use; the second Prepare finds the older
    // sprite unused and frees it, and the node keeps its name.
    KSpriteCache small;
    small.Init(1);
    KCacheNode* one = small.GetNode(Name(1), nullptr);
    KCacheNode* two = small.GetNode(Name(2), nullptr);
    small.Prepare();
    EXPECT_EQ(FramesOf(one), 1);
    small.Prepare();
    // The node outlives its sprite, so m_lpData has to be tested before use.
    EXPECT_EQ(one->m_lpData, nullptr);
    EXPECT_EQ(FramesOf(two), 2);
    EXPECT_EQ(small.GetNode(Name(1), nullptr), one);
}

TEST_F(SpriteCacheTest, ALeastRecentlyUsedNodeIsReusedForANewName)
{
    KSpriteCache cache;
    cache.Init(2);
    KCacheNode* one = cache.GetNode(Name(1), nullptr);
    KCacheNode* two = cache.GetNode(Name(2), nullptr);
    // Without a Prepare between the lookups a full cache grows instead, as in the test above.
    cache.Prepare();
    KCacheNode* three = cache.GetNode(Name(3), nullptr);
    // A node pointer kept from an earlier lookup can thus come to hold another name's sprite. Look
    // the name up again and pass the old node as the hint.
    EXPECT_EQ(three, one) << "the node of the first name is reused";
    EXPECT_EQ(FramesOf(three), 3);
    EXPECT_EQ(FramesOf(two), 2);
}
