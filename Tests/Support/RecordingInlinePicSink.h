#pragma once

// An inline-picture sink that knows the pictures a test gives it and records every picture drawn
// (n: picture, x, y). Pictures it does not know fail both queries, as the real sink's do.
//
//   tq::RecordingInlinePicSink sink;
//   sink.Add(7, 20, 40);                  // picture 7 is 20 x 40 pixels
//   g_pInlinePicSink = &sink;             // the text layout's sink, while the test runs
#include <map>
#include <utility>

#include "CallLog.h"
#include "IInlinePicEngineSink.h"

namespace tq
{
class RecordingInlinePicSink : public IInlinePicEngineSink
{
public:
    enum
    {
        SLOT_GET_PIC_SIZE,
        SLOT_DRAW_PIC,
        SLOT_ADD_CUSTOM_PIC,
        SLOT_REMOVE_CUSTOM_PIC
    };
    static const int kFailed = static_cast<int>(0x80004005);

    void Add(unsigned short picture, int width, int height) { m_Sizes[picture] = {width, height}; }
    // Pictures that are known but whose drawing fails.
    void FailDrawing(bool bFail) { m_bFailDraw = bFail; }
    // Added pictures get the numbers from `first` on, as the real sink's run-time pictures do;
    // until then every addition fails.
    void NumberCustomPictures(unsigned short first) { m_nextCustom = first; }
    const CallLog& Log() const { return m_Log; }
    // The DrawPic calls only.
    std::vector<RecordedCall> Drawn() const { return m_Log.OfSlot(SLOT_DRAW_PIC); }

    int GetPicSize(unsigned short picture, int* width, int* height) override;
    int DrawPic(unsigned short picture, int x, int y) override;
    int AddCustomPic(unsigned short* picture, const char* file) override;
    int RemoveCustomPic(unsigned short picture) override;

private:
    std::map<unsigned short, std::pair<int, int>> m_Sizes;
    CallLog m_Log;
    bool m_bFailDraw = false;
    int m_nextCustom = -1;
};
}
