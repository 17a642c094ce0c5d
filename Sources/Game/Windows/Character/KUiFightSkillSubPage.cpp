/*
 * Shows the player's fight skills as a grid of boxes and spends skill points on them. LoadLayout
 * comes first, since it places the boxes that UpdateSkills fills and reads the font and colours
 * that PaintSkill uses. A left click goes to AskRaise, which opens an input window; the answer
 * returns to WndProc as UIMSG_REQUEST_RESULT and ends in Raise, which sends the request to the
 * core. The remaining points are a local count that is set from outside and lowered by Raise.
 */
#include "KUiFightSkillSubPage.h"

#include <cstdio>
#include <cstring>

#include "AppShells.h"
#include "CoreOperations.h"
#include "Dialogs/KUiGetString.h"
#include "Dialogs/KUiInformation.h"
#include "GameDataCodes.h"
#include "HeldSkill.h"
#include "KIniFile.h"
#include "Tcvn3Text.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

namespace
{
const int kColumnStep = 46;
const int kRowStep = 85;
const int kDefaultLevelFont = 12;
const int kInputMaxLength = 16;
const int kLearntState = 1;

constexpr KTcvn3Text kNoPoints(u8"Điểm kỹ năng hiện tại không đủ");
constexpr KTcvn3Text kMaxLevel(u8"Kỹ năng <color=green>[ %s ]<color>\nđã đạt cấp độ tối đa");
constexpr KTcvn3Text kCannotTakeOut(u8"Không thể lấy kỹ năng này ra");
constexpr KTcvn3Text kClose(u8"Đóng (ESC)");

void ShowNotice(const char* pszText)
{
    g_ShowMessageBox(pszText, nullptr, kClose.c_str(), nullptr, 0, 0);
}
}

KUiFightSkillSubPage::KUiFightSkillSubPage()
    : m_nRemainSkillPoint(0), m_nLevelFont(kDefaultLevelFont), m_nLevelOffsetX(0), m_nLevelOffsetY(0),
      m_uLevelColor(0xFFFFFFFF), m_uLevelColor2(0xFFFFFFFF)
{
    for (int i = 0; i < SKILL_SHEET_BOXES; ++i)
    {
        AddChild(&m_SkillBackgrounds[i]);
        AddChild(&m_SkillBoxes[i]);
        m_SkillBoxes[i].EnablePickPut(false);
        m_SkillBoxes[i].SetContainerId(UOC_SKILL_BOXES);
    }
    for (KWndLabeledButton& caption : m_Captions)
        AddChild(&caption);
    AddChild(&m_ModeButton);
}

KUiFightSkillSubPage::~KUiFightSkillSubPage()
{
}

void KUiFightSkillSubPage::LoadLayout(KIniFile* pIni)
{
    Init(pIni, "Main");
    for (int i = 0; i < SKILL_SHEET_BOXES; ++i)
    {
        m_SkillBoxes[i].Init(pIni, "Skill_Icon");
        m_SkillBackgrounds[i].Init(pIni, "ImgSkill_Bg");
    }
    for (KWndLabeledButton& caption : m_Captions)
    {
        caption.Init(pIni, "GroupSkill");
        caption.Hide();
    }
    m_ModeButton.Init(pIni, "SkillModeCK");
    ReadTextSettings(pIni);
    PlaceGrid();
}

void KUiFightSkillSubPage::ReadTextSettings(KIniFile* pIni)
{
    pIni->GetInteger("SkillText", "Font", kDefaultLevelFont, &m_nLevelFont);
    // The pair read takes no default, so both offsets are zeroed first and nothing carries over
    // from an earlier load.
    m_nLevelOffsetX = m_nLevelOffsetY = 0;
    pIni->GetInteger2("SkillText", "Offset", &m_nLevelOffsetX, &m_nLevelOffsetY);
    m_uLevelColor = g_ReadColor(pIni, "SkillText", "Color");
    m_uLevelColor2 = g_ReadColor(pIni, "SkillText", "Color2");
}

// Every box and background after the first steps along its row; each row heads a caption.
void KUiFightSkillSubPage::PlaceGrid()
{
    // Every box was initialised from the same section, so box 0 supplies the origin for all of
    // them, and likewise for the backgrounds and captions. With seven columns, box 9 is column 2
    // of row 1 and moves 92 right and 85 down.
    int nBoxX = 0, nBoxY = 0, nBgX = 0, nBgY = 0, nCaptionX = 0, nCaptionY = 0;
    m_SkillBoxes[0].GetPosition(&nBoxX, &nBoxY);
    m_SkillBackgrounds[0].GetPosition(&nBgX, &nBgY);
    m_Captions[0].GetPosition(&nCaptionX, &nCaptionY);
    for (int i = 0; i < SKILL_SHEET_BOXES; ++i)
    {
        const int dx = kColumnStep * (i % SKILL_SHEET_COLUMNS);
        const int dy = kRowStep * (i / SKILL_SHEET_COLUMNS);
        m_SkillBoxes[i].SetPosition(nBoxX + dx, nBoxY + dy);
        m_SkillBackgrounds[i].SetPosition(nBgX + dx, nBgY + dy);
    }
    for (int nRow = 0; nRow < SKILL_SHEET_ROWS; ++nRow)
        m_Captions[nRow].SetPosition(nCaptionX, nCaptionY + kRowStep * nRow);
}

void KUiFightSkillSubPage::UpdateSkills()
{
    KUiSkillData entries[SKILL_SHEET_BOXES] = {};
    // The call passes no capacity, so the core and this array have to agree on the number of
    // entries. Without a core the sheet is laid out from an empty list.
    const int nCount = g_pCoreShell ? g_pCoreShell->GetGameData(GDC_FIGHT_SKILLS, entries, 0, 0) : 0;
    KSkillSheetLayout layout;
    g_LayOutSkillSheet(entries, nCount, m_ModeButton.IsButtonChecked() != 0, layout);
    for (int i = 0; i < SKILL_SHEET_BOXES; ++i)
    {
        const KUiSkillData& skill = layout.aBox[i];
        // Cleared first, because a box that the new layout leaves at UOG_NONE would otherwise keep
        // the skill of the previous list or mode.
        m_SkillBoxes[i].Clear();
        if (skill.nGenre != UOG_NONE)
            m_SkillBoxes[i].SetObject(skill.nGenre, skill.nSkillId, 1, 1);
    }
    for (int nRow = 0; nRow < SKILL_SHEET_ROWS; ++nRow)
    {
        if (!layout.apszCaption[nRow])
        {
            m_Captions[nRow].Hide();
            continue;
        }
        m_Captions[nRow].SetLabel(layout.apszCaption[nRow]);
        m_Captions[nRow].Show();
    }
}

void KUiFightSkillSubPage::PaintWindow()
{
    // The base paints first so that the icons and levels are drawn over it.
    KWndPage::PaintWindow();
    if (!g_pCoreShell)
        return;
    for (const KWndObjectBox& box : m_SkillBoxes)
    {
        KUiObject skill;
        if (box.GetBoxObject(&skill) && skill.nId != 0)
            PaintSkill(box, skill);
    }
}

void KUiFightSkillSubPage::PaintSkill(const KWndObjectBox& box, const KUiObject& skill)
{
    int x = 0, y = 0, w = 0, h = 0;
    box.GetAbsolutePos(&x, &y);
    box.GetSize(&w, &h);
    g_pCoreShell->DrawGameObject(UOG_SKILL_LISTED, skill.nId, x, y, w, h, 0);
    int nLevel = 0;
    const int nState = g_pCoreShell->GetPlayerSkillState(skill.nId, &nLevel);
    // A skill at level 0 keeps its icon but gets no number.
    if (nLevel == 0 || !g_pRepresentShell)
        return;
    char szLevel[16];
    const int nChars = std::snprintf(szLevel, sizeof szLevel, "%d", nLevel);
    // Centres the number by taking half the font size as the width of a digit. With font 12 and
    // level 15 the text counts as 12 pixels wide, so in a box 36 wide it starts 12 pixels in,
    // before the layout's offset is added.
    const int nTextX = x + (w - m_nLevelFont * nChars / 2) / 2 + m_nLevelOffsetX;
    g_pRepresentShell->DrawText(m_nLevelFont, szLevel, nChars, nTextX, y + m_nLevelOffsetY,
                                nState == kLearntState ? m_uLevelColor2 : m_uLevelColor, 0, TEXT_Z_SCREEN, 0);
}

void KUiFightSkillSubPage::AskRaise(int nSkillId)
{
    // Checked before the skill is looked up, so a player without points gets this notice even for
    // a skill that has no levels left.
    if (m_nRemainSkillPoint <= 0)
    {
        ShowNotice(kNoPoints.c_str());
        return;
    }
    if (!g_pCoreShell)
        return;
    char szName[GDC_SKILL_NAME_SIZE] = {};
    // The skill id travels by value in the pointer argument and the name buffer's address in the
    // integer one; the return value is the number of levels still open.
    const int nLevelsLeft = g_pCoreShell->GetGameData(GDC_SKILL_NAME_AND_LEVELS, reinterpret_cast<void*>(intptr_t(nSkillId)),
                                                      reinterpret_cast<intptr_t>(szName), 0);
    szName[sizeof szName - 1] = 0;
    if (nLevelsLeft > 0)
    {
        // The input is capped by both limits: 5 points with 3 levels left allow at most 3. The
        // skill id goes along with the request, and WndProc reads it back from wParam when the
        // answer arrives.
        const int nMost = m_nRemainSkillPoint < nLevelsLeft ? m_nRemainSkillPoint : nLevelsLeft;
        KUiGetString::OpenWindow(KUiGetString::KIND_AT_CURSOR, szName, "1", this, static_cast<std::uintptr_t>(nSkillId),
                                 nMost, 0, kInputMaxLength);
        return;
    }
    char szText[256];
    std::snprintf(szText, sizeof szText, kMaxLevel.c_str(), szName);
    g_ShowEncodedMessageBox(szText, nullptr, kClose.c_str(), nullptr, 0, 0);
}

void KUiFightSkillSubPage::Raise(int nSkillId, int nCount)
{
    if (nCount <= 0)
        return;
    // Checked again here because the count can change through SetRemainPoint while the input
    // window is open.
    if (m_nRemainSkillPoint <= 0 || m_nRemainSkillPoint < nCount)
    {
        ShowNotice(kNoPoints.c_str());
        return;
    }
    // Lowered at once, without waiting for an answer, so a second request cannot spend the same
    // points. The next SetRemainPoint replaces this local figure.
    m_nRemainSkillPoint -= nCount;
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_ADD_SKILL_POINTS, nSkillId, nCount, 0);
}

// A carried item stays on the cursor; a carried skill gives way to this one.
void KUiFightSkillSubPage::TakeOut(int nSkillId)
{
    if (g_TakeOutSkill(nSkillId) == STO_REFUSED)
        ShowNotice(kCannotTakeOut.c_str());
}

int KUiFightSkillSubPage::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // What wParam holds depends on the message: an object's address for the two clicks, a skill id
    // for a request result, a button's address for a button click. The cast pointer may therefore
    // be dereferenced only in the click cases.
    const KUiObject* pObject = reinterpret_cast<const KUiObject*>(wParam);
    switch (uMsg)
    {
    case UIMSG_OBJECT_CLICK:
        if (pObject && pObject->nId)
            AskRaise(pObject->nId);
        return 1;
    case UIMSG_OBJECT_RCLICK:
        if (pObject && pObject->nId)
            TakeOut(pObject->nId);
        return 1;
    case UIMSG_REQUEST_RESULT:
        Raise(static_cast<int>(wParam), static_cast<int>(lParam));
        return 1;
    case UIMSG_BUTTON_CLICK:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_ModeButton))
        {
            // UpdateSkills reads the button's check state itself, so the new mode needs no
            // argument.
            UpdateSkills();
            return 1;
        }
        break;
    default:
        break;
    }
    return KWndPage::WndProc(uMsg, wParam, lParam);
}
