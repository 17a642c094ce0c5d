#pragma once

#include "EngineApi.h"
#include "SprFormat.h"

// Named sprites for the renderers: loose SPR files, package elements (whole or kept frame by frame)
// and enciphered QR sprites (".qrs" files under "spr\qr\"). Every block handed out belongs to the
// caller until its release function frees it.
//
// In the header copy, the signed 16-bit word at offset 20 holds the index of the package the sprite
// came from (-1: disk or QR file) and the 32-bit word at offset 24 the package's entry index.

// The header block (header, palette, then the frame table and frames for a sprite held whole), or
// null. offsets points at the frame table of a sprite held whole, else it is null and the frames
// come one at a time from SprGetFrame.
ENGINE_API SPRHEAD*  SprGetHeader(const char* name, SPROFFS*& offsets);
// A newly decoded frame of a sprite that a package keeps frame by frame; null for any other.
ENGINE_API SPRFRAME* SprGetFrame(SPRHEAD* header, int frame);
ENGINE_API void      SprReleaseFrame(SPRFRAME* frame);
ENGINE_API void      SprReleaseHeader(SPRHEAD* header);
