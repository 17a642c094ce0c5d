#pragma once

#include "KNode.h"

// A list node with a name of at most 79 characters.
class ENGINE_API KStrNode : public KNode
{
public:
    KStrNode();
    virtual ~KStrNode();
    virtual char* GetName();
    virtual void  SetName(const char* name);

    enum { NAME_SIZE = 80 };

private:
    char m_Name[NAME_SIZE];
};
