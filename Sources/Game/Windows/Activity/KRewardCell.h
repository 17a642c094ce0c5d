#pragma once

// One reward of a milestone or ranking row: the item box, its glowing effect and the "taken" check
// over it, all at one place. The pages of the activity hub keep rows of these.
#include "KWndImage.h"
#include "KWndObjectBox.h"

class KIniFile;
struct KUiObjectEntry;

class KRewardCell
{
public:
    void AddTo(KWndWindow& parent, int nContainer);
    // The three parts read their sections and sit at (x, y); the check starts hidden.
    void LoadScheme(KIniFile& ini, int x, int y);
    // A reward record of the core's preview query: the object when its kind is set, shown with its
    // effect only when the effect number is set too.
    void Show(const KUiObjectEntry& reward);
    void ShowCheck(bool bShow);
    void NextEffectFrame();

    KWndObjectBox& GetBox() { return m_Box; }
    KWndImage&     GetEffect() { return m_Effect; }
    KWndImage&     GetCheck() { return m_Check; }

private:
    KWndImage     m_Effect;
    KWndObjectBox m_Box;
    KWndImage     m_Check;
};
