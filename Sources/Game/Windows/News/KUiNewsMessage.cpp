/*
 * Defines the static state that the shared ticker template uses.
 */
#include "KUiNewsMessage.h"

KUiNewsTicker::KClassState KUiNewsMessage::s_State = {"UiNewsMessage.ini", &KUiNewsMessage::Create, nullptr, 0, 0};
