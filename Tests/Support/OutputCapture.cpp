/*
 * Redirects a C runtime descriptor to a temporary file and restores the saved one before the file
 * is read back.
 */
#include "OutputCapture.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "TestSupport.h"

namespace
{
void Flush(int fd)
{
    fflush(fd == 2 ? stderr : stdout);
}
}

OutputCapture::OutputCapture(int fd) : m_nFd(fd), m_nSavedFd(-1)
{
    char folder[MAX_PATH];
    char file[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    GetTempFileNameA(folder, "out", 0, file);
    m_path = file;
    // Text buffered before the capture must still reach the old target, not the file.
    Flush(m_nFd);
    m_nSavedFd = _dup(m_nFd);
    const int target = _open(file, _O_WRONLY | _O_TRUNC | _O_BINARY);
    _dup2(target, m_nFd);
    _close(target);
}

OutputCapture::~OutputCapture()
{
    Text();
    DeleteFileA(m_path.c_str());
}

std::string OutputCapture::Text()
{
    if (m_nSavedFd >= 0)
    {
        // What is still buffered belongs to the file, so it goes out before the switch.
        Flush(m_nFd);
        _dup2(m_nSavedFd, m_nFd);
        _close(m_nSavedFd);
        m_nSavedFd = -1;
    }
    return tq::ReadWholeFile(m_path);
}
