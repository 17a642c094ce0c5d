#pragma once

// The client options the front end sets and the logic applies: the sound-effect volume 0..100
// that every positioned sound of the world is levelled with, the music volume and the brightness.
class KOption
{
public:
    KOption();

    // The volume curve of a slider value.
    static int VolumeOfSlider(int nSlider);

    void SetSoundVolume(int nSlider);
    int  GetSoundVolume() const { return m_nSoundVolume; }
    // The map music of the world set takes the curve's volume at once.
    void SetMusicVolume(int nSlider);
    int  GetMusicVolume() const { return m_nMusicVolume; }
    // The slider value of the last SetMusicVolume, for a music player handed in later.
    int  GetMusicSlider() const { return m_nMusicSlider; }
    // 0..100, handed to the renderer's gamma when there is one.
    void SetBrightness(int nBrightness);
    int  GetBrightness() const { return m_nBrightness; }

private:
    int m_nSoundVolume;
    int m_nMusicVolume;
    int m_nBrightness;
    int m_nMusicSlider;
};

extern KOption g_Option;
