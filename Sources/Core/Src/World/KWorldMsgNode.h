#pragma once

#include <cstdint>

#include "KNode.h"

// The world messages: removals and region moves that arise while the regions' lists are being
// walked, carried out at the start of the next frame instead.
enum WORLDMSG
{
    WORLDMSG_NPC_REMOVE = 1001,              // p1 NPC
    WORLDMSG_OBJ_REMOVE = 2001,              // p1 object
    WORLDMSG_OBJ_CHANGE_REGION = 2002,       // p1 old slot, p2 new slot, p3 object
    WORLDMSG_MISSLE_REMOVE = 4001,           // p1 missile
    WORLDMSG_MISSLE_CHANGE_REGION = 4002,    // p1 old slot, p2 new slot, p3 missile
};

class KWorldMsgNode : public KNode
{
public:
    KWorldMsgNode(std::uint32_t dwMsgType, int nParam1, int nParam2, int nParam3)
        : m_dwMsgType(dwMsgType), m_nParam{nParam1, nParam2, nParam3}
    {
    }

    std::uint32_t m_dwMsgType;
    int           m_nParam[3];
};
