/*
 * Shows the standing of a battle: the event and its two sides, the player's own results, a top-ten
 * table and the camps' scores. Initialize attaches the child texts and LoadScheme places them from
 * a layout; after that Tick asks the core shell for figures at intervals, and Refresh writes them
 * into the same children. Camp scores take another path: UpdateCampScore parses a text and
 * re-sorts m_Camps, which lasts as long as the instance. The event name decides the wording of the
 * sides and the source of the table's first column.
 */
#include "KUiRankData.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

#include "AppShells.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "KIniFile.h"
#include "SchemeLayout.h"
#include "Tcvn3Text.h"
#include "UiClock.h"
#include "UiLayout.h"
#include "UiSound.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

namespace
{
const char kLayoutFile[] = "UiRankTongKim.ini";
const char kYellow[] = "YellowTxt";
const char kWhite[] = "WhiteTxt";
const char kFlagSprite[] = "\\spr\\Ui3\\UiRankData\\%d.spr";
const char kNamedFlagSprite[] = "\\spr\\Ui3\\UiRankData\\%s.spr";
// Flag values up to 14 name a sprite by number, those above 2000 by a tag from the core shell, and
// those between show no flag.
const int kLastNumberedFlag = 14;
const int kLastUnnamedFlag = 2000;
const int kFramesPerMinute = 1080;
const int kFlagSize = 20;

// The two event names are compared byte for byte with the name from the core shell, so a changed
// spelling here switches off that event's special texts.
constexpr KTcvn3Text kTotalText(u8"Tổng Tích Lũy");
constexpr KTcvn3Text kSiegeEvent(u8"Công Thành Chiến");
constexpr KTcvn3Text kBossEvent(u8"Quả/Boss HK");
constexpr KTcvn3Text kDefenders(u8"Phe thủ: %d người");
constexpr KTcvn3Text kAttackers(u8"Phe công: %d người");
constexpr KTcvn3Text kSideFormat(u8"%s: %d người");
constexpr KTcvn3Text kMinutesLeft(u8"còn %d phút");

// The top ten's text columns: their label and x keys.
const char* const kTopLabels[KUiRankData::TOP_TEXTS] = {
    "", "TopTenPlayName", "TopTenGrade", "TopTenKillNpc", "TopTenPkPlayer", "TopTenMaxKill", "TopTenGetItem", "TopTenDeath"};
// Both arrays are indexed by the same column number, so a new column needs an entry at the same
// place in each.
const char* const kTopColumns[KUiRankData::TOP_TEXTS] = {"PlayerFaction", "PlayerName", "Grade",  "KillNpc",
                                                         "PkPlayer",      "MaxKill",    "GetItem", "Death"};

// A missing key gives 0, so a position left out of the layout ends up at 0.
int Integer(KIniFile& ini, const char* pszSection, const char* pszKey)
{
    int nValue = 0;
    ini.GetInteger(pszSection, pszKey, 0, &nValue);
    return nValue;
}

void SetText(KWndText& text, const char* pszText)
{
    text.SetText(pszText, static_cast<int>(std::strlen(pszText)));
}

// A text cell in one of the two styles at a place, centred when asked: the style's own
// alignment is put back afterwards.
void InitCell(KWndText& text, KIniFile& ini, const char* pszStyle, int x, int y, bool bCentred = false)
{
    int nAlign = 0;
    ini.GetInteger(pszStyle, "HAlign", 0, &nAlign);
    // The style section serves many cells, so the change is made only in the loaded ini and lasts
    // only for this Init.
    if (bCentred)
        ini.WriteInteger(pszStyle, "HAlign", 1);
    text.Init(&ini, pszStyle);
    if (bCentred)
        ini.WriteInteger(pszStyle, "HAlign", nAlign);
    // Comes after Init, so that the caller's place is the one that holds.
    text.SetPosition(x, y);
}

// A label: its style, its text from [ItemName], its place; the text's length in bytes.
int InitLabel(KWndText& text, KIniFile& ini, const char* pszStyle, const char* pszItem, int x, int y)
{
    InitCell(text, ini, pszStyle, x, y);
    // At most 63 bytes are kept, and the length returned is that of the kept text, because callers
    // compute cell widths and places from it.
    char szText[64] = "";
    ini.GetString("ItemName", pszItem, "", szText, sizeof szText);
    SetText(text, szText);
    return static_cast<int>(std::strlen(szText));
}
}

KUiRankData* KUiRankData::s_pSelf = nullptr;

KUiRankData::KUiRankData()
    : m_uLastRefresh(0), m_nLeftRight(1), m_nTitleFont(0), m_nLinePos1(0), m_nLinePos2(0), m_uLineColor(0),
      m_szCampName(), m_szTongName(), m_Camps(), m_nTopTenPos(0), m_nTopTenPadding(0)
{
}

KUiRankData* KUiRankData::OpenWindow()
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiRankData;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    UiPlaySoundByIndex(0);
    // With 0 the elapsed time in Tick is the whole UI clock, so the next Tick refreshes unless the
    // clock itself is still below the interval.
    s_pSelf->m_uLastRefresh = 0;
    s_pSelf->Show();
    s_pSelf->BringToTop();
    return s_pSelf;
}

// Any value but 0 destroys the window. The next OpenWindow then builds a new one, with the camp
// scores back at 0; after a mere hide they are kept.
void KUiRankData::CloseWindow(int bDestroy)
{
    if (!s_pSelf)
        return;
    s_pSelf->Hide();
    if (bDestroy)
    {
        s_pSelf->Destroy();
        s_pSelf = nullptr;
    }
}

KUiRankData* KUiRankData::GetIfVisible()
{
    return s_pSelf && s_pSelf->IsVisible() ? s_pSelf : nullptr;
}

void KUiRankData::Initialize()
{
    for (KWndWindow* pChild : std::initializer_list<KWndWindow*>{&m_EventName, &m_Side[0], &m_Side[1], &m_TimeLeft})
        AddChild(pChild);
    for (KWndText32& label : m_SelfLabel)
        AddChild(&label);
    for (int k = 0; k < SELF_ROWS; ++k)
        for (KWndWindow* pChild : std::initializer_list<KWndWindow*>{&m_SelfItem[k], &m_ObjNum[k], &m_SelfGrade[k]})
            AddChild(pChild);
    for (int k = 0; k < TOTALS; ++k)
    {
        AddChild(&m_TotalLabel[k]);
        AddChild(&m_TotalValue[k]);
    }
    for (KWndText32& label : m_TopLabel)
        AddChild(&label);
    for (int i = 0; i < TOP_ROWS; ++i)
    {
        for (KWndText80& text : m_TopText[i])
            AddChild(&text);
        AddChild(&m_TopFlag[i]);
    }
    AddChild(&m_Total);
    for (KWndText80& score : m_CampScore)
        AddChild(&score);
    // Each camp gets exactly one slot. UpdateCampScore only reorders the slots, so a camp number
    // in range is always found.
    for (int k = 0; k < CAMPS; ++k)
        m_Camps[k] = {k, 0};
    LoadScheme();
    g_AddTopWindow(this, WL_TOPMOST);
}

// The font and the positions are read first, since the cells below are computed from them. A
// layout that does not load changes nothing.
void KUiRankData::LoadScheme()
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(ini, kLayoutFile))
        return;
    // Acts on the loaded ini, so it has to come before Init reads [Main].
    if (g_IsScreen1024x768())
        ini.ChangeWindowsPos(200, 200, "Main");
    Init(&ini, "Main");
    char szColor[32] = "";
    ini.GetString("Main", "LineColor", "", szColor, sizeof szColor);
    m_uLineColor = g_ParseColorString(szColor);
    // Left_Right picks the style of every LR-th row: 0 or missing counts as 1.
    m_nLeftRight = Integer(ini, "Main", "Left_Right");
    if (m_nLeftRight <= 0)
        m_nLeftRight = 1;
    m_nTitleFont = Integer(ini, "Main", "TitleFont");
    const int nTopInfo = Integer(ini, "TopPos", "TopInfoPos");
    m_nLinePos1 = Integer(ini, "TopPos", "LinePos1");
    const int nSelfInfo = Integer(ini, "TopPos", "SelfInfoPos");
    const int nSelfGrade = Integer(ini, "TopPos", "SelfGradePos");
    m_nLinePos2 = Integer(ini, "TopPos", "LinePos2");
    m_nTopTenPos = Integer(ini, "TopPos", "TopTenPos");
    m_nTopTenPadding = Integer(ini, "TopPos", "TopTenPaddingBottom");
    for (int k = 0; k < 2; ++k)
        ini.GetString("CampName", k ? "1" : "0", "", m_szCampName[k], sizeof m_szCampName[k]);
    for (int k = 0; k < CAMPS; ++k)
    {
        // The key is a single digit, so this scheme holds for at most ten camps.
        const char szKey[2] = {static_cast<char>('0' + k), 0};
        ini.GetString("TongName", szKey, "", m_szTongName[k], sizeof m_szTongName[k]);
    }
    const int tf = m_nTitleFont;

    InitCell(m_Total, ini, kYellow, 500, nSelfInfo);
    SetText(m_Total, kTotalText.c_str());
    // Rows stand 24 pixels apart, at 40, 64, 88 and so on, white and yellow in turn. They show
    // bare names until ShowCampScores adds the figures.
    for (int k = 0; k < CAMPS; ++k)
    {
        InitCell(m_CampScore[k], ini, k % 2 ? kYellow : kWhite, 513, 40 + 24 * k);
        SetText(m_CampScore[k], m_szTongName[k]);
    }

    KWndText32* pTop[] = {&m_EventName, &m_Side[0], &m_Side[1], &m_TimeLeft};
    const char* const kTopKeys[] = {"BattleWarTxt", "WinConditionVal", "ProportionVal", "LeftTimeVal"};
    for (int k = 0; k < 4; ++k)
        InitCell(*pTop[k], ini, kYellow, Integer(ini, "TopTypeSet", kTopKeys[k]), nTopInfo);

    const char* const kSelfLabels[] = {"ReportItem", "ObjNum", "SelfGrade"};
    const char* const kSelfKeys[] = {"ReportItem", "ObjNum", "Grade"};
    KWndText32* pColumns[] = {m_SelfItem, m_ObjNum, m_SelfGrade};
    // One pass per column. The label's byte length sets the width of the figures below it, so that
    // they are centred under the label: title font 16 and a label of 10 bytes give 80 pixels.
    for (int c = 0; c < 3; ++c)
    {
        const int x = Integer(ini, "SelfTypeSet", kSelfKeys[c]);
        const int nLength = InitLabel(m_SelfLabel[c], ini, kYellow, kSelfLabels[c], x, nSelfInfo);
        for (int k = 1; k <= SELF_ROWS; ++k)
        {
            KWndText32& cell = pColumns[c][k - 1];
            // Rows are two font heights apart: with font 16 they lie 31, 63 and 95 pixels below
            // the label's position.
            InitCell(cell, ini, kWhite, x, nSelfInfo + 2 * k * tf - 1, true);
            if (c == 0)
            {
                char szText[32] = "";
                // Row names have the keys 1, 2 and so on as a single digit, so SELF_ROWS must stay
                // below 10.
                const char szKey[2] = {static_cast<char>('0' + k), 0};
                ini.GetString("ItemName", szKey, "", szText, sizeof szText);
                SetText(cell, szText);
            }
            else
                cell.SetSize(tf / 2 * nLength, tf + 1);
        }
    }

    const char* const kTotalLabels[] = {"SelfCurGrade", "SelfCurDeath", "SelfCurMaxKill"};
    const char* const kTotalKeys[] = {"Grade", "Death", "MaxKill"};
    for (int k = 0; k < TOTALS; ++k)
    {
        const int x = Integer(ini, "SelfGradeSet", kTotalKeys[k]);
        const int nLength = InitLabel(m_TotalLabel[k], ini, kWhite, kTotalLabels[k], x, nSelfGrade);
        // The value starts one column after its label: font 16 and a label of 5 bytes put it 48
        // pixels to the right.
        InitCell(m_TotalValue[k], ini, kWhite, x + tf / 2 * (nLength + 1), nSelfGrade);
    }
    LoadTopTen(ini);
}

// Left_Right also sets the spacing: a row takes twice that value plus the font size and the
// padding. With Left_Right 2, font 16, padding 4 and TopTenPos 200, row 0 is at 220 and row 3 at
// 292.
int KUiRankData::GetTopRowY(int nRow)
{
    const int lr = m_nLeftRight, tf = m_nTitleFont;
    return m_nTopTenPos + 2 * lr + tf + nRow * (2 * lr + m_nTopTenPadding + tf);
}

void KUiRankData::LoadTopTen(KIniFile& ini)
{
    const int tf = m_nTitleFont;
    int nLengths[TOP_TEXTS] = {};
    // The first column has no label, so the label of column c sits at c - 1 and the last element
    // is left for the flag.
    for (int c = 1; c < TOP_TEXTS; ++c)
        nLengths[c] = InitLabel(m_TopLabel[c - 1], ini, kYellow, kTopLabels[c], Integer(ini, "TenTypeSet", kTopColumns[c]),
                                m_nTopTenPos);
    const int nFlagX = Integer(ini, "TenTypeSet", "GetFlag");
    InitLabel(m_TopLabel[TOP_TEXTS - 1], ini, kYellow, "TopTenGetFlag", nFlagX, m_nTopTenPos);
    for (int i = 0; i < TOP_ROWS; ++i)
    {
        const int y = GetTopRowY(i);
        // With Left_Right 3, rows 0, 3, 6 and 9 are yellow; with 1 each row is. LoadScheme keeps
        // the divisor above 0.
        const char* pszStyle = i % m_nLeftRight == 0 ? kYellow : kWhite;
        for (int c = 0; c < TOP_TEXTS; ++c)
        {
            KWndText80& cell = m_TopText[i][c];
            // The first column keeps the style's own alignment and size, since it has no label to
            // be centred under.
            InitCell(cell, ini, pszStyle, Integer(ini, "TenTypeSet", kTopColumns[c]), y, c != TT_FIRST);
            if (c != TT_FIRST)
                cell.SetSize(tf / 2 * nLengths[c], tf + 1);
        }
        m_TopFlag[i].SetSize(kFlagSize, kFlagSize);
        m_TopFlag[i].SetPosition(nFlagX + 2, y - 4);
    }
}

// Without a core shell m_uLastRefresh is left alone, so an overdue refresh happens as soon as
// there is one. Refresh uses the shell untested and relies on the check here. The unsigned
// difference also holds when the UI clock wraps.
void KUiRankData::Tick()
{
    const unsigned uNow = g_GetUiTickCount();
    // A refresh missed is not caught up: the next one is 5 s after this.
    if (!g_pCoreShell || uNow - m_uLastRefresh < REFRESH_INTERVAL)
        return;
    m_uLastRefresh = uNow;
    Refresh();
}

void KUiRankData::Refresh()
{
    // Zeroed first, so that a field the shell does not fill shows as 0 or empty.
    KUiBattleInfo info = {};
    g_pCoreShell->GetGameData(GDC_BATTLE_INFO, &info, 0, 0);
    // Guarantees an end to the name before strcmp and snprintf read it.
    info.szEventName[sizeof info.szEventName - 1] = 0;
    const char* pszEvent = info.szEventName;
    char sz[128];
    if (pszEvent[0])
    {
        std::snprintf(sz, sizeof sz, "[ %s ]", pszEvent);
        SetText(m_EventName, sz);
    }
    else
        m_EventName.Clear();
    for (int nSide = 0; nSide < 2; ++nSide)
    {
        // The siege event shows defenders for side 0 and attackers for side 1, the boss event
        // leaves both blank, and other events use the camp names of the layout.
        if (std::strcmp(pszEvent, kSiegeEvent.c_str()) == 0)
            std::snprintf(sz, sizeof sz, (nSide ? kAttackers : kDefenders).c_str(), info.nSideCount[nSide]);
        else if (std::strcmp(pszEvent, kBossEvent.c_str()) == 0)
            sz[0] = 0;
        else
            std::snprintf(sz, sizeof sz, kSideFormat.c_str(), m_szCampName[nSide], info.nSideCount[nSide]);
        SetText(m_Side[nSide], sz);
    }
    if (info.nTimeLeft > 0)
    {
        // A minute that has begun counts as a whole one: 1 to 1079 frames show 1, 1080 show 2 and
        // 5400 show 6.
        std::snprintf(sz, sizeof sz, kMinutesLeft.c_str(), info.nTimeLeft / kFramesPerMinute + 1);
        SetText(m_TimeLeft, sz);
    }
    else
        m_TimeLeft.Clear();
    m_TotalValue[0].SetPlainIntText(info.nOwnScore);
    m_TotalValue[1].SetPlainIntText(info.nOwnDeaths);
    m_TotalValue[2].SetPlainIntText(info.nOwnLongestStreak);
    for (int k = 0; k < 3; ++k)
    {
        m_ObjNum[k].SetPlainIntText(info.Rows[k].nObjNum);
        m_SelfGrade[k].SetPlainIntText(info.Rows[k].nSelfGrade);
    }
    // Goes from top to bottom, because a row may copy the first column of the row above, which
    // must already hold this refresh's text.
    for (int i = 1; i <= TOP_ROWS; ++i)
        RefreshTopRow(i, pszEvent);
}

void KUiRankData::RefreshTopRow(int i, const char* pszEvent)
{
    KUiBattleRankRow row = {};
    g_pCoreShell->GetGameData(GDC_BATTLE_RANK_ROW, &row, i - 1, 0);
    KWndText80* pTexts = m_TopText[i - 1];
    // A row without data is wiped completely, or it would keep the figures of an earlier refresh.
    if (!row.bValid)
    {
        for (int c = 0; c < TOP_TEXTS; ++c)
            pTexts[c].Clear();
        m_TopFlag[i - 1].SetImage(IMAGE_TYPE_SPRITE, "", false);
        return;
    }
    // A camp or guild without a name keeps the first column of the row above.
    char szFirst[80] = "";
    if (i > 1)
        m_TopText[i - 2][TT_FIRST].GetText(szFirst, sizeof szFirst);
    // Siege and boss rows take a guild name by index. Other events show the place and the camp
    // name, with only the last digit of the place: row 3 begins with "3." and row 10 with "0.".
    const bool bGuilds = std::strcmp(pszEvent, kBossEvent.c_str()) == 0 || std::strcmp(pszEvent, kSiegeEvent.c_str()) == 0;
    if (bGuilds && row.nTongIndex >= 0 && row.nTongIndex < CAMPS)
        std::snprintf(szFirst, sizeof szFirst, "%s", m_szTongName[row.nTongIndex]);
    else if (!bGuilds && row.btCamp < 2)
        std::snprintf(szFirst, sizeof szFirst, "%d.%s", i % 10, m_szCampName[row.btCamp]);
    SetText(pTexts[TT_FIRST], szFirst);
    row.szName[sizeof row.szName - 1] = 0;
    SetText(pTexts[TT_NAME], row.szName);
    // The order must follow the TT_ values from TT_GRADE to TT_GET_ITEM, because the loop indexes
    // the array by the distance from TT_GRADE.
    const int nValues[] = {row.nGrade, row.nKillNpc, row.nPkPlayer, row.nMaxKill, row.nGetItem};
    for (int c = TT_GRADE; c <= TT_GET_ITEM; ++c)
        pTexts[c].SetPlainIntText(nValues[c - TT_GRADE]);
    pTexts[TT_DEATH].SetPlainIntText(row.nDeath);
    char szSprite[128] = "";
    // A value of 5 gives 5.spr; 15 to 2000 leave the name empty, which replaces the flag of an
    // earlier refresh.
    if (row.nGetFlag <= kLastNumberedFlag)
        std::snprintf(szSprite, sizeof szSprite, kFlagSprite, row.nGetFlag);
    else if (row.nGetFlag > kLastUnnamedFlag)
    {
        // One byte more than the tag, so that the zero written after the call does not cut a tag
        // of full length.
        char szTag[GDC_WEAPON_TAG_SIZE + 1] = "";
        g_pCoreShell->GetGameData(GDC_WEAPON_TAG, szTag, row.nGetFlag, 0);
        szTag[GDC_WEAPON_TAG_SIZE] = 0;
        // A value without a tag falls back to the sprite numbered -1.
        if (szTag[0])
            std::snprintf(szSprite, sizeof szSprite, kNamedFlagSprite, szTag);
        else
            std::snprintf(szSprite, sizeof szSprite, kFlagSprite, -1);
    }
    m_TopFlag[i - 1].SetImage(IMAGE_TYPE_SPRITE, szSprite, false);
}

// Takes a text such as "; 1 250" and gives camp 1 the score 250. A text without both numbers or
// with a camp out of range is ignored, and so is one that comes before the window exists.
void KUiRankData::UpdateCampScore(const char* pszText)
{
    int nCamp = 0, nScore = 0;
    if (!s_pSelf || !pszText || std::sscanf(pszText, "; %d %d", &nCamp, &nScore) != 2 || nCamp < 0 || nCamp >= CAMPS)
        return;
    KCampSlot* pSlots = s_pSelf->m_Camps;
    KCampSlot* pSlot = nullptr;
    // Searched by camp number, since earlier sorting may have moved the slots.
    for (int k = 0; k < CAMPS && !pSlot; ++k)
        if (pSlots[k].nCamp == nCamp)
            pSlot = &pSlots[k];
    if (!pSlot)
        return;
    pSlot->nScore = nScore;
    // Exchange sort with the highest score first. If camp 0 leads with 5 over camp 1 with 3, the
    // text "; 1 9" puts camp 1 on top.
    for (int j = 0; j < CAMPS - 1; ++j)
        for (int k = j + 1; k < CAMPS; ++k)
            if (pSlots[j].nScore < pSlots[k].nScore)
            {
                const KCampSlot swapped = pSlots[j];
                pSlots[j] = pSlots[k];
                pSlots[k] = swapped;
            }
    s_pSelf->ShowCampScores();
}

// The cell index is the rank and the slot's nCamp picks the name, so colour and place belong to
// the rank, not to the camp.
void KUiRankData::ShowCampScores()
{
    for (int k = 0; k < CAMPS; ++k)
    {
        char sz[64];
        std::snprintf(sz, sizeof sz, "%s: %d", m_szTongName[m_Camps[k].nCamp], m_Camps[k].nScore);
        SetText(m_CampScore[k], sz);
    }
}

// Answers each message with 0 and does not pass it on, so the base class's handling does not run
// for this window.
int KUiRankData::WndProc(unsigned int, std::uintptr_t, std::intptr_t)
{
    return 0;
}

void KUiRankData::PaintWindow()
{
    KWndShadow::PaintWindow();
    if (!g_pCoreShell || !g_pRepresentShell)
        return;
    int x = 0, y = 0, w = 0, h = 0;
    GetAbsolutePos(&x, &y);
    GetSize(&w, &h);
    // The lines use absolute coordinates and span the full width, over the background painted
    // first: a window at y 100 with LinePos1 40 gets its first line at 140.
    KDrawLine lines[2] = {{x, y + m_nLinePos1, 0, x + w, y + m_nLinePos1, 0, m_uLineColor},
                          {x, y + m_nLinePos2, 0, x + w, y + m_nLinePos2, 0, m_uLineColor}};
    g_pRepresentShell->DrawPrimitives(2, lines, DRAW_GENRE_LINE, true);
}
