#pragma once

// Everything the engine shares with the game program and the logic library is exported from Engine.dll.
// Build-machine tools compile a few engine sources (the file-name ids) straight into themselves.
#if !defined(_WIN32)
#define ENGINE_API
#elif defined(ENGINE_EXPORTS)
#define ENGINE_API __declspec(dllexport)
#else
#define ENGINE_API __declspec(dllimport)
#endif
