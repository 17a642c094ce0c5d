#pragma once

// What the world map and the cave map share: a modal window on the top layer over the map area,
// with the button to the other map, the go button, the close button and the search edit. Any key
// the search edit does not take closes it; a click, drag or wheel on the map goes to its view.
#include "KWndButton.h"
#include "KWndEdit.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWorldMapView.h"

class KWorldMapWindow : public KWndImage
{
public:
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;

    KWorldMapView&     GetView() { return m_View; }
    KWndLabeledButton& GetMapButton() { return m_MapBtn; }
    KWndLabeledButton& GetGoButton() { return m_GoBtn; }
    KWndButton&        GetCloseButton() { return m_CloseBtn; }
    KWndEdit32&        GetSearchEdit() { return m_SearchEdit; }

protected:
    // The window's own closing, with or without the mini map's mode toggle.
    virtual void Close(bool bToggleMapMode) = 0;
    // To the other map window.
    virtual void SwitchMap() = 0;

    // The layout file from the scheme folder; on a 1024 x 768 screen the section first moves to
    // the fixed place of the mode. False when the file is missing.
    bool LoadLayout(KIniFile& ini, const char* pszFile, const char* pszSection, int nBakedX, int nBakedY, int nPlainX,
                    int nPlainY);
    // The map picture, or the frame picture round the baked map when there is one.
    void ShowPicture(const char* pszImage);
    // Shown while a destination other than the player's map is selected.
    void UpdateGoButton();
    // In baked mode the search edit starts with the search text and the map button goes.
    void ApplyBakedMode();
    // The sound of opening, the refresh and the go button.
    void Prepare();
    void Push();
    // Off the modal stack, hidden and destroyed (null: already closed); with the flag the mini
    // map's mode toggles afterwards.
    static void Dismiss(KWorldMapWindow* pWindow, bool bToggleMapMode);

    KWndLabeledButton m_MapBtn;
    KWorldMapView     m_View;
    KWndLabeledButton m_GoBtn;
    KWndButton        m_CloseBtn;
    KWndEdit32        m_SearchEdit;

private:
    int OnKeyDown(std::uintptr_t uKey);
    int OnButtonClick(std::uintptr_t wParam);
    int OnEditSpecialKey(std::uintptr_t wParam, std::intptr_t lParam);
};
