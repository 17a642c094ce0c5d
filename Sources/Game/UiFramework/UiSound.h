#pragma once

// The user interface's six sounds, by index: 0 when most windows open, 1 when the start, login,
// options and lock windows open, 2 when the mouse moves onto a button, 3 when an item goes into or
// out of a box, 4 for the new-role window, 5 when a friend comes online. The core plays them.

const int UI_SOUND_COUNT = 6;
const int UI_SOUND_NAME_SIZE = 80;

// "\Settings\SoundList.txt", section "Ui", keys "0" to "5"; 0 when the file cannot be loaded.
int  UiLoadSoundList();
// Nothing without a core.
void UiPlaySound(const char* pszFile);
// Only 0 to 5.
void UiPlaySoundByIndex(int nIndex);
