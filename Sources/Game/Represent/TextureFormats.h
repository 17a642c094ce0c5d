#pragma once

// Texture sides and Direct3D pixel formats, for the Direct3D renderer's textures and the device.
#include <cstdint>

// The 16-bit layout of the Direct3D renderer's pictures and images: 24 (D3DFMT_X1R5G5B5) when the
// display mode has that format, else 23 (D3DFMT_R5G6B5); the renderer sets it on every display
// reset.
extern int g_nBackBufferFormat;

// The texture side for an image side: the smallest of 8, 16, ..., 1024 not below it; 0 above 1024.
int g_TextureSizeFor(int nSize);

// The bit depth and the channel masks of a Direct3D format; a format not known here leaves them
// as they are.
void g_GetFormatBits(int nFormat, int& nBits, std::uint32_t& uAlphaMask, std::uint32_t& uRedMask,
                     std::uint32_t& uGreenMask, std::uint32_t& uBlueMask);
