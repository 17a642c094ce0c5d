#pragma once

// One box of the map guide: a picture, a name, a button with a short label, a reward icon with its
// tip and, for an activity, a description with its daily limits. The box's type is the entry of
// the guide's table it shows, and the number its button asks the server to travel to.
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndMessageListBox.h"
#include "KWndObjectBox.h"
#include "KWndText.h"

class KWndMapItem : public KWndObjectBox
{
public:
    KWndMapItem();
    ~KWndMapItem() override;
    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    // The picture, name, frame, description, reward icon and button as children, the button
    // disabled until its layout says otherwise.
    void AddParts();
    void InitParts(KIniFile* pIni);
    // A type without an entry hides the box.
    void SetType(int nType);
    void SetReward(int nReward);
    int  GetType() const { return m_nType; }

    KWndLabeledButton*  GetButton() { return &m_Button; }
    KWndLabeledButton*  GetRewardIcon() { return &m_RewardIcon; }
    KWndText80*         GetName() { return &m_Name; }
    KWndMessageListBox* GetDescription() { return &m_Description; }

private:
    int                m_nType;
    KWndImage          m_Picture;
    KWndImage          m_Frame;
    KWndText80         m_Name;
    KWndLabeledButton  m_Button;
    KWndMessageListBox m_Description;
    KWndLabeledButton  m_RewardIcon;
};
