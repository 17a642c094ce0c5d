// Reads every entry of a large archive through KZipList and KZipFile, once, and prints the time
// beside that of the build machine's unzip on the same archive.
// Usage: EngineZipBenchmark FOLDER UNZIP_MICROSECONDS (FOLDER holds package.ini, bench.zip, names.txt)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FilePath.h"
#include "KZipFile.h"
#include "KZipList.h"

// Returns 2 for a wrong argument count, 1 when the list or an entry can't be opened, and 0 once
// the figures are printed.
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf(stderr, "usage: EngineZipBenchmark FOLDER UNZIP_MICROSECONDS\n");
        return 2;
    }
    const std::string folder = argv[1];
    const double unzipSeconds = atof(argv[2]) / 1e6;
    std::vector<std::string> names;
    std::ifstream list(folder + "/names.txt");
    for (std::string name; std::getline(list, name);)
        names.push_back(name);

    g_SetRootPath(folder.c_str());
    KZipList zipList;
    // A missing names.txt leaves names empty too, so it ends here as well.
    if (names.empty() || !zipList.Open("\\package.ini"))
    {
        fprintf(stderr, "cannot open the archive list in %s\n", folder.c_str());
        return 1;
    }
    g_SetZipFileMode(1);

    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    // The clock starts after the names and the archive list are loaded, so it covers opening,
    // sizing and reading the entries, plus growth of the buffer.
    QueryPerformanceCounter(&start);
    double bytes = 0;
    // Kept outside the loop so that its storage is reused from entry to entry.
    std::vector<char> buffer;
    for (const std::string& name : names)
    {
        KZipFile file;
        if (!file.Open(name.c_str()))
        {
            fprintf(stderr, "cannot read %s\n", name.c_str());
            return 1;
        }
        // The extra byte keeps the buffer from being empty for an entry of size 0.
        buffer.resize(file.Size() + 1);
        bytes += file.Read(buffer.data(), file.Size());
    }
    QueryPerformanceCounter(&end);
    // The cast comes before the division to keep fractions: 5,000,000 ticks at 10,000,000 a second
    // give 0.5.
    const double seconds = static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart;

    const double megabytes = bytes / 1e6;
    printf("zip archive of %zu entries, %.1f MB unpacked, one run each\n", names.size(), megabytes);
    // A ratio below 1 means KZipFile was faster: 2.0 s against 2.5 s prints 0.80.
    printf("KZipFile %.3f s (%.0f MB/s), unzip -p %.3f s (%.0f MB/s), time ratio KZipFile / unzip %.2f\n", seconds,
           megabytes / seconds, unzipSeconds, megabytes / unzipSeconds, seconds / unzipSeconds);
    return 0;
}
