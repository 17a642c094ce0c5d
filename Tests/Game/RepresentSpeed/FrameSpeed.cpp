#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AsfFont.h"
#include "ColourFunctions.h"
#include "KRepresentShell2.h"
#include "MainWindow.h"
#include "PictureRecord.h"
#include "ScratchGameFolder.h"
#include "SpeedSlices.h"
#include "SprImage.h"
#include "TextBytes.h"
#include "iRepresentShell.h"

// Figures only: frames a second of a full 1024 x 768 frame through the software renderer (ground
// tiles, 200 sprites, 40 lines of encoded text) beside a plain copy of the finished frame's bytes
// into the same canvas. Presenting is left out of both: it costs the same whatever was drawn. The
// two take turns in short slices and each keeps its best, so both meet the same load.
namespace
{
const int kWindowWidth = 1034;
const int kHeight = 768;
const int kTile = 64;
const int kSprites = 200;
const int kTextLines = 40;
const int kFontSize = 12;
const int kRounds = 8;
const double kSlice = 0.05;

double Rate(const std::function<void()>& pass)
{
    return tq::PassesPerSecond(pass, kSlice);
}

// A 48 x 64 figure: an opaque body with a half-transparent edge on each row, its centre at its feet.
SprShape Figure()
{
    SprShape shape = {48, 64, 24, 60, 1, 1, {0xC08040, 0x4080C0, 0x202020}, {}};
    SprFrameShape frame = {48, 64, 0, 0, {}};
    for (int y = 0; y < 64; ++y)
    {
        const unsigned char indices[] = {0, 1, 2};
        frame.runs.insert(frame.runs.end(), {8, 0});
        frame.runs.insert(frame.runs.end(), {2, 128, 2, 2});
        frame.runs.push_back(28);
        frame.runs.push_back(255);
        for (int i = 0; i < 28; ++i)
            frame.runs.push_back(indices[(i + y) % 3]);
        frame.runs.insert(frame.runs.end(), {2, 128, 2, 2});
        frame.runs.insert(frame.runs.end(), {8, 0});
    }
    shape.frames.push_back(frame);
    return shape;
}

class RepresentFrameSpeed : public tq::ScratchGameFolder
{
};

TEST_F(RepresentFrameSpeed, AFullFrameBesideACanvasCopy)
{
    Write("font\\12.asf", asf::MakeFont(kFontSize));
    Write("spr\\figure.spr", MakeSpr(Figure()));
    tq::MainWindow window;
    KRepresentShell2* shell = static_cast<KRepresentShell2*>(Prax_CreateRepresentShell2());
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(shell->Create(kWindowWidth, kHeight, false, 0));
    tq::MainWindow::Pump();
    ASSERT_TRUE(shell->LoadFont("\\font\\12.asf", 0, kFontSize));
    KCanvas& canvas = shell->Canvas();
    const int width = canvas.GetWidth();

    // Four ground tiles of their own colours, laid over the whole view.
    std::vector<KDrawPicture> ground;
    for (int t = 0; t < 4; ++t)
    {
        const std::string name = "tile" + std::to_string(t);
        ASSERT_NE(shell->CreateImage(name.c_str(), kTile, kTile, IMAGE_TYPE_BITMAP16), 0u);
        KImageLockInfo info = {};
        auto* pixels = static_cast<std::uint16_t*>(shell->LockImage(name.c_str(), &info, IMAGE_TYPE_BITMAP16));
        ASSERT_NE(pixels, nullptr);
        for (int i = 0; i < kTile * kTile; ++i)
            pixels[i] = g_RGB(40 + 30 * t, 90 + (i % kTile), 60 + (i / kTile) * 2);
        shell->UnlockImage(name.c_str(), pixels);
    }
    for (int y = 0; y < kHeight; y += kTile)
        for (int x = 0; x < width; x += kTile)
        {
            const std::string name = "tile" + std::to_string((x / kTile + y / kTile) % 4);
            ground.push_back(tq::PictureRecord<KDrawPicture>(name.c_str(), IMAGE_TYPE_BITMAP16, x, y, RENDER_STYLE_COPY));
        }
    std::vector<KDrawPicture> figures;
    for (int i = 0; i < kSprites; ++i)
    {
        KDrawPicture record = tq::PictureRecord<KDrawPicture>("\\spr\\figure.spr", IMAGE_TYPE_SPRITE, 30 + (i * 137) % (width - 60),
                                                    70 + (i * 89) % (kHeight - 80), RENDER_STYLE_ALPHA);
        record.flags = PICTURE_FLAG_CENTRE;
        figures.push_back(record);
    }
    // Lines of chat: a coloured name, then the text.
    const std::string text = tq::Bytes("\x02\xFF\xE0\x40") + "Nguoi choi:" + tq::Bytes("\x03") +
                             tq::Tcvn3(u8" Chào mừng đến với thế giới, hãy đi cùng chúng tôi tới thành phố phía bắc!");
    auto drawGround = [&]() {
        shell->DrawPrimitives(static_cast<int>(ground.size()), ground.data(), DRAW_GENRE_PICTURE, true);
    };
    auto drawFigures = [&]() {
        shell->DrawPrimitives(static_cast<int>(figures.size()), figures.data(), DRAW_GENRE_PICTURE, true);
    };
    auto drawText = [&]() {
        for (int line = 0; line < kTextLines; ++line)
        {
            KTextOutParam param = {};
            param.x = 8;
            param.y = 4 + line * (kFontSize + 6);
            param.z = TEXT_Z_SCREEN;
            param.lineLimit = 1;
            param.colour = 0xFFFFFFFF;
            param.borderColour = 0xFF000000;
            shell->DrawEncodedText(kFontSize, &param, text.data(), static_cast<int>(text.size()), width - 16);
        }
    };
    auto drawFrame = [&]() {
        shell->BeginFrame(true, 0);
        drawGround();
        drawFigures();
        drawText();
    };

    // The finished frame, kept to be copied back as the baseline.
    drawFrame();
    int pitch = 0;
    auto* pixels = static_cast<unsigned char*>(canvas.LockCanvas(pitch));
    ASSERT_NE(pixels, nullptr);
    const size_t bytes = static_cast<size_t>(pitch) * kHeight;
    const std::vector<unsigned char> frame(pixels, pixels + bytes);
    canvas.UnlockCanvas();
    auto copyFrame = [&]() {
        int copyPitch = 0;
        void* to = canvas.LockCanvas(copyPitch);
        if (to)
            std::memcpy(to, frame.data(), bytes);
        canvas.UnlockCanvas();
    };

    double best = 0;
    double copies = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        copies = std::max(copies, Rate(copyFrame));
        best = std::max(best, Rate(drawFrame));
    }
    // Each layer alone, for finding where a frame's time goes.
    const struct
    {
        const char* name;
        std::function<void()> pass;
    } layers[] = {{"ground", drawGround}, {"sprites", drawFigures}, {"text", drawText}};
    for (const auto& layer : layers)
    {
        double rate = 0;
        for (int round = 0; round < kRounds / 2; ++round)
            rate = std::max(rate, Rate(layer.pass));
        std::printf("%-8s alone: %.1f a second\n", layer.name, rate);
    }
    shell->Release();
    EXPECT_GT(best, 0);
    std::printf("frames per second: renderer %.1f, canvas copy %.1f (%d x %d, %zu tiles, %d sprites, %d lines)\n",
                best, copies, width, kHeight, ground.size(), kSprites, kTextLines);
    std::printf("ratio canvas copies per second / renderer frames per second: %.2f\n", copies / best);
}
}
