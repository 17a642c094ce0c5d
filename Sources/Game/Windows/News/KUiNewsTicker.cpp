/*
 * Scrolls queued news messages across a strip, driven by Tick. Add turns a server record into a
 * list node with two values whose meaning depends on the record's kind; SelectNext takes the first
 * node that is due and frees the spent ones it passes; StartDisplay, ScrollStep and
 * UpdateCountdown move the text, and PaintWindow draws what they left. The shown node stays linked
 * in the list until it is done, then goes to the tail. Open must come before Add, because a
 * message without an instance is dropped, while the default-messages switch lives in KClassState
 * and outlasts the instance.
 */
#include "KUiNewsTicker.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "AppShells.h"
#include "EncodedText.h"
#include "KUiSession.h"
#include "UiClock.h"
#include "UiLayout.h"
#include "WndManager.h"

namespace
{
const int kTextSize = sizeof(KUiNewsRecord::szText);
const unsigned kDefaultDuration = 3000;
const char kDefaultMessageFile[] = "\\Ui\\DefaultMessage.ini";
// A countdown keeps the width of a five-digit number.
const int kCountdownDigits = 5;

// The kind decides how Add fills uValueA and uValueB and how SelectNext judges a node spent.
// NK_COUNT must stay 0, since AddDefaultMessage relies on a zeroed record having that kind.
enum NEWS_KIND
{
    NK_COUNT = 0,
    NK_DURATION = 1,
    NK_UNTIL = 2,
};

std::int64_t SystemCalendarTime()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

// The server's end time is UTC: read as UTC it is the calendar time itself, whatever the local zone
// and its daylight saving; -1 when it is no time.
std::int64_t UtcCalendarSeconds(const SYSTEMTIME& utc)
{
    std::tm broken = {};
    // A tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
    broken.tm_year = utc.wYear - 1900;
    broken.tm_mon = utc.wMonth - 1;
    broken.tm_mday = utc.wDay;
    broken.tm_hour = utc.wHour;
    broken.tm_min = utc.wMinute;
    broken.tm_sec = utc.wSecond;
    // The fields are tested here because the mktime family carries an excess into the next field
    // instead of refusing it: minute 75 would become a quarter past the next hour.
    if (utc.wMonth < 1 || utc.wMonth > 12 || utc.wDay < 1 || utc.wDay > 31 || utc.wHour > 23 || utc.wMinute > 59 ||
        utc.wSecond > 59)
        return -1;
    return static_cast<std::int64_t>(_mkgmtime64(&broken));
}
}

// Held as a pointer, so another clock can be put in its place; SelectNext calls it without a null
// test.
std::int64_t (*g_pfnNewsCalendarTime)() = &SystemCalendarTime;

// These intervals and half steps stay in force until a layout has been loaded. A countdown
// position of -1 means that the message has no countdown.
KUiNewsTicker::KUiNewsTicker(KClassState& state)
    : m_State(state), m_pHead(nullptr), m_pCurrent(nullptr), m_uMaxIdleTime(600000), m_uShowInterval(30000), m_uScrollInterval(250), m_nTextWidth(0),
      m_nHalfSteps{4, 4}, m_uIdleClock(0), m_szDisplay{}, m_nDisplayLength(0), m_uLastScroll(0),
      m_bEntering(false), m_nConsumed(0), m_nTextX(0), m_nToggle(0), m_nCountdownPos(-1)
{
    std::srand(g_GetUiTickCount());
}

KUiNewsTicker::~KUiNewsTicker()
{
    FreeNodes();
    // The state may already point to another instance, which must stay registered.
    if (m_State.pSelf == this)
        m_State.pSelf = nullptr;
}

// Answers 0 for each point, so the strip never reports itself under the mouse.
int KUiNewsTicker::PtInWindow(int, int)
{
    return 0;
}

KUiNewsTicker* KUiNewsTicker::Open(KClassState& state)
{
    if (!state.pSelf)
    {
        KUiNewsTicker* pSelf = state.pfnCreate();
        if (!pSelf)
            return nullptr;
        // Registered before the scheme is loaded, because LoadSchemeOf reaches the ticker only
        // through state.pSelf.
        state.pSelf = pSelf;
        if (state.bDefaultMessages)
            pSelf->LoadDefaultMessages();
        char szScheme[256];
        if (g_UiSession.GetSchemePath(szScheme, sizeof szScheme))
            LoadSchemeOf(state, szScheme);
        g_AddTopWindow(pSelf, WL_TOPMOST);
    }
    state.pSelf->m_uIdleClock = g_GetUiTickCount();
    state.pSelf->Show();
    state.pSelf->BringToTop();
    return state.pSelf;
}

void KUiNewsTicker::Close(KClassState& state, int bDestroy)
{
    KUiNewsTicker* pSelf = state.pSelf;
    if (!pSelf)
        return;
    // The state forgets the instance at once, so the next Open builds a new one with an empty
    // list.
    if (bDestroy == 1)
    {
        pSelf->m_DefaultMessages.Clear();
        pSelf->FreeNodes();
        pSelf->Destroy();
        state.pSelf = nullptr;
    }
    else
    {
        pSelf->Hide();
    }
}

KUiNewsTicker* KUiNewsTicker::GetVisible(const KClassState& state)
{
    return state.pSelf && state.pSelf->IsVisible() ? state.pSelf : nullptr;
}

// Copies the record into a new head node and reads pTime by kind: its seconds are a repeat count
// or a duration, or the whole of it is a UTC end time. A length outside 1 to kTextSize is refused
// here, and the later copies into m_szDisplay depend on that bound.
void KUiNewsTicker::Add(KClassState& state, const KUiNewsRecord* pRecord, const _SYSTEMTIME* pTime)
{
    KUiNewsTicker* pSelf = state.pSelf;
    if (!pSelf || !pRecord || pRecord->nLength < 1 || pRecord->nLength > kTextSize)
        return;
    KUiNewsRecord record = *pRecord;
    unsigned uValueA = 0, uValueB = 0;
    switch (record.nKind)
    {
    case NK_COUNT:
        // No time gives a count of 0, and SelectNext frees such a message without showing it.
        uValueA = pTime ? pTime->wSecond : 0;
        break;
    case NK_DURATION:
        // 5 seconds become 5000 ms; a missing or zero value takes the default of 3000 ms.
        uValueA = pTime && pTime->wSecond ? pTime->wSecond * 1000u : kDefaultDuration;
        uValueB = g_GetUiTickCount();
        break;
    case NK_UNTIL:
    {
        const std::int64_t nEnd = pTime ? UtcCalendarSeconds(*pTime) : -1;
        // uValueA is still 0 here, and the first selection raises uValueB to 1, which is already
        // past it.
        if (nEnd == -1 || nEnd == 0)
            record.nKind = NK_COUNT;   // dropped at its first selection
        else
            uValueA = static_cast<unsigned>(nEnd);
        break;
    }
    default:
        return;
    }
    pSelf->PushFront(record, uValueA, uValueB);
}

// Only on and off are compared, so 1 followed by 2 changes nothing and does not restart the idle
// clock. Without an instance just the flag is kept, and Open loads the messages later.
void KUiNewsTicker::EnableDefaults(KClassState& state, int bEnable)
{
    if ((bEnable != 0) == (state.bDefaultMessages != 0))
        return;
    state.bDefaultMessages = bEnable;
    if (!state.pSelf)
        return;
    if (bEnable)
    {
        state.pSelf->m_uIdleClock = g_GetUiTickCount();
        state.pSelf->LoadDefaultMessages();
    }
    else
    {
        state.pSelf->m_DefaultMessages.Clear();
    }
}

void KUiNewsTicker::LoadSchemeOf(KClassState& state, const char* pszScheme)
{
    if (state.pSelf && pszScheme && pszScheme[0])
        state.pSelf->LoadLayout(pszScheme);
}

// A path too long for the buffer or a file that does not load leaves the earlier values in place.
void KUiNewsTicker::LoadLayout(const char* pszScheme)
{
    char szPath[260];
    const int nPath = std::snprintf(szPath, sizeof szPath, "%s\\%s", pszScheme, m_State.pszLayoutFile);
    KIniFile ini;
    if (nPath <= 0 || nPath >= static_cast<int>(sizeof szPath) || !ini.Load(szPath))
        return;
    // Changed in the loaded copy before Init reads it, so that m_nTextWidth below follows the new
    // width.
    if (g_IsScreen1024x768())
        ini.WriteString("Main", "Width", "600");
    Init(&ini, "Main");
    m_Style.Read(ini);
    int nValue = 0;
    ini.GetInteger("Main", "MaxIdleTime", 600000, &nValue);
    m_uMaxIdleTime = static_cast<unsigned>(nValue);
    ini.GetInteger("Main", "ShowInterval", 30000, &nValue);
    m_uShowInterval = static_cast<unsigned>(nValue);
    ini.GetInteger("Main", "ScrollInterval", 250, &nValue);
    m_uScrollInterval = static_cast<unsigned>(nValue);
    int nWidth = 0, nHeight = 0;
    GetSize(&nWidth, &nHeight);
    m_nTextWidth = nWidth - 2 * m_Style.nIndentH;
    // A column is half the font size, and two alternating steps add up to exactly one font size:
    // font 13 gives 7 and 6, font 12 gives 6 and 6.
    m_nHalfSteps[0] = (m_Style.nFont + 1) / 2;
    m_nHalfSteps[1] = m_Style.nFont / 2;
}

void KUiNewsTicker::LoadDefaultMessages()
{
    m_DefaultMessages.Clear();
    m_DefaultMessages.Load(kDefaultMessageFile);
}

void KUiNewsTicker::FreeNodes()
{
    while (KUiNewsNode* pNode = m_pHead)
    {
        m_pHead = pNode->pNext;
        std::free(pNode);
    }
    // The current node was one of those just freed, so the pointer must go with the list.
    m_pCurrent = nullptr;
}

int KUiNewsTicker::GetMessageCount() const
{
    int nCount = 0;
    for (const KUiNewsNode* pNode = m_pHead; pNode; pNode = pNode->pNext)
        ++nCount;
    return nCount;
}

const char* KUiNewsTicker::GetDisplayText(int* pnLength) const
{
    if (pnLength)
        *pnLength = m_nDisplayLength;
    return m_szDisplay;
}

// A new message is the next to be shown.
void KUiNewsTicker::PushFront(const KUiNewsRecord& record, unsigned uValueA, unsigned uValueB)
{
    // malloc matches the free in FreeNodes and SelectNext. When it fails the message is lost and
    // the list is unchanged.
    KUiNewsNode* pNode = static_cast<KUiNewsNode*>(std::malloc(sizeof(KUiNewsNode)));
    if (!pNode)
        return;
    std::memcpy(&pNode->Record, &record, sizeof record);
    pNode->uValueA = uValueA;
    pNode->uValueB = uValueB;
    pNode->pNext = m_pHead;
    m_pHead = pNode;
}

// Searches for the node instead of taking the head, since PushFront may have put newer messages
// before it while it scrolled. The node itself is not freed.
void KUiNewsTicker::UnlinkCurrent()
{
    for (KUiNewsNode** ppLink = &m_pHead; *ppLink; ppLink = &(*ppLink)->pNext)
        if (*ppLink == m_pCurrent)
        {
            *ppLink = m_pCurrent->pNext;
            m_pCurrent->pNext = nullptr;
            return;
        }
}

// Makes at most one scroll step per ScrollInterval. When a message ends, the next one that is due
// starts in the same call.
void KUiNewsTicker::Tick()
{
    if (m_pCurrent && g_CheckInterval(m_uScrollInterval, &m_uLastScroll) && ScrollStep())
    {
        // A message that has scrolled out waits at the tail for its next turn.
        KUiNewsNode* pDone = m_pCurrent;
        // Unlinked before the tail is looked for: a node that was still last in the list would
        // otherwise be linked to itself.
        UnlinkCurrent();
        KUiNewsNode** ppTail = &m_pHead;
        while (*ppTail)
            ppTail = &(*ppTail)->pNext;
        *ppTail = pDone;
        m_pCurrent = nullptr;
    }
    if (!m_pCurrent && SelectNext())
        StartDisplay();
}

// Scans from the head, frees spent nodes and leaves waiting NK_UNTIL nodes where they are. False
// means nothing can be shown now; the list may still hold waiting nodes, and then no default
// message is tried.
bool KUiNewsTicker::SelectNext()
{
    m_pCurrent = nullptr;
    const unsigned uNow = g_GetUiTickCount();
    if (!m_pHead)
    {
        AddDefaultMessage();
        return m_pCurrent != nullptr;
    }
    for (KUiNewsNode** ppLink = &m_pHead; *ppLink;)
    {
        KUiNewsNode* pNode = *ppLink;
        bool bSpent = false;
        switch (pNode->Record.nKind)
        {
        case NK_COUNT:
            // With a count of 2, the first two selections raise uValueB to 1 and 2 and show the
            // message; the third makes it 3 and frees it.
            bSpent = ++pNode->uValueB > pNode->uValueA;
            break;
        case NK_DURATION:
            // The unsigned difference stays right when the UI clock wraps past zero.
            bSpent = uNow - pNode->uValueB >= pNode->uValueA;
            break;
        default:
            if (uNow <= pNode->uValueB + m_uShowInterval)
            {
                ppLink = &pNode->pNext;   // shown too lately: it stays for a later turn
                continue;
            }
            // The end is judged in calendar seconds, whereas the pause between two showings runs
            // on the UI clock.
            bSpent = static_cast<unsigned>(g_pfnNewsCalendarTime()) >= pNode->uValueA;
            if (!bSpent)
                pNode->uValueB = uNow;
            break;
        }
        if (!bSpent)
        {
            m_pCurrent = pNode;
            return true;
        }
        *ppLink = pNode->pNext;
        std::free(pNode);
    }
    return false;
}

// With an empty list and default messages on, a random default line MaxIdleTime after the last
// display start, shown once.
void KUiNewsTicker::AddDefaultMessage()
{
    const unsigned uNow = g_GetUiTickCount();
    if (!m_State.bDefaultMessages || uNow <= m_uIdleClock + m_uMaxIdleTime)
        return;
    int nCount = 0;
    m_DefaultMessages.GetInteger("Main", "Count", 0, &nCount);
    if (nCount > 0)
    {
        char szKey[16];
        // Keys run from 0 to Count - 1: a Count of 5 picks one of 0 to 4.
        std::snprintf(szKey, sizeof szKey, "%d", std::rand() % nCount);
        KUiNewsRecord record = {};
        m_DefaultMessages.GetString("Main", szKey, "", record.szText, kTextSize);
        const int nLength = static_cast<int>(strnlen(record.szText, kTextSize));
        record.nLength = TEncodeText(reinterpret_cast<unsigned char*>(record.szText), nLength, nullptr);
        if (record.nLength >= 1 && record.nLength <= kTextSize)
            PushFront(record, 0, 0);
    }
    if (m_pHead)
    {
        m_pCurrent = m_pHead;
        // Selected by hand, so counted by hand: uValueA is 0, and the next selection frees the
        // node.
        ++m_pCurrent->uValueB;
    }
    // Set even when no line was found, so the next try waits another full MaxIdleTime.
    m_uIdleClock = uNow;
}

// Places the text just beyond the inner right edge with nothing consumed. A countdown text stays
// empty here and is built by UpdateCountdown in a scroll step.
void KUiNewsTicker::StartDisplay()
{
    m_uLastScroll = m_uIdleClock = g_GetUiTickCount();
    m_nDisplayLength = 0;
    m_nCountdownPos = -1;
    const KUiNewsRecord& record = m_pCurrent->Record;
    const unsigned char* pText = reinterpret_cast<const unsigned char*>(record.szText);
    if (record.nKind == NK_DURATION)
    {
        const int nAt = TFindSpecialCtrlInEncodedText(pText, record.nLength, 0, '%', 0);
        // A '%' counts only with a 'd' right after it inside the message; UpdateCountdown replaces
        // exactly these two bytes.
        if (nAt >= 0 && nAt + 1 < record.nLength && record.szText[nAt + 1] == 'd')
            m_nCountdownPos = nAt;
    }
    if (m_nCountdownPos == -1)
    {
        std::memcpy(m_szDisplay, record.szText, record.nLength);
        m_nDisplayLength = record.nLength;
    }
    int x = 0, y = 0;
    GetAbsolutePos(&x, &y);
    m_nTextX = x + m_Style.nIndentH + m_nTextWidth;
    m_bEntering = true;
    m_nConsumed = 0;
    m_nToggle = 0;
}

// Moves the consumed position on by one display column; *pnWidth gets its width in columns (1 a
// character, a picture's columns, 0 at the end of the text).
int KUiNewsTicker::NextColumn(int* pnWidth)
{
    *pnWidth = 1;
    if (m_nConsumed >= m_nDisplayLength)
    {
        *pnWidth = 0;
        return m_nConsumed;
    }
    m_nConsumed += TGetEncodedTextOutputLenPos(reinterpret_cast<const unsigned char*>(m_szDisplay) + m_nConsumed,
                                               m_nDisplayLength - m_nConsumed, pnWidth, false, m_Style.nFont);
    return m_nConsumed;
}

// One column to the left; true when the message has left the strip.
bool KUiNewsTicker::ScrollStep()
{
    int x = 0, y = 0;
    GetAbsolutePos(&x, &y);
    const int nInnerLeft = x + m_Style.nIndentH;
    int& nPending = m_State.nPendingHalfSteps;
    // A picture wider than one column leaves steps pending. Each moves the text by one column and
    // consumes nothing, and the countdown is not rebuilt meanwhile.
    if (nPending > 0)
    {
        m_nTextX -= m_nHalfSteps[m_nToggle];
        m_nToggle ^= 1;
        // The last step of a leaving picture snaps to the edge, which removes any rounding left by
        // an odd font size.
        if (--nPending == 0 && !m_bEntering)
            m_nTextX = nInnerLeft;
        return false;
    }
    // Must run before NextColumn, which measures the rebuilt text.
    if (m_nCountdownPos != -1 && UpdateCountdown())
        return true;
    int nWidth = 0;
    if (m_bEntering)
    {
        // Read before the call, since NextColumn may consume the last byte itself. A text that has
        // entered completely keeps moving, while a step that met only trailing control bytes does
        // not.
        const bool bEntered = m_nConsumed >= m_nDisplayLength;
        NextColumn(&nWidth);
        if (nWidth != 0 || bEntered)
        {
            // A picture 4 columns wide moves one column now and leaves 3 for the following steps.
            nPending = nWidth > 1 ? nWidth - 1 : 0;
            m_nTextX -= m_nHalfSteps[m_nToggle];
            m_nToggle ^= 1;
        }
        if (m_nTextX >= nInnerLeft)
            return false;
        // The head has reached the left edge: from now on the text leaves column by column.
        m_nTextX = nInnerLeft;
        m_bEntering = false;
        nWidth = 1;
        // The consumed count changes its meaning here, from bytes that have entered to bytes that
        // have left, so it starts again with the first column.
        m_nConsumed = TGetEncodedTextOutputLenPos(reinterpret_cast<const unsigned char*>(m_szDisplay),
                                                  m_nDisplayLength, &nWidth, false, m_Style.nFont);
        return m_nConsumed >= m_nDisplayLength;
    }
    NextColumn(&nWidth);
    // With font 12, a picture of 4 columns sets the text back 24 pixels, moves it 6 at once, and 3
    // pending steps of 6 bring it to the edge. One of 3 columns sets it back 12, which 2 pending
    // steps cover.
    if (nWidth > 1)
    {
        // A picture leaves at once: the text is set back so that it still moves a column a step.
        m_nTextX += nWidth / 2 * m_Style.nFont;
        if (nWidth % 2 == 0)
        {
            m_nTextX -= m_nHalfSteps[m_nToggle];
            m_nToggle ^= 1;
        }
        nPending = nWidth - 1;
    }
    if (m_nConsumed < m_nDisplayLength)
        return false;
    // The counter lives in the class state, so a picture at the end must not leave steps behind
    // for the next message.
    nPending = 0;
    return true;
}

// Rebuilds the display text with the seconds left; true when the message's time is up.
bool KUiNewsTicker::UpdateCountdown()
{
    const unsigned uNow = g_GetUiTickCount();
    const KUiNewsRecord& record = m_pCurrent->Record;
    const unsigned uA = m_pCurrent->uValueA, uB = m_pCurrent->uValueB;
    // This can end a message in the middle of the strip; Tick moves it to the tail, and SelectNext
    // frees it as spent.
    if (uNow - uB >= uA)
        return true;
    char szText[kTextSize + 32];
    const int nAt = m_nCountdownPos;
    std::memcpy(szText, record.szText, nAt);
    char szSeconds[16];
    // Rounded up, so 2001 ms left show 3 and the last part of a second shows 1. The duration comes
    // from a 16-bit number of seconds, so five digits are enough.
    const int nDigits = std::snprintf(szSeconds, sizeof szSeconds, "%d", static_cast<int>((uA - (uNow - uB) + 999) / 1000));
    std::memcpy(szText + nAt, szSeconds, nDigits);
    int nLength = nAt + nDigits;
    const int nRest = record.nLength - (nAt + 2);
    std::memcpy(szText + nLength, record.szText + nAt + 2, nRest);
    nLength += nRest;
    // Zero bytes keep the total length the same while digits drop away: 42 gets three of them, 9
    // gets four.
    for (int i = nDigits; i < kCountdownDigits; ++i)
        szText[nLength++] = 0;
    // Five bytes in place of two make the text three bytes longer than the record, so a nearly
    // full message has to be cut.
    if (nLength > kTextSize)
        nLength = TSplitEncodedString(reinterpret_cast<const unsigned char*>(szText), nLength, kTextSize, 1);
    std::memcpy(m_szDisplay, szText, nLength);
    m_nDisplayLength = nLength;
    return false;
}

void KUiNewsTicker::PaintWindow()
{
    if (!m_pCurrent || !g_pRepresentShell)
        return;
    KWndShadow::PaintWindow();
    int x = 0, y = 0;
    GetAbsolutePos(&x, &y);
    KTextOutParam param = m_Style.Placement(m_nTextX, y + m_Style.nIndentV);
    // While entering, only the bytes consumed so far are drawn, so the text does not run past the
    // right edge.
    if (m_bEntering)
    {
        g_pRepresentShell->DrawEncodedText(m_Style.nFont, &param, m_szDisplay, m_nConsumed, 0);
        return;
    }
    // The part cut off at the left keeps the colours in force where it was cut.
    char szText[8 + kTextSize];
    unsigned char colour[8] = {}, border[8] = {};
    TGetEncodedTextEffectCtrls(m_szDisplay, m_nConsumed, colour, border);
    int nLength = 0;
    if (colour[0])
    {
        // Each control found takes 4 bytes ahead of the text, which is what the 8 extra bytes of
        // szText hold.
        std::memcpy(szText, colour, 4);
        nLength = 4;
    }
    if (border[0])
    {
        std::memcpy(szText + nLength, border, 4);
        nLength += 4;
    }
    std::memcpy(szText + nLength, m_szDisplay + m_nConsumed, m_nDisplayLength - m_nConsumed);
    nLength += m_nDisplayLength - m_nConsumed;
    g_pRepresentShell->DrawEncodedText(m_Style.nFont, &param, szText, nLength, m_nTextWidth);
}
