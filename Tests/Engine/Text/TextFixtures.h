#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "EncodedText.h"

namespace tq
{
// Encoded elements, so that test tables never depend on how a hex escape runs on.
inline std::string Code(unsigned char code, unsigned char r, unsigned char g, unsigned char b)
{
    return std::string{static_cast<char>(code), static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
}
inline std::string Color(unsigned char r, unsigned char g, unsigned char b) { return Code(TEC_COLOR, r, g, b); }
inline std::string Border(unsigned char r, unsigned char g, unsigned char b) { return Code(TEC_BORDER_COLOR, r, g, b); }
inline std::string Pic(unsigned short number)
{
    return std::string{static_cast<char>(TEC_INLINE_PIC), static_cast<char>(number & 0xFF),
                       static_cast<char>(number >> 8)};
}
inline std::string Byte(unsigned char c) { return std::string(1, static_cast<char>(c)); }
inline const std::string kRestore = Byte(TEC_COLOR_RESTORE);
inline const std::string kBorderRestore = Byte(TEC_BORDER_COLOR_RESTORE);

inline const unsigned char* U(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }
inline int Len(const std::string& s) { return static_cast<int>(s.size()); }

// Bytes shown as "a b <02> ..." so that a failing comparison is readable.
inline std::string Show(const std::string& bytes)
{
    std::string shown;
    for (unsigned char c : bytes)
    {
        char part[8];
        if (c >= 32 && c < 127)
            snprintf(part, sizeof(part), "%c", c);
        else
            snprintf(part, sizeof(part), "<%02X>", c);
        shown += part;
    }
    return shown;
}

// An inline-picture sink with a fixed table of sizes; it remembers the numbers it was asked for.
class FakePicSink : public IInlinePicEngineSink
{
public:
    explicit FakePicSink(std::map<unsigned short, std::pair<int, int>> sizes) : m_sizes(std::move(sizes)) {}

    int GetPicSize(unsigned short picture, int* width, int* height) override
    {
        asked.push_back(picture);
        auto found = m_sizes.find(picture);
        if (found == m_sizes.end())
            return static_cast<int>(0x80004005);
        *width  = found->second.first;
        *height = found->second.second;
        return 0;
    }
    int DrawPic(unsigned short, int, int) override { return 0; }
    int AddCustomPic(unsigned short*, const char*) override { return 0; }
    int RemoveCustomPic(unsigned short) override { return 0; }

    std::vector<unsigned short> asked;

private:
    std::map<unsigned short, std::pair<int, int>> m_sizes;
};

// Registers a sink for the life of a test.
class AdvisedSink
{
public:
    explicit AdvisedSink(IInlinePicEngineSink* sink) : m_sink(sink) { AdviseEngine(sink); }
    ~AdvisedSink() { UnAdviseEngine(m_sink); }

private:
    IInlinePicEngineSink* m_sink;
};

// Pictures at font size 12: number -> (width, height) in pixels and the cells they take.
//   1: 12 x 12, 2 cells        2: 24 x 36, 4 cells, 2 extra lines   3: 18 x 13, 3 cells, 1 extra line
//   4: 13 x 12, 2.17 cells     5: 39 x 12, 6.5 cells                 9: unknown
inline FakePicSink MakeSink()
{
    return FakePicSink({{1, {12, 12}}, {2, {24, 36}}, {3, {18, 13}}, {4, {13, 12}}, {5, {39, 12}}});
}
}
