#pragma once

#include "EngineApi.h"
#include "KNode.h"
#include "KNodeList.h"
#include "KStepLuaScript.h"

// A stepped script in a KScriptList, which it owns, with one value kept for the owner.
class ENGINE_API KScriptNode : public KNode
{
public:
    KScriptNode() : m_pScript(nullptr), m_nValue(0) {}
    ~KScriptNode() override;

    KStepLuaScript* m_pScript;
    int             m_nValue;
};

// Stepped scripts advanced together once a frame; a script that ends leaves the list with its node.
class ENGINE_API KScriptList : public KNodeList
{
public:
    void        Activate();
    void        SendMessage(const char* message, const char* data);
    KLuaScript* GetScript(lua_State* state);
};
