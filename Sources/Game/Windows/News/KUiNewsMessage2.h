#pragma once

// The news ticker of notification 33 (the server's timed news), laid out by "UiNewsMessage2.ini";
// its default messages are on at start.
#include "KUiNewsTicker.h"

class KUiNewsMessage2 : public KUiNewsTickerOf<KUiNewsMessage2>
{
    friend class KUiNewsTickerOf<KUiNewsMessage2>;
    KUiNewsMessage2() = default;

    static KClassState s_State;
};
