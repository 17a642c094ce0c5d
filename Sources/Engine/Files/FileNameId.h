#pragma once

#include <cstdint>

#include "EngineApi.h"

// 32-bit ids of file names, the keys of package indexes, INI sections and resource tables.
// Part of the portable engine core: the package maker on the build machine links it too, so both sides
// compute the same ids.
ENGINE_API std::uint32_t g_FileName2Id(const char* text);
ENGINE_API std::uint32_t Name2ID(const char* text);

// The package indexes' form: bytes 'A' to 'Z' count as lower case.
ENGINE_API std::uint32_t g_FileName2IdNoCase(const char* text);

ENGINE_API std::uint32_t g_FileName2Id_FNV(const char* text);
