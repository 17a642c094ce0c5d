#pragma once

#include <cstdint>

#include "EngineApi.h"
#include "KNode.h"
#include "SprFormat.h"

// One frame of a sprite being made: the list node, the record's length and, in the same block right
// after the node, the frame record's bytes.
class ENGINE_API KSprNode : public KNode
{
public:
    // Null when the block cannot be had.
    static KSprNode* Create(const void* record, unsigned long length);
    static void      Destroy(KSprNode* node);

    SPRFRAME*      GetFrame() { return reinterpret_cast<SPRFRAME*>(this + 1); }
    unsigned char* GetRecord() { return reinterpret_cast<unsigned char*>(this + 1); }

    uint32_t m_uLength;

private:
    explicit KSprNode(unsigned long length) : m_uLength(static_cast<uint32_t>(length)) {}
};
