#pragma once

#include "EngineApi.h"

// Scrambles and restores a text in place; bytes 32..254 stay within 32..254 and the length is
// kept, so a scrambled text can live in an INI value. This is an obfuscation of stored texts
// with built-in seeds, not a protection: anyone with the engine can restore them.
extern "C" ENGINE_API void EDOneTimePad_Encipher(unsigned char* text, int length);
extern "C" ENGINE_API void EDOneTimePad_Decipher(unsigned char* text, int length);
