#pragma once

// The HUD's shortcut buttons: each runs one UI script line when clicked (nothing while UI scripts
// are off) and shows the hot key bound to its line after its tip. The sit, run, horse and trade
// buttons show a check mark for their state; the PK button shows the PK mode as its frame and
// names the fast-PK key while its click opens the PK menu.
#include "KWndButton.h"

enum SHORTCUT_BUTTON_KIND
{
    SBN_PLAIN,
    SBN_SIT,
    SBN_RUN,
    SBN_HORSE,
    SBN_EXCHANGE,
    SBN_PK,
};

class KUiShortcutButton : public KWndButton
{
public:
    // A null line: the click does nothing and no key is named.
    KUiShortcutButton(SHORTCUT_BUTTON_KIND eKind, const char* pszLine, const char* pszKeyLine)
        : m_eKind(eKind), m_pszLine(pszLine), m_pszKeyLine(pszKeyLine)
    {
    }
    ~KUiShortcutButton() override;

    void        Refresh() override;
    void        OnButtonClick() override;
    const char* GetTipNote() override;

private:
    SHORTCUT_BUTTON_KIND m_eKind;
    const char*          m_pszLine;
    const char*          m_pszKeyLine;
};
