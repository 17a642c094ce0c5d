/*
 * Checks the name hash, the table that stores named nodes by it, and the node that keeps its table
 * entry in step with its own name. The table holds copies, so a node given to Add stays
 * independent of its entry. Several tests use "ab" and "%" because both fall into bucket 37, which
 * puts two entries in one chain.
 */
#include <gtest/gtest.h>

#include <string>

#include "KHashList.h"
#include "KHashNode.h"
#include "KHashTable.h"

namespace
{
std::string BucketNames(KHashTable& table, int bucket)
{
    std::string names;
    for (KNode* node = table.GetBucket(bucket)->GetHead(); node; node = node->GetNext())
        names += std::string(static_cast<KStrNode*>(node)->GetName()) + ";";
    return names;
}

struct Named : KStrNode
{
    explicit Named(const char* name) { SetName(name); }
};
}

TEST(HashTable, BucketIsTheSumOfBytesTimesPositions)
{
    // The sum is taken modulo 256: 293 - 256 = 37 for "ab" and 292 - 256 = 36 for "ba", so the
    // order of the letters matters.
    struct Case
    {
        const char* name;
        int bucket;
    } cases[] = {
        {"ab", 37},                  // 97 + 2 * 98 = 293
        {"", 0},
        {"%", 37},
        {"ba", 36},                  // 98 + 2 * 97 = 292
        {"\xE0\xE1", (0xE0 + 2 * 0xE1) % 256},   // TCVN3 letters count as unsigned bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(KHashTable::HashName(c.name), c.bucket) << '"' << c.name << '"';
}

TEST(HashTable, AddKeepsACopyAtTheFrontOfTheBucket)
{
    KHashTable table;
    Named ab("ab"), percent("%");
    table.Add(&ab);
    table.Add(&percent);
    EXPECT_FALSE(ab.IsLinked()) << "the given node itself must stay unlinked";
    EXPECT_EQ(BucketNames(table, 37), "%;ab;");

    KStrNode* stored = table.Find("ab");
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, &ab);
    EXPECT_STREQ(stored->GetName(), "ab");
    // Renaming the given node must not reach the stored copy.
    ab.SetName("changed");
    EXPECT_STREQ(table.Find("ab")->GetName(), "ab");

    EXPECT_EQ(table.Find("ba"), nullptr);
    EXPECT_EQ(table.Find("a"), nullptr);
    EXPECT_EQ(table.Find(nullptr), nullptr);
}

TEST(HashTable, DeleteRemovesOnlyThatName)
{
    KHashTable table;
    Named ab("ab"), percent("%");
    table.Add(&ab);
    table.Add(&percent);
    table.Delete("ab");
    EXPECT_EQ(table.Find("ab"), nullptr);
    EXPECT_EQ(BucketNames(table, 37), "%;");
    table.Delete("ab");
    // Deleting a name that isn't there leaves the bucket as it was.
    table.Delete("nothing");
    EXPECT_EQ(BucketNames(table, 37), "%;");
}

TEST(HashNode, RenamingALinkedNodeMovesItsEntry)
{
    KHashTable table;
    KHashList list;
    KHashNode node;
    node.SetHashTable(&table);
    node.SetName("ab");          // not linked yet: only the name changes
    EXPECT_EQ(table.Find("ab"), nullptr);

    list.AddTail(&node);
    EXPECT_EQ(list.GetHead(), &node);
    table.Add(&node);
    // The node is in a list now, so the rename also replaces the table entry "ab" with "ba", in
    // bucket 36.
    node.SetName("ba");
    EXPECT_STREQ(node.GetName(), "ba");
    EXPECT_EQ(table.Find("ab"), nullptr);
    ASSERT_NE(table.Find("ba"), nullptr);
    EXPECT_EQ(BucketNames(table, 36), "ba;");

    // A name is cut to 79 characters, and the entry is filed under the cut name.
    std::string longName(100, 'x');
    node.SetName(longName.c_str());
    EXPECT_EQ(std::string(node.GetName()), std::string(79, 'x'));
    EXPECT_NE(table.Find(std::string(79, 'x').c_str()), nullptr);
    EXPECT_EQ(table.Find("ba"), nullptr);
    // Unlinks the node while the list still exists.
    node.Remove();
}
