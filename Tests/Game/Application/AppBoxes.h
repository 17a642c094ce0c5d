/*
 * Swaps the program's message box function for one that records its arguments and returns 1 at
 * once, for as long as a Boxes object lives.
 */
#pragma once

// The program's message boxes of one test, instead of the screen.
#include <string>
#include <vector>

#include "ErrorBox.h"

namespace app
{
struct Box
{
    std::string text;
    std::string caption;
    unsigned style;
};

class Boxes
{
public:
    Boxes() : m_pfnSaved(g_pfnAppMessageBox)
    {
        Shown().clear();
        g_pfnAppMessageBox = &Show;
    }
    ~Boxes() { g_pfnAppMessageBox = m_pfnSaved; }
    Boxes(const Boxes&) = delete;
    Boxes& operator=(const Boxes&) = delete;

    static std::vector<Box>& Shown()
    {
        // Static, since a plain function pointer carries no object; the next Boxes empties it.
        static std::vector<Box> s_Shown;
        return s_Shown;
    }

private:
    static int Show(const char* pszText, const char* pszCaption, unsigned uStyle)
    {
        Shown().push_back({pszText, pszCaption, uStyle});
        return 1;
    }

    int (*m_pfnSaved)(const char*, const char*, unsigned);
};
}
