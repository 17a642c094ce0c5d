#pragma once

// The controls' tests: a layout file written by the test, a parent window that records what its
// controls tell it, and the recording renderer's draw calls read back as records and texts.
#include "UiFrameworkFixture.h"

#include <memory>

#include "KIniFile.h"

// A plain text drawn and where.
struct Text
{
    std::string text;
    int x, y;
    bool operator==(const Text& other) const { return text == other.text && x == other.x && y == other.y; }
};
inline std::ostream& operator<<(std::ostream& out, const Text& text)
{
    return out << '"' << text.text << "\" at (" << text.x << ", " << text.y << ")";
}

class ControlTest : public UiFrameworkTest
{
protected:
    ControlTest() : m_Parent("P", m_Log, 0, 0, 400, 300) {}

    // The layout file's text ("\r\n" between lines); the sections are read from Ini().
    void Layout(const std::string& text)
    {
        tq::WriteWholeFile(m_Dir.File("layout.ini"), text);
        m_Ini = std::make_unique<KIniFile>();
        ASSERT_TRUE(m_Ini->Load(m_Dir.File("layout.ini").c_str()));
    }
    KIniFile* Ini() { return m_Ini.get(); }

    // The messages the controls sent their parent, in order.
    std::vector<tq::WindowEvent> Told() const
    {
        std::vector<tq::WindowEvent> told;
        for (const tq::WindowEvent& event : m_Log)
            if (event.window == "P" && event.kind == tq::WindowEvent::MESSAGE)
                told.push_back(event);
        return told;
    }
    tq::WindowEvent Tell(unsigned int uMsg, const KWndWindow& from, std::intptr_t lParam = 0) const
    {
        return tq::Message("P", uMsg, reinterpret_cast<std::uintptr_t>(&from), lParam);
    }

    // The plain texts drawn (DrawText) since the last Clear.
    std::vector<Text> TextsDrawn() const
    {
        std::vector<Text> texts;
        for (const tq::RecordedCall& call : m_Represent.Log().OfSlot(4))
            texts.push_back({call.s[0], int(call.n[2]), int(call.n[3])});
        return texts;
    }

    // The colour of the one filled rectangle a paint of the window draws; 0 for another count.
    unsigned int OneFill(KWndWindow& wnd)
    {
        m_Represent.Clear();
        wnd.PaintWindow();
        const std::vector<KDrawLine> fills = Drawn<KDrawLine>(DRAW_GENRE_FILL_RECT);
        return fills.size() == 1 ? fills[0].colour : 0;
    }

    tq::ScratchDir           m_Dir;
    std::unique_ptr<KIniFile> m_Ini;
    tq::RecordingWindow      m_Parent;
};
