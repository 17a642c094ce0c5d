/*
 * Gives the listed stepped scripts their turn, removes the finished ones together with their
 * nodes, and passes messages or state lookups over the same list.
 */
#include "KScriptList.h"

namespace
{
// Kilobytes in use above which the Lua runtime collects a script's garbage after its step.
const int kGcThreshold = 200;
}

KScriptNode::~KScriptNode()
{
    delete m_pScript;
}

void KScriptList::Activate()
{
    KNode* node = GetHead();
    while (node)
    {
        // Read first, because the node may be deleted below.
        KNode* next = node->GetNext();
        KScriptNode* scriptNode = static_cast<KScriptNode*>(node);
        KStepLuaScript* script = scriptNode->m_pScript;
        // Active also returns 1 for a script that is still idle, so a script has to be set running
        // before its first turn or it is dropped.
        if (!script || script->Active())
        {
            scriptNode->Remove();
            delete scriptNode;
        }
        else if (lua_State* state = script->GetLuaState())
            lua_setgcthreshold(state, kGcThreshold);
        node = next;
    }
}

void KScriptList::SendMessage(const char* message, const char* data)
{
    // The null sender tells the handlers that no script sent the message.
    for (KNode* node = GetHead(); node; node = node->GetNext())
    {
        KStepLuaScript* script = static_cast<KScriptNode*>(node)->m_pScript;
        if (script)
            script->AddMessage(nullptr, message, data);
    }
}

KLuaScript* KScriptList::GetScript(lua_State* state)
{
    if (!state)
        return nullptr;
    for (KNode* node = GetHead(); node; node = node->GetNext())
    {
        KStepLuaScript* script = static_cast<KScriptNode*>(node)->m_pScript;
        if (script && script->GetLuaState() == state)
            return script;
    }
    return nullptr;
}
