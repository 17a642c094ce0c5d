/*
 * Declares a reusable dialog object: set the texts and flags, call Open or Save, and read the
 * results through the getters when the call gives 1. The getters return pointers into the object,
 * so their text changes with later setters and dialogs.
 */
#pragma once

#include <windows.h>
#include <commdlg.h>

#include "EngineApi.h"

// The Windows open and save dialogs; the record holds the addresses of the buffers after it.
class ENGINE_API KFileDialog
{
public:
    KFileDialog();

    int         Open();
    int         Save();
    void        SetFilter(const char* filter);
    void        SetFlags(unsigned long flags);
    void        SetTitle(const char* title);
    void        SetFileName(const char* name);
    void        SetFileTitle(const char* title);
    void        SetDefExt(const char* ext);
    void        SetFilePath(const char* path);
    const char* GetFileName() const { return m_szFileName; }
    const char* GetFilePath() const { return m_szFilePath; }
    // commdlg.h makes GetFileTitle a macro for GetFileTitleA in ANSI builds, so either spelling
    // reaches this method there.
    const char* GetFileTitleA() const { return m_szFileTitle; }

private:
    int Finish(BOOL chosen);

    OPENFILENAMEA m_OpenFileName;
    char          m_szFileName[4096];
    char          m_szFilePath[260];
    char          m_szFileTitle[256];
    char          m_szDialogTitle[80];
    char          m_szFilter[80];
    char          m_szDefExt[80];

    // A copied record would still point into the buffers of the object it came from.
    KFileDialog(const KFileDialog&) = delete;
    KFileDialog& operator=(const KFileDialog&) = delete;
};
