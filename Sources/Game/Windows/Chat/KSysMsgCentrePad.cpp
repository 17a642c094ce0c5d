/*
 * Runs the system message list from the button messages that reach WndProc: the open switch shows
 * or hides the list, and a held arrow counts its repeats and calls Scroll. Scroll and ShowEnd both
 * unhide every line before they work out the first visible one.
 */
#include "KSysMsgCentrePad.h"

#include "KIniFile.h"
#include "UiMessages.h"

KSysMsgCentrePad::KSysMsgCentrePad() : m_nUpCount(0), m_nDownCount(0)
{
}

void KSysMsgCentrePad::Create()
{
    AddChild(&m_List);
    AddChild(&m_Up);
    AddChild(&m_Open);
    AddChild(&m_Down);
    m_Open.CheckButton(1);
}

void KSysMsgCentrePad::LoadLayout(KIniFile* pIni)
{
    // A pad hidden before Init is hidden again after it, so reloading a layout does not bring it
    // up.
    const bool bVisible = IsVisible() != 0;
    Init(pIni, "SysRoom");
    if (!bVisible)
        Hide();
    m_Open.Init(pIni, "SysRoom_Open");
    m_Open.CheckButton(1);
    m_List.Init(pIni, "SysRoom_List");
    m_Up.Init(pIni, "SysRoom_Up");
    m_Down.Init(pIni, "SysRoom_Down");
}

void KSysMsgCentrePad::ShowEnd()
{
    m_List.ShowAllLines();
    const int nFirst = m_List.GetTotalLines() - m_List.GetLinesFit();
    m_List.SetFirstShowLine(nFirst > 0 ? nFirst : 0);
}

void KSysMsgCentrePad::Scroll(int nLines)
{
    m_List.ShowAllLines();
    int nFirst = m_List.GetFirstShowLine() + nLines;
    // With 20 lines of which 8 fit, the first line stays within 0 to 12; when all fit, the
    // negative limit becomes 0.
    const int nLast = m_List.GetTotalLines() - m_List.GetLinesFit();
    if (nFirst > nLast)
        nFirst = nLast;
    m_List.SetFirstShowLine(nFirst > 0 ? nFirst : 0);
}

int KSysMsgCentrePad::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    KWndWindow* pFrom = reinterpret_cast<KWndWindow*>(wParam);
    switch (uMsg)
    {
    case UIMSG_BUTTON_CLICK:
        if (pFrom == &m_Open)
        {
            if (lParam & UI_BUTTON_CHECKED)
                m_List.Show();
            else
                m_List.Hide();
        }
        else if (pFrom == &m_Up)
            m_nUpCount = 0;
        else if (pFrom == &m_Down)
            m_nDownCount = 0;
        return 1;
    case UIMSG_BUTTON_DOWN:
    case UIMSG_BUTTON_HOLD:
        // Repeats 5, 10 and 15 scroll; the click that ends the hold resets the count.
        if (pFrom == &m_Up && ++m_nUpCount % HOLD_STEP == 0)
            Scroll(-1);
        else if (pFrom == &m_Down && ++m_nDownCount % HOLD_STEP == 0)
            Scroll(1);
        return 1;
    default:
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    }
}
