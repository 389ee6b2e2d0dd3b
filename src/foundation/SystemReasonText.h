#pragma once

#include <QString>

class LanguageTexts;

// Why the system refused a file, for a message box: the common reasons (no
// space left, permission denied, a read-only file or disk, no such file) in
// the window's language, the system's own words after them in brackets
// ("磁盘空间不足 (No space left on device)"); any other reason in the
// system's words alone. A language text that says just what the system
// says is not said twice. errorNumber is an errno value or
// platform::kReadOnlyFile, which has no system words.
QString SystemReasonText(const LanguageTexts& texts, int errorNumber);
