#pragma once

// Everything the engine shares with the game program and the logic library is exported from Engine.dll.
// Programs that link the portable engine core on their own (the stand-ins, the build machine's tools)
// are built with ENGINE_STATIC.
#if !defined(_WIN32) || defined(ENGINE_STATIC)
#define ENGINE_API
#elif defined(ENGINE_EXPORTS)
#define ENGINE_API __declspec(dllexport)
#else
#define ENGINE_API __declspec(dllimport)
#endif
