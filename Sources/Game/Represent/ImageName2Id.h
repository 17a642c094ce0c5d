#pragma once

#include <cstdint>

// The id under which the software renderer caches a picture: a hash of the name that ignores the
// case of ASCII letters; 0 for a null or empty name. It is not the engine's file-name id.
std::uint32_t g_ImageName2Id(const char* pszName);
