#pragma once

// What the logic library shares with the game program is marked CORE_API: exported from Logic.dll,
// plain declarations everywhere else (the test programs link the logic's objects directly).
#if defined(_WIN32) && defined(CORE_EXPORTS)
#define CORE_API __declspec(dllexport)
#else
#define CORE_API
#endif
