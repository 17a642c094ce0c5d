/*
 * Runs the Windows open and save dialogs over one OPENFILENAMEA record that the constructor ties
 * to the object's own buffers. The setters fill those buffers, Open and Save hand the record to
 * the system, and Finish stores the chosen file's folder in the buffer that also serves as the
 * initial folder. Settings therefore carry over from one dialog to the next until a setter or a
 * choice replaces them.
 */
#include "KFileDialog.h"

#include <cstring>

#include "FilePath.h"
#include "KWin32App.h"
#include "StringFunctions.h"

KFileDialog::KFileDialog()
    : m_OpenFileName(), m_szFileName(), m_szFilePath(), m_szFileTitle(), m_szDialogTitle(), m_szFilter(), m_szDefExt()
{
    m_OpenFileName.lStructSize = sizeof(m_OpenFileName);
    m_OpenFileName.lpstrFile = m_szFileName;
    // The record counts characters, not bytes; sizeof serves for both because the ANSI form uses
    // one byte each.
    m_OpenFileName.nMaxFile = sizeof(m_szFileName);
    m_OpenFileName.lpstrInitialDir = m_szFilePath;
    m_OpenFileName.lpstrFileTitle = m_szFileTitle;
    m_OpenFileName.nMaxFileTitle = sizeof(m_szFileTitle);
    m_OpenFileName.lpstrTitle = m_szDialogTitle;
    m_OpenFileName.lpstrFilter = m_szFilter;
    m_OpenFileName.lpstrDefExt = m_szDefExt;
}

namespace
{
// The dialogs move the working folder to the chosen file's folder; the root path defaults to
// the working folder, so it is put back.
class KKeepWorkingFolder
{
public:
    KKeepWorkingFolder()
    {
        DWORD length = GetCurrentDirectoryA(sizeof(m_szFolder), m_szFolder);
        // On success the length excludes the NUL; when the buffer is too small it is the size
        // needed, and 0 means failure. Only a length below the buffer size is a complete path
        // worth restoring.
        m_bKept = length > 0 && length < sizeof(m_szFolder);
    }
    ~KKeepWorkingFolder()
    {
        if (m_bKept)
            SetCurrentDirectoryA(m_szFolder);
    }

private:
    char m_szFolder[MAX_PATH + 1];
    bool m_bKept;
};
}

int KFileDialog::Open()
{
    KKeepWorkingFolder keep;
    m_OpenFileName.hwndOwner = g_GetMainHWnd();
    return Finish(GetOpenFileNameA(&m_OpenFileName));
}

int KFileDialog::Save()
{
    KKeepWorkingFolder keep;
    m_OpenFileName.hwndOwner = g_GetMainHWnd();
    return Finish(GetSaveFileNameA(&m_OpenFileName));
}

int KFileDialog::Finish(BOOL chosen)
{
    // Cancelling and a dialog error both give 0 and leave the stored folder as it was.
    if (!chosen)
        return 0;
    // nFileOffset is where the file name starts, so what precedes it is the folder: for
    // C:\maps\a.txt it is 8, and dropping the separator leaves the 7 characters C:\maps.
    size_t folderLength = m_OpenFileName.nFileOffset;
    // A folder too long for the buffer is stored as empty text, yet the choice still counts.
    if (folderLength >= sizeof(m_szFilePath))
        folderLength = 0;
    while (folderLength > 0 && (m_szFileName[folderLength - 1] == '\\' || m_szFileName[folderLength - 1] == '/'))
        --folderLength;
    memcpy(m_szFilePath, m_szFileName, folderLength);
    m_szFilePath[folderLength] = 0;
    return 1;
}

void KFileDialog::SetFilter(const char* filter)
{
    // Two closing NULs end the Windows filter list.
    memset(m_szFilter, 0, sizeof(m_szFilter));
    if (!filter)
        return;
    // One byte is held back so that a cut text still has the second closing NUL.
    g_StrCpyLen(m_szFilter, filter, sizeof(m_szFilter) - 1);
    // "Maps|*.map" becomes two strings. The step past each replaced bar comes before the loop's
    // test, so the new NUL does not stop it.
    for (char* p = m_szFilter; *p; ++p)
        if (*p == '|')
            *p = 0;
}

void KFileDialog::SetFlags(unsigned long flags)
{
    m_OpenFileName.Flags = flags | OFN_EXPLORER;
}

void KFileDialog::SetTitle(const char* title)
{
    g_StrCpyLen(m_szDialogTitle, title ? title : "", sizeof(m_szDialogTitle));
}

void KFileDialog::SetFileName(const char* name)
{
    g_StrCpyLen(m_szFileName, name ? name : "", sizeof(m_szFileName));
}

void KFileDialog::SetFileTitle(const char* title)
{
    g_StrCpyLen(m_szFileTitle, title ? title : "", sizeof(m_szFileTitle));
}

void KFileDialog::SetDefExt(const char* ext)
{
    g_StrCpyLen(m_szDefExt, ext ? ext : "", sizeof(m_szDefExt));
}

void KFileDialog::SetFilePath(const char* path)
{
    if (!path)
        path = "";
    if (path[0] == '\\')
    {
        g_SetFilePath(path);
        g_GetFullPath(m_szFilePath, path);
    }
    else
        g_StrCpyLen(m_szFilePath, path, sizeof(m_szFilePath));
}
