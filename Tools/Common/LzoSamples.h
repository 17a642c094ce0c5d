#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<unsigned char> Bytes;

// Reproducible data for the cross-checks: the same seed always gives the same bytes.
enum class Shape
{
    Text,      // settings-file lines
    Random,    // incompressible
    Zeros,
    Mixed,     // literals and copies from every distance class of the format
};

Bytes MakeShape(Shape shape, size_t size, uint32_t seed);

struct LzoSample
{
    std::string name;
    Bytes data;
};

// The reference set that the Windows tests decode and re-encode.
std::vector<LzoSample> MakeReferenceSamples();
