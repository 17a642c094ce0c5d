#pragma once

// A font that draws nothing and records every call (n: the numbers, s: the text drawn, as bytes).
// Its glyph box is what the test gives; AddRef and Release count references without deleting the
// object, which the test owns.
//
//   tq::RecordingFont font(12, 13);
//   DrawEncodedTextLines(cursor, &font, 12, param);
//   font.Log().OfSlot(tq::RecordingFont::SLOT_DRAW_TEXT)   // one call per run of characters
#include "CallLog.h"
#include "iFont.h"

namespace tq
{
class RecordingFont : public iFont
{
public:
    enum
    {
        SLOT_INIT,
        SLOT_LOAD,
        SLOT_TERMINATE,
        SLOT_SET_BORDER_COLOR,
        SLOT_GET_FONT_SIZE,
        SLOT_SET_OUTPUT_SIZE,
        SLOT_DRAW_TEXT,
        SLOT_ADD_REF,
        SLOT_RELEASE,
        SLOT_COUNT
    };

    explicit RecordingFont(int nWidth = 16, int nHeight = 16) : m_nWidth(nWidth), m_nHeight(nHeight) {}

    const CallLog& Log() const { return m_Log; }
    void Clear() { m_Log.Clear(); }
    int References() const { return m_nReferences; }

    bool Init(void* pDevice) override;
    bool Load(const char* pszFontFile) override;
    void Terminate() override;
    void SetBorderColor(unsigned uColour) override;
    void GetFontSize(int* pWidth, int* pHeight) override;
    void SetOutputSize(int nWidth, int nHeight) override;
    // Logs n = {length, x, y, colour, line width} and s = {the bytes drawn}.
    void DrawText(const char* pszText, int nLength, int x, int y, unsigned uColour, int nLineWidth) override;
    iFont* AddRef() override;
    void Release() override;

private:
    CallLog m_Log;
    int m_nWidth;
    int m_nHeight;
    int m_nReferences = 1;
};
}
