#pragma once

// The client options the front end sets and the logic applies. Of them, the sound-effect volume
// 0..100 that every positioned sound of the world is levelled with.
class KOption
{
public:
    KOption();

    // The volume curve of a slider value.
    void SetSoundVolume(int nSlider);
    int  GetSoundVolume() const { return m_nSoundVolume; }

private:
    int m_nSoundVolume;
};

extern KOption g_Option;
