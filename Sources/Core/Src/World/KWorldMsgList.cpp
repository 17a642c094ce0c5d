/*
 * Keeps queued world messages in order and can drop the ones that concern a given slot. Forget
 * walks the queue and asks IsAbout, which uses kTargets to find the parameter holding the slot.
 * The destructor and Clear delete what is still queued, while Pop passes a node on undeleted.
 */
#include "KWorldMsgList.h"

namespace
{
struct KMsgTarget
{
    std::uint32_t   dwMsgType;
    WORLDMSG_TARGET eTarget;
    int             nParam;   // the parameter that holds the slot
};

const KMsgTarget kTargets[] = {
    {WORLDMSG_NPC_REMOVE, WORLDMSG_TARGET_NPC, 0},
    {WORLDMSG_OBJ_REMOVE, WORLDMSG_TARGET_OBJ, 0},
    {WORLDMSG_OBJ_CHANGE_REGION, WORLDMSG_TARGET_OBJ, 2},
    {WORLDMSG_MISSLE_REMOVE, WORLDMSG_TARGET_MISSLE, 0},
    {WORLDMSG_MISSLE_CHANGE_REGION, WORLDMSG_TARGET_MISSLE, 2},
};

bool IsAbout(const KWorldMsgNode& node, WORLDMSG_TARGET eTarget, int nIndex)
{
    // A type without a row in kTargets matches nothing, so Forget leaves such messages queued.
    for (const KMsgTarget& target : kTargets)
        if (target.dwMsgType == node.m_dwMsgType)
            return target.eTarget == eTarget && node.m_nParam[target.nParam] == nIndex;
    return false;
}
}

KWorldMsgList::~KWorldMsgList()
{
    Clear();
}

int KWorldMsgList::Peek(KWorldMsgNode* pOut, int n) const
{
    KNode* pNode = GetHead();
    for (int i = 0; pNode && i < n; ++i)
        pNode = pNode->GetNext();
    // A negative n skips the loop above and still points at the head, so it is refused here.
    if (!pNode || n < 0 || !pOut)
        return 0;
    const KWorldMsgNode* pMsg = static_cast<const KWorldMsgNode*>(pNode);
    pOut->m_dwMsgType = pMsg->m_dwMsgType;
    for (int i = 0; i < 3; ++i)
        pOut->m_nParam[i] = pMsg->m_nParam[i];
    return 1;
}

void KWorldMsgList::Forget(WORLDMSG_TARGET eTarget, int nIndex)
{
    for (KNode* pNode = GetHead(); pNode;)
    {
        // Fetched first, because the node may be deleted below.
        KNode* pNext = pNode->GetNext();
        if (IsAbout(*static_cast<KWorldMsgNode*>(pNode), eTarget, nIndex))
        {
            pNode->Remove();
            delete pNode;
        }
        pNode = pNext;
    }
}

void KWorldMsgList::Clear()
{
    while (KWorldMsgNode* pNode = Pop())
        delete pNode;
}
