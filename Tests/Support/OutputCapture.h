#pragma once

#include <string>

// Collects what this process writes to a C runtime file descriptor (1 standard output, 2 standard
// error) while it lives; every module of the process shares the runtime's descriptors.
class OutputCapture
{
public:
    explicit OutputCapture(int fd);
    ~OutputCapture();
    // Ends the capture (at the first call) and gives everything written.
    std::string Text();

private:
    int         m_nFd;
    int         m_nSavedFd;
    std::string m_path;
};
