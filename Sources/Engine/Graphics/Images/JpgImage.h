#pragma once

#include <cstddef>
#include <cstdint>

#include "EngineApi.h"

// A decoded picture in one heap block: the size, then width x height 16-bit pixels, top row first.
struct ZNTImageContent
{
    int32_t  nWidth;
    int32_t  nHeight;
    uint16_t Data[1];
};
static_assert(offsetof(ZNTImageContent, Data) == 8, "picture block layout");

// A JPEG file read by name into 16-bit pixels, or null. mask 0x7FFF gives 555 pixels, 0xFFFFFFFF
// the display's format (555 when its green mask is 5 bits wide, else 565), anything else 565.
ENGINE_API ZNTImageContent* get_jpg_image(const char* name, unsigned int mask);
ENGINE_API void             release_image(ZNTImageContent* image);
