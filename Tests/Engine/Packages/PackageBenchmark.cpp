// Reads every element of a large package through the package list against a plain read of the
// same bytes from loose files, each kind of element in turn, and prints each pair and its ratio.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "FilePath.h"
#include "KFile.h"
#include "KPakFile.h"
#include "KPakList.h"
#include "SampleList.h"

namespace
{
// Takes KPakFile and KFile alike, so both sides of a comparison go through the same steps: open,
// size, read, close. Returns the bytes read, or 0 when the file does not open. The check before
// the timing treats 0 as a failure; the timed runs ignore the result.
template <typename File>
unsigned long ReadWhole(File& file, const char* name, std::vector<char>& buffer)
{
    if (!file.Open(name))
        return 0;
    // The extra byte keeps the buffer from being empty for a file of size 0. The buffer is shared
    // by all reads, so after the warm-up run it has grown to its largest size and no longer
    // allocates.
    buffer.resize(file.Size() + 1);
    const unsigned long done = file.Read(buffer.data(), file.Size());
    file.Close();
    return done;
}

// Seconds of the fastest of five runs; the file cache is warm from a run before them.
double Fastest(const std::function<void()>& run)
{
    typedef std::chrono::steady_clock Clock;
    run();
    // Longer than a real run can take, so the first trial replaces it.
    double best = 1e30;
    for (int trial = 0; trial < 5; ++trial)
    {
        const Clock::time_point start = Clock::now();
        run();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        best = seconds < best ? seconds : best;
    }
    return best;
}

// One printed row: bytes is the total over all reads, and package and plain are the seconds each
// side took for that total.
struct Pair
{
    const char* kind;
    size_t elements;
    double bytes;
    double package;
    double plain;
};

void Print(const Pair& pair)
{
    // Size is in MiB (1048576 bytes) but speed in MB (1e6 bytes) per second: 50000000 bytes in 0.1
    // s print as 47.68 and 500. The last column divides times, so above 1 the package is the
    // slower side.
    printf("%-24s %8zu %8.2f %10.0f %10.0f %8.2f\n", pair.kind, pair.elements, pair.bytes / 1048576.0,
           pair.bytes / pair.package / 1e6, pair.bytes / pair.plain / 1e6, pair.package / pair.plain);
}
}

int main()
{
    g_SetRootPath(TQ_FIXTURE_DIR);
    g_SetFilePath("\\");
    // The KPakFile objects below are not handed this list, yet they read through it, so it has to
    // stay open until the end of main.
    KPakList list;
    std::ifstream listFile(std::string(TQ_FIXTURE_DIR) + "/raw/bulk/samples.list");
    const std::vector<SampleEntry> elements =
        ParseSampleList(std::string(std::istreambuf_iterator<char>(listFile), std::istreambuf_iterator<char>()));
    if (!list.Open("\\bulk.ini") || elements.empty())
    {
        fprintf(stderr, "the bulk package or its list is missing\n");
        return 1;
    }

    printf("Package reads against plain reads of the same bytes from loose files\n");
    printf("(MB/s of element data, fastest of 5 runs on a warm file cache; x = package time / plain time)\n");
    printf("%-24s %8s %8s %10s %10s %8s\n", "elements", "count", "MiB", "package", "plain", "x");
    std::vector<char> buffer;
    for (const char* method : {"stored", "nrv2b"})
    {
        // Points into elements, which does not change after this, so the pointers stay valid for
        // the timed runs.
        std::vector<const SampleEntry*> kind;
        double bytes = 0;
        for (const SampleEntry& element : elements)
        {
            if (element.method != method)
                continue;
            KPakFile packaged;
            KFile plain;
            const std::string loose = "\\raw\\bulk\\" + element.file;
            // KPakFile can also read from disk; without IsFileInPak the package column could be
            // timing loose files.
            if (!packaged.Open(element.packPath.c_str()) || !packaged.IsFileInPak())
            {
                fprintf(stderr, "%s is not in the package\n", element.packPath.c_str());
                return 1;
            }
            const unsigned long size = ReadWhole(packaged, element.packPath.c_str(), buffer);
            // Copied out because the next ReadWhole fills the same buffer.
            const std::vector<char> fromPackage(buffer.begin(), buffer.begin() + size);
            // The sizes are compared first, so std::equal does not run past what the plain read
            // put into the buffer.
            if (size == 0 || ReadWhole(plain, loose.c_str(), buffer) != size ||
                !std::equal(fromPackage.begin(), fromPackage.end(), buffer.begin()))
            {
                fprintf(stderr, "%s does not read as %s\n", element.packPath.c_str(), element.file.c_str());
                return 1;
            }
            kind.push_back(&element);
            bytes += size;
        }
        const double package = Fastest([&] {
            for (const SampleEntry* element : kind)
            {
                KPakFile file;
                ReadWhole(file, element->packPath.c_str(), buffer);
            }
        });
        const double plain = Fastest([&] {
            for (const SampleEntry* element : kind)
            {
                KFile file;
                ReadWhole(file, ("\\raw\\bulk\\" + element->file).c_str(), buffer);
            }
        });
        Print({method[0] == 's' ? "stored, first read" : "nrv2b, first read", kind.size(), bytes, package, plain});
    }

    // One element again and again: served from the element cache after its first read.
    const SampleEntry& again = elements[1];
    const std::string loose = "\\raw\\bulk\\" + again.file;
    // The untimed run in Fastest does the first read, so the timed ones find the element cached.
    const double package = Fastest([&] {
        for (int i = 0; i < 32; ++i)
        {
            KPakFile file;
            ReadWhole(file, again.packPath.c_str(), buffer);
        }
    });
    const double plain = Fastest([&] {
        for (int i = 0; i < 32; ++i)
        {
            KFile file;
            ReadWhole(file, loose.c_str(), buffer);
        }
    });
    Print({(again.method + ", from the cache").c_str(), 32, 32.0 * buffer.size(), package, plain});
    return 0;
}
