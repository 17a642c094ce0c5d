#pragma once

class iRepresentShell;
class iCoreShell;
class KMusic;

// The renderer and the logic library's shell while the application runs; null before they are
// made and after they are released. Windows draw only while a renderer exists.
extern iRepresentShell* g_pRepresentShell;
extern iCoreShell*      g_pCoreShell;

// The application's music player: the start screen's title music. Null without a sound device.
extern KMusic* g_pAppMusic;
