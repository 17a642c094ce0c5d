/*
 * Keeps the name in a fixed buffer inside the node, storing a null name as an empty one.
 */
#include "KStrNode.h"

#include <cstring>

#include "StringFunctions.h"

KStrNode::KStrNode()
{
    memset(m_Name, 0, sizeof(m_Name));
}

KStrNode::~KStrNode() {}

char* KStrNode::GetName()
{
    return m_Name;
}

void KStrNode::SetName(const char* name)
{
    g_StrCpyLen(m_Name, name ? name : "", NAME_SIZE);
}
