#pragma once

#include "KScriptSet.h"

// The script set of C scripts: the same slots and behaviour as KScriptSet.
class ENGINE_API KEicScriptSet : public KScriptSet
{
public:
    KEicScriptSet();
    explicit KEicScriptSet(int keyStyle);
};
