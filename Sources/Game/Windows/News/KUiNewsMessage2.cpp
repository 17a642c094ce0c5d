/*
 * Defines this ticker's own state, separate from its sibling's.
 */
#include "KUiNewsMessage2.h"

KUiNewsTicker::KClassState KUiNewsMessage2::s_State = {"UiNewsMessage2.ini", &KUiNewsMessage2::Create, nullptr, 1, 0};
