/*
 * Shows the player's equipment boxes, name, life, mana and attribute pages, and turns clicks on
 * them into requests to the core. A single instance is created on the first open; hiding keeps it,
 * so pushed data can still update it. Equipment and name are pulled from the core by Refresh,
 * while attributes, runtime data and slot changes are handed in through the Update methods. The
 * last attribute sheet is kept to detect changes, and a changed rating starts two animations that
 * advance with each paint. Box clicks depend on the session's UI status, which the bind and unbind
 * buttons switch.
 */
#include "KUiStatus.h"

#include <windows.h>
#undef DrawText

#include <cstdio>
#include <cstring>

#include "AppShells.h"
#include "CoreOperations.h"
#include "Dialogs/KUiGetString.h"
#include "Dialogs/KUiInformation.h"
#include "GameDataCodes.h"
#include "EquipmentBoxes.h"
#include "KIniFile.h"
#include "KUiSession.h"
#include "SchemeLayout.h"
#include "Tcvn3Text.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiShellWindows.h"
#include "UiSound.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

// Set before Initialize runs, and cleared by CloseWindow before the window is destroyed or,
// failing that, by the destructor.
KUiStatus* KUiStatus::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "UiStatus.ini";
// Entry i is the layout section of the control with enum value i, so this table and the ones below
// must keep the order of their enums.
const char* const kTextSections[KUiStatus::T_COUNT] = {"Name",     "Title",    "Life",   "Mana",
                                                       "Level",    "PKValue",  "Prestige", "FuYuan",
                                                       "TransLifeText", "WorldRank"};
const char* const kButtonSections[KUiStatus::B_COUNT] = {"BtnLock", "BtnBind", "BtnUnBind", "Close", "MaskFeature"};
const char* const kLabeledSections[KUiStatus::L_COUNT] = {"Utils_Button",    "TipBtn",          "ChienMa_Button",
                                                          "KinhMach_Button", "DongHanh_Button", "CheTao_Button",
                                                          "LockInOutEquip"};
const char* const kTabSections[KUiStatus::P_COUNT] = {"Button_PageBaseInfo", "Button_PageOffence",
                                                      "Button_PageDefnce", "Button_PageHideProp",
                                                      "Button_PagePoint"};
// Pixels from one page tab to the next; the toggle padding below applies only when the layout
// gives no PADDING_LEFT.
const int kTabSpacing = 40;
const int kDefaultTogglePadding = 40;
// Boxes from "Hoods" on stay hidden.
const int kFirstHiddenBox = 15;

// The UI operation statuses the boxes know: normal, repair, bind and unbind.
const int kStatusNormal = 0;
const int kStatusRepair = 5;
const int kStatusBind = 7;
const int kStatusUnbind = 8;
// Third argument of the bind and unbind requests, after the operation code and the item location.
const int kBindParam = 1;
const int kUnbindParam = 2;
const int kRightClickMove = -1;

// Fields of the sheet the window itself shows.
const int kLevel = 1;
// These numbers index KUiPlayerAttribute::an, so they must follow the layout of the sheet the core
// fills.
const int kRating = 14;
const int kPkValue = 208;
const int kPrestige = 209;
const int kFortune = 210;
const int kRebirth = 216;
const int kFaction = 218;
// From this index on the sheet holds text instead of numbers: 128 bytes, which is 32 ints of four
// bytes.
const int kHonourTitle = 219;
const int kHonourTitleSize = 128;
// A change in one of these fields makes UpdateAttributes redraw the whole group through
// ShowFigures.
const int kFiguresShown[] = {kLevel, kFaction, kRebirth, kPkValue, kPrestige, kFortune};

constexpr KTcvn3Text kLockedText(u8"Tính năng\n[ khóa tháo trang bị ]\nđang được bật");
constexpr KTcvn3Text kCloseCaption(u8"Đóng (ESC)");
constexpr KTcvn3Text kPasswordTitle(u8"Nhập mật khẩu");
constexpr KTcvn3Text kRebirthUnknown(u8"Trùng sinh: ?");
constexpr KTcvn3Text kRebirthCount(u8"Trùng sinh: %d");
const unsigned int kRebirthUnknownColor = 0xFF999896;
const char kRebirthPicture[] = "\\Spr\\UI3\\Npc\\fill_flash_%d.spr";
const char kFactionPicture[] = "\\spr\\Ui3\\UiTeamManageBar\\%d.spr";
const int kPasswordMinLength = 1;
const int kPasswordMaxLength = 16;

// The floating change: font, colours of a gain and of a loss, width of a character.
const int kChangeFont = 18;
// Both colours leave the top byte empty, because PaintRatingChange puts the fading alpha there.
const unsigned int kGainColor = 0x00FF40;
const unsigned int kLossColor = 0xFF3030;
const int kChangeCharWidth = 9;

// True when the core's setting asks for the companion window to open and close along with this
// one; without a core the answer is false.
bool CompanionWithStatus()
{
    return g_pCoreShell && g_pCoreShell->OperationRequest(COP_GET_UI_VALUE_3, 0, 0, 0) != 0;
}

// bDestroy matters only when the window is visible and this call closes it; opening ignores it.
void ToggleWindow(UI_WINDOW eWindow, bool bDestroy)
{
    if (UiIsWindowVisible(eWindow))
        UiCloseWindow(eWindow, bDestroy);
    else
        UiOpenWindow(eWindow, true);
}

void OpenBagIfHidden()
{
    if (!UiIsWindowVisible(UIW_ITEM))
        UiOpenWindow(UIW_ITEM, true);
}

// Opens the password prompt with an empty initial text and a length of 1 to 16.
void AskPassword(KWndWindow* pRequester)
{
    KUiGetString::OpenWindow(KUiGetString::KIND_PASSWORD, kPasswordTitle.c_str(), "", pRequester, 0, 0,
                             kPasswordMinLength, kPasswordMaxLength);
}
}

// The zeroed sheet marks that no attributes have arrived yet: an old rating of 0 keeps the first
// sheet from starting the count.
KUiStatus::KUiStatus()
    : m_Sheet(), m_nRatingOld(0), m_nRatingNew(0), m_nCountFrames(0), m_nRatingChange(0), m_nFloatFrames(0)
{
}

KUiStatus::~KUiStatus()
{
    // The check keeps a late destructor from clearing the pointer of a newer instance, since
    // CloseWindow has already given up the old one.
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiStatus* KUiStatus::OpenWindow(bool bShow)
{
    if (!s_pSelf)
    {
        s_pSelf = new KUiStatus;
        s_pSelf->Initialize();
    }
    // With bShow false the caller gets the instance, created if needed, with its visibility, data
    // and sound untouched.
    if (!bShow)
        return s_pSelf;
    UiPlaySoundByIndex(0);
    // The boxes and the name are read again before the window appears, so it does not show what it
    // held when it was last hidden.
    s_pSelf->Refresh();
    s_pSelf->BringToTop();
    s_pSelf->Show();
    if (CompanionWithStatus())
        ToggleWindow(UIW_DONG_HANH, false);
    return s_pSelf;
}

void KUiStatus::CloseWindow(bool bDestroy)
{
    if (!s_pSelf)
        return;
    if (CompanionWithStatus() && UiIsWindowVisible(UIW_DONG_HANH))
        UiCloseWindow(UIW_DONG_HANH, bDestroy);
    if (!bDestroy)
    {
        // The bind and unbind cursors are started from this window, so hiding it takes them back;
        // other statuses, such as repair, are left alone.
        const int nStatus = g_UiSession.GetStatus();
        if (nStatus == kStatusBind || nStatus == kStatusUnbind)
            g_UiSession.SetStatus(kStatusNormal);
        s_pSelf->Hide();
        return;
    }
    // The static pointer is emptied first, so code reached from Hide or Destroy finds no instance
    // through GetIfVisible. The qualified call runs the base Hide and skips any override.
    KUiStatus* pSelf = s_pSelf;
    s_pSelf = nullptr;
    pSelf->KWndWindow::Hide();
    pSelf->Destroy();
}

KUiStatus* KUiStatus::GetIfVisible()
{
    return s_pSelf && s_pSelf->IsVisible() ? s_pSelf : nullptr;
}

KWndText* KUiStatus::GetText(LABEL eLabel)
{
    return &m_Texts[eLabel];
}

void KUiStatus::Initialize()
{
    for (KWndText32& text : m_Texts)
        AddChild(&text);
    AddChild(&m_HonourTitle);
    AddChild(&m_FactionIcon);
    AddChild(&m_TransLife);
    for (KWndButton& button : m_Buttons)
        AddChild(&button);
    for (KWndLabeledButton& button : m_LabeledButtons)
        AddChild(&button);
    for (KWndObjectBox& box : m_Boxes)
    {
        // The genre and container tell the box that it holds items of the worn equipment; which
        // position it stands for follows from its index in m_Boxes.
        AddChild(&box);
        box.SetObjectGenre(UOG_ITEM);
        box.SetContainerId(UOC_EQUIPMENT);
    }
    // Each page is paired with its own tab button, and the clicks on those tabs reach the page set
    // through the last branch of OnButton.
    AddPage(&m_BaseInfo, &m_PageTabs[P_BASE_INFO]);
    AddPage(&m_Offence, &m_PageTabs[P_OFFENCE]);
    AddPage(&m_Point, &m_PageTabs[P_POINT]);
    AddPage(&m_Defence, &m_PageTabs[P_DEFENCE]);
    AddPage(&m_HideProp, &m_PageTabs[P_HIDE_PROP]);
    // The window is hidden before it joins the top windows, so creating it with OpenWindow(false)
    // shows nothing.
    KWndWindow::Hide();
    g_AddTopWindow(this, WL_NORMAL);
    LoadLayout();
}

void KUiStatus::LoadLayout()
{
    KIniFile ini;
    // Without the layout file the controls keep their constructed state, and the lock button is
    // not synchronised either.
    if (!g_LoadSchemeLayout(ini, kLayoutFile))
        return;
    if (g_IsScreen1024x768())
    {
        // The position is written into the loaded ini before Init reads "Main", so it replaces the
        // one from the file on this screen size.
        ini.WriteInteger("Main", "Left", 15);
        ini.WriteInteger("Main", "Top", 110);
    }
    Init(&ini, "Main");
    for (int i = 0; i < T_COUNT; ++i)
        m_Texts[i].Init(&ini, kTextSections[i]);
    m_HonourTitle.Init(&ini, "XungHieu");
    m_FactionIcon.Init(&ini, "FactionIcon");
    m_TransLife.Init(&ini, "TransLife");
    for (int i = 0; i < B_COUNT; ++i)
        m_Buttons[i].Init(&ini, kButtonSections[i]);
    for (int i = 0; i < L_COUNT; ++i)
        m_LabeledButtons[i].Init(&ini, kLabeledSections[i]);
    for (int i = 0; i < EQUIP_BOX_COUNT; ++i)
    {
        m_Boxes[i].Init(&ini, g_EquipBoxTable[i].pszSection);
        // The boxes still get their layout and their objects, so the index stays equal to the
        // equipment position for all of them.
        if (i >= kFirstHiddenBox)
            m_Boxes[i].Hide();
    }
    int x = 0, y = 0;
    for (int i = 0; i < P_COUNT; ++i)
    {
        m_PageTabs[i].Init(&ini, kTabSections[i]);
        // Only the first tab keeps its place from the layout; each later one stands 40 to the
        // right of the one before, on the same line. A first tab at x = 10 puts the next ones at
        // 50 and 90.
        if (i > 0)
            m_PageTabs[i].SetPosition(x + kTabSpacing, y);
        m_PageTabs[i].GetPosition(&x, &y);
    }
    m_BaseInfo.LoadLayout(&ini);
    m_Offence.LoadLayout(&ini);
    m_Point.LoadLayout(&ini);
    m_Defence.LoadLayout(&ini);
    m_HideProp.LoadLayout(&ini);

    // The four toggles stand in a row from the mount's, hidden until something shows them.
    int nPadding = kDefaultTogglePadding;
    ini.GetInteger("Setting_Button", "PADDING_LEFT", kDefaultTogglePadding, &nPadding);
    // x and y are reused here and now hold the mount button's place. With x = 100 and a padding of
    // 40 the following toggles land at 140, 180 and 220. The loop needs L_MOUNT to L_CRAFTING to
    // be consecutive enum values.
    m_LabeledButtons[L_MOUNT].GetPosition(&x, &y);
    for (int i = L_MOUNT; i <= L_CRAFTING; ++i)
    {
        if (i > L_MOUNT)
            m_LabeledButtons[i].SetPosition(x + nPadding * (i - L_MOUNT), y);
        m_LabeledButtons[i].Hide();
    }
    // The button starts from the setting stored in the core, because EquipmentLocked later reads
    // the button and not the core.
    if (g_pCoreShell)
        m_LabeledButtons[L_LOCK_EQUIPMENT].CheckButton(
            g_pCoreShell->OperationRequest(COP_GET_UI_VALUE_1, 0, 0, 0) != 0);
}

// Data from the core -------------------------------------------------------------------------------

void KUiStatus::RefreshEquipment()
{
    // All boxes are emptied first, since the loop below fills only the positions the core reports.
    // g_pCoreShell must be set: Refresh and the button path check it before calling.
    for (KWndObjectBox& box : m_Boxes)
        box.Clear();
    KUiObjectEntry entries[EQUIP_BOX_COUNT] = {};
    const int nCount = g_pCoreShell->GetGameData(GDC_EQUIPMENT, entries, 0, 0);
    for (int i = 0; i < nCount && i < EQUIP_BOX_COUNT; ++i)
    {
        const KUiObjectEntry& entry = entries[i];
        // nY is the equipment position and picks the box, whatever the entry's place in the array:
        // entry 0 with nY = 3 fills box 3. Empty entries and positions outside the table are
        // skipped.
        if (entry.nGenre != UOG_NONE && entry.nY >= 0 && entry.nY < EQUIP_BOX_COUNT)
            m_Boxes[entry.nY].SetObject(entry.nGenre, entry.nId, entry.nWidth, entry.nHeight);
    }
}

void KUiStatus::Refresh()
{
    if (!g_pCoreShell)
        return;
    RefreshEquipment();
    UpdateBaseInfo();
}

void KUiStatus::UpdateBaseInfo()
{
    if (!g_pCoreShell)
        return;
    KUiNpcBaseInfo info = {};
    g_pCoreShell->GetGameData(GDC_NPC_BASE_INFO, &info, 0, 0);
    // The terminator is forced, so a name that fills the whole buffer cannot make SetText run past
    // its end.
    info.szName[sizeof info.szName - 1] = 0;
    m_Texts[T_NAME].SetText(info.szName, -1);
    m_Texts[T_WORLD_RANK].SetRankText(info.nWorldRank, false);
}

// Changes one box without reading the rest again: bAdd puts the item in, otherwise the box is
// emptied. Positions outside the table are ignored.
void KUiStatus::UpdateEquipSlot(const KUiItemLocation& location, bool bAdd)
{
    // Box i shows equipment position i.
    const int nPosition = location.nY;
    if (nPosition < 0 || nPosition >= EQUIP_BOX_COUNT)
        return;
    if (bAdd)
        m_Boxes[nPosition].SetObject(location.nGenre, location.nId, location.nWidth, location.nHeight);
    else
        m_Boxes[nPosition].Clear();
}

void KUiStatus::UpdateButtonState(int bChecked)
{
    m_Buttons[B_MASK_FEATURE].CheckButton(bChecked != 0);
}

void KUiStatus::UpdateRuntimeData(const KUiPlayerRuntimeInfo& runtime)
{
    // Life and mana show the maximum values, not the current ones.
    m_Texts[T_LIFE].SetPlainIntText(runtime.nLifeMax);
    m_Texts[T_MANA].SetPlainIntText(runtime.nManaMax);
    m_BaseInfo.SetExperience(runtime.nExp, runtime.nExpNeeded);
    // The lock button is set again from the core on each update, so it follows the real lock state
    // and not just the last click on it.
    if (g_pCoreShell)
        m_Buttons[B_LOCK].CheckButton(g_pCoreShell->GetPlayerLockState() != 0);
}

void KUiStatus::UpdateAttributes(const KUiPlayerAttribute& sheet)
{
    const int* f = sheet.an;
    // The old rating must be read before m_Sheet is replaced at the end. A count starts only for a
    // visible window with a known, different rating; otherwise the number is written at once,
    // unless a running count still owns that text.
    const int nOldRating = m_Sheet.an[kRating];
    if (nOldRating > 0 && nOldRating != f[kRating] && IsVisible())
        StartRatingCount(nOldRating, f[kRating]);
    else if (m_nCountFrames == 0)
        m_BaseInfo.GetText(KUiPageBaseInfo::T_DAMAGE2)->SetGroupedIntText(f[kRating]);
    m_BaseInfo.UpdateData(sheet);
    // One changed figure is enough to redraw them all, hence the break after the first difference.
    for (int nField : kFiguresShown)
        if (f[nField] != m_Sheet.an[nField])
        {
            ShowFigures(f);
            break;
        }
    m_Offence.UpdateData(sheet, m_Sheet);
    m_Defence.UpdateData(sheet);
    m_Point.UpdateData(sheet, m_Sheet);
    m_HideProp.UpdateData(sheet, m_Sheet);
    // Stored last, because the comparisons above and three of the pages need the previous sheet
    // beside the new one.
    m_Sheet = sheet;
}

void KUiStatus::ShowFigures(const int* f)
{
    char sz[64];
    KWndText& rebirth = m_Texts[T_REBIRTH];
    // A count below 1 is shown as unknown, with the picture hidden. A count of 3 loads
    // fill_flash_3.spr and puts 3 into the caption.
    if (f[kRebirth] < 1)
    {
        m_TransLife.Hide();
        rebirth.SetText(kRebirthUnknown.c_str(), -1);
        rebirth.SetTextColor(kRebirthUnknownColor);
    }
    else
    {
        std::snprintf(sz, sizeof sz, kRebirthPicture, f[kRebirth]);
        m_TransLife.SetImage(IMAGE_TYPE_SPRITE, sz, false);
        m_TransLife.Show();
        std::snprintf(sz, sizeof sz, kRebirthCount.c_str(), f[kRebirth]);
        rebirth.SetText(sz, -1);
    }
    char szTitle[kHonourTitleSize + 1];
    // The title's bytes are copied out of the int fields into a buffer one byte longer, so it ends
    // with a zero even when all 128 bytes are used.
    std::memcpy(szTitle, &f[kHonourTitle], kHonourTitleSize);
    szTitle[kHonourTitleSize] = 0;
    m_HonourTitle.SetText(szTitle, -1);
    std::snprintf(sz, sizeof sz, kFactionPicture, f[kFaction]);
    m_FactionIcon.SetImage(IMAGE_TYPE_SPRITE, sz, false);
    m_Texts[T_LEVEL].SetPlainIntText(f[kLevel]);
    m_Texts[T_PK_VALUE].SetPlainIntText(f[kPkValue]);
    m_Texts[T_PRESTIGE].SetPlainIntText(f[kPrestige]);
    m_Texts[T_FORTUNE].SetPlainIntText(f[kFortune]);
}

// The rating --------------------------------------------------------------------------------------

void KUiStatus::StartRatingCount(int nOld, int nNew)
{
    // Sets up both animations: the number counting in the base page and the floating difference. A
    // new change during a run restarts both, from the previous sheet's rating and not from the
    // number then on screen. From 1000 to 1250 the floating text is "+250".
    m_nRatingOld = nOld;
    m_nRatingNew = nNew;
    m_nCountFrames = COUNT_FRAMES;
    m_nRatingChange = nNew - nOld;
    m_nFloatFrames = FLOAT_FRAMES;
}

// It rises quickly and settles: at the last frame the curve reaches the new value exactly.
void KUiStatus::PaintRating()
{
    if (m_nCountFrames <= 0)
        return;
    // n falls to 1, where 36 * 36 / 1296 is exactly 1. From 1000 to 2296 the span is 1296, so n =
    // 10 gives 1000 + 45 * 27 = 2215 and n = 1 gives 2296. The 64-bit type keeps the span and its
    // product from overflowing an int.
    const long long n = m_nCountFrames;
    const long long nSpan = static_cast<long long>(m_nRatingNew) - m_nRatingOld;
    const long long nValue = m_nRatingOld + nSpan * (n + 35) * (37 - n) / 1296;
    --m_nCountFrames;
    m_BaseInfo.GetText(KUiPageBaseInfo::T_DAMAGE2)
        ->SetGroupedIntText(m_nCountFrames == 0 ? m_nRatingNew : static_cast<int>(nValue));
}

// Up from the middle of the screen, fast and then slower, fading over its last 16 paints.
void KUiStatus::PaintRatingChange()
{
    if (m_nFloatFrames <= 0 || !g_pRepresentShell)
        return;
    const int b = m_nFloatFrames;
    char sz[24];
    // Only a gain needs a written sign, as %d prints the minus of a loss itself.
    const int nLength = std::snprintf(sz, sizeof sz, m_nRatingChange > 0 ? "+%d" : "%d", m_nRatingChange);
    const int c = FLOAT_FRAMES - b;
    // d is the height above the middle. It follows c * c / 6 for the first paints, giving 6 at c =
    // 6 and 20 at c = 11, and then grows by one per paint as b falls.
    const int d = c <= 11 ? c * c / 6 : 72 - b;
    // At b = 16 the text is still opaque; b = 15 gives 239 and b = 1 gives 15.
    const unsigned int uAlpha = b > 15 ? 255u : static_cast<unsigned int>(b * 255 / 16);
    int nScreenWidth = 0, nScreenHeight = 0;
    g_GetScreenSize(&nScreenWidth, &nScreenHeight);
    const unsigned int uColor = (uAlpha << 24) | (m_nRatingChange > 0 ? kGainColor : kLossColor);
    // The text is centred by an assumed 9 pixels per character: "+120" has four, so it starts 18
    // left of the middle.
    g_pRepresentShell->DrawText(kChangeFont, sz, nLength, nScreenWidth / 2 - nLength * kChangeCharWidth / 2,
                                nScreenHeight / 2 - d, uColor, 0, TEXT_Z_SCREEN, uAlpha << 24);
    --m_nFloatFrames;
}

void KUiStatus::PaintWindow()
{
    // The base paints first, then the animations advance one step each. They count paints and not
    // time, so their speed follows the paint rate.
    KWndPageSet::PaintWindow();
    if (m_TransLife.IsVisible())
        m_TransLife.NextFrame();
    PaintRating();
    PaintRatingChange();
}

// The equipment boxes ---------------------------------------------------------------------------

// While the player keeps the equipment locked, a box only says so.
bool KUiStatus::EquipmentLocked()
{
    // This test has a visible effect, as it opens the message box when locked, so it should be
    // asked only when the player really tries to move something.
    if (!m_LabeledButtons[L_LOCK_EQUIPMENT].IsButtonChecked())
        return false;
    g_ShowMessageBox(kLockedText.c_str(), nullptr, kCloseCaption.c_str(), nullptr, 0, 0);
    return true;
}

void KUiStatus::OnBoxClick(int nBox)
{
    const int nStatus = g_UiSession.GetStatus();
    // The order matters: the status is tested first, so a click in a status that moves nothing
    // does not bring up the lock message.
    if (!g_EquipMoveStatus(nStatus) || EquipmentLocked() || g_OnFrozenEquipmentMap())
        return;
    KUiItemLocation box = g_EquipBoxLocation(m_Boxes, nBox);
    const bool bFilled = box.nGenre != UOG_NONE;
    switch (nStatus)
    {
    case kStatusRepair:
        // Repairs are priced by the shop's confirmation, which takes the item there.
        break;
    case kStatusBind:
        if (!bFilled)
            break;
        // The cursor goes back to normal before the request, so one click on bind handles one
        // item. A click on an empty box leaves the cursor active for another try. The request gets
        // the address of the local box, which lives only until this method returns.
        g_UiSession.SetStatus(kStatusNormal);
        g_pCoreShell->OperationRequest(COP_BIND_ITEM, reinterpret_cast<intptr_t>(&box), kBindParam, 0);
        break;
    case kStatusUnbind:
        if (!bFilled)
            break;
        g_UiSession.SetStatus(kStatusNormal);
        g_pCoreShell->OperationRequest(COP_UNBIND_ITEM, reinterpret_cast<intptr_t>(&box), kUnbindParam, 0);
        break;
    default:
        // Empty boxes come here too, since putting an item into one is also a swap.
        g_SwapEquipment(box);
        break;
    }
}

void KUiStatus::OnBoxRightClick(int nBox)
{
    // The session status plays no part here: a right click acts on a filled box in any status,
    // unless the equipment is locked.
    if (EquipmentLocked())
        return;
    KUiItemLocation box = g_EquipBoxLocation(m_Boxes, nBox);
    if (box.nGenre != UOG_NONE)
        g_pCoreShell->OperationRequest(COP_ITEM_SLOT_CLEAR, reinterpret_cast<intptr_t>(&box), kRightClickMove, 0);
}

// The buttons -------------------------------------------------------------------------------------

// Bind and unbind are cursors that a second click takes back; a stall forbids them.
void KUiStatus::ToggleBindStatus(int nStatus)
{
    if (g_pCoreShell->GetNpcStallState(0, 0) != 0)
        return;
    // With bind (7) active, pressing bind returns to normal (0), while pressing unbind switches
    // straight to 8.
    g_UiSession.SetStatus(g_UiSession.GetStatus() == nStatus ? kStatusNormal : nStatus);
    OpenBagIfHidden();
}

void KUiStatus::OnButton(std::uintptr_t wParam, std::intptr_t lParam)
{
    // The click message carries the address of the pressed control in wParam, so a button is
    // recognised by comparing addresses.
    auto Is = [wParam](const KWndWindow& button) { return wParam == reinterpret_cast<std::uintptr_t>(&button); };
    if (Is(m_Buttons[B_CLOSE]))
        CloseWindow(false);
    else if (Is(m_Buttons[B_BIND]))
        ToggleBindStatus(kStatusBind);
    else if (Is(m_Buttons[B_UNBIND]))
        ToggleBindStatus(kStatusUnbind);
    else if (Is(m_Buttons[B_MASK_FEATURE]))
        g_pCoreShell->OperationRequest(COP_TRACKER_6, m_Buttons[B_MASK_FEATURE].IsButtonChecked(), 0, 0);
    else if (Is(m_Buttons[B_LOCK]))
    {
        // Unlocking goes through the password prompt, while locking is requested at once.
        if (g_pCoreShell->GetPlayerLockState())
            AskPassword(nullptr);
        else
            g_pCoreShell->OperationRequest(COP_TRACKER_0, 0, 0, 0);
    }
    else if (Is(m_LabeledButtons[L_LOCK_EQUIPMENT]))
        g_pCoreShell->OperationRequest(COP_SET_UI_VALUE_1, m_LabeledButtons[L_LOCK_EQUIPMENT].IsButtonChecked(), 0, 0);
    else if (Is(m_LabeledButtons[L_UTILS]))
        ToggleWindow(UIW_SKIN, true);
    else if (Is(m_LabeledButtons[L_MERIDIANS]))
        ToggleWindow(UIW_KINH_MACH, true);
    else if (Is(m_LabeledButtons[L_COMPANION]))
        ToggleWindow(UIW_DONG_HANH, false);
    else if (Is(m_LabeledButtons[L_MOUNT]))
    {
        // Read before the toggle, which changes the visibility; asked afterwards, the answer would
        // be reversed. The same holds for the crafting window below.
        const bool bOpening = !UiIsWindowVisible(UIW_RISE);
        ToggleWindow(UIW_RISE, true);
        if (bOpening)
            RefreshEquipment();
    }
    else if (Is(m_LabeledButtons[L_CRAFTING]))
    {
        const bool bOpening = !UiIsWindowVisible(UIW_LIFE_SKILL);
        ToggleWindow(UIW_LIFE_SKILL, true);
        if (bOpening)
            OpenBagIfHidden();
    }
    else if (!Is(m_LabeledButtons[L_TIP]))
        KWndPageSet::WndProc(UIMSG_BUTTON_CLICK, wParam, lParam);
}

int KUiStatus::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_BUTTON_CLICK:
        // Without a core the click skips OnButton and goes to the page set, so the handlers there
        // can use g_pCoreShell unchecked.
        if (!g_pCoreShell)
            break;
        OnButton(wParam, lParam);
        return 1;
    case UIMSG_OBJECT_PICKDROP:
    {
        // A put into an empty box names it only as the drop place.
        const KUiObjectPlace* pPlace = reinterpret_cast<const KUiObjectPlace*>(wParam ? wParam : lParam);
        // A control that is not one of the boxes gives a negative index; the message then counts
        // as handled without any action.
        const int nBox = pPlace ? g_EquipBoxOf(m_Boxes, pPlace->pControl) : -1;
        if (nBox >= 0 && g_pCoreShell)
            OnBoxClick(nBox);
        return 1;
    }
    case UIMSG_OBJECT_RCLICK:
    {
        // Here lParam is the clicked control itself, not a place structure. Unlike pick and drop,
        // a right click outside the boxes is passed on to the page set.
        const int nBox = g_EquipBoxOf(m_Boxes, reinterpret_cast<const void*>(lParam));
        if (nBox < 0)
            break;
        if (g_pCoreShell)
            OnBoxRightClick(nBox);
        return 1;
    }
    default:
        break;
    }
    return KWndPageSet::WndProc(uMsg, wParam, lParam);
}
