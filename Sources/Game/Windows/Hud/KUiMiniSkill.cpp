/*
 * Shows the player's current effects as a row of icons with tips and remaining times. Tick polls
 * the core's state list, empties the slots from the first one whose effect has ended, and passes
 * each listed entry to UpdateEntry, which finds or claims a slot. An entry is known either by an
 * effect id, looked up through s_RowOfSkill, or by a special state id, searched for in its own
 * rows of the icon table. The icon table, the index and the tip cache are shared by the whole
 * program and outlive the window.
 */
#include "KUiMiniSkill.h"

#include <cstdio>
#include <cstring>

#include "AppShells.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "KIniFile.h"
#include "SchemeLayout.h"
#include "Tcvn3Text.h"
#include "UiClock.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

KUiMiniSkill* KUiMiniSkill::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "UiMiniSkill.ini";
const char kUnknownIcon[] = "\\spr\\item\\unknown.spr";
const unsigned int kPollMs = 100;
const int kMaxSkillId = 1999;
const int kFirstStateRow = 100;
const int kStateRowCount = 10;
const int kTipSize = 512;
const unsigned int kHarmfulColor = 0xFFFF0000;
const unsigned int kTimeColor = 0xFF37E73F;

enum STATE_KIND
{
    SK_ORDINARY = 0,
    SK_HARMFUL = 1,
    SK_LASTING = 2,
};

struct KStateIcon
{
    int         nId;          // 0: an unused row
    int         nKind;
    const char* pszIcon;
};

struct KStateText
{
    KTcvn3Text<96> name;
    KTcvn3Text<128> desc;
};

// The special states the core reports by their own ids, in rows 100 to 109.
const KStateText kStateTexts[kStateRowCount] = {
    {u8"Trúng độc", u8"Độc sát nhận sát thương mỗi giây"},
    {u8"Làm chậm", u8"Giảm tốc độ đánh và tốc độ chạy, tối đa lên đến 60%"},
    {u8"Bỏng", u8"Nhận thêm sát thương gây ra bởi Hỏa sát, tối đa lên đến 25%"},
    {u8"Choáng", u8"Không thể di chuyển hoặc tấng công"},
    {u8"Vết thương sâu", u8"Giảm lượng máu được hồi phục, tối đa lên đến 40%"},
    {u8"Hoản Loạn", u8"Không thể kiếm soát được hành động của bản thân"},
    {u8"Đóng băng", u8"Không thể di chuyển"},
    {u8"Câm lặng", u8"Không thể thi triển kỹ năng"},
    {u8"Thuốc hồi phục HP", u8"Hồi phục HP từ thuốc hồi phục"},
    {u8"Thuốc hồi phục MP", u8"Hồi phục MP từ thuốc hồi phục"},
};

// The rows of the skills' effects are those of the state skills in the game's skill table; rows
// 100 to 109 are the special states.
struct KStateIconTable
{
    // Rows not filled below stay zero, and an id of 0 keeps them out of the index.
    KStateIcon rows[KUiMiniSkill::ICON_ROWS] = {};
    KStateIconTable()
    {
        rows[0] = {190, SK_ORDINARY, "\\spr\\state_effect\\icon\\ho_the.spr"};
        const KStateIcon states[kStateRowCount] = {
            {100, SK_HARMFUL, "\\spr\\state_effect\\icon\\poison.spr"},
            {101, SK_HARMFUL, "\\spr\\state_effect\\icon\\slow.spr"},
            {102, SK_HARMFUL, "\\spr\\state_effect\\icon\\burn.spr"},
            {103, SK_HARMFUL, "\\spr\\state_effect\\icon\\stun.spr"},
            {104, SK_HARMFUL, "\\spr\\state_effect\\icon\\anti_heal.spr"},
            {105, SK_HARMFUL, "\\spr\\state_effect\\icon\\hoan_so.spr"},
            {106, SK_HARMFUL, "\\spr\\state_effect\\icon\\dong_bang.spr"},
            {107, SK_HARMFUL, "\\spr\\state_effect\\icon\\slient.spr"},
            {108, SK_ORDINARY, "\\spr\\state_effect\\icon\\hoi-mau.spr"},
            {109, SK_ORDINARY, "\\spr\\state_effect\\icon\\hoi-mana.spr"},
        };
        // State i goes to row 100 + i, the same offset by which BuildTip reads kStateTexts. The
        // two lists must keep the same order.
        for (int i = 0; i < kStateRowCount; ++i)
            rows[kFirstStateRow + i] = states[i];
    }
};
const KStateIconTable kIcons;

// The first row of each skill id, -1 for none; built with the first bar.
int s_RowOfSkill[kMaxSkillId + 1];
bool s_bIndexBuilt = false;

// Turns the table around so that Tick finds an effect's row without a search. Where two rows share
// an id, the first one wins.
void BuildIndex()
{
    if (s_bIndexBuilt)
        return;
    s_bIndexBuilt = true;
    for (int& nRow : s_RowOfSkill)
        nRow = -1;
    for (int nRow = 0; nRow < KUiMiniSkill::ICON_ROWS; ++nRow)
    {
        const int nId = kIcons.rows[nRow].nId;
        // The special states are left out because their ids are numbered apart from the effect
        // ids. If they were indexed, an effect with id 100 would show the poison icon.
        if (nRow >= kFirstStateRow && nRow < kFirstStateRow + kStateRowCount)
            continue;
        if (nId >= 1 && nId <= kMaxSkillId && s_RowOfSkill[nId] < 0)
            s_RowOfSkill[nId] = nRow;
    }
}

// The last tip built for each row and the level it was built for.
struct KTipCache
{
    char szTip[kTipSize];
    int  nLevel;
    bool bBuilt;
};
// Starts zeroed, so no row counts as built. A row stands for one id, which is why the level alone
// decides whether its tip can be reused.
KTipCache s_TipCache[KUiMiniSkill::ICON_ROWS];

// Puts the description on a new line and breaks it by turning each eighth blank into a line break.
// Nothing is added when it is empty or starts with a blank.
void AppendDescription(char* pszTip, const char* pszDesc)
{
    if (!pszDesc[0] || pszDesc[0] == ' ')
        return;
    size_t n = std::strlen(pszTip);
    if (n + 1 < kTipSize)
        pszTip[n++] = '\n';
    int nBlanks = 0;
    // The bound n + 1 < kTipSize keeps one byte free for the end of the string; a longer
    // description is cut.
    for (const char* p = pszDesc; *p && n + 1 < kTipSize; ++p)
        pszTip[n++] = (*p == ' ' && ++nBlanks % 8 == 0) ? '\n' : *p;
    pszTip[n] = 0;
}

// Writes the tip into pszTip, which must hold kTipSize bytes. Special states use the fixed texts
// and ignore the level; effects ask the core for name, text and state description by id and level.
void BuildTip(int nRow, int nId, int nLevel, char* pszTip)
{
    constexpr KTcvn3Text kLevelTip(u8"<color=yellow>%s<color> [cấp %d]");
    if (nRow >= kFirstStateRow && nRow < kFirstStateRow + kStateRowCount)
    {
        const KStateText& text = kStateTexts[nRow - kFirstStateRow];
        std::snprintf(pszTip, kTipSize, "<color=yellow>%s<color>", text.name.c_str());
        AppendDescription(pszTip, text.desc.c_str());
        return;
    }
    KUiSkillStateText text = {};
    text.nSkillId = nId;
    text.nLevel = nLevel;
    if (g_pCoreShell)
        g_pCoreShell->GetGameData(GDC_SKILL_STATE_TEXT, &text, 0, 0);
    // The core fills fixed-size buffers, so each is ended here before it is used as a string.
    text.szName[sizeof text.szName - 1] = text.szText[sizeof text.szText - 1] = 0;
    text.szStateDesc[sizeof text.szStateDesc - 1] = 0;
    std::snprintf(pszTip, kTipSize, kLevelTip.c_str(), text.szName, nLevel);
    AppendDescription(pszTip, text.szText);
    const size_t n = std::strlen(pszTip);
    // The state description is appended in the space that is left, after the text has been broken
    // into lines.
    std::snprintf(pszTip + n, kTipSize - n, "\n%s", text.szStateDesc);
}
}

KUiMiniSkill::KUiMiniSkill()
{
    BuildIndex();
    for (KSlot& slot : m_Slots)
    {
        AddChild(&slot.Icon);
        AddChild(&slot.Time);
    }
}

KUiMiniSkill::~KUiMiniSkill()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiMiniSkill* KUiMiniSkill::OpenWindow()
{
    if (!s_pSelf)
    {
        s_pSelf = new KUiMiniSkill;
        s_pSelf->Initialize();
    }
    s_pSelf->Show();
    return s_pSelf;
}

void KUiMiniSkill::CloseWindow(bool bDestroy)
{
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiMiniSkill* KUiMiniSkill::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiMiniSkill::Initialize()
{
    KIniFile ini;
    if (g_LoadSchemeLayout(ini, kLayoutFile))
    {
        Init(&ini, "Main");
        // Slots stand nStep apart from x: with a StartDiff of 4 and 26, slot 3 is at 4 + 3 * 26 =
        // 82. Icon and time share the column and differ in their top.
        int x = 0, nStep = 0, nTop = 0, nTextTop = 0;
        ini.GetInteger2("BuffImage", "StartDiff", &x, &nStep);
        ini.GetInteger("BuffImage", "BuffTop", 0, &nTop);
        ini.GetInteger("BuffImage", "txtBuffTop", 0, &nTextTop);
        for (int i = 0; i < SLOT_COUNT; ++i)
        {
            m_Slots[i].Icon.Init(&ini, "BuffImage");
            m_Slots[i].Time.Init(&ini, "txtBuffTime");
            m_Slots[i].Icon.SetPosition(x + i * nStep, nTop);
            m_Slots[i].Time.SetPosition(x + i * nStep, nTextTop);
        }
    }
    // Done outside the layout test, so the slots start hidden even when no layout was loaded.
    // ClearFrom and UpdateEntry rely on free slots being hidden.
    for (KSlot& slot : m_Slots)
    {
        slot.Icon.Hide();
        slot.Time.Hide();
    }
    KWndWindow::Hide();
    g_AddTopWindow(this, WL_BOTTOM);
}

// There are 18 frames to a second, so 1080 is a minute, 64800 an hour and 1555200 a day. Up to 180
// seconds are rounded up to avoid showing 0: t = 19 gives (19 + 17) / 18 = "2s". Above that they
// are rounded down. 97200 frames are 90 minutes, shown as "1.5h".
void KUiMiniSkill::FormatTime(int nId, int nKind, int t, char* pszOut, int nSize)
{
    constexpr KTcvn3Text kRage(u8"%d Nộ");
    constexpr KTcvn3Text kYin(u8"%d Âm");
    if (nId == 1976 || nId == 1883)
        std::snprintf(pszOut, nSize, nId == 1976 ? kRage.c_str() : kYin.c_str(), t);
    else if (t <= 180)
    {
        // A lasting row shows "N/A" up to 180 frames; above that it gets a normal time.
        if (nKind == SK_LASTING || t == -1)
            std::snprintf(pszOut, nSize, "N/A");
        else if (t < 18)
            std::snprintf(pszOut, nSize, "1s");
        else
            std::snprintf(pszOut, nSize, "%ds", (t + 17) / 18);
    }
    else if (t < 1080)
        std::snprintf(pszOut, nSize, "%ds", t / 18);
    else if (t < 64800)
        std::snprintf(pszOut, nSize, "%dm", t / 18 / 60);
    else if (t <= 1555199)
        std::snprintf(pszOut, nSize, "%0.1fh", (t / 18 / 60) / 60.0);
    else
        std::snprintf(pszOut, nSize, "%0.1fd", (t / 18 / 60 / 24) / 60.0);
}

// The slot and the visible ones after it are emptied; a hidden one ends the run.
void KUiMiniSkill::ClearFrom(int nSlot)
{
    for (int j = nSlot; j < SLOT_COUNT && m_Slots[j].Icon.IsVisible(); ++j)
    {
        KSlot& slot = m_Slots[j];
        slot.nId = 0;
        slot.szTime[0] = 0;
        slot.Time.Hide();
        slot.Icon.Hide();
        // The tip has to go as well: UpdateEntry fills a claimed slot only when its icon is hidden
        // and has no tip.
        slot.Icon.ClearToolTipText();
    }
}

void KUiMiniSkill::Tick()
{
    if (!g_pCoreShell || !g_CheckInterval(kPollMs, &m_uLastPoll))
        return;
    m_uLastPoll = g_GetUiTickCount();
    // The core's list, and the special states' ids where an entry has no effect id.
    struct
    {
        // The core receives the address of the whole block, so the list and the ids behind it must
        // keep this order.
        KUiStateList list;
        int nStateId[UI_STATE_LIST_SIZE];
    } states = {};
    g_pCoreShell->GetGameData(GDC_STATE_LIST, &states, UI_STATE_LIST_SIZE, 0);
    auto IdOf = [&states](int i) { return states.list.nId[i] ? states.list.nId[i] : states.nStateId[i]; };

    // The first slot whose effect has gone is emptied together with all used slots after it, and
    // the loop below enters the remaining effects again. With 190, 100 and 108 shown and 100
    // ended, slots 1 and 2 are cleared and 108 moves up to slot 1, so the row has no gaps.
    for (int j = 0; j < SLOT_COUNT; ++j)
    {
        bool bValid = false;
        // A free slot has id 0 and never counts as valid, so the check also stops at the end of
        // the row.
        for (int i = 0; i < UI_STATE_LIST_SIZE && !bValid; ++i)
            bValid = m_Slots[j].nId > 0 && IdOf(i) == m_Slots[j].nId;
        if (!bValid)
        {
            ClearFrom(j);
            break;
        }
    }

    for (int i = 0; i < UI_STATE_LIST_SIZE; ++i)
    {
        const int nId = states.list.nId[i];
        const int nState = states.nStateId[i];
        // An entry with neither id ends the list.
        if (nId == 0 && nState == 0)
            break;
        // An effect id without a row is skipped; it does not fall through to the special states,
        // which need nId to be 0.
        if (nId >= 1 && nId <= kMaxSkillId && s_RowOfSkill[nId] >= 0)
            UpdateEntry(s_RowOfSkill[nId], nId, states.list.nLevel[i], states.list.nRemaining[i]);
        else if (nId == 0)
            for (int nRow = kFirstStateRow; nRow < kFirstStateRow + kStateRowCount; ++nRow)
                if (kIcons.rows[nRow].nId == nState)
                {
                    UpdateEntry(nRow, nState, 1, states.list.nRemaining[i]);
                    break;
                }
    }
}

void KUiMiniSkill::UpdateEntry(int nRow, int nId, int nLevel, int nTime)
{
    if (nRow < 0 || nRow >= ICON_ROWS)
        return;
    KSlot* pSlot = nullptr;
    // An effect already shown keeps its slot. Otherwise the first free slot is taken, and when all
    // 20 are in use the effect is not shown.
    for (KSlot& slot : m_Slots)
        if (slot.nId == nId)
        {
            pSlot = &slot;
            break;
        }
    for (int j = 0; j < SLOT_COUNT && !pSlot; ++j)
        if (m_Slots[j].nId == 0)
            pSlot = &m_Slots[j];
    if (!pSlot)
        return;
    KSlot& slot = *pSlot;
    slot.nId = nId;
    char szTip[kTipSize];
    // True for a slot just claimed; the icon, tip and colour are set once and later calls change
    // only the time.
    if (!slot.Icon.IsVisible() && slot.Icon.GetToolTipText(szTip, sizeof szTip) == 0)
    {
        ShowIcon(slot, nRow, nLevel);
        slot.Time.SetTextColor(kIcons.rows[nRow].nKind == SK_HARMFUL ? kHarmfulColor : kTimeColor);
        slot.Time.Show();
    }
    if (!slot.Time.IsVisible())
        return;
    char szTime[32];
    FormatTime(nId, kIcons.rows[nRow].nKind, nTime, szTime, sizeof szTime);
    // The control gets a new text only when the shown words change, not on each poll.
    if (std::strcmp(szTime, slot.szTime) != 0)
    {
        std::snprintf(slot.szTime, sizeof slot.szTime, "%s", szTime);
        slot.Time.SetText(szTime, -1);
    }
}

// A tip built for the same level is taken from the row's cache.
void KUiMiniSkill::ShowIcon(KSlot& slot, int nRow, int nLevel)
{
    KTipCache& cache = s_TipCache[nRow];
    if (!cache.bBuilt || cache.nLevel != nLevel)
    {
        BuildTip(nRow, slot.nId, nLevel, cache.szTip);
        cache.nLevel = nLevel;
        cache.bBuilt = true;
    }
    const char* pszIcon = kIcons.rows[nRow].pszIcon;
    // A row without a picture of its own gets the unknown item's icon.
    slot.Icon.SetImage(IMAGE_TYPE_SPRITE, pszIcon ? pszIcon : kUnknownIcon, false);
    slot.Icon.SetToolTipText(cache.szTip, static_cast<int>(std::strlen(cache.szTip)));
    slot.Icon.Show();
}
