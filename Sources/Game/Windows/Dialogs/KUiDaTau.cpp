/*
 * Runs a one-at-a-time reward window from opening to the player's pick. OpenWindow creates the
 * window if there is none, then shows it and draws a fresh set of buttons, also when it was
 * already open. A pick comes in through WndProc as a click or through ChooseReward as a direct
 * call, and both end in Choose, which sends the request and closes the window. The file-level
 * instance pointer ties these together and is null while no window exists.
 */
#include "KUiDaTau.h"

#include <cstring>
#include <new>

#include "AppShells.h"
#include "CoreOperations.h"
#include "Items/KUiGive.h"
#include "KIniFile.h"
#include "KUiMsgSel.h"
#include "Random.h"
#include "RoleScreens.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

namespace
{
KUiDaTau* s_pSelf = nullptr;

// Layout sections by button index. The index plus one is also the value sent to the core, so
// changing this order alone would put one reward's face on another's request.
const char* const kRewardSections[DATAU_REWARD_COUNT] = {"ExpBtn",        "RandomBtn",     "MoneyBtn",
                                                         "CoHoiHuyBoBtn", "KhoanThachBtn", "VatPhamBtn"};
// Left edges by order of drawing, not by button: the first drawn goes to 52, the second to 192,
// the third to 332.
const int kRowX[DATAU_SHOWN_COUNT] = {52, 192, 332};
const int kRowY = 208;

constexpr KTcvn3Text kNoticeText(
    u8"\n- Mỗi ngày khi hoàn thành 30 nv sẽ được thưởng 30v\nlộ phí khi hoàn thành chuổi từ 15nv trở lên\n"
    u8"- Mỗi 300 nhiệm vụ sẽ nhận được thưởng mốc, mốc càng cao quà càng giá trị\n"
    u8"- Tỷ lệ vật quà quý sẽ tăng mạnh khi vượt qua mốc 5\n- Xem chi tiết tại file lộ trình phát triển game\n"
    u8"- Các hạ đã vất vả nhiều rồi\nxin mời chọn phần thưởng cho mình!");
}

KUiDaTau::KUiDaTau() : m_bChoosing(false)
{
}

KUiDaTau::~KUiDaTau()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiDaTau* KUiDaTau::OpenWindow(int)
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiDaTau;
        if (s_pSelf)
            s_pSelf->Initialize();
    }
    if (s_pSelf)
    {
        UiPlaySoundByIndex(1);
        s_pSelf->Show();
        s_pSelf->DrawChoices();
    }
    // These two close even when the window could not be created and null is returned.
    if (KUiGive::GetIfVisible())
        KUiGive::CloseWindow(false);
    if (KUiMsgSel::GetIfVisible())
        KUiMsgSel::CloseWindow(false);
    return s_pSelf;
}

void KUiDaTau::CloseWindow()
{
    if (!s_pSelf)
        return;
    s_pSelf->m_bChoosing = false;
    g_ShowCursor(true);
    s_pSelf->Destroy();
    s_pSelf = nullptr;
}

KUiDaTau* KUiDaTau::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiDaTau::ChooseReward(int nIndex)
{
    // DrawChoices leaves just the drawn buttons visible, so visibility tells whether an index
    // belongs to the current draw.
    if (!s_pSelf || nIndex < 0 || nIndex >= DATAU_REWARD_COUNT || !s_pSelf->m_Rewards[nIndex].IsVisible())
        return;
    s_pSelf->Choose(nIndex);
}

void KUiDaTau::Initialize()
{
    AddChild(&m_Notice);
    for (KWndButton& button : m_Rewards)
        AddChild(&button);
    LoadLayout();
    g_AddTopWindow(this, WL_TOPMOST);
}

void KUiDaTau::LoadLayout()
{
    KIniFile ini;
    if (g_LoadSchemeLayout(&ini, "UiDaTau.ini", "Main", 300, 200))
    {
        Init(&ini, "Main");
        m_Notice.Init(&ini, "Notice");
        for (int i = 0; i < DATAU_REWARD_COUNT; ++i)
            m_Rewards[i].Init(&ini, kRewardSections[i]);
    }
    // Set outside the branch, so the notice has its text even if the layout did not load.
    m_Notice.SetText(kNoticeText.c_str(), static_cast<int>(std::strlen(kNoticeText.c_str())));
}

// Three different buttons: the first of 0..3, the second of 0..4 and the third of 0..5, each time
// without those already drawn. Button 4 is thus never first and button 5 only ever third.
void KUiDaTau::DrawChoices()
{
    for (KWndButton& button : m_Rewards)
        button.Hide();
    int nDrawn[DATAU_SHOWN_COUNT];
    for (int n = 0; n < DATAU_SHOWN_COUNT; ++n)
    {
        int nLeft[DATAU_REWARD_COUNT];
        int nCount = 0;
        for (int i = 0; i < 4 + n; ++i)
        {
            bool bTaken = false;
            for (int k = 0; k < n; ++k)
                bTaken |= nDrawn[k] == i;
            if (!bTaken)
                nLeft[nCount++] = i;
        }
        // Round n looks at 4 + n buttons and skips the n already taken, so exactly four are left
        // each time and the index fits. With button 2 drawn first, the second round picks from 0,
        // 1, 3 and 4.
        nDrawn[n] = nLeft[g_Random(4)];
    }
    for (int n = 0; n < DATAU_SHOWN_COUNT; ++n)
    {
        m_Rewards[nDrawn[n]].SetPosition(kRowX[n], kRowY);
        m_Rewards[nDrawn[n]].Show();
    }
    m_bChoosing = true;
}

void KUiDaTau::Choose(int nIndex)
{
    m_bChoosing = false;
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_TASK_OPTION, nIndex + 1, 0, 0);
    CloseWindow();
}

int KUiDaTau::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg != UIMSG_BUTTON_CLICK)
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    if (!g_pCoreShell || !m_bChoosing)
        return 0;
    for (int i = 0; i < DATAU_REWARD_COUNT; ++i)
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Rewards[i]))
        {
            // Choose destroys the window, so no member may be used after it.
            Choose(i);
            return 1;
        }
    return 0;
}
