#pragma once

#include "EngineApi.h"
#include "TScript.h"

// Scripts kept by a number key or by a name key in a binary search tree, with a list of the
// entries from the most to the least recently used. Subclasses create the scripts; the set takes
// the number forms only when it is number-keyed and the name forms only when it is name-keyed.
class ENGINE_API KScriptSet
{
public:
    enum { KEY_NUMBER = 0, KEY_NAME = 1 };

    KScriptSet();
    explicit KScriptSet(int keyStyle);
    // Not virtual: the first slot of the table is Run.
    ~KScriptSet();

    virtual int         Run(unsigned long key);
    virtual int         Run(const char* name);
    virtual int         RunFunction(const char* name, const char* function, const char* format, ...);
    virtual int         RunFunction(unsigned long key, const char* function, const char* format, ...);
    virtual KScript*    CreateScript(unsigned long key, int stackSize);
    virtual KScript*    CreateScript(const char* name, int stackSize);
    virtual const char* GetScriptFileNameFromKey(unsigned long key);
    virtual const char* GetScriptFileNameFromKey(const char* name);
    virtual int         GetInitStackSize(unsigned long key);
    virtual int         GetInitStackSize(const char* name);

    int           GetKeyStyle() const { return m_nKeyStyle; }
    unsigned long GetCount() const { return ListRecent(0); }
    unsigned long ListRecent(int fromLeastRecent) const;
    unsigned long ListScriptsKey() const;

    TScript* SearchScript(unsigned long key, int* found) const;
    TScript* SearchScript(const char* name, int* found) const;
    TScript* InsertScript(unsigned long key);
    TScript* InsertScript(const char* name);
    KScript* GetScript(unsigned long key, int create, int touch);
    KScript* GetScript(const char* name, int create, int touch);
    void     UpdateRecent(int present, TScript* entry);
    int      DeleteScript(unsigned long key);
    int      DeleteScript(const char* name);
    int      DeleteScript(TScript* entry);

private:
    template <typename Key> TScript* Search(const Key& key, int* found) const;
    template <typename Key> TScript* Insert(const Key& key);
    template <typename Key> KScript* Get(const Key& key, int create, int touch);
    int  IsInRecent(const TScript* entry) const;
    int  IsInTree(const TScript* entry) const;
    void UnlinkRecent(TScript* entry);
    void UnlinkTree(TScript* entry);
    void Replace(TScript* entry, TScript* by);
    int  ExitAndDelete(TScript* entry, int found);

    TScript* m_pRoot;
    TScript* m_pMostRecent;
    TScript* m_pLeastRecent;
    int      m_nKeyStyle;

    KScriptSet(const KScriptSet&) = delete;
    KScriptSet& operator=(const KScriptSet&) = delete;
};
