#pragma once

// What the tests of the Direct3D renderer's device, texture resources and texture cache share: a
// windowed device on a window of its own for a whole suite, and a scratch game folder that is also
// the current folder (where ".\spr-resolution.ini" and the cache's statistics file lie), with
// sprites written loose or packaged frame by frame.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "KPakList.h"
#include "MainWindow.h"
#include "ScratchGameFolder.h"
#include "SprImage.h"

namespace texture
{
// A windowed Direct3D device on a 320 x 240 window; false when Direct3D or the device failed.
bool StartDevice();
void StopDevice();

// A sprite of the given box whose one frame at (0, 0) is w x h clear pixels, of three colours.
SprShape ClearSprite(unsigned width, unsigned height);
// Runs of clear pixels for n pixels.
std::vector<unsigned char> ClearRuns(unsigned n);

// The current folder while it lives.
class CurrentFolder
{
public:
    explicit CurrentFolder(const std::string& folder);
    ~CurrentFolder();
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    char m_szSaved[MAX_PATH] = {};
};

class Folder : public tq::ScratchGameFolder
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A sprite file below the game folder.
    void WriteSprite(const std::string& name, const SprShape& shape) { Write(name, MakeSpr(shape)); }
    // The sprites kept frame by frame in a package of the folder, opened as the package list.
    void PackSprites(const std::vector<std::pair<std::string, SprShape>>& sprites);
    // ".\spr-resolution.ini" with these lines ("\r\n" between them).
    void WriteOverrides(const std::string& text) { Write("spr-resolution.ini", text); }

private:
    std::unique_ptr<KPakList> m_pList;
    std::unique_ptr<CurrentFolder> m_pCurrent;
};

// The same with the suite's device.
class DeviceFolder : public Folder
{
protected:
    static void SetUpTestSuite() { s_bStarted = StartDevice(); }
    static void TearDownTestSuite() { StopDevice(); }
    void SetUp() override
    {
        ASSERT_TRUE(s_bStarted) << "no Direct3D device";
        Folder::SetUp();
    }

    static inline bool s_bStarted = false;
};
}
