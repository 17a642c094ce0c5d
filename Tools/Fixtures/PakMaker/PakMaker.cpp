// Makes the game's "PACK" packages and package lists on the build machine; see Usage below.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PakBuilder.h"

namespace fs = std::filesystem;

namespace
{
const char kUsage[] =
    "usage:\n"
    "  PakMaker pack OUTPUT [--level N] [--method METHOD] [--dir FOLDER]... [--list FILE]...\n"
    "  PakMaker ini OUTPUT [--path FOLDER] [NAME | -]...\n"
    "  PakMaker --help\n"
    "\n"
    "pack   writes the package OUTPUT.\n"
    "  --dir FOLDER   every file below FOLDER, named by its path inside it (\"ui\\a.ini\"),\n"
    "                 stored with the METHOD of the last --method before it (default nrv2b).\n"
    "  --list FILE    one element a line: METHOD PACKAGE-PATH [FILE]; FILE (default: the\n"
    "                 package path) is relative to the list's folder and may use \"\\\" too.\n"
    "                 Fields are separated by spaces or tabs; empty lines and lines starting\n"
    "                 with # are passed over.\n"
    "  --level N      NRV2B compression level, 1 (fast) to 10 (small); default 6.\n"
    "  Package paths take \"\\\" or \"/\" between folders and are stored lower-cased; a name\n"
    "  given twice (or two names of one id) is refused.\n"
    "  METHOD         stored        the bytes as they are (method 0x00)\n"
    "                 nrv2b         NRV2B-compressed (0x01)\n"
    "                 nrv2b20       NRV2B-compressed under the other method byte (0x20)\n"
    "                 split         an SPR sprite kept frame by frame, each frame compressed\n"
    "                               unless that would make it longer (0x11)\n"
    "                 split-stored  an SPR sprite kept frame by frame as it is (0x10)\n"
    "\n"
    "ini    writes a package list OUTPUT: section [Package], key Path = FOLDER (left out\n"
    "       without --path) and keys 0, 1, ... = the NAMEs in order; \"-\" leaves a key out.\n"
    "       At most 35 names.\n";

// Allows the keys 0 to 34. The usage text and the message in Ini spell the number out, so all
// three must change together.
const int kMaxPackages = 35;

// Hands back the exit code, so a command can report and leave in one statement: 1 for work that
// failed, against 2 from UsageError for a wrong command line.
int Fail(const std::string& message)
{
    fprintf(stderr, "PakMaker: %s\n", message.c_str());
    return 1;
}

int UsageError(const std::string& message)
{
    fprintf(stderr, "PakMaker: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// Backslashes of package paths become the folder separator of the build machine.
std::string DiskForm(std::string packPath)
{
    std::replace(packPath.begin(), packPath.end(), '\\', '/');
    return packPath;
}

// Collects the complete file list before the first Add, so a folder that cannot be listed to its
// end adds nothing.
bool AddFolder(PakBuilder& builder, const std::string& folder, PakMethod method, std::string& error)
{
    std::error_code failure;
    std::vector<fs::path> files;
    // Opening and advancing report through failure instead of throwing, so it is tested before the
    // iterator is used again.
    for (fs::recursive_directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure))
        if (it->is_regular_file())
            files.push_back(it->path());
    if (failure)
    {
        error = "cannot list " + folder + ": " + failure.message();
        return false;
    }
    // The order of a directory walk is unspecified; sorting makes the element order depend on the
    // paths alone.
    std::sort(files.begin(), files.end());
    // The builder turns the "/" of generic_string into "\" and lowers the case, so "A.ini" and
    // "a.ini" in one folder collide and the second is refused.
    for (const fs::path& file : files)
        if (!builder.Add(fs::relative(file, folder).generic_string(), file.string(), method, error))
            return false;
    return true;
}

bool AddList(PakBuilder& builder, const std::string& listFile, std::string& error)
{
    std::ifstream list(listFile);
    if (!list)
    {
        error = "cannot read " + listFile;
        return false;
    }
    // Empty for a list named without a folder; its files are then looked up from the current
    // directory.
    const fs::path folder = fs::path(listFile).parent_path();
    std::string line;
    // Skipped lines are counted too, so the number in a message matches the one an editor shows.
    for (int number = 1; std::getline(list, line); ++number)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream fields(line);
        std::string methodName, packPath, file, extra;
        // A blank line has no first field and fails the read. A "#" may have spaces before it,
        // since >> passes over them.
        if (!(fields >> methodName) || methodName[0] == '#')
            continue;
        const std::string where = listFile + ":" + std::to_string(number) + ": ";
        PakMethod method;
        // The file field is optional and is read inside the condition; only a fourth field makes
        // the middle test true. "stored ui\a.ini" leaves file empty, so the package path, as
        // "ui/a.ini", also names the file on disk.
        if (!(fields >> packPath) || (fields >> file && fields >> extra) || !ParsePakMethod(methodName, method))
        {
            error = where + "expected METHOD PACKAGE-PATH [FILE]";
            return false;
        }
        const std::string disk = DiskForm(file.empty() ? packPath : file);
        if (!builder.Add(packPath, (folder / disk).string(), method, error))
        {
            error = where + error;
            return false;
        }
    }
    return true;
}

// Checks the entire command line before any input file is read, then adds the sources in the order
// given and writes the package last.
int Pack(int argc, char** argv)
{
    if (argc < 3)
        return UsageError("pack needs an OUTPUT");
    const std::string output = argv[2];
    struct Source
    {
        std::string option;
        std::string value;
        PakMethod method;
    };
    std::vector<Source> sources;
    // Each source takes a copy of the method in force at its place: "--dir a --method stored --dir
    // b" packs a with nrv2b and b as stored. Lists ignore the copy, since their lines name their
    // own methods.
    PakMethod method = PakMethod::Nrv2b;
    int level = 6;
    // Every option takes exactly one value, hence the step of two.
    for (int i = 3; i < argc; i += 2)
    {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return UsageError(option + " needs a value");
        const std::string value = argv[i + 1];
        if (option == "--method")
        {
            if (!ParsePakMethod(value, method))
                return UsageError("unknown method " + value);
        }
        else if (option == "--level")
        {
            // Text that does not start with a number gives 0, which the range test refuses.
            level = atoi(value.c_str());
            if (level < 1 || level > 10)
                return UsageError("the level runs from 1 to 10");
        }
        else if (option == "--dir" || option == "--list")
            sources.push_back({option, value, method});
        else
            return UsageError("unknown option " + option);
    }
    if (sources.empty())
        return UsageError("pack needs a --dir or a --list");

    // Built after the loop, so the last --level counts for all sources, even those named before
    // it.
    PakBuilder builder(level);
    std::string error;
    for (const Source& source : sources)
    {
        const bool added = source.option == "--dir" ? AddFolder(builder, source.value, source.method, error)
                                                    : AddList(builder, source.value, error);
        if (!added)
            return Fail(error);
    }
    if (!builder.Write(output, error))
    {
        // A failed write can leave a partial package, which a later build step might take for a
        // finished one.
        std::remove(output.c_str());
        return Fail(error);
    }
    return 0;
}

int Ini(int argc, char** argv)
{
    if (argc < 3)
        return UsageError("ini needs an OUTPUT");
    const std::string output = argv[2];
    std::string text = "[Package]\r\n";
    int first = 3;
    if (argc > 4 && std::string(argv[3]) == "--path")
    {
        text += std::string("Path=") + argv[4] + "\r\n";
        first = 5;
    }
    // Each "-" counts towards the limit as well, because it uses up a key.
    if (argc - first > kMaxPackages)
        return UsageError("a package list holds at most 35 names");
    // Keys follow the position, not the number of names written: "a.pak - b.pak" gives 0=a.pak and
    // 2=b.pak.
    for (int i = first; i < argc; ++i)
        if (std::string(argv[i]) != "-")
            text += std::to_string(i - first) + "=" + argv[i] + "\r\n";

    // Binary mode keeps the CR LF pairs as they are; text mode on Windows would add a second CR.
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file)
        return Fail("cannot write " + output);
    return 0;
}
}

int main(int argc, char** argv)
{
    // Without arguments the command is empty, which ends in the usage error below with its own
    // message.
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "pack")
        return Pack(argc, argv);
    if (command == "ini")
        return Ini(argc, argv);
    if (command == "--help" || command == "-h")
    {
        printf("%s", kUsage);
        return 0;
    }
    return UsageError(command.empty() ? "no command" : "unknown command " + command);
}
