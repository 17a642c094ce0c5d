#pragma once

// The help picture: one full image (the general help, the keyboard chart or the five-elements
// chart) shown on its own. While it is up the game windows are closed, the chat history hidden and
// the UI scripts stopped; any key or mouse click takes it away.
#include "KWndImage.h"

enum HELPER_PICTURE
{
    HELPER_GENERAL = 0,
    HELPER_KEYBOARD = 1,
    HELPER_WUXING = 2,
};

class KUiHelper : public KWndImage
{
public:
    static KUiHelper* OpenWindow(bool bShow);
    static void       CloseWindow(bool bDestroy);
    static KUiHelper* GetIfVisible();
    static void       SelectGeneral() { SelectPicture(HELPER_GENERAL); }
    static void       SelectKeyboard() { SelectPicture(HELPER_KEYBOARD); }
    static void       SelectWuxing() { SelectPicture(HELPER_WUXING); }
    static int        GetPicture();

    ~KUiHelper() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Show() override;
    void Tick() override;

private:
    KUiHelper() = default;
    static void SelectPicture(int nPicture);
    void LoadLayout();
};
