/*
 * Neutral script base in which each method does nothing and the int ones return 1, so a subclass
 * overrides just what it supports.
 */
#include "KScript.h"

KScript::~KScript()
{
}

int KScript::Init()
{
    return 1;
}

void KScript::Exit()
{
}

int KScript::Load(const char*)
{
    return 1;
}

int KScript::Compile(const char*)
{
    return 1;
}

int KScript::Execute()
{
    return 1;
}

int KScript::CallFunction(const char*, int, const char*, ...)
{
    return 1;
}

int KScript::RegisterFunction(const char*, void*)
{
    return 1;
}
