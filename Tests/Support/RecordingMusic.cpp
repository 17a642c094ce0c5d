#include "RecordingMusic.h"

namespace tq
{
int RecordingMusic::Open(const char* fileName)
{
    m_Calls.push_back(std::string("open ") + (fileName ? fileName : ""));
    return m_nOpenResult;
}

void RecordingMusic::Play(int loop)
{
    m_Calls.push_back("play " + std::to_string(loop));
    m_bPlaying = 1;
}

void RecordingMusic::Stop()
{
    m_Calls.push_back("stop");
    m_bPlaying = 0;
}

void RecordingMusic::SetVolume(int volume)
{
    m_Calls.push_back("volume " + std::to_string(volume));
}
}
