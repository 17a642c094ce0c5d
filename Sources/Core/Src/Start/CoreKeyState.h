#pragma once

// The keyboard as the core reads it while it writes texts (Alt shows the tier details of item
// attributes): the operating system's asynchronous key state, top bit set while the key is down.
// Tests put a fake in its place.
extern short (*g_pfnAsyncKeyState)(int nVirtualKey);

bool g_IsKeyDown(int nVirtualKey);
