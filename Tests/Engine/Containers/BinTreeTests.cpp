/*
 * Checks a sorted binary tree whose nodes belong to the caller, and a tree that hands out numbered
 * slots. The sorted tree is compared as a text drawing of its whole shape, so a test notices a
 * wrongly placed child or a stale parent link as well as a wrong order. Most sorted cases start
 * from the same eight keys, built anew so that one removal can't affect the next. The slot tests
 * follow FindFree, Remove and GetCount through full, empty and refused states.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KFindBinTree.h"
#include "KSortBinTree.h"

namespace
{
struct Key : TBinTreeNode
{
    explicit Key(int value) : value(value) {}
    // The casts rely on every node in a tree under test being a Key; no type check is made.
    int IsGreater(TBinTreeNode* other) override { return value > static_cast<Key*>(other)->value; }
    int IsEqual(TBinTreeNode* other) override { return value == static_cast<Key*>(other)->value; }
    int IsLess(TBinTreeNode* other) override { return value < static_cast<Key*>(other)->value; }
    int value;
};

int ValueOf(TBinTreeNode* node)
{
    return node ? static_cast<Key*>(node)->value : -1;
}

// The tree as "(left value right)", with "." for an empty place; checks the parent links on the way.
std::string Shape(TBinTreeNode* node, TBinTreeNode* parent = nullptr)
{
    if (!node)
        return ".";
    // A wrong parent link puts a message into the drawing, so the comparison with the expected
    // shape fails and names the node.
    if (node->m_pParent != parent)
        return "!bad parent of " + std::to_string(ValueOf(node)) + "!";
    return "(" + Shape(node->m_pLeft, node) + " " + std::to_string(ValueOf(node)) + " " + Shape(node->m_pRight, node) + ")";
}

struct Forest
{
    // 50 with 30 (20, 40 (35, .)) on the left and 70 (60, 80) on the right.
    Forest()
    {
        // The insertion order fixes the shape, since nothing is rebalanced: 35 comes last and goes
        // left at 50, right at 30 and left at 40.
        for (int v : {50, 30, 70, 20, 40, 60, 80, 35})
        {
            keys.emplace_back(new Key(v));
            tree.Insert(keys.back().get());
        }
    }
    Key* Get(int value)
    {
        for (auto& key : keys)
            if (key->value == value)
                return key.get();
        return nullptr;
    }
    // Members are destroyed in reverse order, so the nodes outlive the tree that links them.
    std::vector<std::unique_ptr<Key>> keys;
    KSortBinTree tree;
};
}

TEST(SortBinTree, InsertOrdersByTheElementsAndRefusesEqualKeys)
{
    Forest f;
    EXPECT_EQ(Shape(f.tree.GetRoot()), "(((. 20 .) 30 ((. 35 .) 40 .)) 50 ((. 60 .) 70 (. 80 .)))");
    EXPECT_EQ(f.tree.GetCount(), 8u);

    // The refused duplicate carries a child of its own. Neither may get into the tree, so the
    // count and the shape must both stay as they were.
    Key again(50), againLeaf(35);
    again.m_pLeft = &againLeaf;
    EXPECT_EQ(f.tree.Insert(&again), nullptr);
    EXPECT_EQ(f.tree.Insert(&againLeaf), nullptr);
    EXPECT_EQ(f.tree.GetCount(), 8u);
    EXPECT_EQ(Shape(f.tree.GetRoot()), "(((. 20 .) 30 ((. 35 .) 40 .)) 50 ((. 60 .) 70 (. 80 .)))");

    KSortBinTree empty;
    Key stale(1);
    stale.m_pLeft = &again;
    EXPECT_EQ(empty.Insert(&stale), &stale);
    EXPECT_EQ(Shape(empty.GetRoot()), "(. 1 .)") << "the links of a new root are cleared";
    EXPECT_EQ(empty.Insert(nullptr), nullptr);
}

TEST(SortBinTree, SearchGivesTheEqualElementOrTheLastOneVisited)
{
    Forest f;
    struct Case
    {
        int key;
        int found;
        int result;
    } cases[] = {{35, 1, 35}, {50, 1, 50}, {36, 0, 35}, {65, 0, 60}, {99, 0, 80}, {1, 0, 20}};
    // A missing key gives the node where the descent ended: 36 goes 50, 30, 40, 35 and finds no
    // right child, so 35 is returned with found set to 0.
    for (const Case& c : cases)
    {
        Key key(c.key);
        int found = -1;
        EXPECT_EQ(ValueOf(f.tree.Search(&key, &found)), c.result) << c.key;
        EXPECT_EQ(found, c.found) << c.key;
    }
    KSortBinTree empty;
    Key key(1);
    int found = -1;
    EXPECT_EQ(empty.Search(&key, &found), nullptr);
    EXPECT_EQ(found, 0);
}

TEST(SortBinTree, RemovalKeepsTheOrder)
{
    // Where a node with two children goes, its in-order predecessor takes its place. Removing 50
    // moves 40 to the root, and 40's only child 35 moves up under 30.
    struct Case
    {
        int remove;
        const char* shape;
    } cases[] = {
        {20, "((. 30 ((. 35 .) 40 .)) 50 ((. 60 .) 70 (. 80 .)))"},              // leaf on the left
        {80, "(((. 20 .) 30 ((. 35 .) 40 .)) 50 ((. 60 .) 70 .))"},              // leaf on the right
        {40, "(((. 20 .) 30 (. 35 .)) 50 ((. 60 .) 70 (. 80 .)))"},              // one child
        {30, "((. 20 ((. 35 .) 40 .)) 50 ((. 60 .) 70 (. 80 .)))"},              // predecessor is the left child
        {70, "(((. 20 .) 30 ((. 35 .) 40 .)) 50 (. 60 (. 80 .)))"},              // the same on the right side
        {50, "(((. 20 .) 30 (. 35 .)) 40 ((. 60 .) 70 (. 80 .)))"},              // root: predecessor 40 leaves 35 behind
    };
    for (const Case& c : cases)
    {
        Forest f;
        // This key only carries the value to look for; the node unlinked is the equal one owned by
        // the forest.
        Key key(c.remove);
        EXPECT_EQ(f.tree.RemoveKeyNode(&key), 1) << c.remove;
        EXPECT_EQ(Shape(f.tree.GetRoot()), c.shape) << "after removing " << c.remove;
        EXPECT_EQ(f.tree.GetCount(), 7u);
        Key* removed = f.Get(c.remove);
        // A removed node must keep no links into the tree it left.
        EXPECT_TRUE(!removed->m_pParent && !removed->m_pLeft && !removed->m_pRight);
        EXPECT_EQ(f.tree.RemoveKeyNode(&key), 0) << c.remove;
    }
}

TEST(SortBinTree, RemoveThisNodeOnlyTakesElementsOfThisTree)
{
    Forest f;
    KSortBinTree other;
    // otherChild has a parent link, so having links can't be taken as proof of belonging to
    // f.tree.
    Key outside(5), otherChild(4);
    other.Insert(&outside);
    other.Insert(&otherChild);
    EXPECT_EQ(f.tree.RemoveThisNode(&otherChild), 0) << "linked, but in another tree";
    EXPECT_EQ(Shape(other.GetRoot()), "((. 4 .) 5 .)");
    Key loose(35);
    EXPECT_EQ(f.tree.RemoveThisNode(&loose), 0) << "an equal key is not the element";
    EXPECT_EQ(f.tree.RemoveThisNode(f.Get(35)), 1);
    EXPECT_EQ(f.tree.RemoveThisNode(f.Get(35)), 0);
    EXPECT_EQ(f.tree.RemoveThisNode(nullptr), 0);
    // The drain starts with the root while it still has two children, and ends with an empty tree.
    for (int v : {50, 30, 70, 20, 40, 60, 80})
        EXPECT_EQ(f.tree.RemoveThisNode(f.Get(v)), 1) << v;
    EXPECT_EQ(f.tree.GetRoot(), nullptr);
    EXPECT_EQ(f.tree.GetCount(), 0u);
}

TEST(FindBinTree, HandsOutTheLowestFreeSlot)
{
    KFindBinTree tree;
    ASSERT_EQ(tree.Init(2), 1);
    std::vector<int> given;
    for (int i = 0; i < 4; ++i)
        given.push_back(tree.FindFree());
    EXPECT_EQ(given, (std::vector<int>{0, 1, 2, 3}));
    // The result 0 means both slot 0 and no free slot; only the unchanged count tells them apart.
    EXPECT_EQ(tree.FindFree(), 0) << "a full tree";
    EXPECT_EQ(tree.GetCount(), 4);
    tree.Remove(1);
    EXPECT_EQ(tree.GetCount(), 3);
    EXPECT_EQ(tree.FindFree(), 1);
    // Slot 3 is freed first, yet 0 is handed out first: the slot number decides, not the order of
    // freeing.
    tree.Remove(3);
    tree.Remove(0);
    EXPECT_EQ(tree.FindFree(), 0);
    EXPECT_EQ(tree.FindFree(), 3);
    EXPECT_EQ(tree.GetCount(), 4);
}

TEST(FindBinTree, RemovingAFreeOrUnknownSlotChangesNothing)
{
    KFindBinTree tree;
    ASSERT_EQ(tree.Init(3), 1);
    EXPECT_EQ(tree.FindFree(), 0);
    EXPECT_EQ(tree.FindFree(), 1);
    // Depth 3 gives slots 0 to 7, so 2 and 7 are free ones, while 8 and -1 lie outside the range.
    for (int slot : {2, 7, 8, -1})
        tree.Remove(slot);
    EXPECT_EQ(tree.GetCount(), 2);
    EXPECT_EQ(tree.FindFree(), 2);
    tree.Remove(1);
    tree.Remove(1);
    EXPECT_EQ(tree.GetCount(), 2);
    EXPECT_EQ(tree.FindFree(), 1);
}

TEST(FindBinTree, DepthsAtTheEdges)
{
    KFindBinTree tree;
    EXPECT_EQ(tree.FindFree(), 0);
    EXPECT_EQ(tree.GetCount(), 0) << "an empty tree hands out nothing";
    // Depth 0 is valid and gives 2^0 = 1 slot.
    ASSERT_EQ(tree.Init(0), 1);
    EXPECT_EQ(tree.FindFree(), 0);
    EXPECT_EQ(tree.GetCount(), 1);
    EXPECT_EQ(tree.FindFree(), 0);
    EXPECT_EQ(tree.GetCount(), 1);
    tree.Remove(0);
    EXPECT_EQ(tree.GetCount(), 0);

    EXPECT_EQ(tree.Init(-1), 0);
    EXPECT_EQ(tree.Init(KFindBinTree::MAX_DEPTH + 1), 0);
    EXPECT_EQ(tree.GetCount(), 0);

    ASSERT_EQ(tree.Init(10), 1);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(tree.FindFree(), i);
    // With all 1024 slots taken, the single gap at 513 must be found again.
    tree.Remove(513);
    EXPECT_EQ(tree.FindFree(), 513);
}
