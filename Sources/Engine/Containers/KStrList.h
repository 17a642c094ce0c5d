#pragma once

#include "KNodeList.h"
#include "KStrNode.h"

// A list of named nodes, searched by whole name.
class ENGINE_API KStrList : public KNodeList
{
public:
    KStrNode* Find(const char* name);
};
