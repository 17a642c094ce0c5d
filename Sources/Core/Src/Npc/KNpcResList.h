#pragma once

#include "KNodeList.h"
#include "KActionNameTable.h"
#include "KStateEffectTable.h"

class KNpcResNode;

// The appearance data of every character type met so far, each read once and kept for the life
// of the process, with the two action name tables and the state-effect sprites they all use.
class KNpcResList
{
public:
    KNpcResList();
    ~KNpcResList();

    // The action names, the state-effect sprites and the special-state head sprites; false when
    // any of their files cannot be read.
    bool Init();
    // The node of a type already read (exact name), or null.
    KNpcResNode* Find(const char* pszName) const;
    // The node of a type, read on first use; null for an empty name or a type that cannot be read.
    KNpcResNode* GetNpcRes(const char* pszName);

    const KActionNameTable&   PlayerActions() const { return m_PlayerActions; }
    const KActionNameTable&   NpcActions() const { return m_NpcActions; }
    const KStateEffectTable& StateEffects() const { return m_StateEffects; }

private:
    KNodeList          m_List;
    KActionNameTable   m_PlayerActions;
    KActionNameTable   m_NpcActions;
    KStateEffectTable m_StateEffects;

    KNpcResList(const KNpcResList&) = delete;
    KNpcResList& operator=(const KNpcResList&) = delete;
};

extern KNpcResList g_NpcResList;
