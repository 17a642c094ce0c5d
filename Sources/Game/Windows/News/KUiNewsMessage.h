#pragma once

// The news ticker of notification 32 (the server's news), laid out by "UiNewsMessage.ini";
// its default messages are off at start.
#include "KUiNewsTicker.h"

class KUiNewsMessage : public KUiNewsTickerOf<KUiNewsMessage>
{
    friend class KUiNewsTickerOf<KUiNewsMessage>;
    KUiNewsMessage() = default;

    static KClassState s_State;
};
