#pragma once

// The login background: a full-screen picture with three butterflies that rest now and then, and
// the version line; every login screen switches it to a section of its own.
#include "KWndImage.h"
#include "KWndText.h"

class KUiLoginBackGround : public KWndImage
{
public:
    static KUiLoginBackGround* OpenWindow(const char* pszSection);
    static void SetSection(const char* pszSection);
    static void CloseWindow(bool bDestroy);
    static KUiLoginBackGround* GetInstance();

    ~KUiLoginBackGround() override;
    void Tick() override;

    const char* GetSection() const { return m_szSection; }
    int GetVersionText(char* pszText, int nSize) const { return m_Version.GetText(pszText, nSize); }
    // The pause range of butterfly k in milliseconds.
    void GetPauseRange(int k, unsigned* puMin, unsigned* puMax) const;

    // "<program>:<date> Core:<date>" from the files' last-write times in local time ("M-d H:mm");
    // a date that cannot be read is left out.
    static void MakeVersionLine(const char* pszProgram, const char* pszLogic, char* pszLine, int nSize);

private:
    KUiLoginBackGround();
    void LoadScheme();
    void ApplySection(const char* pszSection);

    KWndText80 m_Version;
    KWndImage  m_Butterflies[3];
    char       m_szSection[32];
    unsigned   m_uPauseMin[3];
    unsigned   m_uPauseMax[3];
    unsigned   m_uPause[3];
    unsigned   m_uPauseStart[3];
};
