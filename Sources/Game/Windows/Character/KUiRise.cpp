/*
 * Shows the player's mount with its grade and experience, lets the arrows browse other mounts, and
 * leads an upgrade from question to request. AskBreakthrough remembers the grade and experience
 * and opens a message box; OnConfirmAnswer starts the effect if neither has changed; Tick plays it
 * and EndUpgrade sends the request at its end. OpenWindow may be called on an open window to bring
 * new values, which Tick compares with the remembered ones. m_nGrade is the player's own grade,
 * while m_nPreviewGrade follows the arrows and is reset by Refresh.
 */
#include "KUiRise.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "AppShells.h"
#include "CoreOperations.h"
#include "Dialogs/KUiInformation.h"
#include "EncodedText.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KUiXemNguHanh.h"
#include "KUiObject.h"
#include "PreviewRecords.h"
#include "Tcvn3Text.h"
#include "UiClock.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiRise* KUiRise::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "\\Ui\\Ui3\\UiRise.ini";
const int kGradeCount = MOUNT_TOP_GRADE + 1;
// The preview steps through the mounts below the top one.
const int kLastPreviewGrade = 16;
const int kPreviewSlots = 18;
const unsigned kEffectLimitMs = 5000;
const int kConfirmAnswer = 1;
// The core draws the preview with this added to the item's id.
const int kPreviewItemParam = 2;
const int kClearPreviewParam = -1;
// Mounted players keep their strength off the horse.
const int kDismountedShare = 100;

// Indexed by grade, like kExperienceNeeded; both need an entry for each grade up to
// MOUNT_TOP_GRADE.
const KTcvn3Text<24> kMountNames[kGradeCount] = {
    u8"Túc Sương",  u8"Tuyệt ảnh",      u8"Ô Vân",           u8"Đích Lô",         u8"Xích Thố",       u8"Chiếu Dạ",
    u8"Phi Vân",    u8"Bôn Tiêu",       u8"Phiên Vũ",        u8"Siêu Quang",      u8"Xích Long Câu",  u8"Hắc Kim Thần Mã",
    u8"Bạch Kim Thần Mã", u8"Hãn Huyết Bảo Mã", u8"Băng Dạ Kỳ", u8"Hắc Cốt Thú", u8"Xích ảnh Hồ",   u8"Thần Vũ Trụ",
};
// No entry may be 0, because Refresh divides by it.
const int kExperienceNeeded[kGradeCount] = {
    200000,  410000,  621000,  845200,   1088760,  1545388,  2719004,  3578506,  4217760,
    4891968, 5025542, 6281927, 7852409, 9815511, 14723266, 22084899, 33127349, 999999999,
};

constexpr KTcvn3Text kTitleFormat(u8"%s [cấp %d]");
constexpr KTcvn3Text kDismountedLine(u8"Dưới ngựa vẫn được <color=green>+%d%%<color> chỉ số");
constexpr KTcvn3Text kSpeedLine(u8"Trừ thuộc tính tốc độ di chuyển");
constexpr KTcvn3Text kConfirmFormat(u8"Đột phá lên [cấp %d] %s \nTỷ lệ %d%% \nXác nhận thao tác ?");
constexpr KTcvn3Text kCancel(u8"Hủy bỏ");
constexpr KTcvn3Text kConfirm(u8"Xác nhận");

// Keeps a grade from the caller inside the two tables above.
int ClampGrade(int nGrade)
{
    return nGrade < 0 ? 0 : nGrade > MOUNT_TOP_GRADE ? MOUNT_TOP_GRADE : nGrade;
}

void AddEncodedLine(KWndMessageListBox& list, const char* pszText)
{
    // TEncodeText rewrites the characters in place, so it works on a copy, cut at 255 bytes. The
    // list gets the length it returns, since encoding can change it.
    char szLine[256];
    std::snprintf(szLine, sizeof szLine, "%s", pszText);
    const int nLength = TEncodeText(reinterpret_cast<unsigned char*>(szLine), static_cast<int>(std::strlen(szLine)), nullptr);
    list.AddOneMessage(szLine, nLength, 0, 0, nullptr);
}
}

KUiRise::KUiRise()
    : m_nPreviewX(0), m_nPreviewY(0), m_nPreviewDirection(-1), m_nRotationMs(0), m_nGrade(0), m_nExperience(0),
      m_nPreviewGrade(0), m_nPreviewItem(0), m_uCreateTime(g_GetUiTickCount()), m_bConfirmPending(false),
      m_bUpgrading(false), m_uUpgradeStart(0), m_nConfirmGrade(0), m_nConfirmExperience(0)
{
    AddChild(&m_Title);
    AddChild(&m_ExpBarBg);
    AddChild(&m_ExpBar);
    AddChild(&m_TitleChienMa);
    AddChild(&m_ExpChienMa);
    AddChild(&m_Mount);
    for (KWndObjectBox& box : m_EquipBoxes)
        AddChild(&box);
    AddChild(&m_ContentList);
    AddChild(&m_ContentScroll);
    AddChild(&m_Left);
    AddChild(&m_Right);
    AddChild(&m_LayNgua);
    AddChild(&m_NangCap);
    AddChild(&m_Close);
    AddChild(&m_Effect);
}

KUiRise::~KUiRise()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
    // The core holds the preview figure, so it is cleared when the window dies; a null record with
    // -1 does this.
    if (g_pCoreShell)
        g_pCoreShell->SceneOperation(SOP_OWN_FIGURE, nullptr, kClearPreviewParam);
}

KUiRise* KUiRise::OpenWindow(int nGrade, int nExperience)
{
    // The five elements' reference gives way to the mount.
    if (KUiXemNguHanh::GetIfVisible())
        KUiXemNguHanh::CloseWindow(true);
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiRise;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->LoadLayout();
        g_AddTopWindow(s_pSelf, WL_NORMAL);
    }
    // This runs for an open window too. If an effect is playing, the next Tick sees the changed
    // values and stops it.
    s_pSelf->m_nGrade = nGrade;
    s_pSelf->m_nPreviewGrade = nGrade;
    s_pSelf->m_nExperience = nExperience;
    UiPlaySoundByIndex(0);
    s_pSelf->Refresh();
    s_pSelf->BringToTop();
    s_pSelf->Show();
    // CloseWindow gives the game its input back, so each way of closing has to go through it.
    g_EnableGameSpaceInput(false);
    return s_pSelf;
}

void KUiRise::CloseWindow()
{
    if (!s_pSelf)
        return;
    // A box still waiting would answer a window that is gone. The requester is checked so that a
    // message box opened by someone else stays.
    if (s_pSelf->m_bConfirmPending && KUiInformation::Instance().GetRequester() == s_pSelf)
        g_CloseMessageBox();
    s_pSelf->m_bConfirmPending = false;
    s_pSelf->m_bUpgrading = false;
    g_EnableGameSpaceInput(true);
    g_CloseInstance(s_pSelf, true);
}

KUiRise* KUiRise::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiRise::LoadLayout()
{
    KIniFile ini;
    if (!ini.Load(kLayoutFile))
        return;
    Init(&ini, "Main");
    m_Title.Init(&ini, "Title");
    m_Close.Init(&ini, "CloseBtn");
    m_Right.Init(&ini, "RightBtn");
    m_Left.Init(&ini, "LeftBtn");
    m_LayNgua.Init(&ini, "LayNgua");
    m_NangCap.Init(&ini, "NangCap");
    m_Effect.Init(&ini, "UpgradeEffect");
    // The effect stays hidden until StartUpgrade shows it.
    m_Effect.Hide();
    m_TitleChienMa.Init(&ini, "TitleChienMa");
    m_ExpChienMa.Init(&ini, "ExpChienMa");
    m_ExpBar.Init(&ini, "ExpBar");
    m_ExpBarBg.Init(&ini, "ExpBar_Bg");
    m_Mount.Init(&ini, "ObjectChienMa");
    m_Mount.SetObjectGenre(UOG_ITEM);
    m_Mount.SetContainerId(UOC_MOUNT_PREVIEW);
    int nLeft = 100, nTop = 96, nSpacing = 3;
    ini.GetInteger("EquipBoxLayout", "Left", 100, &nLeft);
    ini.GetInteger("EquipBoxLayout", "Top", 96, &nTop);
    ini.GetInteger("EquipBoxLayout", "Spacing", 3, &nSpacing);
    for (int i = 0; i < MOUNT_EQUIP_BOXES; ++i)
    {
        KWndObjectBox& box = m_EquipBoxes[i];
        box.Init(&ini, "EquipBox");
        box.SetObjectGenre(UOG_ITEM);
        box.SetContainerId(UOC_MOUNT_EQUIPMENT);
        box.EnablePickPut(false);
        int w = 0, h = 0;
        box.GetSize(&w, &h);
        // The boxes stand in a row, spaced by their own width. At a width of 32 the defaults put
        // them at 100, 135, 170 and so on.
        box.SetPosition(nLeft + i * (w + nSpacing), nTop);
    }
    m_ContentList.Init(&ini, "ContentList");
    m_ContentScroll.Init(&ini, "ContentScroll");
    m_ContentList.SetScrollbar(&m_ContentScroll);
    ini.GetInteger("Preview", "X", 150, &m_nPreviewX);
    ini.GetInteger("Preview", "Y", 211, &m_nPreviewY);
    ini.GetInteger("Preview", "Direction", -1, &m_nPreviewDirection);
    // -1 means no fixed direction, and 0 to 63 are the fixed ones; other values fall back to -1.
    if (m_nPreviewDirection < -1 || m_nPreviewDirection > 63)
        m_nPreviewDirection = -1;
    ini.GetInteger("Preview", "RotationMs", 8000, &m_nRotationMs);
    // The period has to be positive, so 0 or less is replaced by the default.
    if (m_nRotationMs < 1)
        m_nRotationMs = 8000;
}

void KUiRise::Refresh()
{
    // The grade must be in range before it indexes the tables below. The experience is shown as it
    // came.
    m_nGrade = ClampGrade(m_nGrade);
    m_ContentList.Clear();
    char szText[128];
    std::snprintf(szText, sizeof szText, kTitleFormat.c_str(), kMountNames[m_nGrade].c_str(), m_nGrade);
    m_TitleChienMa.SetText(szText, -1);
    std::snprintf(szText, sizeof szText, kDismountedLine.c_str(), kDismountedShare);
    // The colour tags are encoded after the number has been put into the text.
    AddEncodedLine(m_ContentList, szText);
    AddEncodedLine(m_ContentList, kSpeedLine.c_str());
    const int nNeeded = kExperienceNeeded[m_nGrade];
    m_ExpBar.SetPart(m_nExperience, nNeeded);
    // 100.0 makes the sum floating point, which keeps the fraction and avoids integer overflow. At
    // grade 0, 100000 of 200000 gives 50.00%.
    std::snprintf(szText, sizeof szText, "%.2f%%", m_nExperience * 100.0 / nNeeded);
    m_ExpBar.SetText(szText, -1);
    std::snprintf(szText, sizeof szText, "%d/%d", m_nExperience, nNeeded);
    m_ExpChienMa.SetText(szText, -1);
    m_LayNgua.Hide();
    m_NangCap.Show();
    m_nPreviewGrade = m_nGrade;
    RefreshPreview();
}

void KUiRise::RefreshPreview()
{
    m_Mount.Clear();
    // Zero means nothing to draw, so each early return below leaves the preview empty instead of
    // showing the former mount.
    m_nPreviewItem = 0;
    // The slots start zeroed, so one the core leaves unfilled has id 0 and is refused below.
    KUiObjectEntry previews[kPreviewSlots] = {};
    const int nCount = g_pCoreShell ? g_pCoreShell->GetGameData(GDC_HORSE_CATALOGUE, previews, 0, 0) : 0;
    if (m_nPreviewGrade >= nCount || m_nPreviewGrade >= kPreviewSlots)
        return;
    const KUiObjectEntry& preview = previews[m_nPreviewGrade];
    if (preview.nGenre != UOG_ITEM || preview.nId == 0)
        return;
    m_Mount.SetObject(UOG_ITEM, preview.nId, preview.nWidth, preview.nHeight);
    m_nPreviewItem = preview.nId;
}

void KUiRise::PaintWindow()
{
    KWndImage::PaintWindow();
    if (!m_nPreviewItem || !g_pCoreShell)
        return;
    KUiAvatarPaint paint = {};
    int x = 0, y = 0;
    GetAbsolutePos(&x, &y);
    paint.nX = x + m_nPreviewX;
    paint.nY = y + m_nPreviewY;
    paint.bRiding = 1;
    paint.nDirection = m_nPreviewDirection;
    // The time counts from the window's creation, so the turning goes on smoothly when another
    // mount is chosen.
    paint.nTime = static_cast<int>(g_GetUiTickCount() - m_uCreateTime);
    paint.nTurnPeriod = m_nRotationMs;
    // The player as dressed now, on the previewed mount.
    paint.nHelm = paint.nArmor = paint.nWeapon = paint.nArmorExtra = paint.nHorse = -1;
    paint.nPart1 = paint.nPart2 = paint.nHorseExtra = -1;
    g_pCoreShell->SceneOperation(SOP_OWN_FIGURE, &paint, m_nPreviewItem + kPreviewItemParam);
}

void KUiRise::AskBreakthrough()
{
    // The last test also keeps m_nGrade + 1 inside kMountNames.
    if (m_bConfirmPending || m_bUpgrading || m_nGrade >= MOUNT_TOP_GRADE)
        return;
    // The rate shown falls by 15 a grade and stops at 10: grade 0 gives 100, grade 3 gives 55,
    // grade 5 gives 25, and grade 6 and above give 10. It serves the text alone and is not sent
    // with the request.
    const int nRate = 100 - 15 * m_nGrade > 10 ? 100 - 15 * m_nGrade : 10;
    // These copies let OnConfirmAnswer and Tick notice that the mount changed after the question
    // was asked.
    m_nConfirmGrade = m_nGrade;
    m_nConfirmExperience = m_nExperience;
    m_NangCap.Enable(0);
    m_bConfirmPending = true;
    char szText[256];
    std::snprintf(szText, sizeof szText, kConfirmFormat.c_str(), m_nGrade + 1, kMountNames[m_nGrade + 1].c_str(),
                  nRate);
    // Cancel is the first button and confirm the second, which is why kConfirmAnswer is 1.
    g_ShowMessageBox(szText, this, kCancel.c_str(), kConfirm.c_str(), 0, 0);
}

void KUiRise::OnConfirmAnswer(int nAnswer)
{
    m_bConfirmPending = false;
    // The button is freed for a refusal or a stale answer; StartUpgrade disables it again when the
    // upgrade goes on.
    m_NangCap.Enable(1);
    if (nAnswer == kConfirmAnswer && IsVisible() && m_nGrade == m_nConfirmGrade &&
        m_nExperience == m_nConfirmExperience)
        StartUpgrade();
}

void KUiRise::StartUpgrade()
{
    m_bUpgrading = true;
    m_uUpgradeStart = g_GetUiTickCount();
    // Frame and timer are both reset, so a second upgrade plays the effect from its start.
    m_Effect.SetFrame(0);
    m_Effect.RestartFrameTimer();
    m_Effect.Show();
    m_NangCap.Enable(0);
}

void KUiRise::EndUpgrade(bool bRequest)
{
    m_bUpgrading = false;
    m_Effect.Hide();
    m_Effect.SetFrame(0);
    m_NangCap.Enable(1);
    // The request carries no grade or experience, so the checks in Tick must come before it.
    if (bRequest && g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_COMMAND_32, 0, 0, 0);
}

// A new grade or experience while the effect plays means the server has answered another way:
// the effect stops without a request.
void KUiRise::Tick()
{
    if (!m_bUpgrading)
        return;
    if (!g_pCoreShell || m_nGrade != m_nConfirmGrade || m_nExperience != m_nConfirmExperience)
    {
        EndUpgrade(false);
        return;
    }
    // With 10 frames the effect ends on reaching frame 9. A picture that reports no frames counts
    // as unfinished, and the time limit of 5000 ms then ends it.
    const bool bFramesLeft = m_Effect.GetFrameCount() == 0 || m_Effect.GetFrame() < m_Effect.GetFrameCount() - 1;
    if (bFramesLeft && g_GetUiTickCount() - m_uUpgradeStart < kEffectLimitMs)
        m_Effect.NextFrame();
    else
        EndUpgrade(true);
}

int KUiRise::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_BUTTON_CLICK:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Close))
            CloseWindow();
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_NangCap))
            AskBreakthrough();
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Left) && m_nPreviewGrade > 0)
        {
            --m_nPreviewGrade;
            RefreshPreview();
        }
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Right) && m_nPreviewGrade < kLastPreviewGrade)
        {
            ++m_nPreviewGrade;
            RefreshPreview();
        }
        return 1;
    case UIMSG_REQUEST_RESULT:
        // An answer that arrives with no question pending is dropped, which keeps a late or
        // repeated one from starting an upgrade.
        if (m_bConfirmPending)
            OnConfirmAnswer(static_cast<int>(lParam));
        return 1;
    case UIMSG_SCROLL_POS:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_ContentScroll))
            m_ContentList.SetFirstShowLine(static_cast<int>(lParam));
        return 1;
    default:
        return KWndImage::WndProc(uMsg, wParam, lParam);
    }
}
