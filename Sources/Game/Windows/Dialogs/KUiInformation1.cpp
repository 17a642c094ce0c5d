/*
 * Fills, shows and answers one reusable question box. Show stores the requester, its parameter and
 * the start time, sets the icon, text and buttons, and puts the box on top; ShowRecords does the
 * same for the core, with a marker in place of a window. A button click or the time limit in Tick
 * ends in Answer, which sends the result to the stored requester, forgets it and hides the box.
 * Close hides the box without an answer.
 */
#include "KUiInformation1.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "AppShells.h"
#include "CoreNotifyRecords.h"
#include "CoreOperations.h"
#include "KIniFile.h"
#include "KUiSession.h"
#include "UiClock.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

// A marker address, not a window: Answer compares against it before it calls the requester as a
// window, and new code that uses m_pRequester has to do the same. The number is widened without a
// sign, so a 64-bit build holds 0x00000000FFFFFFFF.
KWndWindow* const KUiInformation1::CORE_REQUESTER = reinterpret_cast<KWndWindow*>(static_cast<std::uintptr_t>(0xFFFFFFFFu));

namespace
{
const char kLayout[] = "UiInformation1.ini";
// "\Spr\Ui\系统消息图标\系统.spr", a file name the game data keeps in GBK.
const char kStandardIcon[] = "\\Spr\\Ui\\\xCF\xB5\xCD\xB3\xCF\xFB\xCF\xA2\xCD\xBC\xB1\xEA\\\xCF\xB5\xCD\xB3.spr";
const int kDefaultAutoCloseMs = 120000;
const unsigned int kShade = 0x12000000;
const int kFirstAloneX = 450;
const int kFirstOfTwoX = 350;
}

KUiInformation1::KUiInformation1()
    : KUiTopBox(kLayout, 450, 650), m_pRequester(nullptr), m_uParam(0), m_nIconFrame(0), m_uShowTime(0),
      m_nAutoCloseMs(0)
{
}

KUiInformation1& KUiInformation1::Instance()
{
    // Allocated at the first call and held by a plain pointer, so no destructor runs for it at
    // process exit.
    static KUiInformation1* s_pBox = new KUiInformation1;
    return *s_pBox;
}

void KUiInformation1::Initialize()
{
    // Show and LoadScheme come through here at each call, so Start has to bear being called again.
    Instance().Start();
}

void KUiInformation1::LoadScheme(const char* pszScheme)
{
    Initialize();
    Instance().ApplyLayout(pszScheme);
}

void KUiInformation1::AddChildren()
{
    m_pRequester = nullptr;
    AddChild(&m_Info);
    AddChild(&m_First);
    AddChild(&m_Second);
    AddChild(&m_Icon);
}

void KUiInformation1::InitChildren(KIniFile* pIni)
{
    m_Info.Init(pIni, "Info");
    m_First.Init(pIni, "FirstBtn");
    m_Second.Init(pIni, "SecondBtn");
    m_Icon.Init(pIni, "MsgIcon");
}

// A null text leaves the box and its present requester as they are. Otherwise the stored fields
// and the controls are set anew, because the box still holds what the last question left in it; a
// requester still waiting is replaced without being told.
void KUiInformation1::Show(const char* pszText, int nLength, KWndWindow* pRequester, const char* pszFirst,
                           const char* pszSecond, std::uintptr_t uParam, const char* pszIcon, int nAutoCloseMs)
{
    if (!pszText)
        return;
    Initialize();
    m_uShowTime = g_GetUiTickCount();
    m_nAutoCloseMs = nAutoCloseMs < 0 ? kDefaultAutoCloseMs : nAutoCloseMs;
    m_pRequester = pRequester;
    m_uParam = uParam;
    // The standard icon goes in first, so a question without its own icon does not keep the
    // picture of the one before.
    m_Icon.SetImage(IMAGE_TYPE_SPRITE, kStandardIcon, false);
    if (pszIcon && pszIcon[0])
        m_Icon.SetImage(IMAGE_TYPE_SPRITE, pszIcon, false);
    m_Info.SetText(pszText, nLength);
    const bool bSecond = pszSecond && pszSecond[0];
    if (pszFirst && pszFirst[0])
    {
        m_First.SetText(pszFirst, -1);
        m_First.Show();
        // The place depends on the second caption, so it is set at each showing: x is 350 beside a
        // second button and 450 alone.
        m_First.SetPosition(bSecond ? kFirstOfTwoX : kFirstAloneX, 0);
    }
    else
        m_First.KWndWindow::Hide();
    if (bSecond)
    {
        m_Second.SetText(pszSecond, -1);
        m_Second.Show();
    }
    else
        m_Second.KWndWindow::Hide();
    UiPlaySoundByIndex(0);
    g_AddTopWindow(this, WL_TOPMOST);
    // The qualified call goes past any animated Show; PaintWindow matches it by drawing without
    // the slide.
    KWndWindow::Show();
}

void KUiInformation1::ShowRecords(const KUiTextRecord* pRecords, int nCount, int nAutoCloseMs)
{
    if (!pRecords || nCount < 1)
        return;
    // The core's records may go when the notification returns: the box works on copies.
    auto text = [pRecords](int n, int nLength) {
        const KUiTextRecord& record = pRecords[n];
        // A length outside 0 to the size of szText is replaced by a count that stops at the end of
        // the buffer, so text without a terminator is not read past it. The captions pass -1 to
        // get this count.
        nLength = nLength < 0 || nLength > static_cast<int>(sizeof record.szText) ? static_cast<int>(strnlen(record.szText, sizeof record.szText)) : nLength;
        return std::string(record.szText, static_cast<size_t>(nLength));
    };
    const std::string body = text(0, pRecords[0].nLength);
    const std::string first = nCount >= 2 ? text(1, -1) : std::string();
    const std::string second = nCount >= 3 ? text(2, -1) : std::string();
    const char* pszText = body.c_str();
    const int nLength = static_cast<int>(body.size());
    const char* pszFirst = nCount >= 2 ? first.c_str() : nullptr;
    const char* pszSecond = nCount >= 3 ? second.c_str() : nullptr;
    // The strings above live until Show returns. With one record both captions are null and no
    // button shows, so the time limit, if there is one, gives the answer.
    Instance().Show(pszText, nLength, CORE_REQUESTER, pszFirst, pszSecond, 0, nullptr, nAutoCloseMs);
}

void KUiInformation1::Close()
{
    Instance().KWndWindow::Hide();
}

void KUiInformation1::Answer(int nButton)
{
    KWndWindow* pRequester = m_pRequester;
    if (pRequester == CORE_REQUESTER)
    {
        if (g_pCoreShell)
            g_pCoreShell->OperationRequest(COP_DIALOG_ANSWER, 0, nButton == 0 ? 1 : 0, 0);
    }
    else if (pRequester)
        pRequester->WndProc(UIMSG_REQUEST_RESULT, m_uParam, nButton);
    m_pRequester = nullptr;
    KWndWindow::Hide();
}

int KUiInformation1::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == UIMSG_BUTTON_CLICK)
    {
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_First))
            Answer(0);
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Second))
            Answer(1);
        return 0;
    }
    return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
}

void KUiInformation1::PaintWindow()
{
    // Shown and hidden in place: the picture without the slide.
    KWndImage::PaintWindow();
    if (!g_pCoreShell || !g_pRepresentShell)
        return;
    // The frame flips at each paint, so the blink follows the paint rate and not a clock.
    m_nIconFrame = m_nIconFrame ? 0 : 1;
    m_Icon.SetFrame(m_nIconFrame);
    KDrawLine shade = {m_nAbsoluteLeft, m_nAbsoluteTop, 0, m_nAbsoluteLeft + m_nWidth, m_nAbsoluteTop + m_nHeight, 0, kShade};
    g_pRepresentShell->DrawPrimitives(1, &shade, DRAW_GENRE_FILL_RECT, true);
}

void KUiInformation1::Tick()
{
    // The unsigned difference stays right when the tick counter wraps: shown at 0xFFFFFFF0 and now
    // at 0x10 gives 32 ms.
    if (IsVisible() && m_nAutoCloseMs > 0 && g_GetUiTickCount() - m_uShowTime >= static_cast<unsigned>(m_nAutoCloseMs))
    {
        // Switched off before the answer, so the limit cannot fire twice for one question. The
        // result is the second button's, which reaches the core as 0.
        m_nAutoCloseMs = -1;
        Answer(1);
    }
}

void g_ShowInfoBox(const char* pszText, int nLength, KWndWindow* pRequester, const char* pszFirst,
                   const char* pszSecond, std::uintptr_t uParam, const char* pszIcon, int nAutoCloseMs)
{
    KUiInformation1::Instance().Show(pszText, nLength, pRequester, pszFirst, pszSecond, uParam, pszIcon, nAutoCloseMs);
}
