#pragma once

class KScript;

// One entry of a KScriptSet: a node of the set's key tree and of its most-recently-used list.
// A new entry has all its links null.
struct TScript
{
    enum { NAME_SIZE = 32 };

    char          szName[NAME_SIZE];  // the key of a name-keyed set, at most 31 characters
    unsigned long nNumber;            // the key of a number-keyed set
    KScript*      pScript;
    TScript*      pParent;
    TScript*      pLeft;
    TScript*      pRight;
    TScript*      pNewer;             // toward the most recent end
    TScript*      pOlder;             // toward the least recent end
};
