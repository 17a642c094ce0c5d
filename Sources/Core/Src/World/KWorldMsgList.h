#pragma once

#include <cstdint>

#include "KNodeList.h"
#include "KWorldMsgNode.h"

// What a world message acts on; its slot is freed and may be handed out again before the message
// is carried out.
enum WORLDMSG_TARGET
{
    WORLDMSG_TARGET_NPC,
    WORLDMSG_TARGET_OBJ,
    WORLDMSG_TARGET_MISSLE,
};

// The sub-world's queue of world messages, appended at the tail and taken from the head. It owns
// the nodes it holds.
class KWorldMsgList : public KNodeList
{
public:
    ~KWorldMsgList() override;

    void Push(KWorldMsgNode* pNode) { AddTail(pNode); }
    // The oldest message, unlinked and now the caller's; null when the queue is empty.
    KWorldMsgNode* Pop() { return static_cast<KWorldMsgNode*>(RemoveHead()); }
    // Copies id and parameters of the (n + 1)-th message; 0 when fewer are queued.
    int Peek(KWorldMsgNode* pOut, int n) const;
    // Drops every queued message about that NPC, object or missile. Whatever frees one of their
    // slots calls it, so that a message queued for the old occupant never reaches the new one.
    void Forget(WORLDMSG_TARGET eTarget, int nIndex);
    void Clear();
};
