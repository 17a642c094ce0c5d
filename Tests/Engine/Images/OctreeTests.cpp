/*
 * Checks a colour octree by feeding it known colours and comparing leaf counts, palette entries
 * and indexes with values worked out by hand. Colours go in through Insert, ReduceNode merges
 * leaves where a test wants it, InitPalette and then MakePalette from the root fill the palette,
 * and only after that does QueryIndex give a colour's entry. The helpers build colours from a
 * chosen tree path, so that a test knows which leaves share a father and in which order they are
 * met.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "KOctree.h"

namespace
{
struct Colour
{
    int c1, c2, c3;
};

// The index must be one that QueryIndex found: -1 would point three bytes before the palette.
std::vector<int> Entry(KOctree& tree, int index)
{
    const unsigned char* entry = tree.GetPalette() + index * 3;
    return {entry[0], entry[1], entry[2]};
}

// Father key k (k = 0, 1, ...): the top four bits of the three components, their bits interleaved
// as the tree's path, so that keys in increasing order are the tree's depth-first order.
Colour KeyColour(int key, int bit3Of2, int bit3Of3)
{
    // The 4 lies below the five bits that pick a leaf, so it does not change the path; it only
    // gives the averages a known value.
    Colour colour = {4, 4, 4};
    for (int depth = 0; depth < 4; ++depth)
    {
        // Takes one octal digit of the key per level, the highest first. Key 10 is octal 0012:
        // digit 1 at depth 2 sets 32 in c3, digit 2 at depth 3 sets 16 in c2, which gives (4, 20,
        // 36).
        const int child = key >> (3 * (3 - depth)) & 7;
        const int mask = 128 >> depth;
        colour.c1 |= child & 4 ? mask : 0;
        colour.c2 |= child & 2 ? mask : 0;
        colour.c3 |= child & 1 ? mask : 0;
    }
    // Bit 3 is the fifth and last step of the path. Only c2 and c3 vary in it, so a key has four
    // leaves below its node.
    colour.c2 |= bit3Of2 << 3;
    colour.c3 |= bit3Of3 << 3;
    return colour;
}
}

TEST(Octree, FewColoursKeepTheirOwnEntries)
{
    KOctree tree;
    const Colour colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}};
    for (int times = 0; times < 3; ++times)
        for (const Colour& c : colours)
            tree.Insert(c.c1, c.c2, c.c3);
    tree.Insert(13, 22, 31);   // the same five-bit path as (10, 20, 30)
    EXPECT_EQ(tree.GetLeafCount(), 4);
    // Four leaves are few enough to stay as they are, as the palette count below confirms.
    tree.ReduceNode();
    ASSERT_TRUE(tree.InitPalette());
    tree.MakePalette(tree.GetRoot());
    ASSERT_EQ(tree.GetPaletteCount(), 4);
    std::set<int> indexes;
    for (const Colour& c : colours)
        indexes.insert(tree.QueryIndex(c.c1, c.c2, c.c3));
    EXPECT_EQ(indexes, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(Entry(tree, tree.QueryIndex(255, 0, 0)), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(Entry(tree, tree.QueryIndex(10, 20, 30)), (std::vector<int>{10, 20, 30}))
        << "(3 x 10 + 13) / 4, rounded down";
    EXPECT_EQ(tree.QueryIndex(14, 23, 28), tree.QueryIndex(10, 20, 30)) << "the same leaf";
    EXPECT_EQ(tree.QueryIndex(128, 128, 128), -1) << "a path never inserted";
}

// 300 leaves: 8 colours seen once each below one node, and 73 nodes of 4 colours seen 50 times each.
// The group of 8 merges first; then the first 13 groups of 4 in the tree's order (equal sums), which
// leaves 254 leaves.
TEST(Octree, ReducesTheSmallestGroupsFirst)
{
    KOctree tree;
    std::vector<Colour> rare;
    // The three bits of i become bit 3 of the three components, which gives the 8 children of one
    // node. Its path starts with octal 777, beyond the last key used below, 72 (octal 110), so the
    // two sets share no leaf.
    for (int i = 0; i < 8; ++i)
        rare.push_back({0xE0 | (i & 4 ? 8 : 0), 0xE0 | (i & 2 ? 8 : 0), 0xE0 | (i & 1 ? 8 : 0)});
    for (const Colour& c : rare)
        tree.Insert(c.c1, c.c2, c.c3);
    for (int key = 0; key < 73; ++key)
        for (int n = 0; n < 50; ++n)
            for (int child = 0; child < 4; ++child)
            {
                const Colour c = KeyColour(key, child >> 1, child & 1);
                tree.Insert(c.c1, c.c2, c.c3);
            }
    ASSERT_EQ(tree.GetLeafCount(), 300);
    tree.ReduceNode();
    // Merging the 8 leaves 300 - 7 = 293. A group of 4 takes away 3 more: after 12 groups 257 are
    // left, still over 256, and the 13th gives 254.
    EXPECT_EQ(tree.GetLeafCount(), 254);
    ASSERT_TRUE(tree.InitPalette());
    tree.MakePalette(tree.GetRoot());
    ASSERT_EQ(tree.GetPaletteCount(), 254);

    const int rareIndex = tree.QueryIndex(rare[0].c1, rare[0].c2, rare[0].c3);
    for (const Colour& c : rare)
        EXPECT_EQ(tree.QueryIndex(c.c1, c.c2, c.c3), rareIndex);
    EXPECT_EQ(Entry(tree, rareIndex), (std::vector<int>{0xE4, 0xE4, 0xE4})) << "the average of the 8";
    for (int key = 0; key < 73; ++key)
    {
        const Colour first = KeyColour(key, 0, 0);
        const Colour last = KeyColour(key, 1, 1);
        const int index = tree.QueryIndex(first.c1, first.c2, first.c3);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 254);
        // Colours of the merged groups differ only by 8 in c2 and c3, equally often, so their
        // average lies 4 above the first colour.
        if (key < 13)
        {
            EXPECT_EQ(tree.QueryIndex(last.c1, last.c2, last.c3), index) << "group " << key << " merged";
            EXPECT_EQ(Entry(tree, index), (std::vector<int>{first.c1, first.c2 + 4, first.c3 + 4})) << key;
        }
        else
        {
            EXPECT_NE(tree.QueryIndex(last.c1, last.c2, last.c3), index) << "group " << key << " kept";
            EXPECT_EQ(Entry(tree, index), (std::vector<int>{first.c1, first.c2, first.c3})) << key;
        }
    }
}

// Without a reduction the palette stops at 256 entries; the leaves after them have no index.
TEST(Octree, PaletteHoldsAtMost256)
{
    KOctree tree;
    for (int key = 0; key < 75; ++key)
        for (int child = 0; child < 4; ++child)
        {
            const Colour c = KeyColour(key, child >> 1, child & 1);
            tree.Insert(c.c1, c.c2, c.c3);
        }
    ASSERT_EQ(tree.GetLeafCount(), 300);
    ASSERT_TRUE(tree.InitPalette());
    tree.MakePalette(tree.GetRoot());
    EXPECT_EQ(tree.GetPaletteCount(), 256);
    const Colour early = KeyColour(0, 0, 0);
    const Colour late = KeyColour(74, 1, 1);
    // Entries are handed out in the tree's order: the first leaf gets 0, and the last of the 300
    // comes after the palette is full.
    EXPECT_EQ(tree.QueryIndex(early.c1, early.c2, early.c3), 0);
    EXPECT_EQ(tree.QueryIndex(late.c1, late.c2, late.c3), -1);
}

// Every pixel of a picture of many colours finds an entry of its reduced palette.
TEST(Octree, QuantisesAPicture)
{
    const std::string rgb = images::ReadFixture("jpg-full.rgb");
    ASSERT_EQ(rgb.size(), 131u * 97 * 3);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(rgb.data());
    KOctree tree;
    for (size_t i = 0; i < rgb.size(); i += 3)
        tree.Insert(p[i], p[i + 1], p[i + 2]);
    // Makes sure that the reduction has something to do; with fewer leaves the checks below would
    // prove little.
    EXPECT_GT(tree.GetLeafCount(), 256);
    tree.ReduceNode();
    ASSERT_TRUE(tree.InitPalette());
    tree.MakePalette(tree.GetRoot());
    EXPECT_LE(tree.GetPaletteCount(), 256);
    EXPECT_EQ(tree.GetPaletteCount(), tree.GetLeafCount());
    long long error = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
    {
        const int index = tree.QueryIndex(p[i], p[i + 1], p[i + 2]);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, tree.GetPaletteCount());
        const std::vector<int> entry = Entry(tree, index);
        // Sums the differences of three components a pixel, so dividing by the number of bytes
        // gives the mean per component.
        error += std::abs(entry[0] - p[i]) + std::abs(entry[1] - p[i + 1]) + std::abs(entry[2] - p[i + 2]);
    }
    EXPECT_LT(error / static_cast<long long>(rgb.size()), 16) << "mean error per component";
}
