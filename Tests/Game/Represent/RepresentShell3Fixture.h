#pragma once

// What the tests of the Direct3D renderer share: one renderer made by the factory and created on a
// window of its own for each suite, a game folder per test whose pictures the renderer forgets
// after it, frames read back from the back buffer, and the box of what a frame drew.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "D3DReadBack.h"
#include "D3DRenderWindow.h"
#include "KD3DDevice.h"
#include "KRepresentShell3.h"
#include "MainWindow.h"
#include "TestSupport.h"
#include "TextureFixtures.h"
#include "TextureFormats.h"
#include "TextureResBmp.h"

namespace shell3
{
inline KDrawLine Line(int x1, int y1, int x2, int y2, std::uint32_t colour)
{
    return {x1, y1, 0, x2, y2, 0, colour};
}

struct Box
{
    int left = 0, top = 0, right = 0, bottom = 0;   // right and bottom exclusive; empty when equal
};

// Where anything but black was drawn.
inline Box DrawnBox(const tq::D3DPicture& picture)
{
    Box box = {picture.width, picture.height, 0, 0};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.At(x, y) != 0)
            {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box.right == 0 ? Box() : box;
}

inline std::string Describe(const Box& box)
{
    return std::to_string(box.left) + "," + std::to_string(box.top) + " to " + std::to_string(box.right) + "," +
           std::to_string(box.bottom);
}

// How far two pictures are apart in the channel that differs most.
inline int Distance(const tq::D3DPicture& a, const tq::D3DPicture& b)
{
    int nMost = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        for (int shift = 0; shift <= 16; shift += 8)
            nMost = std::max(nMost, std::abs(int(a.pixels[i] >> shift & 0xFF) - int(b.pixels[i] >> shift & 0xFF)));
    return a.pixels.size() == b.pixels.size() ? nMost : 256;
}

// One renderer made by the factory and created on a window of its own for the suite; the game
// folder of each test holds its sprites, which the renderer forgets after the test.
class RepresentShell3Device : public texture::Folder
{
protected:
    static void SetUpTestSuite()
    {
        s_pSaved = new Saved;
        s_pWindow = new tq::MainWindow(400, 300);
        s_pShell = static_cast<KRepresentShell3*>(Prax_CreateRepresentShell3());
        s_bCreated = s_pShell->Create(800, 600, false, 0);
    }
    static void TearDownTestSuite()
    {
        s_pShell->Release();
        delete s_pWindow;
        delete s_pSaved;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_bCreated) << "no Direct3D renderer";
        texture::Folder::SetUp();
        m_pShell->SetRenderOption(0, 1);
        m_pShell->SetRenderOption(1, 0);
        m_pShell->SetRenderOption(2, 1);
        const std::vector<std::uint32_t> table(LIGHT_MAP_COLUMNS * LIGHT_MAP_ROWS, LIGHT_MAP_DEFAULT);
        m_pShell->SetLightMap(0, 0, table.data());
        m_pShell->SetCamera(0, 0, 0);
    }
    void TearDown() override
    {
        m_pShell->TextureCache().RemoveAll();
        texture::Folder::TearDown();
    }

    static IDirect3DDevice9* Device() { return g_D3DDevice.GetDevice(); }
    // An image of the renderer's cache, every pixel of it one 16-bit value.
    TextureResBmp* MakeImage(const char* pszName, int nWidth, int nHeight, std::uint16_t uPixel)
    {
        KTextureCache& cache = m_pShell->TextureCache();
        std::uint32_t uId = cache.CreateImage(pszName, nWidth, nHeight, 0);
        int nHint = -1;
        TextureResBmp* pImage = static_cast<TextureResBmp*>(cache.Fetch(pszName, uId, nHint, 0, 0, false));
        void* pPixels = nullptr;
        int nPitch = 0;
        if (!pImage || !pImage->Lock(pPixels, nPitch))
            return nullptr;
        for (int y = 0; y < nHeight; ++y)
            std::fill_n(reinterpret_cast<std::uint16_t*>(static_cast<unsigned char*>(pPixels) + y * nPitch), nWidth,
                        uPixel);
        pImage->Unlock();
        return pImage;
    }
    static int Width() { return g_nRenderWidth; }
    static int Height() { return g_nRenderHeight; }

    // The back buffer after one frame of drawing.
    tq::D3DPicture Frame(const std::function<void()>& draw)
    {
        EXPECT_TRUE(m_pShell->BeginFrame(false, 0));
        draw();
        tq::D3DPicture picture = tq::ReadBackBuffer(Device());
        m_pShell->EndFrame();
        return picture;
    }
    void Fill(std::uint32_t colour)
    {
        KDrawLine all = Line(0, 0, Width(), Height(), colour);
        m_pShell->DrawPrimitives(1, &all, DRAW_GENRE_FILL_RECT, true);
    }
    template <class Record>
    void Draw(Record record, std::uint32_t uGenre, bool bScreenCoord)
    {
        m_pShell->DrawPrimitives(1, &record, uGenre, bScreenCoord);
    }

    KRepresentShell3* const m_pShell = s_pShell;

private:
    // What the renderer sets for the process, put back after the suite.
    struct Saved
    {
        tq::Restore<int> width{g_nRenderWidth}, height{g_nRenderHeight}, mode{g_nRenderMode};
        tq::Restore<int> format{g_nBackBufferFormat};
        tq::Restore<bool> windowed{g_bWindowed};
        tq::Restore<HWND> window{g_hRenderWnd};
    };
    static inline Saved* s_pSaved = nullptr;
    static inline tq::MainWindow* s_pWindow = nullptr;
    static inline KRepresentShell3* s_pShell = nullptr;
    static inline bool s_bCreated = false;
};
}
