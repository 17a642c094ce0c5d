#pragma once

// What the windows that let the player move the worn equipment (the status window, the companion
// window) share about their 27 boxes of container 9.
#include "EquipBoxTable.h"
#include "KUiObject.h"

class KWndObjectBox;

// The box among the 27 that is the control, -1 for another.
int g_EquipBoxOf(const KWndObjectBox* pBoxes, const void* pControl);
// The box's object as a location of its equipment position.
KUiItemLocation g_EquipBoxLocation(const KWndObjectBox* pBoxes, int nBox);
// Whether a click may move equipment now: the UI status is normal, repair, bind or unbind.
bool g_EquipMoveStatus(int nStatus);
// Maps where the equipment cannot be changed: the player's is one of them.
bool g_OnFrozenEquipmentMap();
// The box's object picked up and the object on the mouse put down, either of them absent.
void g_SwapEquipment(const KUiItemLocation& box);
