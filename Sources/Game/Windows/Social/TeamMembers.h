#pragma once

// The team records both team windows read from the core: the summary and the members, captain first.
#include <vector>

#include "TeamRecords.h"

// The summary of team operation 0, all zeros outside a team; a given record is copied instead.
KUiTeamSummary g_ReadTeamSummary(const KUiTeamSummary* pGiven);
// The summary's member count, captain included (its byte is signed).
int g_TeamMemberCount(const KUiTeamSummary& summary);
// The members of team operation 2 for that many places. A core whose team grew since the summary
// answers the number it needs and fills nothing: it is asked once more with that many, and only
// records it filled are kept. False when the records cannot be allocated.
bool g_ReadTeamMembers(int nCount, std::vector<KUiTeamPlayer>& members);
