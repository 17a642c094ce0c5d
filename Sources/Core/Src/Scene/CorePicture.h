#pragma once

#include <cstdint>

#include "iRepresentShell.h"

// A whole sprite frame at a world point, as the world's painting hands it to the renderer: the
// renderer fills in the name id and cache slot on the first draw.
void g_SetSpritePicture(KDrawPicture& picture, const char* pszFile, int nFrame, int x, int y, int z,
                        std::uint32_t uColour, std::uint8_t uStyle, std::uint8_t uFlags);
