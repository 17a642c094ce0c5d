/*
 * Creates an unnamed event that stays set until it is reset.
 */
#pragma once

#include "CEvent.h"

namespace Tessnet::Win32
{
class CManualResetEvent : public CEvent
{
public:
    explicit CManualResetEvent(bool initialState) { Create(nullptr, true, initialState, nullptr); }
};
}
