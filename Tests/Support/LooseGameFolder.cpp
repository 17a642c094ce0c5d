/*
 * Points the engine's root path at a scratch folder for one test and puts the old paths back
 * afterwards.
 */
#include "LooseGameFolder.h"

#include <windows.h>

#include "FilePath.h"

namespace tq
{
void LooseGameFolder::SetUp()
{
    // Both old paths must be read before the setters below replace them.
    g_GetRootPath(m_szRoot);
    g_GetFilePath(m_szFile);
    g_SetRootPath(m_Root.Path().c_str());
    g_SetFilePath("\\");
}

void LooseGameFolder::TearDown()
{
    g_SetRootPath(m_szRoot);
    g_SetFilePath(m_szFile);
}

void LooseGameFolder::WriteGameFile(const std::string& gamePath, const std::string& bytes)
{
    WriteFileBelow(m_Root.Path(), gamePath, bytes);
}

void LooseGameFolder::RemoveGameFile(const std::string& gamePath)
{
    DeleteFileA((m_Root.Path() + gamePath).c_str());
}
}
