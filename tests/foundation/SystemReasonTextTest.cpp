#include "foundation/SystemReasonText.h"
#include "foundation/CConfig.h"
#include "platform/WholeFile.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <cerrno>

// The reasons a student meets most (a full disk, a folder or file they may
// not write, a file that has gone, a folder under the file's name) read in
// the window's language, with the system's own words after them; the
// shipped texts of both languages.
// The English words are the system's, so they are not said twice; a
// reason without words of ours is the system's alone.
TEST(SystemReasonText, CommonReasonsReadInTheWindowsLanguageWithTheSystemsWordsAfterThem) {
    CConfig config(MORVANE_PROGRAM_DIR);
    struct Case {
        int language; // 0 Chinese, 1 English
        int error;
        const char* expected;
    };
    const Case cases[] = {
        { 0, ENOSPC, "磁盘空间不足 (No space left on device)" },
        { 0, EDQUOT, "磁盘空间不足 (Disk quota exceeded)" },
        { 0, EACCES, "没有权限 (Permission denied)" },
        { 0, EPERM, "没有权限 (Operation not permitted)" },
        { 0, EROFS, "磁盘是只读的 (Read-only file system)" },
        { 0, ENOENT, "文件或文件夹不存在 (No such file or directory)" },
        { 0, EISDIR, "这是一个文件夹 (Is a directory)" },
        { 0, platform::kReadOnlyFile, "文件是只读的" },
        { 0, EIO, "Input/output error" },
        { 1, ENOSPC, "No space left on device" },
        { 1, EDQUOT, "No space left on device (Disk quota exceeded)" },
        { 1, EACCES, "Permission denied" },
        { 1, EPERM, "Permission denied (Operation not permitted)" },
        { 1, EROFS, "Read-only file system" },
        { 1, ENOENT, "No such file or directory" },
        { 1, EISDIR, "Is a directory" },
        { 1, platform::kReadOnlyFile, "The file is read-only" },
        { 1, EIO, "Input/output error" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + ", error " + std::to_string(c.error));
        config.SetLanguage(c.language, false);
        EXPECT_EQ(SystemReasonText(config, c.error), QString::fromUtf8(c.expected));
    }
}
