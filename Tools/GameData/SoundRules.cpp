// Sounds of the game folder, synthesised from a readable description: "<name>.wav.txt" becomes the
// 16-bit mono PCM file "<name>.wav", and "<name>.mp3.txt" the same sound encoded by the build
// machine's lame as "<name>.mp3".
//
//   ; the town by day
//   Rate=44100          samples a second
//   Seconds=2           length
//   Notes=440,0,523     tones one after the other in equal parts (Hz; 0 is a rest)
//   Noise=1             white noise instead of tones (rain)
//   Volume=30           percent of full scale
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "GameDataRules.h"
#include "Programs.h"

namespace
{
const int kFadeSamples = 200;   // each note fades in and out, so that notes do not click

// The defaults stand for keys the text leaves out, so an empty description gives one second of 440
// Hz.
struct SoundSource
{
    int rate = 44100;
    double seconds = 1.0;
    std::vector<double> notes = {440.0};
    bool noise = false;
    double volume = 30.0;
};

// The whole text must be a number: "30" reads, "30x" and an empty text do not.
bool ToNumber(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == 0;
}

// Keys must match exactly, as spaces round them are not trimmed. A known key with a value out of
// range fails its own test and falls through to the last branch, which is why that error names
// both causes.
bool ReadSound(const std::string& text, SoundSource& sound, std::string& error)
{
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);)
    {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            return (error = where + "a line is Key=value"), false;
        const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        double number1 = 0;
        if (key == "Notes")
        {
            // The list replaces the default 440 and the notes of an earlier Notes line.
            sound.notes.clear();
            std::istringstream list(value);
            for (std::string item; std::getline(list, item, ',');)
            {
                if (!ToNumber(item, number1) || number1 < 0 || number1 > 20000)
                    return (error = where + "a note is 0 to 20000 Hz"), false;
                sound.notes.push_back(number1);
            }
            if (sound.notes.empty())
                return (error = where + "Notes lists no note"), false;
        }
        else if (!ToNumber(value, number1))
            return (error = where + key + " needs a number"), false;
        else if (key == "Rate" && number1 >= 8000 && number1 <= 48000)
            sound.rate = static_cast<int>(number1);
        else if (key == "Seconds" && number1 > 0 && number1 <= 30)
            sound.seconds = number1;
        else if (key == "Noise")
            sound.noise = number1 != 0;
        else if (key == "Volume" && number1 >= 0 && number1 <= 100)
            sound.volume = number1;
        else
            return (error = where + "no such key, or its value is out of range: " + key), false;
    }
    return true;
}

void Put(std::string& out, std::uint32_t value, int bytes)
{
    // Lowest byte first, as WAV wants its numbers, whatever the machine's own order.
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(value >> (8 * i));
}

// Expects ReadSound's checks: the notes are not empty and the volume is at most 100, which keeps
// each sample within 16 bits.
std::string MakeWav(const SoundSource& sound)
{
    const std::uint32_t count = static_cast<std::uint32_t>(sound.seconds * sound.rate);
    // The + 1 keeps i / perNote inside the list when the division leaves a remainder. Ten samples
    // over three notes would be 3 each and sample 9 would ask for a fourth note; with 4 each it
    // falls in the third.
    const std::uint32_t perNote = count / sound.notes.size() + 1;
    const double amplitude = 32767.0 * sound.volume / 100.0;
    // A fixed seed makes the same description give the same noise on every run.
    std::uint32_t seed = 12345;
    std::string samples;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint32_t inNote = i % perNote;
        // The smallest of the three wins: sample 0 of a note is silent, sample 100 at half
        // strength, and from 200 on it is full until the last 200 of its part. Noise is faded in
        // the same parts.
        const double fade = std::min({1.0, inNote / double(kFadeSamples), (perNote - inNote) / double(kFadeSamples)});
        double value;
        if (sound.noise)
        {
            // The product is meant to wrap at 32 bits. Fifteen of the upper bits are then spread
            // over -1 to 1: 0 gives -1 and 32767 gives 1.
            seed = seed * 1103515245u + 12345u;
            value = ((seed >> 16) & 0x7FFF) / 16383.5 - 1.0;
        }
        else
            value = std::sin(2.0 * M_PI * sound.notes[i / perNote] * i / sound.rate);
        Put(samples, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value * fade * amplitude))), 2);
    }
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8 leading bytes: 4 for "WAVE", 24 for the format chunk and
    // 8 for the data chunk's head make 36, and the samples follow.
    Put(out, 36 + static_cast<std::uint32_t>(samples.size()), 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, 1, 2);                                    // PCM
    Put(out, 1, 2);                                    // mono
    Put(out, static_cast<std::uint32_t>(sound.rate), 4);
    // Bytes a second, then bytes a sample and bits a sample: one channel of two bytes.
    Put(out, static_cast<std::uint32_t>(sound.rate) * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out += "data";
    Put(out, static_cast<std::uint32_t>(samples.size()), 4);
    return out + samples;
}

std::string Renamed(const std::string& gamePath, const char* from, const char* to)
{
    // gamePath must end in from, as only its length is used to cut: "rain.wav.txt" becomes
    // "rain.wav".
    return gamePath.substr(0, gamePath.size() - std::string(from).size()) + to;
}

bool MakeWavFile(const SourceFile& source, GameFile& out, std::string& error)
{
    SoundSource sound;
    if (!ReadSound(source.bytes, sound, error))
        return false;
    out = {Renamed(source.gamePath, ".wav.txt", ".wav"), MakeWav(sound)};
    return true;
}

bool MakeMp3File(const SourceFile& source, GameFile& out, std::string& error)
{
    SoundSource sound;
    if (!ReadSound(source.bytes, sound, error))
        return false;
    out.gamePath = Renamed(source.gamePath, ".mp3.txt", ".mp3");
    // lame works on files, so the WAV made in memory passes through a scratch folder; the options
    // ask for mono at 32 kbit a second.
    return ConvertWithProgram(MakeWav(sound), "sound.wav", "sound.mp3",
                              {"lame", "--quiet", "-m", "m", "-b", "32", "{in}", "{out}"}, out.bytes, error);
}

GameDataRule s_Wav(".wav.txt", "a sound synthesised from its description", &MakeWavFile);
GameDataRule s_Mp3(".mp3.txt", "a sound synthesised from its description, encoded by lame", &MakeMp3File);
}
