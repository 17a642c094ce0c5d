#pragma once

// The body both news tickers share: a one-line strip above the world view that scrolls short
// server news from right to left, one message at a time, rotating its list of messages. Each
// ticker class keeps its own instance, default-messages switch and layout file in a KClassState.
#include <cstdint>
#include <new>

#include "CoreNotifyRecords.h"
#include "KIniFile.h"
#include "KNewsTextStyle.h"
#include "KWndShadow.h"

struct _SYSTEMTIME;

// One message of a ticker's list (one heap block, freed with free).
struct KUiNewsNode
{
    KUiNewsRecord Record;
    // Kind 0 the repeat count, kind 1 the duration in ms, kind 2 the end time (calendar seconds,
    // low 32 bits).
    unsigned      uValueA;
    // Kind 0 the times it was selected, kind 1 the UI clock when it came, kind 2 the UI clock of
    // its last showing.
    unsigned      uValueB;
    KUiNewsNode*  pNext;
};

class KUiNewsTicker : public KWndShadow
{
public:
    struct KClassState
    {
        const char*    pszLayoutFile;
        KUiNewsTicker* (*pfnCreate)();
        KUiNewsTicker* pSelf;
        int            bDefaultMessages;
        int            nPendingHalfSteps;
    };

    ~KUiNewsTicker() override;
    int  PtInWindow(int x, int y) override;
    void PaintWindow() override;
    void Tick() override;

    // What the tests read: the message shown (null when none) and the text on the strip.
    const KUiNewsNode* GetCurrent() const { return m_pCurrent; }
    const char*        GetDisplayText(int* pnLength) const;
    int                GetTextX() const { return m_nTextX; }
    bool               IsEntering() const { return m_bEntering; }
    int                GetMessageCount() const;

protected:
    explicit KUiNewsTicker(KClassState& state);

    static KUiNewsTicker* Open(KClassState& state);
    static void           Close(KClassState& state, int bDestroy);
    static KUiNewsTicker* GetVisible(const KClassState& state);
    static void           Add(KClassState& state, const KUiNewsRecord* pRecord, const _SYSTEMTIME* pTime);
    static void           EnableDefaults(KClassState& state, int bEnable);
    static void           LoadSchemeOf(KClassState& state, const char* pszScheme);

private:
    void LoadLayout(const char* pszScheme);
    void LoadDefaultMessages();
    void FreeNodes();
    void PushFront(const KUiNewsRecord& record, unsigned uValueA, unsigned uValueB);
    void UnlinkCurrent();
    bool SelectNext();
    void AddDefaultMessage();
    void StartDisplay();
    int  NextColumn(int* pnWidth);
    bool ScrollStep();
    bool UpdateCountdown();

    KClassState& m_State;
    KUiNewsNode* m_pHead;
    KUiNewsNode* m_pCurrent;
    KIniFile     m_DefaultMessages;

    KNewsTextStyle m_Style;
    unsigned int m_uMaxIdleTime;
    unsigned int m_uShowInterval;
    unsigned int m_uScrollInterval;
    int          m_nTextWidth;
    int          m_nHalfSteps[2];

    unsigned int m_uIdleClock;
    char         m_szDisplay[1024];
    int          m_nDisplayLength;
    unsigned int m_uLastScroll;
    bool         m_bEntering;
    int          m_nConsumed;
    int          m_nTextX;
    int          m_nToggle;
    int          m_nCountdownPos;
};

// The static entries of a ticker class T, which keeps its KClassState in T::s_State.
template <class T>
class KUiNewsTickerOf : public KUiNewsTicker
{
public:
    // Creates the ticker on first use; every call restarts its idle clock and shows it. Null only
    // when it cannot be made.
    static T*   OpenWindow() { return static_cast<T*>(Open(T::s_State)); }
    // 1 frees the messages and destroys the ticker; any other value hides it with its messages.
    static void CloseWindow(int bDestroy) { Close(T::s_State, bDestroy); }
    static T*   GetIfVisible() { return static_cast<T*>(GetVisible(T::s_State)); }
    static void AddMessage(const KUiNewsRecord* pRecord, const _SYSTEMTIME* pTime) { Add(T::s_State, pRecord, pTime); }
    static void EnableDefaultMessages(int bEnable) { EnableDefaults(T::s_State, bEnable); }
    static void LoadScheme(const char* pszScheme) { LoadSchemeOf(T::s_State, pszScheme); }

protected:
    KUiNewsTickerOf() : KUiNewsTicker(T::s_State) {}
    static KUiNewsTicker* Create() { return new (std::nothrow) T; }
};

// The calendar time now in seconds (time); the kind-2 messages' end times compare with it.
extern std::int64_t (*g_pfnNewsCalendarTime)();
