#pragma once

// The attendance tab of the activity hub: a check-in a weekday with a normal and a VIP reward
// each, a bonus for the whole week, the week's points against four reward tiers and the monthly
// VIP pack. Everything arrives as one text, "numbers/rewards", whose reward part the core turns
// into item previews; the two buttons only ask the server, whose next text shows the result.
#include <cstdint>

#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndObjectBox.h"
#include "KWndPage.h"
#include "KWndShadow.h"
#include "KWndText.h"

class KIniFile;

class KUiTab_DiemDanh : public KWndPage
{
public:
    enum
    {
        STATE_COUNT = 43,
        DAY_COUNT = 8,   // Monday .. Sunday, then the bonus for all seven
        DAY_CELLS = 16,
        WEEK_TIERS = 4,
        WEEK_CELLS = 32,
        VIP_TEXTS = 4,
        STATE_BONUS = 7,
        STATE_DAY_VIP = 16,
        STATE_TIER_VIP = 32,
        STATE_VIP_ACTIVE = 36,
        STATE_POINTS = 37,
        STATE_VIP_DAYS = 38,
    };
    static constexpr unsigned kCheckInColour = 0xFFFFD94E;
    static constexpr unsigned kCheckedInColour = 0xFF808080;

    // A reward slot with its effect, its check and the VIP tag laid over it.
    struct KCell
    {
        KWndObjectBox Box;
        KWndImage     Effect;
        KWndImage     Check;
        KWndShadow    Tag;
        KWndText32    TagText;
    };

    ~KUiTab_DiemDanh() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Tick() override;

    void Initialize();
    void LoadScheme(KIniFile& ini);
    // False for a rejected text, and without the core once the numbers are shown.
    bool UpdateData(const char* pszText);
    void SetLoaded(bool bLoaded);
    bool IsCheckInPending() const;
    int  GetState(int nIndex) const { return m_anState[nIndex]; }

    KWndLabeledButton& GetCheckInButton() { return m_DiemDanhButton; }
    KWndLabeledButton& GetPackButton() { return m_DangKyGoiThangButton; }
    KWndText32&        GetPointsText() { return m_TextDiemTichLuy; }
    KWndText32&        GetPackDaysText() { return m_TextThoiGianGoiThang; }
    KCell&             GetDayCell(int nCell) { return m_Cells[nCell]; }
    KCell&             GetWeekCell(int nCell) { return m_Cells[DAY_CELLS + nCell]; }

private:
    void ShowDayChecks();
    void ShowTexts();
    void ShowDayRewards(const char* pszRewards);
    void ShowWeekRewards();
    void LayOutDays(KIniFile& ini);
    void LayOutWeeks(KIniFile& ini);

    int               m_nTick = 0;
    int               m_anState[STATE_COUNT] = {};
    KWndText80        m_TextDacQuyenVIP[VIP_TEXTS];
    KWndText32        m_TextDiemTichLuy;
    KWndText32        m_TextThoiGianGoiThang;
    KWndImage         m_Layout;
    bool              m_bLoaded = false;
    KWndText80        m_SectionTitles[3];
    KWndText32        m_DayLabels[DAY_CELLS];
    KWndLabeledButton m_WeekLabels[WEEK_TIERS];
    KWndLabeledButton m_WeekLabelsVip[WEEK_TIERS];
    KWndLabeledButton m_DiemDanhButton;
    KWndLabeledButton m_DangKyGoiThangButton;
    KCell             m_Cells[DAY_CELLS + WEEK_CELLS];   // the daily cells, then the weekly ones
};

// Today as the attendance tab numbers its days: 0 Monday .. 6 Sunday, by the local clock.
int g_AttendanceToday();
