#pragma once

// A receiver of gateway messages: the connection agent hands it every message whose first byte
// (the protocol id) it was registered for.
class iKNetMsgTargetObject
{
public:
    // pMsg: one message, the payload of one frame; uLength: its bytes. Nothing past them is the
    // message's, whatever length its own fields claim.
    virtual void HandleNetMessage(const char* pMsg, unsigned uLength) = 0;

protected:
    ~iKNetMsgTargetObject() = default;
};
