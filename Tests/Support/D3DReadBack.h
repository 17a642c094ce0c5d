#pragma once

// What a Direct3D device drew, read back through a system-memory copy of a render target (the back
// buffer, or an image texture's surface), for tests that check pixels.
//
//   tq::D3DPicture shown = tq::ReadBackBuffer(g_D3DDevice.GetDevice());
//   EXPECT_EQ(shown.At(10, 20), 0xFF0000u);
#include <d3d9.h>

#include <cstdint>
#include <vector>

namespace tq
{
struct D3DPicture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;     // 0xRRGGBB, rows top first

    std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The surface's pixels; empty when it cannot be read. Pixels of 16 bits are widened, each channel's
// high bits repeated in its low ones (5-6-5 and 5-5-5 layouts).
D3DPicture ReadRenderTarget(IDirect3DDevice9* pDevice, IDirect3DSurface9* pSurface);
D3DPicture ReadBackBuffer(IDirect3DDevice9* pDevice);
}
