/*
 * Caches the appearance data of character types by name and owns the nodes that hold it. GetNpcRes
 * searches the list first and reads a type's tables only on a miss. Init must come before the
 * first GetNpcRes, because a new node sizes its tables by the two action name tables.
 */
#include "KNpcResList.h"

#include <cstring>

#include "KTabFile.h"
#include "KNpcResNode.h"
#include "StateHeadSprites.h"

KNpcResList g_NpcResList;

KNpcResList::KNpcResList() {}

KNpcResList::~KNpcResList()
{
    while (KNode* pNode = m_List.RemoveHead())
        delete pNode;
}

bool KNpcResList::Init()
{
    const bool bPlayer = m_PlayerActions.Load("\\settings\\npcres\\PlayerActions.txt");
    const bool bNpc = m_NpcActions.Load("\\settings\\npcres\\NpcActions.txt");
    KTabFile states;
    const bool bStates = g_LoadStateEffects(states);
    if (bStates)
        m_StateEffects.Load(states);
    return bPlayer && bNpc && bStates;
}

KNpcResNode* KNpcResList::Find(const char* pszName) const
{
    if (!pszName)
        return nullptr;
    for (KNode* pNode = m_List.GetHead(); pNode; pNode = pNode->GetNext())
    {
        KNpcResNode* pRes = static_cast<KNpcResNode*>(pNode);
        if (strcmp(pRes->GetName(), pszName) == 0)
            return pRes;
    }
    return nullptr;
}

KNpcResNode* KNpcResList::GetNpcRes(const char* pszName)
{
    if (!pszName || !pszName[0])
        return nullptr;
    if (KNpcResNode* pFound = Find(pszName))
        return pFound;
    KNpcResNode* pNew = new KNpcResNode;
    if (!pNew->Init(pszName, m_PlayerActions, m_NpcActions))
    {
        // A type that fails is not remembered, so asking for it again repeats the file reads.
        delete pNew;
        return nullptr;
    }
    m_List.AddTail(pNew);
    return pNew;
}
