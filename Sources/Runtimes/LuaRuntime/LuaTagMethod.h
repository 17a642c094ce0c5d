#pragma once

// Tags and tag methods: every tag has a method slot per event, looked up by the tag of the value
// an operation works on.

#include "LuaState.h"

extern const char* const g_LuaEventNames[TM_N];

void Tm_Init(lua_State* L);
int Tm_NewTag(lua_State* L);
// The event number of a name; raises an error for an unknown one.
int Tm_CheckEvent(lua_State* L, const char* name);
// Raises an error unless tag was handed out or is a type's tag.
void Tm_CheckTag(lua_State* L, int tag);
// Whether the method of the event may be set for the tag: a value type's own behaviour stays fixed.
bool Tm_IsValidEvent(int tag, int event);
