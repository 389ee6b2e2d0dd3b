/*
 * Turns an error number into a reason to show the user: the platform's own wording, prefixed by
 * the program's translated text for a few common errors.
 */
#include "foundation/SystemReasonText.h"

#include "foundation/LanguageTexts.h"
#include "platform/WholeFile.h"

#include <cerrno>

QString SystemReasonText(const LanguageTexts& texts, int errorNumber) {
    const auto text = [&texts](const char* key) { return texts.GetText("CConfig", "SystemReason", key); };
    // The program's read-only-file value is answered by its own text alone, without asking the
    // platform.
    if (errorNumber == platform::kReadOnlyFile)
        return text("sReadOnly");
    const QString system = QString::fromLocal8Bit(platform::SystemReason(errorNumber).c_str());
    QString own;
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
        own = text("sNoSpace");
        break;
    case EACCES:
    case EPERM:
        own = text("sDenied");
        break;
    case EROFS:
        own = text("sReadOnlyDisk");
        break;
    case ENOENT:
        own = text("sNoFile");
        break;
    case EISDIR:
        own = text("sFolder");
        break;
    default:
        break;
    }
    // An unknown error, a missing translation or one equal to the platform's text, ignoring case,
    // leaves the platform's text alone; otherwise the result reads "own (system)".
    if (own.isEmpty() || own.compare(system, Qt::CaseInsensitive) == 0)
        return system;
    return own + QStringLiteral(" (") + system + QLatin1Char(')');
}
