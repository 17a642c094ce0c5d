/*
 * Keeps a list node and its frame record in one memory block, so both are allocated and freed
 * together.
 */
#include "KSprNode.h"

#include <new>

#include "MemoryFunctions.h"

KSprNode* KSprNode::Create(const void* record, unsigned long length)
{
    // Subtracting on this side keeps the sum below from wrapping.
    if (length > KMEM_MAX_ALLOC - sizeof(KSprNode))
        return nullptr;
    void* block = g_MemAlloc(sizeof(KSprNode) + length);
    if (!block)
        return nullptr;
    KSprNode* node = new (block) KSprNode(length);
    g_MemCopy(node->GetRecord(), record, length);
    return node;
}

void KSprNode::Destroy(KSprNode* node)
{
    if (!node)
        return;
    // Unlinked first, while the node's links are still valid.
    node->Remove();
    node->~KSprNode();
    g_MemFree(node);
}
