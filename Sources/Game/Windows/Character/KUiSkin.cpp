/*
 * Shows the outfit catalogue by category, previews the chosen outfits on two turning figures and
 * sends wear and purchase requests to the core. Clicks, menu choices and typed ids change the
 * catalogue or the page state, and Refresh then writes that state back into the controls. The
 * core's answers come in through UpdateState, while painting reads the same selection to build the
 * figures. LoadScheme must have run before Refresh has an effect. The follow-up requests after a
 * purchase keep their state outside the page, in variables shared by the static methods.
 */
#include "KUiSkin.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "AppShells.h"
#include "CoreOperations.h"
#include "KIniFile.h"
#include "KUiPlayerBaseInfo.h"
#include "KUiTinhNangVuiVe.h"
#include "PreviewRecords.h"
#include "Tcvn3Text.h"
#include "TextMenu.h"
#include "UiClock.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

namespace
{
const char kLayoutFile[] = "\\Ui\\Ui3\\UiSkin.ini";
// The feature commands of the outfits: the state, a purchase, wearing or taking off.
const int kStateCommand = 9;
const int kBuyCommand = 10;
const int kWearCommand = 11;
// The category travels multiplied by this: category 3 is sent as 30000, with the outfit's key in
// the argument after it.
const int kCategoryUnit = 10000;
const int kDirections = 64;
const int kDirectionStep = 8;
const int kDefaultRotationMs = 8000;
const int kFilterMenu = 1;
const int kActionMenu = 2;
const int kMenuOffsetX = -70;
const int kMenuOffsetY = 12;
const int kActionCount = 5;
const int kFilterCount = 3;
const unsigned kCurrentColour = 0xFFFFD94E;
const unsigned kGroupColour = 0xFFBEDCBE;
const unsigned kDebugColour = 0xFFB9DFE8;
const unsigned kPageColour = 0xF0202020;
const unsigned kStageColour = 0xFF302E28;
const int kPageRight = 584, kPageBottom = 390;
// Left, top, right and bottom, counted from the page's corner.
const int kStage[4] = {6, 253, 578, 358};
const int kReadBackNames = 4;
// The follow-up of a purchase.
const int kRefreshAttempts = 3;
const unsigned kRefreshIntervalMs = 1000;

// Group button slot i shows this category.
const int kSlotCategories[SKIN_CATEGORY_COUNT] = {SKC_HELM,   SKC_ARMOR, SKC_WEAPON, SKC_MANTLE,
                                                  SKC_HORSE, SKC_HALO,  SKC_TITLE,  SKC_HORSE_EFFECT};
// Indexed by category value, not by button slot; the padding spaces are trimmed where a label goes
// into the outfit's name line.
const KTcvn3Text<16> kLabels[SKIN_CATEGORY_COUNT] = {u8"Vũ Khí", u8" Nón ",  u8"Y Phục", u8" Ngựa ",
                                                     u8"F.Fong", u8"V.Sáng", u8"D.Hiệu", u8" Aura "};
// The index is both the menu item and the pose handed to the figure, so a new order would change
// which pose an item starts.
const char* const kActionNames[kActionCount] = {"Stand", "Walk", "Run", "Attack", "Magic attack"};
const KTcvn3Text<16> kFilterNames[kFilterCount] = {u8"tất cả", u8"đã mua", u8"chưa mua"};
constexpr KTcvn3Text kFilterFormat(u8"Tình trạng: %s");
constexpr KTcvn3Text kActionFormat(u8"Hành động: %s");
constexpr KTcvn3Text kFemale(u8"Nữ");
constexpr KTcvn3Text kMale(u8"Nam");
constexpr KTcvn3Text kOwned(u8"Đã mua");
constexpr KTcvn3Text kPriceFormat(u8"Giá %d %s");
constexpr KTcvn3Text kNotOnSale(u8"Chưa mở bán");
constexpr KTcvn3Text kHide(u8"ẩn");
constexpr KTcvn3Text kShow(u8"hiện");

bool s_bRefreshPending = false;
int s_nRefreshAttempts = 0;
unsigned s_uLastRefresh = 0;

std::string Trimmed(const char* psz)
{
    std::string text(psz);
    // A text of nothing but spaces has no first character to keep and gives an empty string.
    const size_t uFirst = text.find_first_not_of(' ');
    return uFirst == std::string::npos ? std::string() : text.substr(uFirst, text.find_last_not_of(' ') - uFirst + 1);
}

const char* FileNamePart(const char* pszPath)
{
    const char* pSlash = std::strrchr(pszPath, '\\');
    return pSlash ? pSlash + 1 : pszPath;
}

// The page's fill colours give their opacity in the top byte; the renderer takes a level.
std::uint32_t FillLevel(std::uint32_t uColour)
{
    // The low 24 bits keep the colour while the top byte is converted: 0xF0202020 keeps 0x202020
    // and turns 0xF0 into a level.
    return (uColour & 0xFFFFFF) | g_AlphaToLevel(static_cast<int>(uColour >> 24)) << 24;
}

// Uses the renderer without a test; PaintWindow has checked it before calling.
void FillRect(int l, int t, int r, int b, std::uint32_t uColour)
{
    KDrawLine rect = {l, t, 0, r, b, 0, FillLevel(uColour)};
    g_pRepresentShell->DrawPrimitives(1, &rect, DRAW_GENRE_FILL_RECT, true);
}
}

// The start values stand in until LoadScheme reads the layout: m_bConfigured holds Refresh back,
// and the rotation period is already above zero because it is a divisor.
KUiSkin::KUiSkin()
    : m_bConfigured(false), m_nCategory(SKC_HORSE_EFFECT), m_nAction(1), m_bStateRequested(false), m_bRefreshing(false),
      m_bPlaying(true), m_nPhase(0), m_uPhaseTick(g_GetUiTickCount()), m_uActionTick(g_GetUiTickCount()),
      m_nPlayerSex(0), m_nCatalogueSex(0), m_bSexChosen(false), m_nPreviewX(146), m_nPreviewX2(438), m_nPreviewY(210),
      m_nRotationMs(kDefaultRotationMs), m_nDebugLeft(12), m_nDebugTop(230), m_nDebugWidth(560), m_nLineHeight(28),
      m_nDebugFont(12)
{
}

// The core keeps the two figures for the page until it is gone.
KUiSkin::~KUiSkin()
{
    if (g_pCoreShell)
        g_pCoreShell->SceneOperation(SOP_OWN_FIGURE, nullptr, 1);
}

void KUiSkin::OpenWindow()
{
    KUiTinhNangVuiVe* pHub = KUiTinhNangVuiVe::OpenWindow(KUiTinhNangVuiVe::PAGE_SKIN);
    if (!pHub)
        return;
    KUiSkin& page = pHub->GetSkinPage();
    // The catalogue is loaded and its selection validated before the state is asked for, so the
    // page shows the outfits at once and the answer is applied to a filled catalogue.
    page.LoadCatalogue();
    page.m_Catalogue.Validate();
    page.RequestState();
    page.Refresh();
    UiPlaySoundByIndex(0);
}

void KUiSkin::CloseWindow(bool bDestroy)
{
    KUiTinhNangVuiVe::CloseWindow(bDestroy);
}

KUiSkin* KUiSkin::GetIfVisible()
{
    KUiTinhNangVuiVe* pHub = KUiTinhNangVuiVe::GetIfVisible();
    // The hub may be open on another page, so the page's own visibility counts as well.
    return pHub && pHub->GetSkinPage().IsVisible() ? &pHub->GetSkinPage() : nullptr;
}

void KUiSkin::UpdateState(const char* pszState)
{
    KUiSkin* pPage = GetIfVisible();
    if (!pPage || !g_pCoreShell || !pszState)
        return;
    pPage->m_Catalogue.ApplyState(pszState);
    pPage->Refresh();
}

void KUiSkin::BeginStateRefresh()
{
    // This only arms the follow-up; the requests go out from PollStateRefresh. The time of the
    // last request needs no reset, since the first attempt ignores it.
    s_bRefreshPending = true;
    s_nRefreshAttempts = 0;
}

void KUiSkin::PollStateRefresh(unsigned uNow)
{
    // A hidden page uses up no attempts: the round waits until the page is visible again.
    KUiSkin* pPage = GetIfVisible();
    if (!s_bRefreshPending || !pPage || s_nRefreshAttempts >= kRefreshAttempts)
        return;
    // The first attempt goes out at once and the later ones at least a second apart, so the three
    // leave at about 0, 1000 and 2000 ms. The unsigned difference stays right when the tick count
    // wraps.
    if (s_nRefreshAttempts > 0 && uNow - s_uLastRefresh < kRefreshIntervalMs)
        return;
    ++s_nRefreshAttempts;
    s_uLastRefresh = uNow;
    pPage->RequestState();
    if (s_nRefreshAttempts >= kRefreshAttempts)
        s_bRefreshPending = false;
}

void KUiSkin::CancelStateRefresh()
{
    s_bRefreshPending = false;
    s_nRefreshAttempts = 0;
    s_uLastRefresh = 0;
}

void KUiSkin::RequestState()
{
    if (!g_pCoreShell)
        return;
    g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, kStateCommand, 1, 0);
    // Tells PaintWindow that the state has been asked for; without it every paint would send
    // another request.
    m_bStateRequested = true;
}

void KUiSkin::AddChildren()
{
    AddChild(&m_Close);
    AddChild(&m_PlayStop);
    AddChild(&m_Filter);
    for (KWndLabeledButton& group : m_Groups)
        AddChild(&group);
    AddChild(&m_Action);
    AddChild(&m_SkinName);
    AddChild(&m_DebugSex);
    AddChild(&m_RotateLeft);
    AddChild(&m_RotateRight);
    for (int c = 0; c < SKIN_CATEGORY_COUNT; ++c)
    {
        AddChild(&m_SkinLeft[c]);
        AddChild(&m_SkinId[c]);
        AddChild(&m_SkinRight[c]);
        AddChild(&m_Demo[c]);
        AddChild(&m_Activate[c]);
        AddChild(&m_Buy[c]);
    }
}

void KUiSkin::LoadScheme()
{
    KIniFile ini;
    if (!ini.Load(kLayoutFile))
        return;
    // Held until the controls are set up, so that changes of the id boxes during the loading are
    // not taken as typed ids.
    m_bRefreshing = true;
    Init(&ini, "Main");
    m_Close.Init(&ini, "CloseBtn");
    m_PlayStop.Init(&ini, "PlayStop");
    m_Filter.Init(&ini, "FilterButton");
    int nLeft = 146, nTop = 438, nWidth = 60, nHeight = 20;
    ini.GetInteger("GroupFilter", "Left", 146, &nLeft);
    ini.GetInteger("GroupFilter", "Top", 438, &nTop);
    ini.GetInteger("GroupFilter", "Width", 60, &nWidth);
    ini.GetInteger("GroupFilter", "Height", 20, &nHeight);
    for (int i = 0; i < SKIN_CATEGORY_COUNT; ++i)
    {
        KWndLabeledButton& group = m_Groups[kSlotCategories[i]];
        group.Init(&ini, "GroupButton");
        group.SetSize(nWidth, nHeight);
        // Four buttons to a row: with the default values slot 5 falls in column 1 of row 1, at 146
        // + 60 = 206 and 438 + 20 = 458.
        group.SetPosition(nLeft + (i % 4) * nWidth, nTop + (i / 4) * nHeight);
        group.SetLabel(kLabels[kSlotCategories[i]].c_str());
    }
    m_Action.Init(&ini, "ActionSelect");
    m_SkinName.Init(&ini, "SkinName");
    m_DebugSex.Init(&ini, "DebugSex");
    ini.GetInteger("DebugSpr", "Left", 12, &m_nDebugLeft);
    ini.GetInteger("DebugSpr", "Top", 230, &m_nDebugTop);
    ini.GetInteger("DebugSpr", "Width", 560, &m_nDebugWidth);
    ini.GetInteger("DebugSpr", "LineHeight", 28, &m_nLineHeight);
    ini.GetInteger("DebugSpr", "Font", 12, &m_nDebugFont);
    m_RotateLeft.Init(&ini, "RotateLeft");
    m_RotateRight.Init(&ini, "RotateRight");
    // The categories' controls read the same sections and so lie on top of each other;
    // RefreshCategory shows the current set and hides the rest.
    for (int c = 0; c < SKIN_CATEGORY_COUNT; ++c)
    {
        m_SkinLeft[c].Init(&ini, "SkinLeft");
        m_SkinId[c].Init(&ini, "SkinId");
        m_SkinRight[c].Init(&ini, "SkinRight");
        m_Demo[c].Init(&ini, "DemoButton");
        m_Activate[c].Init(&ini, "ActivateButton");
        m_Buy[c].Init(&ini, "BuyButton");
    }
    int nDirection = -1;
    ini.GetInteger("Preview", "X", 146, &m_nPreviewX);
    ini.GetInteger("Preview", "X2", 438, &m_nPreviewX2);
    ini.GetInteger("Preview", "Y", 210, &m_nPreviewY);
    ini.GetInteger("Preview", "Direction", -1, &nDirection);
    ini.GetInteger("Preview", "RotationMs", kDefaultRotationMs, &m_nRotationMs);
    // The period divides in GetDirection and UpdatePhase, so zero or a negative value falls back
    // to the default.
    if (m_nRotationMs < 1)
        m_nRotationMs = kDefaultRotationMs;
    // A negative direction in the layout means a turning figure; zero or more means one that
    // stands still.
    m_bPlaying = nDirection < 0;
    // Rounded up so that GetDirection gives the same direction back. With a period of 1000,
    // direction 1 gives phase 16, and 16 * 64 / 1000 is 1 again; rounded down, 15 would give 0. A
    // direction outside 0 to 63 starts at phase 0.
    m_nPhase = nDirection >= 0 && nDirection < kDirections ? (nDirection * m_nRotationMs + kDirections - 1) / kDirections : 0;
    m_uPhaseTick = g_GetUiTickCount();
    m_bRefreshing = false;
    // From here on Refresh works, so the flag must be set before the call below.
    m_bConfigured = true;
    LoadCatalogue();
    m_Catalogue.Validate();
    Refresh();
}

void KUiSkin::LoadCatalogue()
{
    int nDebugMode = 1;
    KIniFile ini;
    if (ini.Load(kLayoutFile))
        ini.GetInteger("Main", "DEBUG_MODE", 1, &nDebugMode);
    m_Catalogue.SetDebugMode(nDebugMode);
    KUiPlayerBaseInfo info = {};
    if (g_pCoreShell)
        g_pCoreShell->SceneOperation(SOP_PLAYER_BASE_INFO, &info, 0);
    m_nPlayerSex = info.btSex == 1 ? 1 : 0;
    // The catalogue follows the player's sex until a role name shows that the player data has
    // arrived. After that, or after a click on the sex button, a reload keeps the sex in use.
    if (!m_bSexChosen)
    {
        m_nCatalogueSex = m_nPlayerSex;
        m_bSexChosen = info.szRoleName[0] != 0;
    }
    m_Catalogue.Load(m_nCatalogueSex);
}

int KUiSkin::GetDirection() const
{
    // The phase runs from 0 to the period less one, which maps to 0 to 63: 4000 of 8000 ms is
    // direction 32.
    return m_nPhase * kDirections / m_nRotationMs;
}

void KUiSkin::UpdatePhase()
{
    const unsigned uNow = g_GetUiTickCount();
    // The elapsed time wraps at the period: phase 7900 plus 200 ms of 8000 becomes 100.
    if (m_bPlaying)
        m_nPhase = static_cast<int>((static_cast<unsigned>(m_nPhase) + (uNow - m_uPhaseTick)) % static_cast<unsigned>(m_nRotationMs));
    // Moved on even while the figure stands still, so that a pause is not added to the phase when
    // the turning resumes.
    m_uPhaseTick = uNow;
}

void KUiSkin::RotateBy(int nStep)
{
    // Brings the phase up to the present before the turning stops, so the step starts from the
    // direction now shown.
    UpdatePhase();
    m_bPlaying = false;
    // Rounds to the nearest eighth of a turn before stepping: direction 13 snaps to 2, and a step
    // of 1 gives 3 * 8 = 24.
    const int nSnapped = (GetDirection() + kDirectionStep / 2) / kDirectionStep;
    // The second remainder brings negative results back into range: one step down from 0 gives -8,
    // which becomes 56.
    const int nDirection = (((nSnapped + nStep) * kDirectionStep) % kDirections + kDirections) % kDirections;
    m_nPhase = (nDirection * m_nRotationMs + kDirections - 1) / kDirections;
    Refresh();
}

void KUiSkin::SetAction(int nAction)
{
    m_nAction = nAction;
    // The pose's time counts from here, so the chosen action starts from its beginning.
    m_uActionTick = g_GetUiTickCount();
}

bool KUiSkin::IsSexFit(const KSkinEntry& entry) const
{
    // Compares with the player's sex, not the catalogue's, so outfits browsed for the other sex
    // can be viewed but do not count as fitting.
    return entry.nSex == SKIN_SEX_ANY || entry.nSex == m_nPlayerSex;
}

bool KUiSkin::CanWear(int nCategory, const KSkinEntry& entry) const
{
    const bool bActive = m_Catalogue.HasActiveList() && m_Catalogue.Category(nCategory).nActiveId == entry.nId;
    // The outfit being worn passes without the ownership and sex tests, so that it can still be
    // taken off. Until an active list has come in, nothing counts as worn.
    return (m_Catalogue.IsOwned(nCategory, entry.nKey) && IsSexFit(entry)) || bActive;
}

bool KUiSkin::CanBuy(int nCategory, const KSkinEntry& entry) const
{
    // A price below 1 means not on sale, and an outfit in another currency shows its price but
    // cannot be bought here.
    return IsSexFit(entry) && !m_Catalogue.IsOwned(nCategory, entry.nKey) && entry.nPrice >= 1 &&
           entry.nCurrency == SKIN_CURRENCY_XU;
}

void KUiSkin::Refresh()
{
    if (!m_bConfigured)
        return;
    // WndProc ignores changes of the id boxes while this is set, so the ids written below do not
    // select outfits and start a second refresh.
    m_bRefreshing = true;
    const bool bFemale = m_nCatalogueSex == 1;
    m_DebugSex.Show();
    m_DebugSex.CheckButton(bFemale);
    m_DebugSex.SetLabel(bFemale ? kFemale.c_str() : kMale.c_str());
    for (int c = 0; c < SKIN_CATEGORY_COUNT; ++c)
    {
        m_Groups[c].CheckButton(c == m_nCategory);
        m_Groups[c].SetLabelColor(c == m_nCategory ? kCurrentColour : kGroupColour);
    }
    m_PlayStop.SetUpFrame(m_bPlaying ? 1 : 0);
    m_PlayStop.SetFrame(m_bPlaying ? 1 : 0);
    char szText[256];
    std::snprintf(szText, sizeof szText, kFilterFormat.c_str(), kFilterNames[m_Catalogue.GetFilter()].c_str());
    m_Filter.SetLabel(szText);
    std::snprintf(szText, sizeof szText, kActionFormat.c_str(), kActionNames[m_nAction]);
    m_Action.SetLabel(szText);
    for (int c = 0; c < SKIN_CATEGORY_COUNT; ++c)
        RefreshCategory(c);
    const KSkinEntry* pSelected = m_Catalogue.GetSelected(m_nCategory);
    if (pSelected)
    {
        const std::string label = Trimmed(kLabels[m_nCategory].c_str());
        std::snprintf(szText, sizeof szText, "#%d [%.*s - %d] %s", pSelected->nLine, static_cast<int>(label.size()),
                      label.c_str(), pSelected->nId, pSelected->szName);
        m_SkinName.SetText(szText, -1);
    }
    else
        m_SkinName.SetText("", -1);
    m_bRefreshing = false;
}

void KUiSkin::RefreshCategory(int c)
{
    const KSkinCategory& category = m_Catalogue.Category(c);
    const KSkinEntry* pSelected = m_Catalogue.GetSelected(c);
    const bool bUnlisted = category.nUnlistedId >= 1;
    // The box shows the selected outfit's id, failing that the unlisted id, and 0 when there is
    // neither.
    m_SkinId[c].SetIntText(pSelected ? pSelected->nId : bUnlisted ? category.nUnlistedId : 0);
    const int nVisible = m_Catalogue.CountVisible(c);
    // Stepping needs a second outfit to go to. When an unlisted id is shown, a single visible
    // outfit is enough, as it differs from the one in the box.
    const bool bStep = nVisible > 1 || (nVisible > 0 && bUnlisted);
    m_SkinLeft[c].Enable(bStep);
    m_SkinRight[c].Enable(bStep);
    m_SkinId[c].Enable(pSelected || bUnlisted);
    m_Demo[c].Enable(pSelected != nullptr);
    // The preview is -1 until the button is first used, then 1 for shown and 0 for hidden; the
    // label names what the next click does.
    m_Demo[c].SetLabel(category.nPreview == -1 ? "View" : category.nPreview == 1 ? kHide.c_str() : kShow.c_str());
    if (pSelected)
    {
        const bool bOwned = m_Catalogue.IsOwned(c, pSelected->nKey);
        const bool bActive = m_Catalogue.HasActiveList() && category.nActiveId == pSelected->nId;
        m_Activate[c].SetLabel(bActive ? "OFF-SKIN" : "ON-SKIN");
        m_Activate[c].Enable(CanWear(c, *pSelected));
        char szPrice[64];
        // Ownership comes before the price, so an owned outfit shows no price even when it is
        // still on sale.
        if (bOwned)
            std::snprintf(szPrice, sizeof szPrice, "%s", kOwned.c_str());
        else if (pSelected->nPrice >= 1)
            std::snprintf(szPrice, sizeof szPrice, kPriceFormat.c_str(), pSelected->nPrice,
                          KSkinCatalogue::CurrencyName(pSelected->nCurrency));
        else
            std::snprintf(szPrice, sizeof szPrice, "%s", kNotOnSale.c_str());
        m_Buy[c].SetLabel(szPrice);
        m_Buy[c].Enable(CanBuy(c, *pSelected));
    }
    else
    {
        // With nothing selected the two buttons are disabled but keep the label of the last
        // outfit.
        m_Activate[c].Enable(0);
        m_Buy[c].Enable(0);
    }
    KWndWindow* const controls[] = {&m_SkinLeft[c], &m_SkinId[c], &m_SkinRight[c], &m_Demo[c], &m_Activate[c], &m_Buy[c]};
    for (KWndWindow* pControl : controls)
    {
        if (c == m_nCategory)
            pControl->Show();
        else
            pControl->Hide();
    }
}

void KUiSkin::OpenMenu(int nOwnerValue, const char* const* ppszItems, int nCount, int nSelected, const KWndWindow& at)
{
    int x = 0, y = 0;
    at.GetAbsolutePos(&x, &y);
    g_OpenTextMenu(this, nOwnerValue, ppszItems, nCount, x + kMenuOffsetX, y + kMenuOffsetY, 0, nSelected);
}

void KUiSkin::OnMenu(int nOwnerValue, int nItem)
{
    // The owner value tells which of the page's two menus answered. An item outside the menu's
    // range changes nothing, which keeps the index valid for the name tables.
    if (nOwnerValue == kFilterMenu && nItem >= 0 && nItem < kFilterCount)
    {
        m_Catalogue.SetFilter(nItem);
        m_Catalogue.Validate();
        Refresh();
    }
    else if (nOwnerValue == kActionMenu && nItem >= 0 && nItem < kActionCount)
    {
        SetAction(nItem);
        Refresh();
    }
}

void KUiSkin::OnButton(std::uintptr_t wParam)
{
    auto Is = [wParam](const KWndWindow& button) { return wParam == reinterpret_cast<std::uintptr_t>(&button); };
    // Taken before the group buttons are tested; a group click returns at once, so the old
    // category's controls are never matched against the new one.
    const int c = m_nCategory;
    const KSkinEntry* pSelected = m_Catalogue.GetSelected(c);
    for (int g = 0; g < SKIN_CATEGORY_COUNT; ++g)
        if (Is(m_Groups[g]))
        {
            m_nCategory = g;
            Refresh();
            return;
        }
    if (Is(m_Filter))
    {
        const char* apszItems[kFilterCount];
        for (int i = 0; i < kFilterCount; ++i)
            apszItems[i] = kFilterNames[i].c_str();
        OpenMenu(kFilterMenu, apszItems, kFilterCount, m_Catalogue.GetFilter(), m_Filter);
    }
    else if (Is(m_Action))
        OpenMenu(kActionMenu, kActionNames, kActionCount, m_nAction, m_Action);
    else if (Is(m_DebugSex))
    {
        // The checked state stands for female, the same meaning Refresh gives it when it sets the
        // button.
        m_nCatalogueSex = m_DebugSex.IsButtonChecked() ? 1 : 0;
        m_bSexChosen = true;
        LoadCatalogue();
        m_Catalogue.Validate();
        SetAction(m_nAction);
        Refresh();
    }
    else if (Is(m_PlayStop))
    {
        // Accounts for the time up to the click under the old state: a turning figure stops where
        // it is, and a standing one does not jump by the length of the pause.
        UpdatePhase();
        m_bPlaying = !m_bPlaying;
        Refresh();
    }
    else if (Is(m_RotateLeft))
        RotateBy(1);
    else if (Is(m_RotateRight))
        RotateBy(-1);
    else if (Is(m_Close))
        CloseWindow(false);
    else if (Is(m_SkinLeft[c]) || Is(m_SkinRight[c]))
    {
        m_Catalogue.Step(c, Is(m_SkinLeft[c]) ? -1 : 1);
        Refresh();
    }
    else if (Is(m_Demo[c]))
    {
        KSkinCategory& category = m_Catalogue.Category(c);
        // Both -1 and 0 lead to 1, and 1 leads to 0; a click never returns the preview to -1.
        category.nPreview = category.nPreview == 1 ? 0 : 1;
        Refresh();
    }
    else if (Is(m_Activate[c]))
    {
        // The same command goes out for putting on and taking off. The conditions behind the
        // enabled button are tested again before sending.
        if (pSelected && g_pCoreShell && CanWear(c, *pSelected))
            g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, kWearCommand, c * kCategoryUnit, pSelected->nKey);
    }
    else if (Is(m_Buy[c]))
    {
        if (pSelected && g_pCoreShell && CanBuy(c, *pSelected))
            g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, kBuyCommand, c * kCategoryUnit, pSelected->nKey);
    }
}

int KUiSkin::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_BUTTON_CLICK:
        OnButton(wParam);
        return 1;
    case UIMSG_MENU_SELECT:
        OnMenu(UiMenuSelectOwnerValue(lParam), UiMenuSelectItem(lParam));
        return 1;
    case UIMSG_EDIT_CHANGED:
        // Only the current category's box counts, and only outside a refresh; the page is redrawn
        // when the catalogue accepts the id.
        if (!m_bRefreshing && wParam == reinterpret_cast<std::uintptr_t>(&m_SkinId[m_nCategory]) &&
            m_Catalogue.SelectId(m_nCategory, m_SkinId[m_nCategory].GetIntNumber()))
            Refresh();
        return 1;
    default:
        return KWndPage::WndProc(uMsg, wParam, lParam);
    }
}

int KUiSkin::PreviewValue(int c) const
{
    const KSkinCategory& category = m_Catalogue.Category(c);
    // An unlisted id has no entry to show, so it gives 0 whatever the preview state. Otherwise the
    // result is -1 for an untouched preview, the id for a shown outfit and 0 for a hidden or
    // missing one.
    if (category.nUnlistedId >= 1)
        return 0;
    if (category.nPreview == -1)
        return -1;
    const KSkinEntry* pSelected = m_Catalogue.GetSelected(c);
    return category.nPreview == 1 && pSelected ? pSelected->nId : 0;
}

void KUiSkin::PaintWindow()
{
    KWndPage::PaintWindow();
    if (!g_pCoreShell || !g_pRepresentShell)
        return;
    // Asks for the state on the first paint when the page was shown without OpenWindow.
    if (!m_bStateRequested)
        RequestState();
    int x = 0, y = 0;
    GetAbsolutePos(&x, &y);
    // The background goes first, then the stage, so that the figures and the text are drawn over
    // both.
    FillRect(x, y, x + kPageRight, y + kPageBottom, kPageColour);
    FillRect(x + kStage[0], y + kStage[1], x + kStage[2], y + kStage[3], kStageColour);
    if (m_Catalogue.Category(m_nCategory).nUnlistedId >= 1)
        return;
    PaintPreviews();
    if (m_Catalogue.GetDebugMode() == 1)
        PaintDebugSprites(x + m_nDebugLeft, y + m_nDebugTop);
}

void KUiSkin::PaintPreviews()
{
    // Must come before GetDirection below, or the figures would be drawn at the direction of an
    // earlier update.
    UpdatePhase();
    int x = 0, y = 0;
    GetAbsolutePos(&x, &y);
    KUiAvatarPaint paint = {};
    paint.nY = y + m_nPreviewY;
    paint.nPose = m_nAction;
    paint.nDirection = GetDirection();
    paint.nTime = static_cast<int>(g_GetUiTickCount() - m_uActionTick);
    paint.nTurnPeriod = m_nRotationMs;
    paint.nHelm = PreviewValue(SKC_HELM);
    paint.nArmor = PreviewValue(SKC_ARMOR);
    paint.nWeapon = PreviewValue(SKC_WEAPON);
    paint.nArmorExtra = PreviewValue(SKC_MANTLE);
    paint.nHorse = PreviewValue(SKC_HORSE);
    paint.nPart1 = PreviewValue(SKC_HALO);
    paint.nPart2 = PreviewValue(SKC_TITLE);
    paint.nHorseExtra = PreviewValue(SKC_HORSE_EFFECT);
    // The halo and the title carry their state effects, which replace the worn ones.
    const int anStates[2] = {SKC_HALO, SKC_TITLE};
    int* const apOverride[2] = {&paint.nFootOverride, &paint.nHeadOverride};
    char* const apszEffect[2] = {paint.szFootEffect, paint.szHeadEffect};
    // An untouched preview leaves the override at 0. A hidden one sets it with an empty effect,
    // and a shown one sets it with the outfit's state text.
    for (int i = 0; i < 2; ++i)
    {
        const KSkinCategory& category = m_Catalogue.Category(anStates[i]);
        *apOverride[i] = category.nPreview == 0 || category.nPreview == 1;
        const KSkinEntry* pSelected = m_Catalogue.GetSelected(anStates[i]);
        if (category.nPreview == 1 && pSelected)
            std::snprintf(apszEffect[i], sizeof paint.szFootEffect, "%s", pSelected->szState);
    }
    paint.bUseOwnSex = 1;
    paint.nSex = m_nCatalogueSex;
    paint.nX = x + m_nPreviewX;
    paint.bRiding = 1;
    // One record serves both figures: the mounted one is painted at X, then the same outfit on
    // foot at X2, so the two share pose, time and direction.
    g_pCoreShell->SceneOperation(SOP_OWN_FIGURE, &paint, 0);
    paint.nX = x + m_nPreviewX2;
    paint.bRiding = 0;
    g_pCoreShell->SceneOperation(SOP_OWN_FIGURE, &paint, 0);
}

void KUiSkin::ReadBackLine(char* pszOut, int nSize, const char* pszHead, bool bMounted)
{
    KUiAvatarReadBack back = {};
    back.nCategory = m_nCategory;
    back.bMounted = bMounted ? 1 : 0;
    g_pCoreShell->SceneOperation(SOP_OWN_FIGURE, &back, -2);
    std::string line(pszHead);
    // The count from the core is held between 0 and 4 so that the loop stays within the names read
    // here.
    const int nCount = back.nCount < 0 ? 0 : back.nCount > kReadBackNames ? kReadBackNames : back.nCount;
    for (int i = 0; i < nCount; ++i)
    {
        // Ends the name within its buffer before FileNamePart searches it for a backslash.
        back.szNames[i][sizeof back.szNames[i] - 1] = 0;
        if (i > 0)
            line += " | ";
        line += FileNamePart(back.szNames[i]);
    }
    if (nCount == 0)
        line += "No SPR/action";
    // The line is built at full length and cut to the caller's buffer here.
    std::snprintf(pszOut, static_cast<size_t>(nSize), "%s", line.c_str());
}

void KUiSkin::PaintDebugSprites(int x, int y)
{
    const KSkinCategory& category = m_Catalogue.Category(m_nCategory);
    const KSkinEntry* pSelected = m_Catalogue.GetSelected(m_nCategory);
    if (!pSelected || category.nUnlistedId >= 1)
        return;
    char aszLines[2][1200] = {};
    int nLines = 1;
    // Names are given only for a preview switched on; both -1 and 0 count as off.
    if (category.nPreview != 1)
        std::snprintf(aszLines[0], sizeof aszLines[0], "SPR: demo off");
    else if (m_nCategory == SKC_HALO || m_nCategory == SKC_TITLE)
        std::snprintf(aszLines[0], sizeof aszLines[0], "SPR: %s",
                      pSelected->szState[0] ? FileNamePart(pSelected->szState) : "No SPR/action");
    else
    {
        ReadBackLine(aszLines[0], sizeof aszLines[0], "Ride SPR: ", true);
        // Horses and their effects get the mounted line alone; the other categories read back from
        // the core get a second line for the figure on foot.
        if (m_nCategory != SKC_HORSE && m_nCategory != SKC_HORSE_EFFECT)
        {
            ReadBackLine(aszLines[1], sizeof aszLines[1], "Foot SPR: ", false);
            nLines = 2;
        }
    }
    for (int i = 0; i < nLines; ++i)
        g_pRepresentShell->DrawText(m_nDebugFont, aszLines[i], -1, x, y + i * m_nLineHeight, kDebugColour,
                                    m_nDebugWidth, TEXT_Z_SCREEN, 0);
}
