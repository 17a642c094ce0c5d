/*
 * Loads a tree of quest groups and quests from ini files and works out their status from the
 * character's task values. Load puts the groups first in m_Entries and the quests after them,
 * linked by parent index, so the order of that vector must not change. UpdateStatus then settles
 * the quests with their steps and, from those results, the groups. What changed is reported per
 * entry under the same indices. Bad or repeated entries are skipped one by one and do not fail the
 * load.
 */
#include "KQuestGuide.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "AppShells.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "iCoreShell.h"

namespace
{
const char kIndexFile[] = "\\settings\\QuestGuide.ini";
const char kQuestFileFormat[] = "\\settings\\QuestGuide\\%s.ini";
const char kQuestSection[] = "Quest";
// Keys in the "RootIcons" section; the position is the index into m_RootIcons.
const char* const kRootIconKeys[KQuestGuide::ROOT_ICON_COUNT] = {"hang_ngay", "nhat_ky"};
const int kMaxSections = 2048;
const int kMaxRewardSkills = 16;
const int kMaxSteps = 128;
const int kMaxNameLength = 63;
// Root groups have depth 0 and their child groups depth 1, so a quest stands at depth 2 at most.
const int kMaxGroupDepth = 1;
// Bit 30 is the highest a non-negative 32-bit mask can hold; bit 31 is the sign.
const int kMaxMaskValue = 30;
// Text fields, with their terminator.
const int kNameField = 128;
const int kIconField = 256;
const int kTitleField = 4096;

// Names become file names: lower-case letters, digits and "_" only.
bool IsGuideName(const std::string& name)
{
    // The length limit and the character set keep a name free of dots and slashes, so the path
    // built from it stays inside the quest folder.
    if (name.empty() || name.size() > static_cast<size_t>(kMaxNameLength))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

std::string ReadText(KIniFile& ini, const char* pszSection, const char* pszKey, const std::string& defaultText,
                     int nField)
{
    std::vector<char> text(static_cast<size_t>(nField));
    ini.GetString(pszSection, pszKey, defaultText.c_str(), text.data(), nField);
    // Copied into a string up to the terminator, so the result outlives the buffer.
    return text.data();
}

int ReadInt(KIniFile& ini, const char* pszSection, const char* pszKey, int nDefault)
{
    int nValue = nDefault;
    ini.GetInteger(pszSection, pszKey, nDefault, &nValue);
    return nValue;
}

int ReadCount(KIniFile& ini, const char* pszSection, const char* pszKey, int nMax)
{
    // A count of -5 becomes 0 and, with a limit of 2048, 5000 becomes 2048, which bounds the loops
    // whatever the file says.
    return std::clamp(ReadInt(ini, pszSection, pszKey, 0), 0, nMax);
}

int IndexOf(const std::vector<std::string>& names, const std::string& name)
{
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

KQuestGuideEntry NewEntry(int nParent, int nDepth)
{
    KQuestGuideEntry entry = {};
    entry.nParent = nParent;
    entry.nDepth = nDepth;
    // -1 means that the quest has no eligibility value to check.
    entry.nEligibilityTaskId = -1;
    entry.bExpanded = 1;
    entry.Cond = kDefaultQuestTaskCond;
    entry.nStatus = QS_OPEN;
    return entry;
}

// Groups are the first entries, so a group's index is its name's index.
std::vector<std::string> LoadGroups(KIniFile& index, std::vector<KQuestGuideEntry>& entries)
{
    std::vector<std::string> names;
    const int nCount = ReadCount(index, "Guide", "GroupCount", kMaxSections);
    for (int n = 1; n <= nCount; ++n)
    {
        char szSection[32];
        std::snprintf(szSection, sizeof szSection, "Group%d", n);
        const std::string name = ReadText(index, szSection, "group_name", "", kNameField);
        const std::string parentName = ReadText(index, szSection, "parent", "", kNameField);
        if (!IsGuideName(name) || IndexOf(names, name) >= 0)
            continue;
        // Only names already accepted are searched, so a parent must be listed before its
        // children; a group naming a later or rejected parent is dropped. This also rules out
        // cycles.
        const int nParent = parentName.empty() ? -1 : IndexOf(names, parentName);
        if (!parentName.empty() && nParent < 0)
            continue;
        const int nDepth = nParent < 0 ? 0 : entries[static_cast<size_t>(nParent)].nDepth + 1;
        if (nDepth > kMaxGroupDepth)
            continue;
        KQuestGuideEntry group = NewEntry(nParent, nDepth);
        group.Icon = ReadText(index, nParent < 0 ? "RootIcons" : "GroupIcons", name.c_str(), "", kIconField);
        group.Title = ReadText(index, szSection, "Title", name, kTitleField);
        // A child group without its own MapId takes its parent's.
        group.nMapId = ReadInt(index, szSection, "MapId", nParent < 0 ? 0 : entries[static_cast<size_t>(nParent)].nMapId);
        entries.push_back(group);
        // Pushed together with the entry, which keeps the indices of names and entries equal.
        names.push_back(name);
    }
    return names;
}

KQuestGuideStep ReadStep(KIniFile& file, int n, int nQuestMapId)
{
    char szPrefix[32];
    char szKey[64];
    std::snprintf(szPrefix, sizeof szPrefix, "Step%d.", n);
    // Builds "Step3.Text" from step 3 and "Text". All calls share szKey, so a returned key holds
    // only until the next call; each is used up in its own statement.
    const auto key = [&](const char* pszName) {
        std::snprintf(szKey, sizeof szKey, "%s%s", szPrefix, pszName);
        return szKey;
    };
    KQuestGuideStep step = {};
    g_ReadQuestTaskCond(&file, kQuestSection, szPrefix, &step.Cond);
    // -1, the default, means no mask: the step is shown at every value.
    step.nVisibleMask = ReadInt(file, kQuestSection, key("VisibleMask"), -1);
    step.nItemGenre = ReadInt(file, kQuestSection, key("ItemGenre"), -1);
    step.nItemDetail = ReadInt(file, kQuestSection, key("ItemDetail"), 0);
    step.nItemRequired = ReadInt(file, kQuestSection, key("ItemRequired"), 0);
    step.Text = ReadText(file, kQuestSection, key("Text"), "", kTitleField);
    step.nMapId = ReadInt(file, kQuestSection, key("MapId"), nQuestMapId);
    step.nStatus = QS_OPEN;
    step.bVisible = 1;
    return step;
}

// The quest's own file, which must name the quest; false when it cannot be read.
bool ReadQuest(const std::string& name, KQuestGuideEntry& quest, int nGroupMapId)
{
    char szFile[kNameField + sizeof kQuestFileFormat];
    std::snprintf(szFile, sizeof szFile, kQuestFileFormat, name.c_str());
    KIniFile file;
    // Comparing the stored name catches a file copied or renamed without editing its contents.
    if (!file.Load(szFile) || ReadText(file, kQuestSection, "quest_name", "", kNameField) != name)
        return false;
    quest.Name = name;
    g_ReadQuestTaskCond(&file, kQuestSection, "", &quest.Cond);
    quest.nEligibilityTaskId = ReadInt(file, kQuestSection, "EligibilityTaskId", -1);
    const int nSkills = ReadCount(file, kQuestSection, "RewardSkillCount", kMaxRewardSkills);
    for (int n = 1; n <= nSkills; ++n)
    {
        char szKey[32];
        std::snprintf(szKey, sizeof szKey, "RewardSkill%d", n);
        const int nSkill = ReadInt(file, kQuestSection, szKey, 0);
        // Missing or non-positive skill numbers are left out, so RewardSkills can be shorter than
        // the count.
        if (nSkill >= 1)
            quest.RewardSkills.push_back(nSkill);
    }
    quest.Title = ReadText(file, kQuestSection, "Title", name, kTitleField);
    // Read before the steps because it is their default: the map passes from group to quest to
    // step unless one sets its own.
    quest.nMapId = ReadInt(file, kQuestSection, "MapId", nGroupMapId);
    const int nSteps = ReadCount(file, kQuestSection, "Steps", kMaxSteps);
    for (int n = 1; n <= nSteps; ++n)
        quest.Steps.push_back(ReadStep(file, n, quest.nMapId));
    return true;
}

void LoadQuests(KIniFile& index, const std::vector<std::string>& groupNames, std::vector<KQuestGuideEntry>& entries)
{
    std::vector<std::string> names;
    const int nCount = ReadCount(index, "Guide", "QuestCount", kMaxSections);
    for (int n = 1; n <= nCount; ++n)
    {
        char szSection[32];
        std::snprintf(szSection, sizeof szSection, "Quest%d", n);
        const std::string name = ReadText(index, szSection, "quest_name", "", kNameField);
        // An empty or unknown group gives -1, since no accepted group name is empty, and the quest
        // is dropped below.
        const int nGroup = IndexOf(groupNames, ReadText(index, szSection, "group", "", kNameField));
        if (!IsGuideName(name) || nGroup < 0 || IndexOf(names, name) >= 0)
            continue;
        const KQuestGuideEntry& group = entries[static_cast<size_t>(nGroup)];
        KQuestGuideEntry quest = NewEntry(nGroup, group.nDepth + 1);
        // A failed read leaves nothing behind: the local quest is discarded and its name stays
        // free for a later section.
        if (!ReadQuest(name, quest, group.nMapId))
            continue;
        // May reallocate the vector and leave the group reference dangling, so group must not be
        // used past this point.
        entries.push_back(quest);
        names.push_back(name);
    }
}

int ItemCount(int nGenre, int nDetail)
{
    // The genre is a plain number carried in the pointer argument, not an address.
    return g_pCoreShell->GetGameData(GDC_ITEM_COUNT, reinterpret_cast<void*>(static_cast<intptr_t>(nGenre)), nDetail, 0);
}

// An in-progress step that asks for items is done once the character holds them.
int InProgressStatus(const KQuestGuideStep& step)
{
    // All three item fields must be set for the count to matter. With 5 required, holding 3 leaves
    // the step active and holding 5 makes it done; losing an item turns it active again at the
    // next update.
    if (step.nItemGenre >= 0 && step.nItemDetail > 0 && step.nItemRequired > 0)
        return ItemCount(step.nItemGenre, step.nItemDetail) >= step.nItemRequired ? QS_DONE : QS_ACTIVE;
    return QS_ACTIVE;
}

int StepStatus(const KQuestGuideStep& step, int nValue)
{
    const int nStatus = step.Cond.Classify(nValue);
    // Only an active result is refined by the item count; any other status from the condition
    // stands.
    return nStatus == QS_ACTIVE ? InProgressStatus(step) : nStatus;
}

// A quest that nothing matches is simply open; one not yet taken needs its eligibility value at 1.
int QuestStatus(const KQuestGuideEntry& quest, int nValue)
{
    int nStatus = quest.Cond.Classify(nValue);
    if (nStatus == QS_NOT_YET_OPEN)
        nStatus = QS_OPEN;
    const int nEligible = quest.nEligibilityTaskId < 0 ? 1 : g_GetQuestTaskValue(quest.nEligibilityTaskId);
    // Applies only to quests with an eligibility id that are not done and whose value is 0 or
    // less. At value 0 an eligibility of 1 keeps the status and any other makes the quest not
    // eligible; a negative value is not eligible either way.
    if (nStatus != QS_DONE && nValue <= 0 && quest.nEligibilityTaskId >= 0 && (nEligible != 1 || nValue != 0))
        nStatus = QS_NOT_ELIGIBLE;
    return nStatus;
}

bool IsStepVisible(const KQuestGuideStep& step, int nValue)
{
    // Bit n of the mask shows the step at value n: mask 5 shows it at 0 and 2 and hides it at 1. A
    // negative value shows it regardless of the mask, and a value over 30 hides it, which also
    // keeps the shift within the int's width.
    return step.nVisibleMask < 0 || nValue < 0 || (nValue <= kMaxMaskValue && (step.nVisibleMask >> nValue & 1));
}

// Whether the quest's status or a step's status or visibility changed.
bool UpdateQuest(KQuestGuideEntry& quest)
{
    const int nValue = quest.Cond.GetValue();
    const int nStatus = QuestStatus(quest, nValue);
    bool bChanged = nStatus != quest.nStatus;
    quest.nStatus = nStatus;
    for (KQuestGuideStep& step : quest.Steps)
    {
        // A step without a task of its own follows the quest's value.
        const int nStepValue = step.Cond.nTaskId >= 0 ? step.Cond.GetValue() : nValue;
        // A quest that is done or not eligible imposes that status on all its steps, whatever
        // their own conditions say.
        const int nStepStatus = nStatus == QS_NOT_ELIGIBLE || nStatus == QS_DONE ? nStatus : StepStatus(step, nStepValue);
        const unsigned char bVisible = IsStepVisible(step, nStepValue) ? 1 : 0;
        // Compared before the two assignments below overwrite the old values.
        bChanged = bChanged || nStepStatus != step.nStatus || bVisible != step.bVisible;
        step.nStatus = nStepStatus;
        step.bVisible = bVisible;
    }
    return bChanged;
}

// Done when it has children and all are done. Child groups stand after their parent, so going
// backwards settles them first.
void UpdateGroups(std::vector<KQuestGuideEntry>& entries, KQuestGuideUpdate& update)
{
    for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i)
    {
        KQuestGuideEntry& group = entries[static_cast<size_t>(i)];
        if (group.IsQuest())
            continue;
        bool bAnyChild = false;
        bool bAllDone = true;
        // Parents stand before their children, so the search can start just after the group.
        for (size_t j = static_cast<size_t>(i) + 1; j < entries.size(); ++j)
            if (entries[j].nParent == i)
            {
                bAnyChild = true;
                bAllDone = bAllDone && entries[j].nStatus == QS_DONE;
            }
        // A group without children stays open, although bAllDone is still true for it.
        const int nStatus = bAnyChild && bAllDone ? QS_DONE : QS_OPEN;
        // Closed once when it is finished; the player may open it again.
        if (nStatus == QS_DONE && group.nStatus != QS_DONE && group.bExpanded)
        {
            // Happens only on the change to done, so a group reopened by the player stays open at
            // later updates while it remains done.
            group.bExpanded = 0;
            update.bCollapsed = true;
        }
        // Must come before the assignment below, which would make the two equal.
        update.Changed[static_cast<size_t>(i)] = nStatus != group.nStatus;
        group.nStatus = nStatus;
    }
}
}

bool KQuestGuide::Load()
{
    // Emptied before the file is opened, so a failed load leaves an empty guide and not the
    // previous one.
    Clear();
    KIniFile index;
    if (!index.Load(kIndexFile))
        return false;
    for (int i = 0; i < ROOT_ICON_COUNT; ++i)
        m_RootIcons[i] = ReadText(index, "RootIcons", kRootIconKeys[i], "", kIconField);
    for (int nId = 0; nId < MISSION_ICON_COUNT; ++nId)
    {
        char szKey[32];
        // The mission id is part of the key: id 0 reads "legacy_0".
        std::snprintf(szKey, sizeof szKey, "legacy_%d", nId);
        m_MissionIcons[nId] = ReadText(index, "GroupIcons", szKey, "", kIconField);
    }
    // Groups must be complete before the quests load, because each quest looks up its parent by
    // its index in groupNames.
    const std::vector<std::string> groupNames = LoadGroups(index, m_Entries);
    LoadQuests(index, groupNames, m_Entries);
    return true;
}

void KQuestGuide::Clear()
{
    m_Entries.clear();
    for (std::string& icon : m_RootIcons)
        icon.clear();
    for (std::string& icon : m_MissionIcons)
        icon.clear();
}

bool KQuestGuide::UpdateStatus(KQuestGuideUpdate* pUpdate)
{
    // The item counts are asked from the core without a further check, so nothing is updated until
    // it exists; pUpdate is then left untouched.
    if (!g_pCoreShell)
        return false;
    // Changed gets one zeroed flag per entry, groups included, so its indices match m_Entries.
    KQuestGuideUpdate update = {0, 0, false, std::vector<unsigned char>(m_Entries.size(), 0)};
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        KQuestGuideEntry& quest = m_Entries[i];
        if (!quest.IsQuest())
            continue;
        update.Changed[i] = UpdateQuest(quest) ? 1 : 0;
        ++update.nQuests;
        if (quest.nStatus == QS_DONE)
            ++update.nDoneQuests;
    }
    // Runs after the loop because a group's status is derived from the quest statuses just set.
    UpdateGroups(m_Entries, update);
    if (pUpdate)
        *pUpdate = std::move(update);
    // True means that the update ran, not that something changed; that is told by the Changed
    // flags.
    return true;
}
