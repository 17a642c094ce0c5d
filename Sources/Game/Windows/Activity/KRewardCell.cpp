/*
 * Joins an item box, an effect and a check into one cell that a page drives. AddTo hangs the parts
 * under the parent, LoadScheme places them, Show fills them from a reward record, and
 * NextEffectFrame moves the animation on.
 */
#include "KRewardCell.h"

#include "KIniFile.h"
#include "KUiObject.h"
#include "RewardEffect.h"

void KRewardCell::AddTo(KWndWindow& parent, int nContainer)
{
    parent.AddChild(&m_Effect);
    parent.AddChild(&m_Box);
    parent.AddChild(&m_Check);
    m_Box.SetObjectGenre(UOG_ITEM);
    m_Box.SetContainerId(nContainer);
}

void KRewardCell::LoadScheme(KIniFile& ini, int x, int y)
{
    m_Effect.Init(&ini, "RowObjectEffect");
    m_Effect.SetPosition(x, y);
    m_Box.Init(&ini, "RowObject");
    m_Box.SetPosition(x, y);
    m_Check.Init(&ini, "RowTagCheckDaNhan");
    m_Check.SetPosition(x, y);
    m_Check.Hide();
}

void KRewardCell::Show(const KUiObjectEntry& reward)
{
    m_Box.Clear();
    // An object without an effect number is still set in the box, but the box is hidden further
    // down. When the reward is shown, the check keeps its state, so the caller sets it through
    // ShowCheck.
    if (reward.nGenre)
        m_Box.SetObject(reward.nGenre, reward.nId, reward.nWidth, reward.nHeight);
    // The record's x carries the effect number.
    if (reward.nGenre && reward.nX)
    {
        m_Box.Show();
        g_ShowRewardEffect(m_Effect, reward.nX);
        return;
    }
    m_Check.Hide();
    m_Effect.Hide();
    m_Box.Hide();
}

void KRewardCell::ShowCheck(bool bShow)
{
    if (bShow)
        m_Check.Show();
    else
        m_Check.Hide();
}

void KRewardCell::NextEffectFrame()
{
    if (m_Effect.IsVisible())
        m_Effect.NextFrame();
}
