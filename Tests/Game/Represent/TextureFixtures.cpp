/*
 * Opens and closes the Direct3D device that a test suite draws with, builds clear sprites, and
 * puts the process into a scratch game folder and back. The window is held in a file-wide pointer
 * and the device in a global, so one pair is open at a time. StopDevice deletes the window even
 * when StartDevice returned false.
 */
#include "TextureFixtures.h"

#include "D3DRenderWindow.h"
#include "KD3DDevice.h"
#include "KD3DEnumeration.h"

namespace texture
{
namespace
{
tq::MainWindow* s_pWindow = nullptr;
}

bool StartDevice()
{
    s_pWindow = new tq::MainWindow(320, 240);
    RECT client;
    GetClientRect(s_pWindow->Handle(), &client);
    g_hRenderWnd = s_pWindow->Handle();
    g_bWindowed = true;
    g_nRenderWidth = client.right;
    g_nRenderHeight = client.bottom;
    KD3DAdapterInfo* pAdapter = nullptr;
    if (!g_D3DEnumeration.Init())
        return false;
    KD3DDeviceInfo* pDevice = g_D3DEnumeration.FindDevice(pAdapter);
    return g_D3DDevice.Create(pAdapter, pDevice, g_D3DEnumeration.PickDefaultMode(pDevice, 16));
}

void StopDevice()
{
    g_D3DDevice.Release();
    g_D3DEnumeration.Release();
    g_hRenderWnd = nullptr;
    delete s_pWindow;
    s_pWindow = nullptr;
}

std::vector<unsigned char> ClearRuns(unsigned n)
{
    std::vector<unsigned char> runs;
    // A run of clear pixels is a count byte and alpha 0, with no colour indices after it. A count
    // stops at 255, so 600 pixels give 255, 0, 255, 0, 90, 0, and no pixels give an empty list.
    for (; n > 0; n -= n < 255 ? n : 255)
        runs.insert(runs.end(), {static_cast<unsigned char>(n < 255 ? n : 255), 0});
    return runs;
}

SprShape ClearSprite(unsigned width, unsigned height)
{
    SprShape shape = {width, height, 0, 0, 1, 1, {0xFF0000, 0x00FF00, 0x0000FF}, {}};
    shape.frames.push_back({width, height, 0, 0, ClearRuns(width * height)});
    return shape;
}

CurrentFolder::CurrentFolder(const std::string& folder)
{
    GetCurrentDirectoryA(MAX_PATH, m_szSaved);
    SetCurrentDirectoryA(folder.c_str());
}

CurrentFolder::~CurrentFolder()
{
    SetCurrentDirectoryA(m_szSaved);
}

void Folder::SetUp()
{
    ScratchGameFolder::SetUp();
    m_pCurrent = std::make_unique<CurrentFolder>(Path(""));
}

// The scratch folder goes after this, which it cannot while it is the current folder.
void Folder::TearDown()
{
    m_pList.reset();
    m_pCurrent.reset();
    ScratchGameFolder::TearDown();
}

void Folder::PackSprites(const std::vector<std::pair<std::string, SprShape>>& sprites)
{
    Write("pak\\sprites.pak", MakeSprPackage(sprites));
    Write("package.ini", "[Package]\r\nPath=\\pak\r\n0=sprites.pak\r\n");
    m_pList = std::make_unique<KPakList>();
    // A failed assertion leaves only this method; the calling test goes on.
    ASSERT_TRUE(m_pList->Open("\\package.ini"));
}
}
