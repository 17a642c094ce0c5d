// Draws the bootstrap program's icon: a rounded teal tile with a gold "start" arrow, in the four
// sizes of its icon group, written as a Windows .ico file (32-bit images with an AND mask).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
const int s_Sizes[] = {16, 24, 32, 48};
const int SAMPLES = 4;   // per axis, for smooth edges at small sizes

struct Rgba
{
    double r, g, b, a;
};

// Coverage tests in unit coordinates (0..1 over the whole image).
bool InRoundedTile(double x, double y)
{
    const double inset = 0.04, radius = 0.2;
    double cx = std::fmin(std::fmax(x, inset + radius), 1 - inset - radius);
    double cy = std::fmin(std::fmax(y, inset + radius), 1 - inset - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

bool InArrow(double x, double y)
{
    // Triangle pointing right: left edge at 0.36, tip at 0.74, half height 0.22 around the middle.
    if (x < 0.36 || x > 0.74)
        return false;
    double half = 0.22 * (0.74 - x) / (0.74 - 0.36);
    return std::fabs(y - 0.5) <= half;
}

Rgba Shade(double x, double y)
{
    if (!InRoundedTile(x, y))
        return {0, 0, 0, 0};
    if (InArrow(x, y))
        return {0.98, 0.78 - 0.2 * y, 0.22, 1};
    // The tile darkens from teal at the top to navy at the bottom; its rim is lighter.
    bool rim = !InRoundedTile(0.5 + (x - 0.5) * 1.08, 0.5 + (y - 0.5) * 1.08);
    if (rim)
        return {0.55, 0.85, 0.86, 1};
    return {0.05, 0.45 - 0.25 * y, 0.55 - 0.2 * y, 1};
}

void Put16(std::vector<uint8_t>& out, unsigned value)
{
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
}

void Put32(std::vector<uint8_t>& out, unsigned value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// One icon image: BITMAPINFOHEADER, bottom-up BGRA pixels, then the 1-bit AND mask.
std::vector<uint8_t> DrawImage(int size)
{
    std::vector<uint8_t> image;
    const int maskStride = ((size + 31) / 32) * 4;
    Put32(image, 40);
    Put32(image, size);
    Put32(image, size * 2);   // colour and mask stacked
    Put16(image, 1);
    Put16(image, 32);
    Put32(image, 0);
    Put32(image, size * size * 4 + maskStride * size);
    for (int i = 0; i < 4; ++i)
        Put32(image, 0);

    std::vector<uint8_t> mask(maskStride * size, 0);
    for (int row = size - 1; row >= 0; --row)
    {
        for (int col = 0; col < size; ++col)
        {
            Rgba sum = {0, 0, 0, 0};
            for (int sy = 0; sy < SAMPLES; ++sy)
                for (int sx = 0; sx < SAMPLES; ++sx)
                {
                    Rgba c = Shade((col + (sx + 0.5) / SAMPLES) / size, (row + (sy + 0.5) / SAMPLES) / size);
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
            const double n = SAMPLES * SAMPLES;
            double alpha = sum.a / n;
            // Premultiplied sums back to straight colour.
            double r = alpha > 0 ? sum.r / sum.a : 0, g = alpha > 0 ? sum.g / sum.a : 0, b = alpha > 0 ? sum.b / sum.a : 0;
            image.push_back(static_cast<uint8_t>(std::lround(b * 255)));
            image.push_back(static_cast<uint8_t>(std::lround(g * 255)));
            image.push_back(static_cast<uint8_t>(std::lround(r * 255)));
            image.push_back(static_cast<uint8_t>(std::lround(alpha * 255)));
            if (alpha == 0)
                mask[(size - 1 - row) * maskStride + col / 8] |= 0x80 >> (col % 8);
        }
    }
    image.insert(image.end(), mask.begin(), mask.end());
    return image;
}
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: BootstrapIcon <output.ico>\n");
        return 2;
    }
    const int count = sizeof(s_Sizes) / sizeof(s_Sizes[0]);
    std::vector<std::vector<uint8_t>> images;
    for (int size : s_Sizes)
        images.push_back(DrawImage(size));

    std::vector<uint8_t> file;
    Put16(file, 0);
    Put16(file, 1);   // icon
    Put16(file, count);
    unsigned offset = 6 + 16 * count;
    for (int i = 0; i < count; ++i)
    {
        file.push_back(static_cast<uint8_t>(s_Sizes[i]));
        file.push_back(static_cast<uint8_t>(s_Sizes[i]));
        file.push_back(0);   // no palette
        file.push_back(0);
        Put16(file, 1);
        Put16(file, 32);
        Put32(file, static_cast<unsigned>(images[i].size()));
        Put32(file, offset);
        offset += static_cast<unsigned>(images[i].size());
    }
    for (const auto& image : images)
        file.insert(file.end(), image.begin(), image.end());

    FILE* out = fopen(argv[1], "wb");
    if (!out || fwrite(file.data(), 1, file.size(), out) != file.size() || fclose(out) != 0)
    {
        fprintf(stderr, "BootstrapIcon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
