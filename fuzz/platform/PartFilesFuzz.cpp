// The sweep of part files left by killed saves reads the names in a folder,
// which anyone may have chosen: a file under a name made of the input lies
// beside a file of the sweep's own, and the sweep may remove the first only
// when its name is one a save of ours gives its part file, of a process that
// no longer runs, and never the second.

#include "FuzzCheck.h"
#include "platform/WholeFile.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path& Folder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "morvane-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

// The saves' rule for their part files: "." + the file's name +
// ".morvane-part-" + the process id, a count and a random number below a
// million, joined by "-"; and an older Morvane's, without the marker, beside
// a robot, playground, result bundle, user model (any case of the ending)
// or the settings. A file's name may hold any byte but "/", line breaks too.
bool OurKind(const std::string& file) {
    std::string lower(file);
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string ending : { ".rob", ".pla", ".3d", ".ive", ".osg" }) {
        if (lower.size() > ending.size()
            && lower.compare(lower.size() - ending.size(), ending.size(), ending) == 0)
            return true;
    }
    return file == "Settings.dat";
}

bool Removable(const std::string& name, const std::string& file) {
    static const std::regex marked(R"(\.([\s\S]+)\.morvane-part-([0-9]{1,10})-[0-9]{1,10}-[0-9]{1,6})");
    static const std::regex older(R"(\.([\s\S]+)\.([0-9]{1,10})-[0-9]{1,10}-[0-9]{1,6})");
    std::smatch parts;
    const bool named = (std::regex_match(name, parts, marked) && (file.empty() || parts[1] == file))
        || (std::regex_match(name, parts, older) && OurKind(parts[1]) && (file.empty() || parts[1] == file));
    if (!named)
        return false;
    const long long pid = std::stoll(parts[2]);
    if (pid <= 0 || pid > INT_MAX || pid == getpid())
        return false;
    return kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    // The first byte chooses a sweep of the whole folder or of one file's.
    const std::string file = data[0] % 2 ? std::string() : std::string("rover.rob");
    const std::string name(reinterpret_cast<const char*>(data + 1), size - 1);
    if (name.empty() || name.size() > 255 || name == "." || name == ".." || name == "own"
        || name.find_first_of(std::string("/\0", 2)) != std::string::npos)
        return 0;
    const fs::path folder = Folder();
    std::ofstream(folder / "own") << "the sweep's own";
    std::ofstream(folder / name) << "a file under the input's name";
    if (!fs::exists(folder / name))
        return 0;
    const bool removable = Removable(name, file);
    const int removed = platform::RemoveStalePartFiles(folder, file);
    fuzzsupport::Check(removed == (removable ? 1 : 0), "removed " + std::to_string(removed) + " for " + name);
    fuzzsupport::Check(fs::exists(folder / name) != removable, "the file " + name);
    fuzzsupport::Check(fs::exists(folder / "own"), "the sweep's own file, beside " + name);
    std::error_code ignored;
    fs::remove(folder / name, ignored);
    return 0;
}
