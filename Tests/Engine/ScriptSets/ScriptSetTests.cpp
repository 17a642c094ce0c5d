/*
 * Checks KScriptSet, which keeps scripts in a binary search tree ordered by number or by name,
 * with a second chain through the same entries for recent use. GetScript looks a key up, can
 * create a missing script through the virtual CreateScript, and can move the entry to the front of
 * the recent chain. MakingSet supplies counting scripts and records what it was asked, so tests
 * can see when creation happens and with which stack size. The scripts belong to a ScriptPool,
 * because the set calls Exit on them but does not delete them. ListScriptsKey counts the tree and
 * GetCount the recent chain, and the two may differ.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KEicScriptSet.h"
#include "KScript.h"
#include "KScriptSet.h"
#include "OutputCapture.h"

namespace
{
// A script that only counts its Exit calls.
class CountingScript : public KScript
{
public:
    // Counts instead of setting a flag, so a test can also tell a second Exit from a single one.
    void Exit() override { ++exits; }
    int exits = 0;
};

// The scripts a MakingSet made. The set tells its scripts to exit as it goes but never deletes
// them, so they must outlive it.
struct ScriptPool
{
    // Tests declare the pool before the set. Locals are destroyed in reverse order, so the set
    // makes its last Exit calls while the scripts still exist.
    ~ScriptPool()
    {
        for (CountingScript* script : scripts)
            delete script;
    }
    std::vector<CountingScript*> scripts;
};

// Makes a script for every key it is asked for; tells what it was asked.
class MakingSet : public KScriptSet
{
public:
    MakingSet(int keyStyle, ScriptPool* pool) : KScriptSet(keyStyle), m_pPool(pool) {}

    KScript* CreateScript(unsigned long key, int stackSize) override
    {
        // Key and stack size go into one text, such as "number 5 stack 105", so a single
        // comparison covers the order of the requests and their arguments.
        requests.push_back("number " + std::to_string(key) + " stack " + std::to_string(stackSize));
        return Make();
    }
    KScript* CreateScript(const char* name, int stackSize) override
    {
        requests.push_back(std::string("name ") + name + " stack " + std::to_string(stackSize));
        return Make();
    }
    // The size depends on the key, which shows that the right key was passed on. For 0xFFFFFFF0
    // the cast gives -16, and adding 100 gives 84.
    int GetInitStackSize(unsigned long key) override { return static_cast<int>(key) + 100; }
    // The length of the name serves as the size, so "m.lua" gives 5 and "zz.lua" gives 6.
    int GetInitStackSize(const char* name) override { return static_cast<int>(std::string(name).size()); }

    // The pool owns the new script; the set receives a plain pointer.
    CountingScript* Make()
    {
        m_pPool->scripts.push_back(new CountingScript);
        return m_pPool->scripts.back();
    }

    std::vector<std::string> requests;

private:
    ScriptPool* m_pPool;
};

const char kNotANumber[] = "The ScriptSet's Key Is Not a Number. So Can Not Find A CorrRespond Script.\n";
const char kNotAString[] = "The ScriptSet's Key Is Not a String. So Can Not Find A CorrRespond Script.\n";
const char kCannotCreate[] = "Can not Create Script Instance ,Mayby No Memorys.\n";
const char kExists[] = "Have Exist This Key In TScript Sets\n";

TScript* Find(const KScriptSet& set, unsigned long key)
{
    int found = 0;
    // For an absent key SearchScript can return the entry that would be its parent, so a non-null
    // result proves nothing. The found flag decides, and this helper turns a miss into null.
    TScript* entry = set.SearchScript(key, &found);
    return found ? entry : nullptr;
}

TScript* Find(const KScriptSet& set, const char* name)
{
    int found = 0;
    TScript* entry = set.SearchScript(name, &found);
    return found ? entry : nullptr;
}

// The recent list from the most recent entry, read through the entries' links; `any` is one
// entry of the list.
std::vector<unsigned long> RecentNumbers(TScript* any)
{
    // Goes to the newest end first and then back through the older links, so the starting entry
    // does not matter. An entry outside the chain has no links and would come back alone.
    std::vector<unsigned long> numbers;
    if (!any)
        return numbers;
    while (any->pNewer)
        any = any->pNewer;
    for (; any; any = any->pOlder)
        numbers.push_back(any->nNumber);
    return numbers;
}

using Numbers = std::vector<unsigned long>;
}

TEST(ScriptSet, KeyStyleComesFromTheConstructor)
{
    struct Case
    {
        int given;
        int style;
    };
    // Zero stays 0, while 1, 2 and -1 all become 1, in both kinds of set.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{-1, 1}})
    {
        KScriptSet set(c.given);
        EXPECT_EQ(set.GetKeyStyle(), c.style) << c.given;
        KEicScriptSet eicSet(c.given);
        EXPECT_EQ(eicSet.GetKeyStyle(), c.style) << c.given;
    }
    KScriptSet byName;
    EXPECT_EQ(byName.GetKeyStyle(), KScriptSet::KEY_NAME);
    EXPECT_EQ(KEicScriptSet().GetKeyStyle(), KScriptSet::KEY_NAME);
    EXPECT_EQ(byName.GetCount(), 0u);
    EXPECT_EQ(byName.ListScriptsKey(), 0u);
}

TEST(ScriptSet, BaseSlotsDoNothing)
{
    KScriptSet set;
    // The ul suffix selects the overload for number keys.
    EXPECT_EQ(set.Run(1ul), 1);
    EXPECT_EQ(set.Run("a"), 1);
    EXPECT_EQ(set.RunFunction("a", "f", "d", 1), 1);
    EXPECT_EQ(set.RunFunction(1ul, "f", ""), 1);
    EXPECT_EQ(set.CreateScript(1ul, 0), nullptr);
    EXPECT_EQ(set.CreateScript("a", 0), nullptr);
    const char* name = "script.lua";
    // A name is taken as its own file name, and the same pointer comes back; a number has no file
    // name by default.
    EXPECT_EQ(set.GetScriptFileNameFromKey(name), name);
    EXPECT_EQ(set.GetScriptFileNameFromKey(7ul), nullptr);
    EXPECT_EQ(set.GetInitStackSize(7ul), 0);
    EXPECT_EQ(set.GetInitStackSize(name), 0);
}

TEST(ScriptSet, FindsScriptsByNumber)
{
    ScriptPool pool;
    MakingSet set(KScriptSet::KEY_NUMBER, &pool);
    // The second argument allows a missing script to be created, the third moves the entry to the
    // front of the recent chain.
    KScript* five = set.GetScript(5ul, 1, 1);
    KScript* big = set.GetScript(0xFFFFFFF0ul, 1, 1);
    KScript* one = set.GetScript(1ul, 1, 1);
    ASSERT_TRUE(five && big && one);
    EXPECT_EQ(set.requests, (std::vector<std::string>{"number 5 stack 105", "number 4294967280 stack 84",
                                                      "number 1 stack 101"}));
    EXPECT_EQ(set.GetScript(5ul, 1, 1), five);
    EXPECT_EQ(set.GetScript(0xFFFFFFF0ul, 0, 0), big);
    EXPECT_EQ(set.GetScript(1ul, 0, 1), one);
    EXPECT_EQ(set.requests.size(), 3u) << "a present key makes nothing";
    EXPECT_EQ(set.GetScript(2ul, 0, 1), nullptr) << "without create an absent key gives nothing";

    // Numbers compare as unsigned: the big key hangs to the right of 5, 1 to the left.
    TScript* root = Find(set, 5ul);
    EXPECT_EQ(root->pParent, nullptr);
    // Read as a signed number, 0xFFFFFFF0 would be -16 and would hang to the left of 5.
    EXPECT_EQ(root->pRight, Find(set, 0xFFFFFFF0ul));
    EXPECT_EQ(root->pLeft, Find(set, 1ul));
    // The entry holds the very pointer that GetScript returned, not a copy.
    EXPECT_EQ(root->pScript, five);
}

TEST(ScriptSet, FindsScriptsByName)
{
    ScriptPool pool;
    MakingSet set(KScriptSet::KEY_NAME, &pool);
    // The first name becomes the root, so "a.lua" goes to its left and "zz.lua" to its right.
    KScript* m = set.GetScript("m.lua", 1, 1);
    KScript* a = set.GetScript("a.lua", 1, 1);
    KScript* z = set.GetScript("zz.lua", 1, 1);
    EXPECT_EQ(set.requests, (std::vector<std::string>{"name m.lua stack 5", "name a.lua stack 5", "name zz.lua stack 6"}));
    EXPECT_EQ(set.GetScript("a.lua", 0, 0), a);
    EXPECT_EQ(set.GetScript("zz.lua", 0, 0), z);
    EXPECT_EQ(set.GetScript("m.lua", 0, 0), m);
    // The key is only the beginning of a stored name; a comparison of prefixes would wrongly match
    // "a.lua".
    EXPECT_EQ(set.GetScript("a.lu", 0, 0), nullptr) << "whole names only";
    TScript* root = Find(set, "m.lua");
    EXPECT_EQ(root->pLeft, Find(set, "a.lua"));
    EXPECT_EQ(root->pRight, Find(set, "zz.lua"));
    EXPECT_EQ(set.ListScriptsKey(), 3u);
}

TEST(ScriptSet, KeysOfTheOtherStyleAreRefused)
{
    ScriptPool namePool;
    MakingSet byName(KScriptSet::KEY_NAME, &namePool);
    ScriptPool numberPool;
    MakingSet byNumber(KScriptSet::KEY_NUMBER, &numberPool);
    byName.GetScript("a", 1, 1);
    // Zero is an ordinary number key and gets an entry like the others.
    byNumber.GetScript(0ul, 1, 1);
    {
        OutputCapture out(1);
        // A plain 0 could convert to a null name as well as to a number, and the call would be
        // ambiguous; 0ul fits the number form exactly.
        EXPECT_EQ(byName.GetScript(0ul, 1, 1), nullptr);
        EXPECT_EQ(byNumber.GetScript("a", 1, 1), nullptr);
        EXPECT_EQ(byNumber.GetScript(static_cast<const char*>(nullptr), 1, 1), nullptr);
        EXPECT_EQ(byName.GetScript(static_cast<const char*>(nullptr), 1, 1), nullptr);
        EXPECT_EQ(out.Text(), std::string(kNotANumber) + kNotAString) << "a null name gives no message";
    }
    // Searching, inserting or deleting with the other kind of key would walk a tree ordered by the
    // other key: it finds nothing and changes nothing.
    int found = 1;
    // found starts at 1, so the 0 checked next shows that the refused search does write it.
    EXPECT_EQ(byName.SearchScript(0ul, &found), nullptr);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(byName.InsertScript(0ul), nullptr);
    EXPECT_EQ(byName.DeleteScript(0ul), 0);
    EXPECT_EQ(byNumber.InsertScript("a"), nullptr);
    EXPECT_EQ(byNumber.DeleteScript("a"), 0);
    EXPECT_EQ(byName.ListScriptsKey(), 1u);
    EXPECT_EQ(byNumber.ListScriptsKey(), 1u);
    // No script was told to exit, so the refused deletions did not reach the entries already
    // there.
    EXPECT_EQ(namePool.scripts[0]->exits + numberPool.scripts[0]->exits, 0);
    EXPECT_TRUE(byName.requests.size() == 1 && byNumber.requests.size() == 1);
}

TEST(ScriptSet, APlainSetCannotCreateScripts)
{
    KScriptSet set(KScriptSet::KEY_NUMBER);
    OutputCapture out(1);
    // The base CreateScript returns null, so GetScript reports the failure and must stop before it
    // adds anything to the tree.
    EXPECT_EQ(set.GetScript(3ul, 1, 1), nullptr);
    EXPECT_EQ(out.Text(), kCannotCreate);
    EXPECT_EQ(set.ListScriptsKey(), 0u) << "no entry without a script";
}

TEST(ScriptSet, InsertScriptMakesBareEntries)
{
    KScriptSet set;
    int found = 1;
    EXPECT_EQ(set.SearchScript("b", &found), nullptr) << "an empty tree gives nothing";
    EXPECT_EQ(found, 0);
    TScript* b = set.InsertScript("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::string(b->szName), "b");
    // A bare entry has neither script nor links; as the first one it is the root and has no
    // parent.
    EXPECT_TRUE(!b->pScript && !b->pParent && !b->pLeft && !b->pRight && !b->pNewer && !b->pOlder);
    EXPECT_EQ(set.GetCount(), 0u) << "an inserted entry is not in the recent list";
    EXPECT_EQ(set.ListScriptsKey(), 1u);

    TScript* d = set.InsertScript("d");
    EXPECT_EQ(d->pParent, b);
    EXPECT_EQ(b->pRight, d);
    {
        OutputCapture out(1);
        EXPECT_EQ(set.InsertScript("d"), nullptr);
        EXPECT_EQ(out.Text(), kExists);
    }
    // An absent key gives the entry under which it would go.
    EXPECT_EQ(set.SearchScript("c", &found), d);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(set.SearchScript("b", &found), b);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(set.ListScriptsKey(), 2u);
    EXPECT_EQ(set.ListScriptsKey(), 2u) << "counting does not change the count";
}

// Names are at most 31 characters; a longer one is refused instead of being cut to another name.
TEST(ScriptSet, NamesLongerThanTheFieldAreRefused)
{
    ScriptPool pool;
    MakingSet set(KScriptSet::KEY_NAME, &pool);
    const std::string longest(31, 'x');
    const std::string tooLong(32, 'x');
    // 31 characters are the longest accepted name, and the next check reads it back whole from the
    // entry.
    EXPECT_NE(set.GetScript(longest.c_str(), 1, 1), nullptr);
    EXPECT_EQ(std::string(Find(set, longest.c_str())->szName), longest);
    EXPECT_EQ(set.GetScript(tooLong.c_str(), 1, 1), nullptr);
    EXPECT_EQ(set.InsertScript(tooLong.c_str()), nullptr);
    // The length has to be checked before CreateScript is called; a second request here would mean
    // a script was made and then had no entry to hold it.
    EXPECT_EQ(set.requests.size(), 1u) << "nothing is made for a name that cannot be stored";
    EXPECT_EQ(set.ListScriptsKey(), 1u);
}

TEST(ScriptSet, KeepsTheMostRecentlyUsedOrder)
{
    ScriptPool pool;
    MakingSet set(KScriptSet::KEY_NUMBER, &pool);
    for (unsigned long key : {1ul, 2ul, 3ul})
        set.GetScript(key, 1, 1);
    // Each new script was touched, so the last one made comes first.
    EXPECT_EQ(RecentNumbers(Find(set, 1ul)), (Numbers{3, 2, 1}));

    // Moves the oldest entry to the front: 3 2 1 becomes 1 3 2.
    set.GetScript(1ul, 0, 1);
    EXPECT_EQ(RecentNumbers(Find(set, 1ul)), (Numbers{1, 3, 2}));
    set.GetScript(2ul, 0, 0);
    EXPECT_EQ(RecentNumbers(Find(set, 1ul)), (Numbers{1, 3, 2})) << "a lookup without touch leaves the order";
    set.GetScript(1ul, 0, 1);
    EXPECT_EQ(RecentNumbers(Find(set, 1ul)), (Numbers{1, 3, 2})) << "the most recent stays where it is";
    // Key 2 is the oldest now, so 1 3 2 becomes 2 1 3.
    set.GetScript(2ul, 0, 1);
    EXPECT_EQ(RecentNumbers(Find(set, 1ul)), (Numbers{2, 1, 3}));
    EXPECT_EQ(set.GetCount(), 3u);
    // Both arguments give the same count, equal to GetCount.
    EXPECT_EQ(set.ListRecent(0), 3u);
    EXPECT_EQ(set.ListRecent(1), 3u);
}

// The first entry of a set is its whole recent list at once; later ones made without touch join
// only the tree, until a touch.
TEST(ScriptSet, OnlyTheFirstUntouchedScriptJoinsTheRecentList)
{
    ScriptPool pool;
    MakingSet set(KScriptSet::KEY_NUMBER, &pool);
    set.GetScript(10ul, 1, 0);
    EXPECT_EQ(set.GetCount(), 1u);
    // The recent chain already has an entry, so without touch this one goes into the tree only:
    // GetCount stays at 1 while the tree holds 2.
    set.GetScript(20ul, 1, 0);
    EXPECT_EQ(set.GetCount(), 1u);
    EXPECT_EQ(set.ListScriptsKey(), 2u);
    EXPECT_EQ(RecentNumbers(Find(set, 10ul)), (Numbers{10}));
    // The touch links an entry that was not in the chain before, in front of 10.
    set.GetScript(20ul, 0, 1);
    EXPECT_EQ(RecentNumbers(Find(set, 10ul)), (Numbers{20, 10}));
}

TEST(ScriptSet, UpdateRecentGoesByTheEntrysLinks)
{
    KScriptSet set(KScriptSet::KEY_NUMBER);
    // InsertScript leaves the entry outside the recent chain, so UpdateRecent has to link it
    // itself.
    TScript* a = set.InsertScript(1);
    TScript* b = set.InsertScript(2);
    set.UpdateRecent(0, a);
    EXPECT_EQ(RecentNumbers(a), (Numbers{1}));
    set.UpdateRecent(1, b);  // not listed yet, whatever the caller says
    EXPECT_EQ(RecentNumbers(a), (Numbers{2, 1}));
    set.UpdateRecent(0, a);  // listed already, whatever the caller says
    EXPECT_EQ(RecentNumbers(a), (Numbers{1, 2}));
    EXPECT_EQ(set.GetCount(), 2u);
    KScriptSet other(KScriptSet::KEY_NUMBER);
    // The entry is linked in the chain of the first set. Linking it into an empty set as well
    // would break that chain, so the call must change nothing.
    other.UpdateRecent(0, a);
    EXPECT_EQ(other.GetCount(), 0u) << "an entry of another set is left alone";
    set.UpdateRecent(0, nullptr);
    EXPECT_EQ(set.GetCount(), 2u);
}

TEST(ScriptSet, DeleteScriptExitsTheScriptAndUnlinksItsEntry)
{
    ScriptPool pool;
    MakingSet set(KScriptSet::KEY_NUMBER, &pool);
    // 50 with 30 (20, 40) on the left and 70 on the right; recent order 70 40 20 30 50.
    for (unsigned long key : {50ul, 30ul, 20ul, 40ul, 70ul})
        set.GetScript(key, 1, 1);
    // Scripts are pooled in the order of creation, so index 0 belongs to key 50.
    CountingScript* fifty = pool.scripts[0];

    EXPECT_EQ(set.DeleteScript(50ul), 1);
    EXPECT_EQ(fifty->exits, 1) << "the script is told to exit, and not deleted";
    // The left side of 50 holds 20, 30 and 40; the largest of them, 40, can take the root's place
    // and keep the order.
    TScript* predecessor = Find(set, 40ul);
    EXPECT_EQ(predecessor->pParent, nullptr) << "the in-order predecessor takes the root's place";
    EXPECT_EQ(predecessor->pLeft, Find(set, 30ul));
    EXPECT_EQ(predecessor->pRight, Find(set, 70ul));
    // 40 was the right child of 30, so that link has to be cleared when 40 moves up; otherwise the
    // tree would contain a loop.
    EXPECT_EQ(Find(set, 30ul)->pRight, nullptr);
    EXPECT_EQ(RecentNumbers(predecessor), (Numbers{70, 40, 20, 30})) << "the least recent end moved";
    EXPECT_EQ(set.ListScriptsKey(), 4u);

    EXPECT_EQ(set.DeleteScript(70ul), 1);
    EXPECT_EQ(RecentNumbers(predecessor), (Numbers{40, 20, 30})) << "the most recent end moved";
    EXPECT_EQ(set.DeleteScript(70ul), 0) << "absent now";
    EXPECT_EQ(set.GetCount(), 3u);

    // The entry form frees the entry without a word to its script.
    TScript* twenty = Find(set, 20ul);
    // The script pointer must be taken before the deletion, because the entry that holds it is
    // freed. The cast holds because MakingSet makes nothing but CountingScript objects.
    CountingScript* twentyScript = static_cast<CountingScript*>(twenty->pScript);
    EXPECT_EQ(set.DeleteScript(twenty), 1);
    EXPECT_EQ(twentyScript->exits, 0);
    // 20 stood between 40 and 30, so its two neighbours are joined to each other.
    EXPECT_EQ(RecentNumbers(predecessor), (Numbers{40, 30}));
    // The cast picks the overload that takes an entry; a bare nullptr would fit the name form too.
    EXPECT_EQ(set.DeleteScript(static_cast<TScript*>(nullptr)), 0);
    EXPECT_EQ(set.ListScriptsKey(), 2u);
}

TEST(ScriptSet, DeletingByNameAndTheLastEntryEmptiesTheSet)
{
    ScriptPool pool;
    MakingSet set(KScriptSet::KEY_NAME, &pool);
    set.GetScript("only", 1, 1);
    // An absent name and a null name both give 0 and leave the single entry in place, so the
    // deletion after them still succeeds.
    EXPECT_EQ(set.DeleteScript("other"), 0);
    EXPECT_EQ(set.DeleteScript(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(set.DeleteScript("only"), 1);
    EXPECT_EQ(set.GetCount(), 0u);
    EXPECT_EQ(set.ListScriptsKey(), 0u);
    // The script is made without touch, yet it counts as recent, because deleting the last entry
    // left the chain empty.
    EXPECT_NE(set.GetScript("again", 1, 0), nullptr);
    EXPECT_EQ(set.GetCount(), 1u) << "the next entry is the first of an empty set";
}

// Every entry's script is told to exit when the set goes, also one that never became recent.
TEST(ScriptSet, TheDestructorExitsEveryScript)
{
    ScriptPool pool;
    {
        // The inner block ends the set's life before the pool's, so the counters can be read after
        // the destructor has run.
        MakingSet set(KScriptSet::KEY_NUMBER, &pool);
        set.GetScript(1ul, 1, 1);
        set.GetScript(2ul, 1, 1);
        set.GetScript(3ul, 1, 0);  // in the tree only
        // Three entries are in the tree but two in the recent chain, so a destructor that followed
        // the chain alone would miss key 3.
        EXPECT_EQ(set.GetCount(), 2u);
    }
    ASSERT_EQ(pool.scripts.size(), 3u);
    // The count must be exactly 1: an entry that is in both structures may not have its script
    // exited twice.
    for (CountingScript* script : pool.scripts)
        EXPECT_EQ(script->exits, 1);
}
