#pragma once

// The quest notebook's guide text: a message list that wraps plain guide texts to its width itself,
// shows the NPC names and map positions written in them as underlined links, and takes the
// character to a link's position when it is clicked.
#include <vector>

#include "KWndMessageListBox.h"

// One link on one wrapped line (a line is one message of the list).
struct KQuestGuideLink
{
    int nMessage;
    int nStart;    // columns: single-byte characters, half the font size wide
    int nLength;
    int nMapId;
    int nX;        // the position as the text writes it
    int nY;
};
static_assert(sizeof(KQuestGuideLink) == 24, "KQuestGuideLink");

class KWndQuestGuideText : public KWndMessageListBox
{
public:
    ~KWndQuestGuideText() override;
    // The wheel, the cursor over a link and a click on one; everything else is the plain window's,
    // so the text has no selection or hover of its own.
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;

    // Wraps the text (TCVN3 with "<npc>name</npc>" and "(x/y)" marks) into lines of the colour
    // (0xAARRGGBB); its positions become links only for a map id above 0.
    void AddGuideText(const char* pszText, int nMapId, unsigned int uColor);
    // With the messages, when the owner clears the text.
    void ClearLinks() { m_Links.clear(); }
    const std::vector<KQuestGuideLink>& GetLinks() const { return m_Links; }

private:
    // The link under the screen point, null for none.
    const KQuestGuideLink* LinkAt(int x, int y) const;
    void AddLine(const std::string& text, unsigned int uColor);

    std::vector<KQuestGuideLink> m_Links;
};
