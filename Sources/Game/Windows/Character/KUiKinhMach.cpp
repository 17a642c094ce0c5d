/*
 * Shows the meridians as tabs and the selected one's points as buttons joined by a path, and sends
 * the request to open the next point. OpenWindow creates the single instance on first use, loads
 * its layout once and refreshes it on each opening. RefreshTabs copies the core's entries into
 * m_Meridians, and RefreshPoints and OpenPoint work from that copy. Painting in turn relies on the
 * positions and check states that RefreshPoints gave the buttons. Tick renews just the two
 * resource counts; levels are read again through RefreshAll.
 */
#include "KUiKinhMach.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "AppShells.h"
#include "CoreOperations.h"
#include "Dialogs/KUiInformation.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KUiObject.h"
#include "Tcvn3Text.h"
#include "UiClock.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

// The one instance, or null. The destructor resets it, so a later OpenWindow builds a new window
// instead of using a dead pointer.
KUiKinhMach* KUiKinhMach::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "\\Ui\\Ui3\\UiKinhMach.ini";
// The server's feature command that opens a meridian point.
const int kOpenPointCommand = 25;
const unsigned kResourceRefreshMs = 5000;

// Tabs stand in two columns.
const int kTabColumns = 2;
const int kTabColumnStep = 50;
const int kLevelTextBelowTab = 42;
const int kBackgroundBelowBase = 2;

// A point's button and name relative to its layout position; names are 6 pixels a character.
const int kPointButtonX = 20;
const int kPointButtonY = 27;
const int kNameY = 25;
const int kNameCharWidth = 6;
const int kNameHeight = 14;
// Names of odd points start at this x, while those of even points end at kEvenNameRight, which
// puts them in two columns.
const int kOddNameX = 105;
const int kEvenNameRight = 305;

const unsigned kUnopenedColor = 0xFF525252;
const unsigned kBonusColor = 0xFF6464FF;
const unsigned kOpenedColor = 0xFFDAFFA5;
const unsigned kLitPathColor = 0xFF00E5FF;
const unsigned kDarkPathColor = 0xFF0D0F0A;
const unsigned kLeaderColor = 0xFFF9FAF5;
// Lines start and end this far inside a point's button.
const int kButtonAnchor = 5;
// A leader ends this far inside an even name's left edge; for an odd name it ends
// kOddNameAnchorInset inside the right edge.
const int kNameAnchorX = 5;
const int kNameAnchorY = 7;
const int kOddNameAnchorInset = 4;

constexpr KTcvn3Text kChanNguyen(u8"Chân Nguyên hiện có %s điểm");
constexpr KTcvn3Text kHoMach(u8"Hộ Mạch Đơn hiện có %s cái");
constexpr KTcvn3Text kInOrder(u8"Hãy nâng cấp kinh mạch theo thứ tự");
constexpr KTcvn3Text kClose(u8"Đóng (ESC)");

void Line(int x1, int y1, int x2, int y2, unsigned uColor)
{
    // Uses the represent shell unchecked, so callers must have tested it, as PaintWindow does.
    KDrawLine line = {x1, y1, 0, x2, y2, 0, uColor};
    g_pRepresentShell->DrawPrimitives(1, &line, DRAW_GENRE_LINE, true);
}

// Three lines side by side make the path thick: shifted up and down along a flat run, left and
// right along a steep one.
void ThickLine(int x1, int y1, int x2, int y2, unsigned uColor)
{
    // Shifting along the line's own direction would mostly overlap instead of thickening it. From
    // (0,0) to (10,4) the run is flat and is drawn at y offsets -1, 0 and 1; an exact diagonal
    // also counts as flat.
    const bool bFlat = std::abs(x2 - x1) >= std::abs(y2 - y1);
    for (int d = -1; d <= 1; ++d)
        Line(x1 + (bFlat ? 0 : d), y1 + (bFlat ? d : 0), x2 + (bFlat ? 0 : d), y2 + (bFlat ? d : 0), uColor);
}

// The number is turned into grouped digits first and inserted as a string, so the format must
// contain exactly one %s and no other conversion. A text longer than the buffer is cut.
void FormatCount(KWndText& text, const char* pszFormat, int nValue)
{
    char szNumber[32], szText[80];
    g_FormatGroupedDigits(nValue, szNumber, sizeof szNumber);
    std::snprintf(szText, sizeof szText, pszFormat, szNumber);
    text.SetText(szText, -1);
}
}

// The point positions start at zero, which is what RefreshPoints uses if the layout cannot be
// loaded.
KUiKinhMach::KUiKinhMach() : m_PointPos(), m_Meridians(), m_nSelected(0), m_uLastResourceTime(0)
{
    AddChild(&m_Title);
    AddChild(&m_ChanNguyen);
    AddChild(&m_HoMach);
    for (int m = 0; m < MERIDIAN_COUNT; ++m)
    {
        AddChild(&m_TabBackgrounds[m]);
        AddChild(&m_Tabs[m]);
        AddChild(&m_LevelTexts[m]);
    }
    for (int i = 0; i < MERIDIAN_POINTS; ++i)
    {
        AddChild(&m_PointNames[i]);
        AddChild(&m_Points[i]);
    }
    AddChild(&m_Close);
}

KUiKinhMach::~KUiKinhMach()
{
    // Reset only when this object is the registered one, so destroying another would not orphan
    // the live window.
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiKinhMach* KUiKinhMach::OpenWindow()
{
    if (!s_pSelf)
    {
        // A failed allocation gives null instead of an exception, so callers have to expect a null
        // result.
        s_pSelf = new (std::nothrow) KUiKinhMach;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->LoadLayout();
        g_AddTopWindow(s_pSelf, WL_NORMAL);
    }
    UiPlaySoundByIndex(0);
    s_pSelf->BringToTop();
    s_pSelf->Show();
    // Done on every opening, because an instance that was merely hidden still shows what it last
    // read.
    s_pSelf->RefreshAll();
    return s_pSelf;
}

void KUiKinhMach::CloseWindow(bool bDestroy)
{
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiKinhMach* KUiKinhMach::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiKinhMach::UpdateData()
{
    // A hidden instance is refreshed too; without one there is nothing to do.
    if (s_pSelf)
        s_pSelf->RefreshAll();
}

void KUiKinhMach::LoadLayout()
{
    KIniFile ini;
    if (!ini.Load(kLayoutFile))
        return;
    Init(&ini, "Main");
    m_Title.Init(&ini, "Title");
    m_Close.Init(&ini, "CloseBtn");
    m_ChanNguyen.Init(&ini, "TitleChanNguyen");
    m_HoMach.Init(&ini, "TitleChanHoMach");
    PlaceTabs(ini);
    for (int i = 0; i < MERIDIAN_POINTS; ++i)
    {
        m_Points[i].Init(&ini, "BtnPoint");
        // The section chosen by parity goes with the side on which RefreshPoints later places the
        // name.
        m_PointNames[i].Init(&ini, i % 2 ? "LTextPoint" : "RTextPoint");
    }
    for (int m = 0; m < MERIDIAN_COUNT; ++m)
        for (int i = 0; i < MERIDIAN_POINTS; ++i)
        {
            char szSection[32];
            // The layout numbers its meridians from 2 and its points from 0, so point 3 of
            // meridian 0 is read from Mer2Point_3.
            std::snprintf(szSection, sizeof szSection, "Mer%dPoint_%d", m + 2, i);
            ini.GetInteger(szSection, "Left", 0, &m_PointPos[m][i].nLeft);
            ini.GetInteger(szSection, "Top", 0, &m_PointPos[m][i].nTop);
        }
}

void KUiKinhMach::PlaceTabs(KIniFile& ini)
{
    int nStartX = 0, nStartY = 0, nColumnGap = 0, nRowStep = 0;
    ini.GetInteger2("Setting", "PADDING_START", &nStartX, &nStartY);
    // Only the rows' distance is read: the two columns always stand kTabColumnStep apart.
    ini.GetInteger2("Setting", "PADDING_TAB", &nColumnGap, &nRowStep);
    int nBoxX = 0, nBoxY = 0, nBgX = 0, nBgY = 0;
    for (int m = 0; m < MERIDIAN_COUNT; ++m)
    {
        m_Tabs[m].Init(&ini, "BtnTab");
        m_TabBackgrounds[m].Init(&ini, "BgTab");
        m_LevelTexts[m].Init(&ini, "LvTab");
        // All tabs come from the same section, so the origin is taken once, before SetPosition
        // moves tab 0. Tab 5 is then column 1 of row 2: 50 to the right and two row steps down.
        if (m == 0)
        {
            m_Tabs[0].GetPosition(&nBoxX, &nBoxY);
            m_TabBackgrounds[0].GetPosition(&nBgX, &nBgY);
            nBoxX += nStartX;
            nBoxY += nStartY;
            nBgX += nStartX;
            nBgY += nStartY;
        }
        const int dx = kTabColumnStep * (m % kTabColumns);
        const int dy = nRowStep * (m / kTabColumns);
        m_Tabs[m].SetPosition(nBoxX + dx, nBoxY + dy);
        m_LevelTexts[m].SetPosition(nBoxX + dx, nBoxY + dy + kLevelTextBelowTab);
        m_TabBackgrounds[m].SetPosition(nBgX + dx, nBgY + dy + kBackgroundBelowBase);
        m_Tabs[m].EnablePickPut(false);
        m_Tabs[m].SetContainerId(UOC_SKILL_BOXES);
        // Each tab holds a skill whose id is the base plus the meridian's index. WndProc subtracts
        // the same base to find the clicked meridian, so the two must change together.
        m_Tabs[m].SetObject(UOG_SKILL_LISTED, MERIDIAN_FIRST_SKILL + m, 1, 1);
    }
}

void KUiKinhMach::RefreshAll()
{
    // RefreshTabs has to come before RefreshPoints, which takes the number of opened points from
    // the levels it stores.
    RefreshResources();
    RefreshTabs();
    RefreshPoints();
}

void KUiKinhMach::RefreshResources()
{
    // Stamped on every call, whoever makes it, so Tick counts its interval from the latest
    // reading.
    m_uLastResourceTime = g_GetUiTickCount();
    int anStock[2] = {};
    if (g_pCoreShell)
        g_pCoreShell->GetGameData(GDC_TASK_61_AND_TOKENS, anStock, 0, 0);
    FormatCount(m_ChanNguyen, kChanNguyen.c_str(), anStock[0]);
    FormatCount(m_HoMach, kHoMach.c_str(), anStock[1]);
}

void KUiKinhMach::RefreshTabs()
{
    // Emptied before the request, so that without a core, or where it fills nothing in, old levels
    // do not remain.
    for (KUiSkillData& meridian : m_Meridians)
        meridian = KUiSkillData();
    if (g_pCoreShell)
        g_pCoreShell->GetGameData(GDC_EIGHT_SKILL_SET, m_Meridians, 0, 0);
    for (int m = 0; m < MERIDIAN_COUNT; ++m)
    {
        const KUiSkillData& meridian = m_Meridians[m];
        char szLevel[32];
        // An unopened meridian shows MERIDIAN_POINTS as its maximum instead of the entry's own,
        // and its bonus is not shown.
        if (meridian.nLevel <= 0)
        {
            std::snprintf(szLevel, sizeof szLevel, "0/%d", MERIDIAN_POINTS);
            m_LevelTexts[m].SetTextColor(kUnopenedColor);
        }
        else
        {
            // The bonus is added into the figure and marked by colour: level 5 with 2 added and a
            // maximum of 8 reads 7/8 in kBonusColor.
            std::snprintf(szLevel, sizeof szLevel, "%d/%d", meridian.nLevel + meridian.nAddLevel, meridian.nMaxLevel);
            m_LevelTexts[m].SetTextColor(meridian.nAddLevel ? kBonusColor : kOpenedColor);
        }
        m_LevelTexts[m].SetText(szLevel, -1);
    }
}

void KUiKinhMach::RefreshPoints()
{
    for (int m = 0; m < MERIDIAN_COUNT; ++m)
        m_TabBackgrounds[m].SetFrame(m == m_nSelected ? 1 : 0);
    // Bonus levels are left out here, as they open no points.
    const int nOpened = m_Meridians[m_nSelected].nLevel;
    for (int i = 0; i < MERIDIAN_POINTS; ++i)
    {
        const KPointPos& pos = m_PointPos[m_nSelected][i];
        m_Points[i].SetPosition(pos.nLeft + kPointButtonX, pos.nTop + kPointButtonY);
        // Points open in order, so the level is also the count of lit buttons: level 3 checks
        // points 0, 1 and 2.
        m_Points[i].CheckButton(i < nOpened);
        const char* pszName = g_MeridianPointName(m_nSelected, i);
        const int nLength = static_cast<int>(std::strlen(pszName));
        KWndText32& name = m_PointNames[i];
        name.SetSize(kNameCharWidth * nLength, kNameHeight);
        // Even names are right-aligned by their computed width: 8 characters take 48 pixels, so
        // the name starts at 257 and ends at 305. Just the height follows the point's layout
        // position.
        name.SetPosition(i % 2 ? kOddNameX : kEvenNameRight - kNameCharWidth * nLength, pos.nTop + kNameY);
        name.SetText(pszName, nLength);
        char szTip[MERIDIAN_TIP_LIMIT + 1];
        const int nTip = g_MeridianPointTip(m_nSelected, i, szTip, sizeof szTip);
        m_Points[i].SetToolTipText(szTip, nTip);
    }
}

void KUiKinhMach::OpenPoint(int nPoint)
{
    const KUiSkillData& meridian = m_Meridians[m_nSelected];
    // The level equals the index of the next unopened point. At level 3 only index 3 passes;
    // opened points and later ones both get the notice, and at level MERIDIAN_POINTS no button
    // matches.
    if (nPoint != meridian.nLevel)
    {
        g_ShowMessageBox(kInOrder.c_str(), nullptr, kClose.c_str(), nullptr, 0, 0);
        return;
    }
    // The request counts points from 1, so index 3 is sent as 4. The local level is left alone; a
    // newly opened point appears after RefreshTabs has read it from the core.
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, kOpenPointCommand, meridian.nSkillId, nPoint + 1);
}

void KUiKinhMach::Tick()
{
    // RefreshResources renews the time stamp itself, so this fires once per interval and not on
    // each tick that follows.
    if (g_GetUiTickCount() - m_uLastResourceTime >= kResourceRefreshMs)
        RefreshResources();
}

void KUiKinhMach::PaintWindow()
{
    // The base goes first so that the lines are drawn over the window's own image.
    KWndImage::PaintWindow();
    if (!g_pRepresentShell)
        return;
    // The path comes before the leaders, so a leader stays visible where it crosses the path.
    PaintPath();
    PaintLeaders();
}

void KUiKinhMach::PaintPath()
{
    int x1 = 0, y1 = 0;
    m_Points[0].GetAbsolutePos(&x1, &y1);
    for (int i = 1; i < MERIDIAN_POINTS; ++i)
    {
        int x2 = 0, y2 = 0;
        m_Points[i].GetAbsolutePos(&x2, &y2);
        // A segment takes its colour from the point it leads to. At level 3 the segments into
        // points 1 and 2 are lit and those from point 3 on are dark.
        ThickLine(x1 + kButtonAnchor, y1 + kButtonAnchor, x2 + kButtonAnchor, y2 + kButtonAnchor,
                  m_Points[i].IsButtonChecked() ? kLitPathColor : kDarkPathColor);
        // The end of this segment becomes the start of the next.
        x1 = x2;
        y1 = y2;
    }
}

void KUiKinhMach::PaintLeaders()
{
    for (int i = 0; i < MERIDIAN_POINTS; ++i)
    {
        int x = 0, y = 0, nameX = 0, nameY = 0, nameW = 0, nameH = 0;
        m_Points[i].GetAbsolutePos(&x, &y);
        m_PointNames[i].GetAbsolutePos(&nameX, &nameY);
        m_PointNames[i].GetSize(&nameW, &nameH);
        // Leaders meet the inner side of each name. An odd name at 105 and 48 wide is met at 149,
        // an even one starting at 257 at 262, both relative to the window.
        const int nEndX = i % 2 ? nameX + nameW - kOddNameAnchorInset : nameX + kNameAnchorX;
        Line(x + kButtonAnchor, y + kButtonAnchor, nEndX, nameY + kNameAnchorY, kLeaderColor);
    }
}

int KUiKinhMach::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == UIMSG_OBJECT_CLICK)
    {
        const KUiObject* pObject = reinterpret_cast<const KUiObject*>(wParam);
        // A null object becomes -1, so the range check below turns it away together with ids that
        // belong to no meridian.
        const int nMeridian = pObject ? pObject->nId - MERIDIAN_FIRST_SKILL : -1;
        if (nMeridian >= 0 && nMeridian < MERIDIAN_COUNT)
        {
            m_nSelected = nMeridian;
            // The points alone need redoing, because m_Meridians already holds the levels of every
            // meridian.
            RefreshPoints();
        }
        return 1;
    }
    if (uMsg == UIMSG_BUTTON_CLICK)
    {
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Close))
        {
            // The instance is only hidden, so it keeps its selected meridian for the next opening.
            Hide();
            return 1;
        }
        for (int i = 0; i < MERIDIAN_POINTS; ++i)
            if (wParam == reinterpret_cast<std::uintptr_t>(&m_Points[i]))
            {
                OpenPoint(i);
                // The press took the lit look off an opened point.
                RefreshPoints();
                return 1;
            }
    }
    return KWndImage::WndProc(uMsg, wParam, lParam);
}
