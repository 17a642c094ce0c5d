#pragma once

// Everything the engine shares with the game program and the logic library is exported from Engine.dll.
#ifdef ENGINE_EXPORTS
#define ENGINE_API __declspec(dllexport)
#else
#define ENGINE_API __declspec(dllimport)
#endif
