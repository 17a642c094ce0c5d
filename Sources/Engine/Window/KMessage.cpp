/*
 * Keeps input messages in a list that is both filled and emptied at its head. The count changes
 * with the list and enforces the capacity, so every removal must adjust it.
 */
#include "KMessage.h"

#include <new>

#include "KMemManager.h"
#include "KNodeList.h"

namespace
{
struct KMessageNode : KNode
{
    KMessage Msg;
};

KNodeList s_MessageList;
int       s_nMessageCount = 0;

void FreeNode(KMessageNode* node)
{
    // The node was built by placement new in a block from the memory manager, so it is destroyed
    // by hand before the block goes back.
    node->~KMessageNode();
    g_MemManager.Free(node);
}
}

void g_SendMessage(int id, int param1, int param2, int param3)
{
    if (s_nMessageCount >= KMSG_QUEUE_CAPACITY)
        return;
    void* block = g_MemManager.Malloc(sizeof(KMessageNode));
    if (!block)
        return;
    KMessageNode* node = new (block) KMessageNode;
    node->Msg          = {id, param1, param2, param3};
    s_MessageList.AddHead(node);
    ++s_nMessageCount;
}

int g_PeekMessage(KMessage& message)
{
    KMessageNode* node = static_cast<KMessageNode*>(s_MessageList.GetHead());
    if (!node)
    {
        // A caller that ignores the result sees id 0, which no listed message uses.
        message.nId = 0;
        return 0;
    }
    message = node->Msg;
    return 1;
}

int g_GetMessage(KMessage& message)
{
    if (!g_PeekMessage(message))
        return 0;
    FreeNode(static_cast<KMessageNode*>(s_MessageList.RemoveHead()));
    --s_nMessageCount;
    return 1;
}

void g_ClearMessage()
{
    while (KNode* node = s_MessageList.RemoveHead())
        FreeNode(static_cast<KMessageNode*>(node));
    s_nMessageCount = 0;
}
