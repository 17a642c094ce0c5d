/*
 * Keeps scripts in an unbalanced binary search tree by key, with a doubly linked list through the
 * same entries that records how recently each was used. GetScript is the usual way in: it searches
 * the tree, asks the subclass for a script on a miss, inserts an entry and moves it to the front
 * of the list. Number and name keys share one set of templates, and the overloads below supply
 * what differs between them. An entry can be in the tree without being in the list, so removal
 * checks the list first and then repairs the tree.
 */
#include "KScriptSet.h"

#include <cstdio>
#include <cstring>

#include "KScript.h"

// The two kinds of key, for the operations that are the same for both.
namespace
{
// The key's C++ type selects the overload, and the templates compare the result with the set's own
// style to refuse the wrong kind of key.
int StyleOf(unsigned long) { return KScriptSet::KEY_NUMBER; }
int StyleOf(const char*) { return KScriptSet::KEY_NAME; }

int IsStorable(unsigned long) { return 1; }
// A longer name is refused rather than cut: a cut name could stand for another script.
int IsStorable(const char* name) { return name && strlen(name) < TScript::NAME_SIZE; }

// Below 0 when the key belongs to the left of the entry.
int Compare(unsigned long key, const TScript* entry)
{
    // Compared, not subtracted: an unsigned difference is never below 0, so 3 against 5 would not
    // sort to the left.
    return key < entry->nNumber ? -1 : key > entry->nNumber ? 1 : 0;
}
int Compare(const char* name, const TScript* entry) { return strcmp(name, entry->szName); }

void Store(TScript* entry, unsigned long key) { entry->nNumber = key; }
// Fits because Insert has already passed the name through IsStorable: 31 characters and the
// terminator fill szName exactly.
void Store(TScript* entry, const char* name) { strcpy(entry->szName, name); }

const char* WrongStyleMessage(unsigned long)
{
    return "The ScriptSet's Key Is Not a Number. So Can Not Find A CorrRespond Script.\n";
}
const char* WrongStyleMessage(const char*)
{
    return "The ScriptSet's Key Is Not a String. So Can Not Find A CorrRespond Script.\n";
}
}

KScriptSet::KScriptSet() : KScriptSet(KEY_NAME) {}

// Any style other than KEY_NUMBER makes a name-keyed set.
KScriptSet::KScriptSet(int keyStyle)
    : m_pRoot(nullptr), m_pMostRecent(nullptr), m_pLeastRecent(nullptr),
      m_nKeyStyle(keyStyle == KEY_NUMBER ? KEY_NUMBER : KEY_NAME)
{
}

// Every entry goes as DeleteScript takes it: the recent list from its least recent end, then the
// entries that were made without ever becoming recent.
KScriptSet::~KScriptSet()
{
    // Each pass takes one entry out of both structures, so the loop ends when the root is gone.
    while (TScript* entry = m_pLeastRecent ? m_pLeastRecent : m_pRoot)
        ExitAndDelete(entry, 1);
}

// Defaults for subclasses to override. With CreateScript returning null, a plain set can find
// entries but GetScript cannot add any, and a name key serves as its own file name.
int KScriptSet::Run(unsigned long) { return 1; }
int KScriptSet::Run(const char*) { return 1; }
int KScriptSet::RunFunction(const char*, const char*, const char*, ...) { return 1; }
int KScriptSet::RunFunction(unsigned long, const char*, const char*, ...) { return 1; }
KScript* KScriptSet::CreateScript(unsigned long, int) { return nullptr; }
KScript* KScriptSet::CreateScript(const char*, int) { return nullptr; }
const char* KScriptSet::GetScriptFileNameFromKey(unsigned long) { return nullptr; }
const char* KScriptSet::GetScriptFileNameFromKey(const char* name) { return name; }
int KScriptSet::GetInitStackSize(unsigned long) { return 0; }
int KScriptSet::GetInitStackSize(const char*) { return 0; }

// Both directions give the same count. Entries that were created but never touched are not in the
// list and are not counted.
unsigned long KScriptSet::ListRecent(int fromLeastRecent) const
{
    unsigned long count = 0;
    for (const TScript* entry = fromLeastRecent ? m_pLeastRecent : m_pMostRecent; entry;
         entry = fromLeastRecent ? entry->pNewer : entry->pOlder)
        ++count;
    return count;
}

unsigned long KScriptSet::ListScriptsKey() const
{
    // In-order walk without a stack: climb back up whenever a subtree is done.
    unsigned long count = 0;
    const TScript* entry = m_pRoot;
    const TScript* from = nullptr;
    while (entry)
    {
        const TScript* next;
        // Arriving from the parent happens once per entry, so the count is taken here. The root
        // qualifies too, as its parent and the initial from are both null. With root 5 and
        // children 3 and 8, the walk goes 5, 3, 5, 8, 5 and counts 3.
        if (from == entry->pParent)
        {
            ++count;
            next = entry->pLeft ? entry->pLeft : entry->pRight ? entry->pRight : entry->pParent;
        }
        else if (from == entry->pLeft && entry->pRight)
            next = entry->pRight;
        else
            next = entry->pParent;
        from = entry;
        entry = next;
    }
    return count;
}

// On a miss this returns the last entry visited, which is where the key would be attached, so a
// non-null result alone does not mean a match: callers must read found. Null comes back for an
// empty tree, a key of the wrong kind or a name that cannot be stored.
template <typename Key> TScript* KScriptSet::Search(const Key& key, int* found) const
{
    if (found)
        *found = 0;
    if (StyleOf(key) != m_nKeyStyle || !IsStorable(key))
        return nullptr;
    TScript* last = nullptr;
    for (TScript* entry = m_pRoot; entry;)
    {
        const int order = Compare(key, entry);
        if (order == 0)
        {
            if (found)
                *found = 1;
            return entry;
        }
        last = entry;
        entry = order < 0 ? entry->pLeft : entry->pRight;
    }
    return last;
}

TScript* KScriptSet::SearchScript(unsigned long key, int* found) const { return Search(key, found); }
TScript* KScriptSet::SearchScript(const char* name, int* found) const { return Search(name, found); }

template <typename Key> TScript* KScriptSet::Insert(const Key& key)
{
    if (StyleOf(key) != m_nKeyStyle || !IsStorable(key))
        return nullptr;
    int found = 0;
    TScript* parent = Search(key, &found);
    if (found)
    {
        printf("Have Exist This Key In TScript Sets\n");
        return nullptr;
    }
    // The parentheses zero the whole entry, so its links, its script and the unused key start out
    // empty.
    TScript* entry = new TScript();
    Store(entry, key);
    entry->pParent = parent;
    if (!parent)
        m_pRoot = entry;
    else if (Compare(key, parent) < 0)
        parent->pLeft = entry;
    else
        parent->pRight = entry;
    return entry;
}

TScript* KScriptSet::InsertScript(unsigned long key) { return Insert(key); }
TScript* KScriptSet::InsertScript(const char* name) { return Insert(name); }

// Finds the script for a key or, when create is set, makes one. touch moves the entry to the front
// of the recent list; without it a lookup leaves the order alone.
template <typename Key> KScript* KScriptSet::Get(const Key& key, int create, int touch)
{
    if (StyleOf(key) != m_nKeyStyle)
    {
        printf("%s", WrongStyleMessage(key));
        return nullptr;
    }
    int found = 0;
    TScript* entry = Search(key, &found);
    if (found)
    {
        if (touch)
            UpdateRecent(1, entry);
        return entry->pScript;
    }
    if (!create || !IsStorable(key))
        return nullptr;
    // Created before the entry, so a failure here leaves the tree unchanged.
    KScript* script = CreateScript(key, GetInitStackSize(key));
    if (!script)
    {
        printf("Can not Create Script Instance ,Mayby No Memorys.\n");
        return nullptr;
    }
    // The first entry of a set is also its whole recent list; later ones join it when touched.
    const bool first = m_pRoot == nullptr;
    entry = Insert(key);
    if (!entry)
        return nullptr;
    entry->pScript = script;
    if (first || touch)
        UpdateRecent(0, entry);
    return script;
}

KScript* KScriptSet::GetScript(unsigned long key, int create, int touch) { return Get(key, create, touch); }

KScript* KScriptSet::GetScript(const char* name, int create, int touch)
{
    return name ? Get(name, create, touch) : nullptr;
}

int KScriptSet::IsInRecent(const TScript* entry) const
{
    // A lone listed entry has no neighbours, which is why the head is tested as well as the links.
    return entry == m_pMostRecent || entry->pNewer || entry->pOlder;
}

int KScriptSet::IsInTree(const TScript* entry) const
{
    // Climbs to the top of the entry's tree, which tells entries of another set apart. It reads
    // the entry's links, so the pointer must still refer to a live entry.
    if (!entry || !m_pRoot)
        return 0;
    while (entry->pParent)
        entry = entry->pParent;
    return entry == m_pRoot;
}

// Whether the entry is already listed is read from its links, so a caller's flag that disagrees
// cannot break the list.
void KScriptSet::UpdateRecent(int, TScript* entry)
{
    if (!IsInTree(entry) || entry == m_pMostRecent)
        return;
    // Its old neighbours must be joined to each other first, or they would keep pointing at an
    // entry that has moved.
    if (IsInRecent(entry))
        UnlinkRecent(entry);
    entry->pOlder = m_pMostRecent;
    entry->pNewer = nullptr;
    if (m_pMostRecent)
        m_pMostRecent->pNewer = entry;
    else
        m_pLeastRecent = entry;
    m_pMostRecent = entry;
}

void KScriptSet::UnlinkRecent(TScript* entry)
{
    // A missing neighbour means the entry is at that end, so the matching end pointer moves
    // instead. For a lone entry both ends become null.
    if (entry->pNewer)
        entry->pNewer->pOlder = entry->pOlder;
    else
        m_pMostRecent = entry->pOlder;
    if (entry->pOlder)
        entry->pOlder->pNewer = entry->pNewer;
    else
        m_pLeastRecent = entry->pNewer;
    entry->pNewer = nullptr;
    entry->pOlder = nullptr;
}

// Puts `by` (or nothing) where `entry` hangs from its parent.
void KScriptSet::Replace(TScript* entry, TScript* by)
{
    TScript* parent = entry->pParent;
    if (!parent)
        m_pRoot = by;
    else if (parent->pLeft == entry)
        parent->pLeft = by;
    else
        parent->pRight = by;
    if (by)
        by->pParent = parent;
}

// An entry with two children gives its place to its in-order predecessor.
void KScriptSet::UnlinkTree(TScript* entry)
{
    if (entry->pLeft && entry->pRight)
    {
        // The predecessor is the rightmost entry of the left subtree and has no right child, so
        // its left child can fill its old place. Removing 5 with children 3 and 8, where 3 has
        // right child 4, lifts 4 out and puts it above 3 and 8.
        TScript* predecessor = entry->pLeft;
        while (predecessor->pRight)
            predecessor = predecessor->pRight;
        Replace(predecessor, predecessor->pLeft);
        // Must follow the Replace above. If the predecessor is the entry's own left child, that
        // call has already set entry->pLeft to the predecessor's left child; copied earlier, the
        // link would make the predecessor its own child.
        predecessor->pLeft = entry->pLeft;
        predecessor->pRight = entry->pRight;
        // Null when the predecessor was the whole left subtree. The right child needs no such
        // test, as this branch requires one.
        if (predecessor->pLeft)
            predecessor->pLeft->pParent = predecessor;
        predecessor->pRight->pParent = predecessor;
        Replace(entry, predecessor);
    }
    else
        Replace(entry, entry->pLeft ? entry->pLeft : entry->pRight);
    entry->pParent = nullptr;
    entry->pLeft = nullptr;
    entry->pRight = nullptr;
}

// found is needed because a failed search still returns a nearby entry, which must not be deleted.
// Exit runs while the entry still holds its script.
int KScriptSet::ExitAndDelete(TScript* entry, int found)
{
    if (!found)
        return 0;
    if (entry->pScript)
        entry->pScript->Exit();
    return DeleteScript(entry);
}

int KScriptSet::DeleteScript(unsigned long key)
{
    int found = 0;
    TScript* entry = Search(key, &found);
    return ExitAndDelete(entry, found);
}

int KScriptSet::DeleteScript(const char* name)
{
    int found = 0;
    TScript* entry = Search(name, &found);
    return ExitAndDelete(entry, found);
}

// Unlike the key forms, this does not call the script's Exit. It returns 0 for null or for an
// entry that is not in this set's tree.
int KScriptSet::DeleteScript(TScript* entry)
{
    if (!IsInTree(entry))
        return 0;
    if (IsInRecent(entry))
        UnlinkRecent(entry);
    UnlinkTree(entry);
    delete entry;
    return 1;
}
