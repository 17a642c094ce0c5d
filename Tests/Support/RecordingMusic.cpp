/*
 * Keeps just enough state to act as a player without sound: Open decides whether there is a piece,
 * Play starts one only if that succeeded, and Stop ends it but leaves it open for another Play.
 */
#include "RecordingMusic.h"

#include "FilePath.h"

namespace tq
{
std::vector<std::string> RecordingMusic::Opened() const
{
    std::vector<std::string> names;
    // The logged number is the result of Open, so refused names are skipped here, while Calls
    // lists them as well.
    for (const RecordedCall& call : m_Log.OfSlot(SLOT_OPEN))
        if (call.n[0])
            names.push_back(call.s[0]);
    return names;
}

std::vector<std::string> RecordingMusic::Calls() const
{
    std::vector<std::string> lines;
    for (const RecordedCall& call : m_Log.All())
        switch (call.nSlot)
        {
        case SLOT_OPEN: lines.push_back("open " + call.s[0]); break;
        case SLOT_PLAY: lines.push_back("play " + std::to_string(call.n[0])); break;
        case SLOT_STOP: lines.push_back("stop"); break;
        case SLOT_SET_VOLUME: lines.push_back("volume " + std::to_string(call.n[0])); break;
        }
    return lines;
}

int RecordingMusic::Open(const char* fileName)
{
    const std::string name = TextOf(fileName);
    // Opening ends the current piece even if the new name is refused; m_File then still names the
    // last one opened.
    m_bPlaying = false;
    m_bOpen = m_nOpenResult && !name.empty() && !m_Refused.count(name) && (!m_bGameFilesOnly || g_FileExists(name.c_str()));
    if (m_bOpen)
        m_File = name;
    m_Log.Add({SLOT_OPEN, {m_bOpen ? 1 : 0}, {name}});
    return m_bOpen ? 1 : 0;
}

void RecordingMusic::Play(int loop)
{
    m_Log.Add({SLOT_PLAY, {loop}, {}});
    if (!m_bOpen)
        return;
    m_bLoop = loop;
    m_bPlaying = true;
}

void RecordingMusic::Stop()
{
    m_Log.Add({SLOT_STOP, {}, {}});
    m_bPlaying = false;
}

void RecordingMusic::SetVolume(int volume)
{
    m_Log.Add({SLOT_SET_VOLUME, {volume}, {}});
    m_nLastVolume = volume;
}
}
