/*
 * Saves the process-wide root and file path before a test and restores them after it, with helpers
 * that return the current paths and the working folder as strings.
 */
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "FilePath.h"

// Tests that move the process-wide root and file path put them back afterwards.
class PathTest : public ::testing::Test
{
protected:
    // A derived fixture with its own SetUp must call this one, or TearDown restores from unfilled
    // buffers.
    void SetUp() override
    {
        g_GetRootPath(m_szRoot);
        g_GetFilePath(m_szFile);
    }
    void TearDown() override
    {
        g_SetRootPath(m_szRoot);
        g_SetFilePath(m_szFile);
    }

    static std::string RootPath()
    {
        char text[260];
        g_GetRootPath(text);
        return text;
    }
    static std::string FilePath()
    {
        char text[260];
        g_GetFilePath(text);
        return text;
    }

private:
    char m_szRoot[260];
    char m_szFile[260];
};

inline std::string WorkingFolder()
{
    char folder[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, folder);
    return folder;
}
