/*
 * Checks how display modes are listed and chosen and how the device wrapper behaves, mostly
 * against a scripted Direct3D. A test installs a script of modes and accepted formats, then runs
 * Init, FindDevice, PickDefaultMode and, where a device is needed, Create, in that order, since
 * later steps use the results of earlier ones. Window size and windowed mode travel through
 * globals, which must be set before a mode is picked.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "D3DRenderWindow.h"
#include "FakeDirect3D.h"
#include "KD3DDevice.h"
#include "KD3DEnumeration.h"
#include "MainWindow.h"
#include "TestSupport.h"

namespace
{
D3DDISPLAYMODE Mode(UINT width, UINT height, UINT refresh, D3DFORMAT format)
{
    return {width, height, refresh, format};
}

// Puts the list into one string, so that a single comparison covers sizes, formats, order and
// duplicates. 800 x 600 in D3DFMT_R5G6B5 gives "800x600:23 ", with a space after the last entry
// too.
std::string Describe(const std::vector<KD3DModeInfo>& modes)
{
    std::string text;
    for (const KD3DModeInfo& m : modes)
        text += std::to_string(m.width) + "x" + std::to_string(m.height) + ":" + std::to_string(m.format) + " ";
    return text;
}

// Direct3D with a display of the test's own on a window of its own; the renderer's window settings
// and the enumeration are put back afterwards.
class D3DEnumerationDevice : public ::testing::Test
{
protected:
    D3DEnumerationDevice()
        : m_Windowed(g_bWindowed), m_Width(g_nRenderWidth), m_Height(g_nRenderHeight), m_Window(g_hRenderWnd)
    {
        // The member initialisers have already saved the old handle, so this assignment must stay
        // in the body. The window member is declared first and therefore exists by now.
        g_hRenderWnd = m_MainWindow.Handle();
    }
    ~D3DEnumerationDevice() override
    {
        // Both are released while the window still exists, because members are destroyed only
        // after this body.
        g_D3DDevice.Release();
        g_D3DEnumeration.Release();
    }

    // The desktop's format passes the device check, as do the other formats given.
    static tq::Direct3DScript Script(std::vector<D3DDISPLAYMODE> modes, std::vector<D3DFORMAT> usable)
    {
        tq::Direct3DScript script;
        script.desktop = Mode(1280, 1024, 60, D3DFMT_X8R8G8B8);
        script.modes = modes;
        script.usable = usable;
        script.usable.push_back(D3DFMT_X8R8G8B8);
        return script;
    }

    // The hardware device of the script's only adapter.
    KD3DDeviceInfo* Hardware()
    {
        KD3DAdapterInfo* pAdapter = nullptr;
        return g_D3DEnumeration.FindDevice(pAdapter);
    }

    tq::MainWindow m_MainWindow{320, 240};
    tq::Restore<bool> m_Windowed;
    tq::Restore<int> m_Width;
    tq::Restore<int> m_Height;
    tq::Restore<HWND> m_Window;
};

TEST_F(D3DEnumerationDevice, EveryDeviceListsEachSizeAndFormatOnceInOrder)
{
    // Two refresh rates, modes below 640 x 480, a format the renderer does not list and one whose
    // device check fails.
    const tq::Direct3DScript script = Script(
        {Mode(1024, 768, 60, D3DFMT_X8R8G8B8), Mode(800, 600, 75, D3DFMT_R5G6B5), Mode(800, 600, 60, D3DFMT_R5G6B5),
         Mode(639, 480, 60, D3DFMT_R5G6B5), Mode(640, 479, 60, D3DFMT_R5G6B5), Mode(640, 480, 60, D3DFMT_R5G6B5),
         Mode(1024, 768, 60, D3DFMT_A8R8G8B8), Mode(640, 480, 60, D3DFMT_X1R5G5B5), Mode(640, 400, 60, D3DFMT_X8R8G8B8),
         Mode(800, 600, 60, D3DFMT_X8R8G8B8)},
        {D3DFMT_R5G6B5});
    // The fake has to be in place before Init, which lists what the script offers. Ten modes
    // shrink to four: three are too small, one repeats a size at another refresh rate, one is in
    // A8R8G8B8 and one in X1R5G5B5.
    tq::FakeDirect3D<&g_pfnDirect3DCreate9> direct3d(script);
    ASSERT_TRUE(g_D3DEnumeration.Init());
    const std::vector<KD3DAdapterInfo>& adapters = g_D3DEnumeration.GetAdapters();
    ASSERT_EQ(adapters.size(), 1u);
    ASSERT_EQ(adapters[0].devices.size(), 2u);
    const KD3DDeviceInfo& hal = adapters[0].devices[0];
    const KD3DDeviceInfo& ref = adapters[0].devices[1];
    EXPECT_EQ(hal.deviceType, D3DDEVTYPE_HAL);
    EXPECT_STREQ(hal.name, "HAL");
    EXPECT_TRUE(hal.desktopFormat);
    // Sorted by format number first, then by size, whatever the script's order: 22 is X8R8G8B8 and
    // 23 is R5G6B5.
    EXPECT_EQ(Describe(hal.modes), "800x600:22 1024x768:22 640x480:23 800x600:23 ")
        << "X1R5G5B5 fails the device check";
    EXPECT_STREQ(ref.name, "REF");
    EXPECT_FALSE(ref.desktopFormat);
    EXPECT_TRUE(ref.modes.empty()) << Describe(ref.modes);
}

TEST_F(D3DEnumerationDevice, ModesBelow640x480LeaveFullScreenWithoutAMode)
{
    tq::FakeDirect3D<&g_pfnDirect3DCreate9> direct3d(
        Script({Mode(320, 240, 60, D3DFMT_R5G6B5), Mode(640, 400, 60, D3DFMT_R5G6B5)}, {D3DFMT_R5G6B5}));
    ASSERT_TRUE(g_D3DEnumeration.Init());
    g_bWindowed = false;
    // The adapter does report 640 x 400, so the null result below shows that the mode was dropped
    // and not merely that no size matched.
    g_nRenderWidth = 640;
    g_nRenderHeight = 400;
    KD3DDeviceInfo* pDevice = Hardware();
    ASSERT_NE(pDevice, nullptr);
    EXPECT_TRUE(pDevice->modes.empty()) << Describe(pDevice->modes);
    EXPECT_EQ(g_D3DEnumeration.PickDefaultMode(pDevice, 16), nullptr);
}

TEST_F(D3DEnumerationDevice, FullScreenTakesTheFirstModeOfTheWindowSizeAndDepth)
{
    tq::FakeDirect3D<&g_pfnDirect3DCreate9> direct3d(
        Script({Mode(1024, 768, 60, D3DFMT_X1R5G5B5), Mode(800, 600, 60, D3DFMT_R5G6B5),
                Mode(1024, 768, 60, D3DFMT_R5G6B5), Mode(1024, 768, 60, D3DFMT_X8R8G8B8)},
               {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}));
    ASSERT_TRUE(g_D3DEnumeration.Init());
    g_bWindowed = false;
    g_nRenderWidth = 1024;
    g_nRenderHeight = 768;
    // X1R5G5B5 comes first in the script at this size, yet a depth of 16 must give R5G6B5. Depths
    // 24 and 8 match no listed format and get the same mode as 32.
    const struct
    {
        int depth;
        std::int32_t format;
    } cases[] = {{16, D3DFMT_R5G6B5}, {32, D3DFMT_X8R8G8B8}, {24, D3DFMT_X8R8G8B8}, {8, D3DFMT_X8R8G8B8}};
    for (const auto& c : cases)
    {
        tq::DebugLogCapture log;
        const KD3DModeInfo* pMode = g_D3DEnumeration.PickDefaultMode(Hardware(), c.depth);
        ASSERT_NE(pMode, nullptr) << "depth " << c.depth;
        EXPECT_EQ(pMode->format, c.format) << "depth " << c.depth;
        EXPECT_EQ(pMode->width, 1024u);
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"End PickDefaultMode: 1024x768"});
    }
    // The size comes from the globals on each call, so changing the height alone leaves no match.
    g_nRenderHeight = 700;
    EXPECT_EQ(g_D3DEnumeration.PickDefaultMode(Hardware(), 16), nullptr) << "no mode of the window's size";
}

TEST_F(D3DEnumerationDevice, AWindowGetsItsClientSizeInTheDesktopFormatAndADevice)
{
    tq::FakeDirect3D<&g_pfnDirect3DCreate9> direct3d(Script({Mode(1024, 768, 60, D3DFMT_R5G6B5)}, {D3DFMT_R5G6B5}));
    ASSERT_TRUE(g_D3DEnumeration.Init());
    RECT client;
    GetClientRect(g_hRenderWnd, &client);
    g_bWindowed = true;
    g_nRenderWidth = client.right;
    g_nRenderHeight = client.bottom;
    KD3DAdapterInfo* pAdapter = nullptr;
    KD3DDeviceInfo* pDevice = g_D3DEnumeration.FindDevice(pAdapter);
    ASSERT_NE(pDevice, nullptr);
    // Depth 16 is asked for and the script's only mode is 1024 x 768 in R5G6B5; a windowed pick
    // follows neither.
    KD3DModeInfo* pMode = g_D3DEnumeration.PickDefaultMode(pDevice, 16);
    ASSERT_NE(pMode, nullptr);
    EXPECT_EQ(pMode->width, static_cast<std::uint32_t>(client.right));
    EXPECT_EQ(pMode->height, static_cast<std::uint32_t>(client.bottom));
    EXPECT_EQ(pMode->format, D3DFMT_X8R8G8B8);

    ASSERT_TRUE(g_D3DDevice.Create(pAdapter, pDevice, pMode));
    const D3DPRESENT_PARAMETERS& p = g_D3DDevice.GetPresentParameters();
    EXPECT_TRUE(p.Windowed);
    EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_COPY);
    EXPECT_EQ(p.BackBufferWidth, pMode->width);
    EXPECT_EQ(p.PresentationInterval, static_cast<UINT>(D3DPRESENT_INTERVAL_IMMEDIATE));
    IDirect3DSurface9* pBack = nullptr;
    ASSERT_EQ(g_D3DDevice.GetDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBack), D3D_OK);
    D3DSURFACE_DESC desc;
    pBack->GetDesc(&desc);
    // GetBackBuffer adds a reference, which the caller has to give back.
    pBack->Release();
    EXPECT_EQ(desc.Width, pMode->width);
    EXPECT_EQ(desc.Height, pMode->height);
}

TEST_F(D3DEnumerationDevice, TheSameViewportReachesTheDeviceOnceUntilAReset)
{
    ASSERT_TRUE(g_D3DEnumeration.Init());
    g_bWindowed = true;
    g_nRenderWidth = 200;
    g_nRenderHeight = 100;
    KD3DAdapterInfo* pAdapter = nullptr;
    KD3DDeviceInfo* pDevice = g_D3DEnumeration.FindDevice(pAdapter);
    ASSERT_TRUE(g_D3DDevice.Create(pAdapter, pDevice, g_D3DEnumeration.PickDefaultMode(pDevice, 16)));
    IDirect3DDevice9* pD3D = g_D3DDevice.GetDevice();
    // Reads the viewport from the Direct3D device and not from the wrapper, so it shows which
    // calls got through.
    auto shown = [pD3D]() {
        D3DVIEWPORT9 viewport = {};
        pD3D->GetViewport(&viewport);
        return std::to_string(viewport.X) + "," + std::to_string(viewport.Y) + " " + std::to_string(viewport.Width) +
               "x" + std::to_string(viewport.Height);
    };

    // The arguments are left, right, top and bottom, unlike D3DVIEWPORT9 with its corner and size:
    // width 110 - 10 = 100, height 80 - 20 = 60.
    g_D3DDevice.SetViewport(10, 110, 20, 80, 0.0f, 1.0f);
    EXPECT_EQ(shown(), "10,20 100x60");
    // Set behind its back: the same rectangle again does not reach the device.
    D3DVIEWPORT9 other = {0, 0, 50, 50, 0.0f, 1.0f};
    pD3D->SetViewport(&other);
    g_D3DDevice.SetViewport(10, 110, 20, 80, 0.0f, 1.0f);
    EXPECT_EQ(shown(), "0,0 50x50");
    g_D3DDevice.SetViewport(10, 110, 20, 81, 0.0f, 1.0f);
    EXPECT_EQ(shown(), "10,20 100x61");

    // Begin and end must alternate: a second call of either kind returns false. The scene is
    // closed again before the reset.
    ASSERT_TRUE(g_D3DDevice.BeginScene());
    EXPECT_FALSE(g_D3DDevice.BeginScene()) << "a scene is open";
    EXPECT_TRUE(g_D3DDevice.EndScene());
    EXPECT_FALSE(g_D3DDevice.EndScene()) << "no scene is open";

    // A reset puts the device's own viewport back to the whole target, so a remembered rectangle
    // would no longer match it. The call below repeats the last arguments and gets through only
    // because they were forgotten.
    ASSERT_TRUE(g_D3DDevice.Reset());
    pD3D->SetViewport(&other);
    g_D3DDevice.SetViewport(10, 110, 20, 81, 0.0f, 1.0f);
    EXPECT_EQ(shown(), "10,20 100x61") << "a reset forgets the last viewport";
}
}
