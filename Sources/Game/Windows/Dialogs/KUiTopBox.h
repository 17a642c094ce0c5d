#pragma once

// What the three message boxes share: one instance each for the process, hidden on the topmost
// layer from its first use, laid out from its file in the scheme folder, where on a 1024 x 768
// screen its "Main" section stands at the box's own place. A missing file leaves the defaults.
#include "KWndShowAnimate.h"

class KIniFile;

class KUiTopBox : public KWndShowAnimate
{
public:
    // The file of the scheme folder applied to the box and its children.
    void ApplyLayout(const char* pszScheme);

protected:
    KUiTopBox(const char* pszLayout, int nLeft1024, int nTop1024);
    // The first call adds the children (AddChildren), hides the box on the topmost layer and lays
    // it out from the current scheme; later calls do nothing.
    void Start();
    virtual void AddChildren() = 0;
    virtual void InitChildren(KIniFile* pIni) = 0;

private:
    const char* m_pszLayout;
    int         m_nLeft1024;
    int         m_nTop1024;
    bool        m_bStarted;
};
