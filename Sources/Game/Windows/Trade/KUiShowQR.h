#pragma once

// The payment QR: the server asks the client to show the QR picture of a receiving account for an
// amount of Xu ("account,receiver,xu"); the window shows it with a note and the details for two
// minutes and then hides itself. The pictures are enciphered sprites, which only the engine's
// sprite reader opens.
#include "KWndButton.h"
#include "KWndImage.h"
#include "KWndText.h"

class KUiShowQR : public KWndImage
{
public:
    enum
    {
        WINDOW_MIN_WIDTH = 460,
        SHOW_MS          = 120000,
    };

    static KUiShowQR* OpenWindow(const char* pszQrData);
    static void       CloseWindow(bool bDestroy);
    static KUiShowQR* GetIfVisible();

    ~KUiShowQR() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;
    void Tick() override;

    KWndImage&    GetQR() { return m_QR; }
    KWndText512&  GetNote() { return m_Note; }
    KWndText256&  GetDetail() { return m_Detail; }
    KWndText256&  GetCountdown() { return m_Countdown; }
    KWndButton&   GetCloseButton() { return m_CloseBtn; }

private:
    KUiShowQR();
    bool LoadLayout();
    void Arrange(const char* pszSprite, int nWidth, int nHeight, const char* pszAccount, const char* pszReceiver,
                 long nXu);
    void ShowSeconds(int nSeconds);

    KWndImage   m_QR;
    KWndText512 m_Note;
    KWndButton  m_CloseBtn;
    KWndText256 m_Detail;
    KWndText256 m_Countdown;

    unsigned int m_uStart;
    int          m_nShownSeconds;
};
