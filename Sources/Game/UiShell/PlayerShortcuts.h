#pragma once

// The 21 shortcut-control classes ("Player_Life" ... "Player_Auto") that layout files place by
// class name, registered with the window-class registry at UI start.
void g_RegisterShortcutClasses();
