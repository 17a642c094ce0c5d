/*
 * Runs the skill offer window, a single instance held in s_pSelf. OpenWindow creates it on demand,
 * drops any earlier choices and then clears the taken skills, draws a new offer or just shows what
 * was taken. A button click reaches Pick through WndProc, which sends the choice to the core,
 * updates the local levels and hides the window. While m_anChoices holds an offer, CloseWindow
 * does nothing, so Pick must clear the choices to release it.
 */
#include "KAutoSkill_SelSkill.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "AppShells.h"
#include "CoreOperations.h"
#include "EncodedText.h"
#include "KIniFile.h"
#include "SchemeLayout.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

const int KAutoSkill_SelSkill::kCandidates[CANDIDATES] = {1770, 1771, 1773, 1775, 1777,
                                                          1779, 1781, 1783, 1785, 1787};

namespace
{
KAutoSkill_SelSkill* s_pSelf = nullptr;

const char kLayoutFile[] = "AutoSkill_SelSkill.ini";
// "\spr\Ui\技能图标\icon_sk_ty_ap.spr", the folder's name in GBK as the packages keep it.
const char kDefaultIcon[] = "\\spr\\Ui\\\xBC\xBC\xC4\xDC\xCD\xBC\xB1\xEA\\icon_sk_ty_ap.spr";
const int  kTextSize = 256;
const int  kSmallScreenLeft = 215;
const int  kSmallScreenTop = 65;
// The taken skills stand in two rows of eight; the choices in three rows.
const int  kSlotsPerRow = 8;
const int  kSlotStep = 43;
const int  kSecondRowRise = 55;
const int  kFirstRowRight = 60;
const int  kFirstRowDown = 30;
const int  kRowStep = 60;

// Places a control at an offset from another one's position; with the same window passed twice it
// is a relative move.
void MoveFrom(KWndWindow& to, const KWndWindow& from, int dx, int dy)
{
    int x = 0, y = 0;
    from.GetPosition(&x, &y);
    to.SetPosition(x + dx, y + dy);
}

void MoveBy(KWndWindow& wnd, int dx, int dy)
{
    MoveFrom(wnd, wnd, dx, dy);
}
}

KAutoSkill_SelSkill::KAutoSkill_SelSkill() : m_anChoices(), m_Acquired()
{
}

KAutoSkill_SelSkill::~KAutoSkill_SelSkill()
{
    // Keeps s_pSelf from pointing at a dead window when it is destroyed by another way than
    // CloseWindow.
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KAutoSkill_SelSkill* KAutoSkill_SelSkill::OpenWindow(int nMode)
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KAutoSkill_SelSkill;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    // Every mode drops a pending offer first, so a window opened with MODE_SHOW can be closed
    // again.
    s_pSelf->ClearChoices();
    if (nMode == MODE_CLEAR)
    {
        std::memset(s_pSelf->m_Acquired, 0, sizeof s_pSelf->m_Acquired);
        return nullptr;
    }
    // With too few skills left the choices stay 0, so nothing is pending and the window's
    // visibility is left as it was.
    if (nMode == MODE_OFFER && !s_pSelf->DrawChoices())
        return nullptr;
    UiPlaySoundByIndex(0);
    s_pSelf->BringToTop();
    s_pSelf->Show();
    s_pSelf->Refresh();
    return s_pSelf;
}

void KAutoSkill_SelSkill::CloseWindow(bool bDestroy)
{
    // A pending choice also refuses bDestroy, so a caller cannot count on the window being gone
    // afterwards.
    if (!s_pSelf || s_pSelf->IsChoicePending())
        return;
    if (!bDestroy)
    {
        s_pSelf->Hide();
        return;
    }
    s_pSelf->Destroy();
    s_pSelf = nullptr;
}

KAutoSkill_SelSkill* KAutoSkill_SelSkill::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KAutoSkill_SelSkill::Initialize()
{
    AddChild(&m_Title);
    for (Row& row : m_Rows)
    {
        AddChild(&row.button);
        AddChild(&row.icon);
        AddChild(&row.name);
        AddChild(&row.desc);
        AddChild(&row.scroll);
        row.desc.SetScrollbar(&row.scroll);
    }
    for (int i = 0; i < ACQUIRED; ++i)
    {
        AddChild(&m_AcquiredIcons[i]);
        AddChild(&m_AcquiredLevels[i]);
    }
    LoadLayout();
    // The window is made invisible before it is registered, so that creating it for MODE_CLEAR or
    // a failed draw shows nothing.
    m_uFlags &= ~WND_S_VISIBLE;
    g_AddTopWindow(this, WL_NORMAL);
}

// The current scheme's file; without it the controls keep their empty layout.
void KAutoSkill_SelSkill::LoadLayout()
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(ini, kLayoutFile))
        return;
    // The shift has to be made in the loaded file before Init reads the window's position from it.
    if (g_IsScreen800x600())
        ini.ChangeWindowsPos(kSmallScreenLeft, kSmallScreenTop, "Main");
    Init(&ini, "Main");
    m_Title.Init(&ini, "Title");
    for (int i = 0; i < ACQUIRED; ++i)
    {
        m_AcquiredIcons[i].Init(&ini, "CurSkillImg");
        m_AcquiredLevels[i].Init(&ini, "CurSkillLevel");
        if (i == 0)
            continue;
        // Each icon is placed from the one before it, except number 8, which starts the second row
        // from icon 0 with 55 less in y. Icon 9 then stands 43 to the right of icon 8.
        const int nFrom = i == kSlotsPerRow ? 0 : i - 1;
        const int dx = i == kSlotsPerRow ? 0 : kSlotStep;
        const int dy = i == kSlotsPerRow ? -kSecondRowRise : 0;
        MoveFrom(m_AcquiredIcons[i], m_AcquiredIcons[nFrom], dx, dy);
        MoveFrom(m_AcquiredLevels[i], m_AcquiredLevels[nFrom], dx, dy);
    }
    for (int k = 0; k < CHOICES; ++k)
    {
        Row& row = m_Rows[k];
        row.button.Init(&ini, "SkillBtn");
        row.icon.Init(&ini, "SkillImg");
        row.name.Init(&ini, "SkillName");
        row.desc.Init(&ini, "SkillDesc");
        KWndWindow* const controls[] = {&row.button, &row.icon, &row.name, &row.desc};
        for (int c = 0; c < 4; ++c)
        {
            // The first row is moved from the file's position by (60, 30). Later rows copy the row
            // above plus 60 down, so row 2 ends at (60, 150) from the file's position.
            if (k == 0)
                MoveBy(*controls[c], kFirstRowRight, kFirstRowDown);
            else
            {
                const Row& above = m_Rows[k - 1];
                const KWndWindow* const aboveControls[] = {&above.button, &above.icon, &above.name, &above.desc};
                MoveFrom(*controls[c], *aboveControls[c], 0, kRowStep);
            }
        }
    }
}

KAutoSkill_SelSkill::Acquired* KAutoSkill_SelSkill::Find(int nSkillId)
{
    // Find(0) gives the first free entry, as a free entry has skill id 0; Pick relies on this.
    for (Acquired& entry : m_Acquired)
        if (entry.nSkillId == nSkillId)
            return &entry;
    return nullptr;
}

void KAutoSkill_SelSkill::ClearChoices()
{
    std::memset(m_anChoices, 0, sizeof m_anChoices);
}

// A partial shuffle of the eligible candidates with the C runtime's generator: three distinct ids.
bool KAutoSkill_SelSkill::DrawChoices()
{
    int anEligible[CANDIDATES];
    int nEligible = 0;
    for (int nId : kCandidates)
    {
        const Acquired* pEntry = Find(nId);
        // A skill is eligible when it was never taken or is still below level 20.
        if (!pEntry || pEntry->nLevel < TOP_LEVEL)
            anEligible[nEligible++] = nId;
    }
    if (nEligible < CHOICES)
        return false;
    for (int j = 0; j < CHOICES; ++j)
    {
        // r falls in j to nEligible - 1, so ids already drawn into the front are not picked again.
        // With 10 eligible, the first draw takes from indices 0 to 9 and the second from 1 to 9.
        const int r = j + std::rand() % (nEligible - j);
        const int nSwap = anEligible[j];
        anEligible[j] = anEligible[r];
        anEligible[r] = nSwap;
        m_anChoices[j] = anEligible[j];
    }
    return true;
}

void KAutoSkill_SelSkill::ShowRow(int nRow)
{
    Row& row = m_Rows[nRow];
    const int nId = m_anChoices[nRow];
    KWndWindow* const controls[] = {&row.name, &row.desc, &row.icon, &row.button};
    // An empty choice hides its whole row, which is how the window looks when opened only to show
    // the taken skills.
    for (KWndWindow* pControl : controls)
    {
        if (nId > 0)
            pControl->Show();
        else
            pControl->Hide();
    }
    if (nId <= 0)
        return;
    const Acquired* pEntry = Find(nId);
    // The description is asked for one level above the current one: a skill at level 4 is
    // described at 5, and one not yet taken at 1.
    const bool bRising = pEntry && pEntry->nLevel >= 0 && pEntry->nLevel <= TOP_LEVEL - LEVEL_STEP;
    const int  nLevel = bRising ? pEntry->nLevel + 1 : 1;
    char szText[kTextSize] = "";
    g_pCoreShell->GetSkillName(nId, szText);
    row.name.SetText(szText, -1);
    // The buffer is reused, so it is emptied before each query; a query that writes nothing then
    // leaves an empty string and not the previous text.
    std::memset(szText, 0, sizeof szText);
    g_pCoreShell->GetSkillMagicDesc(nId, szText, nLevel);
    // The list box holds messages, so the old description is removed before the new one is added.
    row.desc.Clear();
    // The text is encoded in place, and the message is added with the length the encoder returns.
    // The input length is capped at 255, one below the buffer size.
    const int nLength = TEncodeText(reinterpret_cast<unsigned char*>(szText),
                                    static_cast<int>(strnlen(szText, sizeof szText - 1)), nullptr);
    row.desc.AddOneMessage(szText, nLength, 0, -1, nullptr);
    std::memset(szText, 0, sizeof szText);
    g_pCoreShell->GetSkillIcon(nId, szText);
    // A choice without an icon gets the default picture, whereas a taken skill without one shows
    // only its level.
    row.icon.SetImage(IMAGE_TYPE_SPRITE, szText[0] ? szText : kDefaultIcon, false);
}

void KAutoSkill_SelSkill::Refresh()
{
    if (!g_pCoreShell)
        return;
    for (int k = 0; k < CHOICES; ++k)
        ShowRow(k);
    for (int i = 0; i < ACQUIRED; ++i)
    {
        const Acquired& entry = m_Acquired[i];
        // Entries fill from the front, and a free one has both its icon and its level hidden.
        if (entry.nSkillId <= 0 || entry.nLevel <= 0)
        {
            m_AcquiredIcons[i].Hide();
            m_AcquiredLevels[i].Hide();
            continue;
        }
        m_AcquiredLevels[i].Show();
        m_AcquiredLevels[i].SetPlainIntText(entry.nLevel);
        char szIcon[kTextSize] = "";
        g_pCoreShell->GetSkillIcon(entry.nSkillId, szIcon);
        if (!szIcon[0])
        {
            m_AcquiredIcons[i].Hide();
            continue;
        }
        m_AcquiredIcons[i].Show();
        m_AcquiredIcons[i].SetImage(IMAGE_TYPE_SPRITE, szIcon, false);
    }
}

void KAutoSkill_SelSkill::Pick(int nRow)
{
    const int nId = m_anChoices[nRow];
    // Ignores a click on a row without a choice, such as a second click after the first pick has
    // cleared the offer.
    if (nId <= 0)
        return;
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_COMMAND_31, nId, 0, 0);
    // The level is counted here at once, without waiting for an answer. A first pick stores 2, a
    // second makes it 4, and the tenth reaches 20, after which the skill is no longer drawn. The
    // 16 entries are enough for the 10 candidates, so a free one is found for each new skill.
    if (Acquired* pEntry = Find(nId))
        pEntry->nLevel += LEVEL_STEP;
    else if (Acquired* pFree = Find(0))
        *pFree = {nId, LEVEL_STEP};
    // Clearing the choices ends the pending state; otherwise CloseWindow would go on refusing.
    ClearChoices();
    Hide();
}

// Nothing goes to the base: the offer cannot be dragged.
int KAutoSkill_SelSkill::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // wParam carries the address of the control that sent the message. A click is matched against
    // the row buttons, and any other message from a row's scroll bar is taken as a new first line
    // in lParam.
    for (int k = 0; k < CHOICES; ++k)
    {
        Row& row = m_Rows[k];
        if (uMsg == UIMSG_BUTTON_CLICK && wParam == reinterpret_cast<std::uintptr_t>(&row.button))
            Pick(k);
        else if (uMsg != UIMSG_BUTTON_CLICK && wParam == reinterpret_cast<std::uintptr_t>(&row.scroll))
            row.desc.SetFirstShowLine(static_cast<int>(lParam));
    }
    return 0;
}
