/*
 * A 10 ms timer calls Look, which reads the active modal widget and acts only on QDialogs. A
 * message box has its text, icon and title recorded, is shown to the box-look callback, and is
 * then answered by a queued click or a queued Return or Esc key press. Any other dialog is passed
 * to the test's handler through a queued call guarded by m_bInHandler, so the handler never runs
 * inside the timer's slot. A dialog that stays current past kGiveUpMs is rejected, and once the
 * case has a fatal failure every non-box dialog is rejected. Await wraps QTest::qWaitFor so that
 * waits end as soon as the case fails fatally.
 */
#include "support/ModalWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

namespace testsupport {

namespace {

// Ten seconds, in ms. A dialog that stays the current one longer than this is rejected; KeepOpen
// restarts the same clock.
constexpr int kGiveUpMs = 10000;

// A caption as it reads: "&Quit" is "Quit", "Save && quit" "Save & quit".
QString WithoutAccessKey(const QString& text) {
    // An "&" that has a character after it is dropped and that character is kept even when it is
    // another "&". So "&&" gives one "&", and a lone trailing "&" stays as it is.
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

} // namespace

// Entries of the answer list are compared with these literally: a newline stands for Return and an
// escape character for Esc.
const QString ModalWatcher::kReturnKey = QStringLiteral("\n");
const QString ModalWatcher::kEscapeKey = QStringLiteral("\x1b");

ModalWatcher::ModalWatcher(Handler handler)
    : m_handler(std::move(handler)) {
    // Look runs only while an event loop turns, for example inside a modal dialog's exec or a
    // QTest wait.
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
    m_timer.start(10);
}

ModalWatcher::~ModalWatcher() {
    m_timer.stop();
}

void ModalWatcher::Post(QAbstractButton* button) {
    // Queued, so the click happens after the caller has returned to the event loop, not inside the
    // handler.
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

void ModalWatcher::Look() {
    // qobject_cast yields null for a modal window that is not a QDialog, so the application-modal
    // main window is never touched.
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal)
        return;
    // A dialog seen for the first time restarts the give-up clock; the same dialog seen again is
    // checked against kGiveUpMs.
    if (modal != m_current) {
        m_current = modal;
        m_currentSince.start();
    } else if (m_currentSince.elapsed() > kGiveUpMs) {
        std::fprintf(stderr, "ModalWatcher: giving up a %s still open after %d ms\n",
            modal->metaObject()->className(), kGiveUpMs);
        // Restarting the clock keeps the rejection from being queued again on every tick while the
        // first one is still pending.
        m_currentSince.start();
        QMetaObject::invokeMethod(modal, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        // Each box is recorded and answered once, although it stays visible over several ticks
        // until its queued answer runs.
        if (box == m_lastBox || !box->isVisible())
            return;
        m_lastBox = box;
        m_messages.append(box->text());
        m_icons.push_back(box->icon());
        m_titles.append(box->windowTitle());
        if (m_boxLook)
            m_boxLook(box);
        const QList<QAbstractButton*> buttons = box->buttons();
        // The first button is the default answer; a box with no buttons is rejected instead.
        QAbstractButton* answer = buttons.isEmpty() ? nullptr : buttons.first();
        if (!m_boxAnswers.isEmpty()) {
            // One entry is used up per box, even when no button matches it.
            const QString wanted = m_boxAnswers.takeFirst();
            if (wanted == kReturnKey || wanted == kEscapeKey) {
                // Where the box put the focus, as the keyboard would.
                const Qt::Key key = wanted == kReturnKey ? Qt::Key_Return : Qt::Key_Escape;
                // Sent to the focused widget, so the box handles the key as a real key press
                // would, with its default or escape button.
                QMetaObject::invokeMethod(
                    box,
                    [box, key] {
                        QWidget* focus = box->focusWidget();
                        QTest::keyClick(focus ? focus : box, key);
                    },
                    Qt::QueuedConnection);
                return;
            }
            // The loop does not stop at the first match, so the last matching button in buttons()
            // order wins. "Save" matches both "Save" and "Save all", for example.
            for (QAbstractButton* button : buttons) {
                // A button is named by its words, its access key's mark aside.
                if (WithoutAccessKey(button->text()).startsWith(WithoutAccessKey(wanted)))
                    answer = button;
            }
        }
        if (answer)
            Post(answer);
        else
            QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    // Only dialogs that are not message boxes reach this point; boxes are answered above even
    // after a fatal failure.
    if (testing::Test::HasFatalFailure()) {
        // The case is over: nothing it still waits for may keep it open.
        if (modal->isVisible())
            QMetaObject::invokeMethod(modal, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    // m_bInHandler stays set from queuing until the queued call ends, so at most one handler call
    // is pending or running at a time.
    if (m_handler && !m_bInHandler) {
        m_bInHandler = true;
        // A QPointer, so a dialog that is deleted before the queued call runs is skipped.
        QPointer<QWidget> target = modal;
        // Queued with the timer as its context, so Qt drops the call if the watcher is destroyed
        // first.
        QMetaObject::invokeMethod(
            &m_timer,
            [this, target] {
                if (target)
                    RunHandler(target);
                m_bInHandler = false;
            },
            Qt::QueuedConnection);
    }
}

void ModalWatcher::RunHandler(QWidget* modal) {
    // A copy: the handler may put another in its place.
    const Handler handler = m_handler;
    // The handler runs only on the dialog that is still the active modal. A dialog that has
    // closed, or is covered by a newer modal, is left alone.
    if (handler && modal == QApplication::activeModalWidget())
        handler(modal);
}

bool ModalWatcher::WaitForMessages(int count, int ms) const {
    // Counts boxes as they are recorded, which happens before their queued answers run.
    return Await([&] { return m_messages.size() >= count; }, ms);
}

bool Await(const std::function<bool()>& condition, int ms) {
    // Once the case has failed fatally, this returns false at once. The last check also makes a
    // wait that ended because of a failure return false, even when the condition holds as well.
    if (testing::Test::HasFatalFailure())
        return false;
    return QTest::qWaitFor([&] { return testing::Test::HasFatalFailure() || condition(); }, ms)
        && !testing::Test::HasFatalFailure();
}

} // namespace testsupport
