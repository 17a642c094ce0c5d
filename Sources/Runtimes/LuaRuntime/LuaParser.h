#pragma once

// The parser: reads a chunk and compiles it in one pass into the function of the chunk.

#include "LuaState.h"

// Raises a syntax error (already reported) when the text is not a valid chunk.
LuaProto* Parse_Chunk(lua_State* L, const char* text, size_t len, LuaString* source);
