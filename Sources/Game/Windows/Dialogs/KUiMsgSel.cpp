/*
 * Shows a character's question with a numbered list of answers and sends the index of the chosen
 * one to the core. OpenWindow creates the window at first use, stores the picture and hands the
 * dialog to SetDialog, which fills the lists, makes the window modal and starts the countdown.
 * WndProc turns keys, hovering and clicks into a selection, and Enter or a finished click into
 * Answer. Escape, the close text and the countdown in Tick end the dialog without sending a
 * choice.
 */
#include "KUiMsgSel.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "AppShells.h"
#include "CoreOperations.h"
#include "EncodedText.h"
#include "KIniFile.h"
#include "RoleScreens.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

namespace
{
KUiMsgSel* s_pSelf = nullptr;

const char kLayoutFile[] = "UiMsgSelPic.ini";
// Size of both line buffers in AddChoice, terminator included, so a text may have at most 511
// bytes.
const int kChoiceSize = 512;
// The portrait's centre inside the dialog.
const int kPortraitCentreX = 310;
const int kPortraitCentreY = 210;
const int kTicksPerPortraitFrame = 2;

// A script's own "3)" or "12." before the text gives way to the dialog's numbers: the text after
// the number, its mark and the spaces after it; the text unchanged when it has no such number.
const char* SkipOwnNumber(const char* pszText)
{
    const char* p = pszText;
    while (*p == ' ')
        ++p;
    const char* pDigits = p;
    while (*p >= '0' && *p <= '9')
        ++p;
    // Digits count as a number only with a mark behind them: "3) Yes" becomes "Yes", while "12
    // coins" comes back whole, leading spaces included.
    if (p == pDigits || (*p != '.' && *p != ')'))
        return pszText;
    ++p;
    while (*p == ' ')
        ++p;
    return p;
}
}

// A clicked choice of -1 means that no click is waiting for its answer.
KUiMsgSel::KUiMsgSel() : m_Picture(), m_nAutoClose(0), m_nAnimateCount(0), m_nClickedChoice(-1)
{
}

KUiMsgSel::~KUiMsgSel()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiMsgSel* KUiMsgSel::OpenWindow(const KUiNpcDialogData* pDialog, const KUiNpcPicture* pPicture)
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiMsgSel;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    // The picture has to be in place before SetDialog, whose last step reads it to set the
    // portrait.
    if (pPicture)
        std::memcpy(&s_pSelf->m_Picture, pPicture, sizeof s_pSelf->m_Picture);
    else
        std::memset(&s_pSelf->m_Picture, 0, sizeof s_pSelf->m_Picture);
    UiPlaySoundByIndex(0);
    s_pSelf->BringToTop();
    s_pSelf->SetDialog(pDialog);
    return s_pSelf;
}

// Empties both lists and leaves the modal state without telling the core. With bDestroy false, as
// WndProc calls it, the window is meant to be used again by the next OpenWindow.
void KUiMsgSel::CloseWindow(bool bDestroy)
{
    if (!s_pSelf)
        return;
    s_pSelf->GetChoiceList()->Clear();
    s_pSelf->m_MessageList.Clear();
    g_CloseModalInstance(s_pSelf, bDestroy);
}

KUiMsgSel* KUiMsgSel::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

// The session passes its new folder, which is the current scheme's by then.
void KUiMsgSel::LoadScheme(const char*)
{
    // Without a window there is nothing to do: Initialize loads the layout when one is created.
    if (s_pSelf)
        s_pSelf->LoadLayout();
}

void KUiMsgSel::Initialize()
{
    AddChild(&m_Portrait);
    AddChild(&m_Select);
    AddChild(&m_MessageScroll);
    AddChild(&m_MessageList);
    AddChild(&m_CloseText);
    AddChild(&m_NpcName);
    AddChild(&m_ImageScript);
    m_MessageList.SetScrollbar(&m_MessageScroll);
    // Cleared before the window joins the topmost layer, so it stays off the screen until
    // SetDialog shows it.
    m_uFlags &= ~WND_S_VISIBLE;
    g_AddTopWindow(this, WL_TOPMOST);
    LoadLayout();
}

void KUiMsgSel::LoadLayout()
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(&ini, kLayoutFile, "Main", 210, 400))
        return;
    Init(&ini, "Main");
    m_Select.Init(&ini, "Select");
    m_MessageScroll.Init(&ini, "MessageScroll");
    m_MessageList.Init(&ini, "MessageList");
    m_CloseText.Init(&ini, "CloseText");
    m_NpcName.Init(&ini, "NpcName");
    m_ImageScript.Init(&ini, "ImageScript");
}

void KUiMsgSel::SetDialog(const KUiNpcDialogData* pDialog)
{
    // Without a dialog the window is shown again with the texts it already has.
    if (!pDialog)
    {
        Show();
        g_PushModalWindow(this);
        return;
    }
    m_NpcName.SetText(pDialog->szSpeaker, static_cast<int>(strnlen(pDialog->szSpeaker, sizeof pDialog->szSpeaker)));
    KWndMessageListBox* pChoices = GetChoiceList();
    pChoices->Clear();
    m_MessageList.Clear();
    // A negative count leaves both lists empty; a count of 0 shows the question without answers.
    if (pDialog->nAnswerCount >= 0)
    {
        int nLength = pDialog->nQuestionLength;
        // A length that does not fit the array is replaced by a count that stops at its end.
        if (nLength < 0 || nLength > static_cast<int>(sizeof pDialog->szQuestion))
            nLength = static_cast<int>(strnlen(pDialog->szQuestion, sizeof pDialog->szQuestion));
        m_MessageList.AddOneMessage(pDialog->szQuestion, nLength, 0, -1, nullptr);
        for (int i = 0; i < pDialog->nAnswerCount; ++i)
        {
            const KUiNpcDialogAnswer& answer = pDialog->Answers[i];
            // The number shown is one more than the list index that is later sent: picking "2.
            // Leave" sends 1. The limit of 511 leaves AddChoice room for its terminator.
            AddChoice(i + 1, answer.szText, static_cast<int>(strnlen(answer.szText, kChoiceSize - 1)));
        }
    }
    Show();
    g_PushModalWindow(this);
    m_nAutoClose = pDialog->nParam > 0 ? pDialog->nParam : 0;
    PlacePortrait();
}

// The caller must keep nLength between 0 and 511, as the copy does not check it. A script's "3)
// Trade" as the first answer ends up in the list as "1. Trade".
void KUiMsgSel::AddChoice(int nNumber, const char* pszText, int nLength)
{
    char szText[kChoiceSize];
    std::memcpy(szText, pszText, nLength);
    szText[nLength] = 0;
    char szLine[kChoiceSize];
    int n = std::snprintf(szLine, sizeof szLine, "%d. %s", nNumber, SkipOwnNumber(szText));
    if (n < 0)
        return;
    // snprintf returns the length it wanted, not the length written. A full 511-byte text with "1.
    // " in front gives 514, which is cut back to the 511 bytes really there.
    if (n >= kChoiceSize)
        n = kChoiceSize - 1;
    // The encoding works in the line's own buffer and may change its length, so the list gets the
    // returned count.
    n = TEncodeText(reinterpret_cast<unsigned char*>(szLine), n, nullptr);
    GetChoiceList()->AddOneMessage(szLine, n, 0, -1, nullptr);
}

void KUiMsgSel::PlacePortrait()
{
    if (!m_Picture.szSprite[0])
        return;
    char szSprite[sizeof m_Picture.szSprite];
    std::memcpy(szSprite, m_Picture.szSprite, sizeof szSprite);
    // The copy may fill the whole array without a terminator, so the last byte is forced to zero.
    szSprite[sizeof szSprite - 1] = 0;
    m_Portrait.SetImage(IMAGE_TYPE_SPRITE, szSprite, true);
    int nWidth = 0, nHeight = 0;
    m_Portrait.GetSize(&nWidth, &nHeight);
    // The size is read after the image is set, then half of it is taken off the centre: a picture
    // of 200 by 300 goes to 310 - 100 = 210 and 210 - 150 = 60.
    m_Portrait.SetPosition(kPortraitCentreX - nWidth / 2, kPortraitCentreY - nHeight / 2);
    m_Portrait.SetFrameCount(m_Picture.nFrameCount);
}

void KUiMsgSel::Dismiss()
{
    GetChoiceList()->Clear();
    m_MessageList.Clear();
    g_RemoveModalWindow(this);
    Hide();
}

void KUiMsgSel::Answer(int nChoice)
{
    // The window is cleared and hidden before the core hears the choice. The core may open the
    // next dialog from within the request, and a later Dismiss would wipe it.
    Dismiss();
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_DIALOG_CHOICE, 0, nChoice, 0);
}

int KUiMsgSel::CurrentChoice()
{
    return GetChoiceList()->GetCurSel();
}

int KUiMsgSel::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    KWndMessageListBox* pChoices = GetChoiceList();
    const int nCurrent = CurrentChoice();
    // An empty list gives -1, so Down finds nothing to move to. Up and Down stop at the ends and
    // do not wrap.
    const int nLast = pChoices->GetMessageCount() - 1;
    switch (uMsg)
    {
    case WM_KEYDOWN:
        switch (wParam)
        {
        case VK_RETURN:
            if (nCurrent >= 0)
                Answer(nCurrent);
            return 1;
        case VK_UP:
            if (nCurrent > 0)
                pChoices->SetCurSel(nCurrent - 1);
            return 1;
        case VK_DOWN:
            if (nCurrent < nLast)
                pChoices->SetCurSel(nCurrent + 1);
            return 1;
        case VK_ESCAPE:
            CloseWindow(false);
            return 1;
        default:
            break;
        }
        break;
    case UIMSG_BUTTON_CLICK:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_CloseText))
        {
            CloseWindow(false);
            return 1;
        }
        break;
    case UIMSG_SCROLL_POS:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_MessageScroll))
        {
            m_MessageList.SetFirstShowLine(static_cast<int>(lParam));
            return 1;
        }
        break;
    case UIMSG_LIST_SEL_CHANGING:
        // A click: hovering has already selected the choice under the mouse. The answer waits
        // until the list has taken the click, so that a dialog opened by the answer keeps its
        // own selection.
        m_nClickedChoice = lParam >= 0 ? static_cast<int>(lParam) : -1;
        return 1;
    case UIMSG_LIST_SEL_CHANGE:
        // A change of selection with no click behind it is not an answer and goes on to the base
        // class.
        if (m_nClickedChoice < 0)
            break;
        // The stored click is reset before Answer runs, so selection changes caused by the answer
        // or by a new dialog do not answer again.
        Answer(std::exchange(m_nClickedChoice, -1));
        return 1;
    case UIMSG_LIST_HOVER_CHANGE:
        if (lParam >= 0)
            pChoices->SetCurSel(static_cast<int>(lParam));
        else if (nCurrent < nLast)
            pChoices->SetCurSel(nCurrent + 1);
        return 1;
    default:
        break;
    }
    return KWndWindow::WndProc(uMsg, wParam, lParam);
}

void KUiMsgSel::Tick()
{
    // Counts calls of Tick, not milliseconds: a value of 100 dismisses the dialog on the hundredth
    // tick. The count then rests at 0, which also means no limit.
    if (m_nAutoClose > 0 && --m_nAutoClose == 0)
        Dismiss();
    // The counter goes on while the portrait is hidden, so a portrait that appears later may step
    // on its first tick; after that it steps on every second one.
    if (++m_nAnimateCount >= kTicksPerPortraitFrame && m_Portrait.IsVisible())
    {
        m_nAnimateCount = 0;
        m_Portrait.NextFrame();
    }
}
