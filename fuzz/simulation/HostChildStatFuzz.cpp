// The robot program host finds the processes a program started by their
// lines in /proc/<pid>/stat, whose name field the program chooses: whatever
// the name holds, the state and parent read are the ones the kernel wrote
// after it, and a line of any other bytes is read within its length.

#include "FuzzCheck.h"
#include "simulation/RobotHostChildren.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    char state = 0;
    pid_t parent = 0;
    robothost::children::ReadStat(bytes, size, state, parent);

    if (size < 5)
        return 0;
    // The first five bytes choose the state and the parent; the rest is the name.
    const char states[] = "RSDZTtXxIPWK";
    const char written = states[data[0] % (sizeof states - 1)];
    const pid_t writtenParent = static_cast<pid_t>((std::uint32_t(data[1]) | std::uint32_t(data[2]) << 8
        | std::uint32_t(data[3]) << 16 | std::uint32_t(data[4] & 0x3f) << 24));
    const std::string name(bytes + 5, size - 5);
    const std::string line = "4242 (" + name + ") " + written + ' ' + std::to_string(writtenParent)
        + " 4242 4242 0 -1 4194560 100 0 0 0 0 0 0 0 20 0 1 0 1234 5678 90\n";
    fuzzsupport::Check(robothost::children::ReadStat(line.data(), line.size(), state, parent),
        "a line the kernel writes is not read");
    fuzzsupport::Check(state == written, "the state read is not the one written");
    fuzzsupport::Check(parent == writtenParent, "the parent read is not the one written");
    return 0;
}
