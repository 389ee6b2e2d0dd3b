// The login and score dialogs against a stand-in contest server on
// 127.0.0.1:4480: what each reply makes of them, and what they send.

#include "classlink/ContestMessages.h"
#include "dialogs/CLoginDlg.h"
#include "dialogs/CScoreDlg.h"
#include "dialogs/DialogTestSupport.h"
#include "foundation/ContestClient.h"
#include "support/CapturedWarnings.h"
#include "support/ContestTestServer.h"
#include "support/ModalWatcher.h"
#include "support/QtPrint.h"
#include "support/VisibleText.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using testsupport::ContestTestServer;
using testsupport::ModalWatcher;

namespace {

// Tests the login dialog (CLoginDlg) and the score dialog (CScoreDlg) against a ContestTestServer
// on the classroom port, with account "ann" (user id 7) and a 2000 ms reply timeout. Each test
// fills fields and clicks buttons, then waits on the server's recorded requests, on the message
// boxes the ModalWatcher captures, or on button states. The watcher's handler answers login
// dialogs that pop up while other code runs. When m_relogins is set, LogInAgain repeats the
// window's relogin whenever the contest client signals LoginNeeded. Hex turns spaced hex text into
// raw bytes, so request bodies can be compared byte for byte.
QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

// Fixture shared by every test. Member order matters: m_installed is built before m_server and
// m_webServer, and config() reaches through it. The counters and flags are written by the signal
// handlers that SetUp connects.
class ContestDialogsTest : public testing::Test {
protected:
    // The order matters. The account must exist before any login. Host and probe port must be set
    // before InitNet builds the link that uses them. The signal connections need the client that
    // InitNet creates.
    void SetUp() override {
        ASSERT_TRUE(m_server.listening());
        // Port 0 is implied, so the system picks a free port. serverPort() then passes it on as
        // the probe port, giving the probe a listener to reach.
        ASSERT_TRUE(m_webServer.listen(QHostAddress::LocalHost));
        ContestTestServer::Account ann;
        ann.password = QStringLiteral("secret");
        ann.userId = 7;
        ann.texts[0] = QStringLiteral("Ann");
        m_server.AddAccount(QStringLiteral("ann"), ann);
        CConfig& config = this->config();
        // Language 1 gives the English texts that most assertions compare against. The verdict and
        // layout tests switch to 0 for the Chinese ones.
        config.SetLanguage(1, false);
        config.m_strNetHost = QStringLiteral("127.0.0.1");
        config.m_nProbePort = m_webServer.serverPort();
        // Keeps the heartbeat off here. The accepted-login test builds a second config with it on
        // and checks that its timer runs.
        config.m_bNoHeartbeat = true;
        ServerLink::Timing timing;
        timing.replyTimeoutMs = 2000;
        // The 2000 ms timeout is the "2 s" that the timeout texts in later tests quote.
        config.InitNet(timing);
        // Counted so the unreadable score reply test can check that exactly one disconnect was
        // signalled.
        QObject::connect(&config, &CConfig::signal_Disconnect, [this] { ++m_disconnects; });
        // Where the window would run its login again, the test does.
        QObject::connect(config.Contest(), &ContestClient::LoginNeeded, [this] {
            // Only tests that set m_relogins log in again. The zero-delay timer starts the modal
            // exec from the event loop, not inside the LoginNeeded emission.
            if (m_relogins)
                QTimer::singleShot(0, [this] { LogInAgain(); });
        });
    }

    // What the window does when the contest client asks for a login.
    void LogInAgain() {
        ContestClient& contest = *config().Contest();
        // LoginNeeded can arrive again while a login dialog is open, or after a login has already
        // succeeded. Without this guard a second modal dialog would stack on the first.
        if (m_loginOpen || contest.SignedIn())
            return;
        // The true kind reuses the stored account and locks its inputs, as the first test shows.
        // m_loginOpen brackets exec so the guard above sees the open dialog.
        CLoginDlg login(config(), true);
        m_loginOpen = true;
        const bool accepted = login.exec() == QDialog::Accepted;
        m_loginOpen = false;
        // A rejected relogin abandons the contest client's pending work. m_givenUp lets the
        // lost-link test check that this happened exactly once.
        if (!accepted) {
            contest.Abandon();
            ++m_givenUp;
        }
    }

    // Runs before the members are destroyed, so the link is shut while m_server still exists.
    void TearDown() override { config().ShutdownNet(); }

    CConfig& config() { return m_installed.config(); }

    // Logs in through a dialog of the first kind, as the window does.
    void LogIn() {
        // The false kind has editable inputs. Its OK starts a fresh login, which must end in
        // Accepted within 5000 ms. Callers wrap this call in ASSERT_NO_FATAL_FAILURE because the
        // ASSERT here only leaves this helper.
        CLoginDlg login(config(), false);
        login.UserEdit()->setText(QStringLiteral("ann"));
        login.PasswordEdit()->setText(QStringLiteral("secret"));
        login.show();
        login.ButtonOK()->click();
        ASSERT_TRUE(testsupport::Await([&] { return login.result() == QDialog::Accepted; }, 5000));
    }

    // Sends the login and waits for the server's verdict to be shown.
    void TryLogin(CLoginDlg& login) {
        // An ASSERT inside this helper returns only from the helper, so loops keep calling it.
        // This check stops further clicks once an earlier call has failed fatally.
        if (HasFatalFailure())
            return;
        // Counting the earlier Login requests lets the wait below target exactly one more. For
        // example, 2 before means waiting for 3.
        const size_t before = m_server.RequestsOf(QStringLiteral("Login")).size();
        login.ButtonOK()->click();
        ASSERT_TRUE(m_server.WaitForRequests(QStringLiteral("Login"), before + 1));
        // OK comes back enabled when the attempt has ended, whether it was refused, failed or
        // timed out.
        ASSERT_TRUE(testsupport::Await([&] { return login.ButtonOK()->isEnabled(); }, 5000));
    }

    // The score dialog of a match, showing 80 points in 500 steps of a
    // playground that cannot be read (the score goes with an empty check),
    // with uploadsLeft uploads left (-1: any).
    std::unique_ptr<CScoreDlg> MatchScoreDialog(int uploadsLeft) {
        // The net run mode is needed for an upload to be offered. The encoded 80 and 500 are the
        // score and steps. The request body checked in the verdict test carries these values along
        // with the uploads left.
        CConfig& c = config();
        c.m_nRunMode = RunModeNet;
        c.m_nUploadsLeft = uploadsLeft;
        std::vector<int> score;
        std::vector<int> steps;
        c.EncodeScore(score, 80);
        c.EncodeTicks(steps, 500);
        auto dialog = std::make_unique<CScoreDlg>(c);
        // The last argument marks the run as a match. The score test shows that without it no
        // upload button appears.
        dialog->f_SetScore(score, steps, "missing.pla", "robot/r.rob", true);
        dialog->show();
        return dialog;
    }

    // Answers the first login dialog that comes up with OK, and counts the
    // logins in logins.
    void AcceptOneLogin(int& logins) {
        // Only the first enabled login dialog is answered. A disabled OK means an attempt is
        // already under way. Once logins is above 0, later dialogs are left to the test. Post
        // queues the click so it lands after the modal loop has started.
        m_watcher.SetHandler([&logins](QWidget* modal) {
            auto* login = qobject_cast<CLoginDlg*>(modal);
            if (!login || !login->ButtonOK()->isEnabled() || logins > 0)
                return;
            ++logins;
            ModalWatcher::Post(login->ButtonOK());
        });
    }

    dialogstest::InstalledConfig m_installed;
    // Listens on the classroom port that the config dials. The heartbeat check makes its own
    // server on kContestPort.
    ContestTestServer m_server { CConfig::kClassroomPort };
    // Only gives the probe port a listener. No test reads from it.
    QTcpServer m_webServer;
    ModalWatcher m_watcher;
    int m_disconnects = 0;
    // Whether the test logs in again when asked, as the window does.
    bool m_relogins = false;
    // Set only while LogInAgain's dialog is in exec.
    bool m_loginOpen = false;
    int m_givenUp = 0;
};

} // namespace

// Built in education mode, the dialog switches the config to net mode. The checks after that read
// its initial state from the stored account.
TEST_F(ContestDialogsTest, LoginTakesTheLinkAndTheStoredAccount) {
    CConfig& c = config();
    c.m_nRunMode = RunModeEducation;
    c.m_strUser = QStringLiteral("ann");
    // 19 characters are stored; the dialog keeps the first 16.
    c.m_strPassword = QStringLiteral("0123456789abcdefXYZ");
    c.m_nRememberLogin = 1;
    CLoginDlg login(c, false);
    EXPECT_EQ(c.m_nRunMode, RunModeNet);
    EXPECT_EQ(login.UserEdit()->text(), QStringLiteral("ann"));
    // At most 16 characters of a password are kept.
    EXPECT_EQ(login.PasswordEdit()->text(), QStringLiteral("0123456789abcdef"));
    EXPECT_EQ(login.PasswordEdit()->echoMode(), QLineEdit::Password);
    // m_nRememberLogin set to 1 shows as a ticked save box.
    EXPECT_TRUE(login.SaveBox()->isChecked());
    EXPECT_TRUE(login.UserEdit()->isEnabled());
    EXPECT_TRUE(login.ButtonNo()->isEnabled()) << "giving up needs no attempt first";
    EXPECT_EQ(login.minimumWidth(), 260);
    EXPECT_GE(login.minimumHeight(), 170);
    EXPECT_EQ(login.RegisterLabel()->text(), QStringLiteral("<a href=\"http://127.0.0.1/rank\">Ranking</a>"));

    // A relogin shows the account it reuses, which cannot be changed; the
    // notice of a login elsewhere comes once.
    c.m_bHaveToOutline = true;
    c.m_nRememberLogin = 0;
    CLoginDlg elsewhere(c, true);
    EXPECT_FALSE(elsewhere.SaveBox()->isChecked());
    EXPECT_EQ(elsewhere.StatusLabel()->text(),
        QStringLiteral("This account has logged in elsewhere. Please log in again."));
    // The constructor consumes the flag, so the next relogin dialog shows the connection-closed
    // text instead.
    EXPECT_FALSE(c.m_bHaveToOutline);
    EXPECT_FALSE(elsewhere.UserEdit()->isEnabled());
    EXPECT_FALSE(elsewhere.PasswordEdit()->isEnabled());
    EXPECT_FALSE(elsewhere.SaveBox()->isEnabled());
    CLoginDlg again(c, true);
    EXPECT_EQ(again.StatusLabel()->text(), QStringLiteral("Connection closed, please log in again"));
    // On the relogin kind, enabling the inputs turns on OK but leaves the account fields locked.
    again.SetInputsEnabled(true);
    EXPECT_FALSE(again.UserEdit()->isEnabled());
    EXPECT_TRUE(again.ButtonOK()->isEnabled());
}

TEST_F(ContestDialogsTest, LoginRefusalsCloseTheLinkAndSayWhy) {
    CLoginDlg login(config(), false);
    login.show();
    // A user name of blanks is no user name, and no password none; nothing
    // is sent, and the status line does not say that something connects.
    QStringList statusAtBox;
    m_watcher.SetBoxLook([&](QMessageBox*) { statusAtBox.append(login.StatusLabel()->text()); });
    login.UserEdit()->setText(QStringLiteral("   "));
    login.PasswordEdit()->setText(QStringLiteral(" secret "));
    login.ButtonOK()->click();
    ASSERT_TRUE(m_watcher.WaitForMessages(1));
    EXPECT_EQ(m_watcher.Messages()[0], QStringLiteral("Please enter your user name."));
    // The blanks are trimmed away, which leaves the user field empty.
    EXPECT_EQ(login.UserEdit()->text(), QString());
    EXPECT_TRUE(login.ButtonOK()->isEnabled());
    login.UserEdit()->setText(QStringLiteral("ann"));
    login.PasswordEdit()->clear();
    login.ButtonOK()->click();
    ASSERT_TRUE(m_watcher.WaitForMessages(2));
    EXPECT_EQ(m_watcher.Messages()[1], QStringLiteral("Please enter your password."));
    EXPECT_EQ(statusAtBox, QStringList(2, QString()));
    m_watcher.SetBoxLook({});
    // Neither check reached the network, so the server saw no connection at all.
    EXPECT_EQ(m_server.Connections(), 0);
    // Surrounding blanks stay in the password. The body check after the loop confirms they are
    // sent.
    login.PasswordEdit()->setText(QStringLiteral(" secret "));

    // Each refusal: the link closes, the box or the text says why, OK again.
    const std::pair<quint32, const char*> refusals[] = {
        { 1, "Server error" },
        { 2, "Server database error" },
        { 3, "Wrong user name or password." },
        { 4, "This account is in use." },
    };
    // Statuses 1 to 4 each give their own box text. Every refusal resets the line to "Not
    // connected", and the server sees the link close.
    for (const auto& [status, text] : refusals) {
        SCOPED_TRACE(status);
        m_server.ForceLoginStatus(status);
        const int boxes = int(m_watcher.Messages().size());
        TryLogin(login);
        ASSERT_TRUE(m_watcher.WaitForMessages(boxes + 1));
        EXPECT_EQ(m_watcher.Messages().back(), QString::fromUtf8(text));
        EXPECT_EQ(login.StatusLabel()->text(), QStringLiteral("Not connected"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_server.Connected(); }, 5000));
    }
    // The password went as typed, blanks and all.
    EXPECT_EQ(m_server.RequestsOf(QStringLiteral("Login")).back().body,
        Hex("0000000a 004c 006f 0067 0069 006e 00000006 0061 006e 006e 00000010 0020 0073 0065 0063 0072 "
            "0065 "
            "0074 0020"));
    // Status 9 writes its relogin text on the status line. Only the line is checked here, not a
    // box.
    m_server.ForceLoginStatus(9);
    TryLogin(login);
    EXPECT_EQ(login.StatusLabel()->text(),
        QStringLiteral("This account has logged in elsewhere. Please log in again."));

    // A reply that cannot be read, or is for another command, is a failed
    // connection.
    testsupport::CapturedWarnings warnings("morvane.foundation");
    // Clears the forced status so that the replaced replies below are what the client reads.
    m_server.ForceLoginStatus(std::nullopt);
    const QString texts[3];
    // A real login reply with three empty texts, cut to its first 20 bytes so it cannot be parsed.
    m_server.ReplaceNextReply(QStringLiteral("Login"), ContestTestServer::LoginReply(0, 7, texts).left(20));
    const int boxes = int(m_watcher.Messages().size());
    TryLogin(login);
    ASSERT_TRUE(m_watcher.WaitForMessages(boxes + 1));
    EXPECT_EQ(m_watcher.Messages().back(), QStringLiteral("Connection failed"));
    EXPECT_EQ(warnings.count(), 1);
    // A score reply sent to a Login request is a reply for the wrong command. It gives the same
    // "Connection failed" box.
    m_server.ReplaceNextReply(QStringLiteral("Login"), ContestTestServer::ScoreReply(0));
    TryLogin(login);
    ASSERT_TRUE(m_watcher.WaitForMessages(boxes + 2));
    EXPECT_EQ(m_watcher.Messages().back(), QStringLiteral("Connection failed"));
    EXPECT_NE(login.result(), QDialog::Accepted);
    // No failed attempt stored a user id. It is still the 0 it started with.
    EXPECT_EQ(config().m_nUserId, 0);
}

TEST_F(ContestDialogsTest, AcceptedLoginKeepsTheAccountAndTheRememberedCredentials) {
    CLoginDlg login(config(), false);
    login.show();
    login.UserEdit()->setText(QStringLiteral("ann"));
    login.PasswordEdit()->setText(QStringLiteral("secret"));
    login.SaveBox()->setChecked(true);
    login.ButtonOK()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return login.result() == QDialog::Accepted; }, 5000));
    // User id 7 and the text "Ann" come from the account registered in SetUp.
    EXPECT_EQ(config().m_nUserId, 7);
    EXPECT_EQ(config().m_strLoginInfo[0], QStringLiteral("Ann"));
    EXPECT_TRUE(m_watcher.Messages().isEmpty());
    // A fresh CConfig read from the install directory proves the credentials reached disk, not
    // just memory.
    CConfig reread(m_installed.dir().qpath());
    EXPECT_EQ(reread.m_nRememberLogin, 1);
    EXPECT_EQ(reread.m_strUser, QStringLiteral("ann"));
    EXPECT_EQ(reread.m_strPassword, QStringLiteral("secret"));

    // Unticked, the next login forgets them: neither the user nor the
    // password is stored any more.
    config().CloseConnection();
    CLoginDlg forget(config(), false);
    forget.show();
    // Ticked because the previous login stored m_nRememberLogin as 1.
    ASSERT_TRUE(forget.SaveBox()->isChecked());
    forget.SaveBox()->setChecked(false);
    forget.ButtonOK()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return forget.result() == QDialog::Accepted; }, 5000));
    CConfig forgotten(m_installed.dir().qpath());
    EXPECT_EQ(forgotten.m_nRememberLogin, 0);
    EXPECT_EQ(forgotten.m_strUser, QString());
    EXPECT_EQ(forgotten.m_strPassword, QString());

    // Where the link has a heartbeat, the accepted login starts it.
    dialogstest::InstalledConfig beating;
    CConfig& b = beating.config();
    ContestTestServer contest(CConfig::kContestPort);
    contest.AddAccount(QStringLiteral("ann"), ContestTestServer::Account { QStringLiteral("secret"), 7, {} });
    b.m_strNetHost = QStringLiteral("127.0.0.1");
    b.m_nProbePort = m_webServer.serverPort();
    b.m_bNoHeartbeat = false;
    // Default timing. With m_bNoHeartbeat false, the accepted login below is what starts
    // m_pHeartTimer.
    b.InitNet();
    CLoginDlg second(b, false);
    second.show();
    second.UserEdit()->setText(QStringLiteral("ann"));
    second.PasswordEdit()->setText(QStringLiteral("secret"));
    second.ButtonOK()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.result() == QDialog::Accepted; }, 5000));
    ASSERT_NE(b.m_pHeartTimer, nullptr);
    EXPECT_TRUE(b.m_pHeartTimer->isActive());
    // TearDown shuts only the fixture's config, so this one is shut here before contest is
    // destroyed.
    b.ShutdownNet();
}

TEST_F(ContestDialogsTest, ScoreUploadIsOfferedOnlyAfterAScoredMatchRun) {
    CConfig& c = config();
    std::vector<int> score;
    std::vector<int> steps;
    std::vector<int> none;
    c.EncodeScore(score, 80);
    c.EncodeTicks(steps, 500);
    c.EncodeScore(none, 0);
    c.m_nUploadsLeft = 1;
    // Each call builds a fresh dialog from the current config and reports whether an upload button
    // exists.
    auto offered = [&](const std::vector<int>& s, const std::vector<int>& t, const std::string& playground,
                       bool match) {
        CScoreDlg dialog(c);
        dialog.f_SetScore(s, t, playground, "robot/r.rob", match);
        return dialog.UploadButton() != nullptr;
    };
    // Outside net mode the dialog shows only the table: three columns, the last one "Score", at
    // 400 by 300, with no upload button and no status line.
    c.m_nRunMode = RunModeEducation;
    {
        CScoreDlg dialog(c);
        dialog.f_SetScore(score, steps, "p.pla", "robot/r.rob", true);
        EXPECT_EQ(dialog.UploadButton(), nullptr);
        EXPECT_EQ(dialog.StatusLabel(), nullptr);
        EXPECT_EQ(dialog.GetTable()->columnCount(), 3);
        EXPECT_EQ(dialog.GetTable()->horizontalHeaderItem(2)->text(), QStringLiteral("Score"));
        EXPECT_EQ(dialog.size(), QSize(400, 300));
    }
    c.m_nRunMode = RunModeNet;
    // In net mode the upload is offered only with a non-zero score, non-zero steps, a playground
    // name and a match run. Each of the following lines breaks one of these conditions.
    EXPECT_TRUE(offered(score, steps, "p.pla", true));
    EXPECT_FALSE(offered(none, steps, "p.pla", true));
    EXPECT_FALSE(offered(score, none, "p.pla", true));
    EXPECT_FALSE(offered(score, steps, "", true));
    EXPECT_FALSE(offered(score, steps, "p.pla", false));
    // With m_bKeyDrive set, even a full match run offers no upload.
    c.m_bKeyDrive = true;
    EXPECT_FALSE(offered(score, steps, "p.pla", true));
    c.m_bKeyDrive = false;
    // With no uploads left, the button is replaced by a status line saying the score was already
    // submitted.
    c.m_nUploadsLeft = 0;
    CScoreDlg done(c);
    done.f_SetScore(score, steps, "p.pla", "robot/r.rob", true);
    EXPECT_EQ(done.UploadButton(), nullptr);
    ASSERT_NE(done.StatusLabel(), nullptr);
    EXPECT_EQ(
        done.StatusLabel()->text(), QStringLiteral("The score of this match has already been submitted."));
}

TEST_F(ContestDialogsTest, EveryScoreVerdictIsToldInTheWindowsLanguageAndStaysWritten) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    CConfig& c = config();
    // Every status the server can answer: the text in each language, and
    // whether the button comes back as a retry.
    struct Verdict {
        quint32 status;
        const char* chinese;
        const char* english;
        bool retry;
    };
    const Verdict verdicts[] = {
        { 1, "用户ID错", "Wrong user ID.", false },
        { 2, "赛季未开始", "The season has not started.", false },
        { 3, "分组信息获取失败", "The group's information could not be fetched.", true },
        { 4, "分组比赛未开始", "The group's match has not started.", true },
        { 5, "分组比赛已结束", "The group's match is over.", false },
        { 6, "比赛用时过长", "The match took too long.", false },
        { 7, "地图不对", "Wrong playground.", false },
        { 8, "连接数据库失败", "The contest server could not reach its database.", true },
        { 9, "成绩校验失败", "The score did not pass the server's check.", false },
        { 10, "用户已完成比赛", "This user has already finished the match.", false },
        { 11, "成绩提交失败", "The score could not be submitted.", true },
        { 0, "成绩已提交。", "The score has been submitted.", false },
    };
    // English first, then Chinese. Each language builds its own dialog from the current setting.
    for (int language : { 1, 0 }) {
        c.SetLanguage(language, false);
        // The playground cannot be read: the score goes with an empty check.
        const std::unique_ptr<CScoreDlg> shown = MatchScoreDialog(-1);
        CScoreDlg& dialog = *shown;
        ASSERT_NE(dialog.UploadButton(), nullptr);
        for (const Verdict& verdict : verdicts) {
            SCOPED_TRACE(testing::Message() << "language " << language << ", status " << verdict.status);
            const QString text = QString::fromUtf8(language == 0 ? verdict.chinese : verdict.english);
            // Verdicts that allow no retry leave the button disabled, so it is switched back on
            // before each click.
            dialog.UploadButton()->setEnabled(true);
            m_server.SetScoreStatus(verdict.status);
            const int boxes = int(m_watcher.Messages().size());
            dialog.UploadButton()->click();
            // Checked straight after the click, before any reply arrives: the table is locked
            // while the score waits.
            EXPECT_FALSE(dialog.GetTable()->isEnabled());
            ASSERT_TRUE(m_watcher.WaitForMessages(boxes + 1));
            EXPECT_EQ(m_watcher.Messages().back(), text);
            // Only statuses 3, 4, 8 and 11 re-enable the button as a retry. These four also make
            // it the default button and relabel it with the f_Retry text.
            EXPECT_EQ(dialog.UploadButton()->isEnabled(), verdict.retry);
            // A refusal warns; Return presses what is still offered, the
            // second try or else OK.
            EXPECT_EQ(m_watcher.Icons().back(),
                verdict.status == 0 ? QMessageBox::Information : QMessageBox::Warning);
            EXPECT_EQ(dialog.UploadButton()->isDefault(), verdict.retry);
            EXPECT_EQ(dialog.ButtonOK()->isDefault(), !verdict.retry);
            if (verdict.retry) {
                EXPECT_EQ(dialog.UploadButton()->text(), c.GetText("CScoreDlg", "f_Retry", "s"));
            }
            EXPECT_TRUE(dialog.GetTable()->isEnabled());
            // The verdict stays written in the dialog, whole.
            EXPECT_EQ(dialog.StatusLabel()->text(), text);
            // An empty result from CutText means the status line shows the whole verdict, with
            // nothing clipped.
            EXPECT_EQ(testsupport::CutText(*dialog.StatusLabel()), QString());
            testsupport::SaveArtefact(dialog.grab().toImage(),
                QStringLiteral("score-verdict-%1-%2.png").arg(language).arg(verdict.status));
        }
    }
    // Any number of uploads is allowed, and none is counted.
    EXPECT_EQ(c.m_nUploadsLeft, -1);
    // Compares the last score request byte for byte. It carries the user id, the uploads left and
    // the encoded score and steps.
    EXPECT_EQ(m_server.RequestsOf(QStringLiteral("Score")).back().body,
        Hex("0000000a 0053 0063 006f 0072 0065 00000007 ffffffff 00000050 00001388"));
}

TEST_F(ContestDialogsTest, EachEndingOfALoginAttemptSaysWhatItWas) {
    CLoginDlg login(config(), false);
    login.show();
    login.UserEdit()->setText(QStringLiteral("ann"));
    login.PasswordEdit()->setText(QStringLiteral("secret"));
    // What the server does with the login, what ends the attempt, and the
    // status line then.
    enum class End { Cancel, Wait, Drop };
    // Cancel clicks the dialog's No button. Wait lets the 2000 ms timeout expire. Drop makes the
    // server hang up.
    const std::tuple<End, const char*> endings[] = {
        { End::Cancel, "The login was cancelled." },
        { End::Wait, "The contest server did not answer within 2 s." },
        { End::Drop, "Connection closed, please log in again" },
    };
    // The server records each Login request but never answers, so only the chosen ending can close
    // the attempt.
    m_server.SetSilent(QStringLiteral("Login"), true);
    for (const auto& [end, text] : endings) {
        SCOPED_TRACE(text);
        const size_t before = m_server.RequestsOf(QStringLiteral("Login")).size();
        login.ButtonOK()->click();
        ASSERT_TRUE(m_server.WaitForRequests(QStringLiteral("Login"), before + 1));
        if (end == End::Cancel)
            login.ButtonNo()->click();
        else if (end == End::Drop)
            m_server.Drop();
        ASSERT_TRUE(testsupport::Await([&] { return login.ButtonOK()->isEnabled(); }, 5000));
        EXPECT_EQ(login.StatusLabel()->text(), QString::fromUtf8(text));
        EXPECT_EQ(testsupport::CutText(*login.StatusLabel()), QString());
        // None of the endings closes the dialog; each one only re-enables OK.
        EXPECT_TRUE(login.isVisible());
    }
    // One request per ending, three in all, and no message box for any of them.
    EXPECT_EQ(m_server.RequestsOf(QStringLiteral("Login")).size(), 3u);
    EXPECT_TRUE(m_watcher.Messages().isEmpty());
}

TEST_F(ContestDialogsTest, TheScoreDialogStaysOpenWhileItsScoreWaits) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    // The score request is recorded but not answered, so the dialog stays in its waiting state.
    m_server.SetSilent(QStringLiteral("Score"), true);
    const std::unique_ptr<CScoreDlg> dialog = MatchScoreDialog(1);
    dialog->UploadButton()->click();
    ASSERT_TRUE(m_server.WaitForRequests(QStringLiteral("Score"), 1));
    // Esc and the close box leave it; its OK is off.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->ButtonOK()->isEnabled());
    // Answered, it closes.
    m_server.Send(ContestTestServer::ScoreReply(0));
    ASSERT_TRUE(m_watcher.WaitForMessages(1));
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ContestDialogsTest, AnUploadOnALinkAlreadyDownLogsInFirst) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    CConfig& c = config();
    // The link went while nobody logged in again.
    c.CloseConnection();
    m_relogins = true;
    const std::unique_ptr<CScoreDlg> shown = MatchScoreDialog(1);
    CScoreDlg& dialog = *shown;
    int logins = 0;
    AcceptOneLogin(logins);
    dialog.UploadButton()->click();
    ASSERT_TRUE(m_watcher.WaitForMessages(1));
    EXPECT_EQ(m_watcher.Messages()[0], QStringLiteral("The score has been submitted."));
    EXPECT_EQ(logins, 1);
    // The score goes out once, after the login, so the server holds exactly one request.
    EXPECT_EQ(m_server.RequestsOf(QStringLiteral("Score")).size(), 1u);
}

TEST_F(ContestDialogsTest, ALostLinkDuringTheUploadLogsInAgainAndSends) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    CConfig& c = config();
    m_relogins = true;
    const std::unique_ptr<CScoreDlg> shown = MatchScoreDialog(1);
    CScoreDlg& dialog = *shown;
    int logins = 0;
    AcceptOneLogin(logins);

    // The server hangs up instead of answering: the login comes, then the
    // score is sent again on the new link.
    m_server.SetSilent(QStringLiteral("Score"), true);
    dialog.UploadButton()->click();
    // The status line quotes the 2000 ms reply timeout, and OK stays disabled until an answer or a
    // timeout.
    EXPECT_EQ(dialog.StatusLabel()->text(),
        QStringLiteral(
            "Submitting the score: waiting for the contest server's answer (at most 2 s) before the "
            "dialog can be closed."));
    EXPECT_FALSE(dialog.ButtonOK()->isEnabled());
    ASSERT_TRUE(m_server.WaitForRequests(QStringLiteral("Score"), 1));
    // Answering is switched back on before the drop, so the score resent after the relogin gets a
    // reply.
    m_server.SetSilent(QStringLiteral("Score"), false);
    // The hang-up triggers LoginNeeded. LogInAgain opens the relogin, the handler clicks OK, and
    // the client then sends the score a second time.
    m_server.Drop();
    ASSERT_TRUE(m_server.WaitForRequests(QStringLiteral("Score"), 2));
    ASSERT_TRUE(m_watcher.WaitForMessages(1));
    EXPECT_EQ(m_watcher.Messages()[0], QStringLiteral("The score has been submitted."));
    EXPECT_EQ(logins, 1);
    // The one upload allowed was used: 1 became 0.
    EXPECT_EQ(c.m_nUploadsLeft, 0);
    EXPECT_EQ(dialog.StatusLabel()->text(), QStringLiteral("The score has been submitted."));
    EXPECT_TRUE(dialog.ButtonOK()->isEnabled());

    // A reply that cannot be read closes the link with a message.
    testsupport::CapturedWarnings warnings("morvane.foundation");
    // Restores one upload and the button, so another try can be made.
    c.m_nUploadsLeft = 1;
    dialog.UploadButton()->setEnabled(true);
    // A score reply cut to 16 bytes cannot be read. The client warns once, signals a disconnect
    // and keeps the retry button enabled.
    m_server.ReplaceNextReply(QStringLiteral("Score"), ContestTestServer::ScoreReply(0).left(16));
    const int disconnects = m_disconnects;
    // Reset so that the AcceptOneLogin handler answers the relogin that follows this disconnect.
    logins = 0;
    dialog.UploadButton()->click();
    ASSERT_TRUE(m_watcher.WaitForMessages(2));
    EXPECT_EQ(m_watcher.Messages()[1],
        QStringLiteral(
            "The contest server's answer could not be read. The score may not have arrived; submit it "
            "again to make sure."));
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_EQ(m_disconnects, disconnects + 1);
    EXPECT_TRUE(dialog.UploadButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.Contest()->SignedIn(); }, 5000));

    // The login given up while the score waits: the program closes with
    // it, so the dialog offers no second try; it says the score may have
    // arrived or is lost with the login, and may be closed.
    m_server.SetSilent(QStringLiteral("Score"), true);
    // From here on, every login dialog is rejected, through a queued call once its modal loop
    // runs.
    m_watcher.SetHandler([&](QWidget* modal) {
        if (auto* login = qobject_cast<CLoginDlg*>(modal))
            QMetaObject::invokeMethod(login, &QDialog::reject, Qt::QueuedConnection);
    });
    dialog.UploadButton()->click();
    // Four score requests in all: the first send, its resend after the relogin, the unreadable
    // one, and this one.
    ASSERT_TRUE(m_server.WaitForRequests(QStringLiteral("Score"), 4));
    // The hang-up asks for a login. Rejecting it makes LogInAgain call Abandon and bump m_givenUp,
    // and the dialog then reports the score as possibly lost.
    m_server.Drop();
    ASSERT_TRUE(m_watcher.WaitForMessages(3));
    const QString lost = QStringLiteral(
        "The login was given up. The score may have arrived; if not, it is lost with the login.");
    EXPECT_EQ(m_watcher.Messages()[2], lost);
    EXPECT_EQ(dialog.StatusLabel()->text(), lost);
    EXPECT_EQ(m_givenUp, 1);
    EXPECT_FALSE(dialog.UploadButton()->isEnabled());
    EXPECT_TRUE(dialog.ButtonOK()->isDefault());
    // A given-up upload is not counted, so the count stays at 1.
    EXPECT_EQ(c.m_nUploadsLeft, 1);
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ContestDialogsTest, AScoreStoredWhoseAnswerWasLostIsToldAsSubmitted) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    CConfig& c = config();
    m_relogins = true;
    // Every login that comes is answered with OK.
    QPointer<CLoginDlg> answered;
    // Answers each new enabled login dialog once. QPointer drops to null when a dialog is deleted,
    // so a later dialog created at the same address is not mistaken for one already answered.
    m_watcher.SetHandler([&answered](QWidget* modal) {
        auto* login = qobject_cast<CLoginDlg*>(modal);
        if (!login || login == answered || !login->ButtonOK()->isEnabled())
            return;
        answered = login;
        ModalWatcher::Post(login->ButtonOK());
    });
    // How the server loses its answers to the score it stores, and what
    // the student is told, box by box, until the score is in.
    struct Row {
        const char* name;
        ContestTestServer::LostAnswer how;
        int lost;
        int language;
        // What the dialog says while the score sent after the login waits.
        const char* resent;
        std::vector<const char*> told;
        size_t sent;
    };
    const Row rows[] = {
        { "silent twice", ContestTestServer::LostAnswer::Silent, 2, 1,
            "Logged in again: the score has been sent, waiting for the contest server's answer (at most 2 s) "
            "before the dialog can be closed.",
            { "The contest server did not answer within 2 s. The score may not have arrived; submit it again "
              "to make sure.",
                "The score has been submitted." },
            3 },
        { "silent twice, in Chinese", ContestTestServer::LostAnswer::Silent, 2, 0,
            "已重新登录，成绩已发出，正在等待比赛服务器的答复 (最多 2 秒)，答复之后才能关闭。",
            { "比赛服务器 2 秒内没有答复。成绩可能没有送到，请重新提交以确保提交成功。", "成绩已提交。" },
            3 },
        { "the link dropped", ContestTestServer::LostAnswer::Drop, 1, 1, nullptr,
            { "The score has been submitted." }, 2 },
    };
    // A match that runs for 3600 s from now, so RequestMatch below is granted.
    ContestTestServer::Match granted;
    granted.start = QDateTime::currentDateTime();
    granted.end = granted.start.addSecs(3600);
    granted.now = granted.start;
    m_server.SetMatch(granted);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        c.SetLanguage(row.language, false);
        // A match of its own, whose score the server has not yet.
        c.Contest()->RequestMatch();
        ASSERT_TRUE(testsupport::Await([&] { return !c.Contest()->MatchPending(); }, 5000));
        // The server starts each row holding no stored score. It then stores every score it gets,
        // but loses the next lost answers in the way the row names.
        m_server.ForgetStoredScores();
        m_server.StoreScoresAndLoseAnswers(row.how, row.lost);
        const size_t before = m_server.RequestsOf(QStringLiteral("Score")).size();
        const int boxes = int(m_watcher.Messages().size());
        const std::unique_ptr<CScoreDlg> shown = MatchScoreDialog(1);
        CScoreDlg& dialog = *shown;
        dialog.UploadButton()->click();
        if (row.resent) {
            // Waits up to 15000 ms for the original send plus the resend after the relogin. Each
            // silent answer takes the full 2 s timeout first.
            ASSERT_TRUE(m_server.WaitForRequests(QStringLiteral("Score"), before + 2, 15000));
            EXPECT_TRUE(testsupport::Await(
                [&] { return dialog.StatusLabel()->text() == QString::fromUtf8(row.resent); }, 5000))
                << dialog.StatusLabel()->text().toStdString();
        }
        for (size_t i = 0; i < row.told.size(); ++i) {
            ASSERT_TRUE(m_watcher.WaitForMessages(boxes + int(i) + 1, 15000));
            // A try that the last answer leaves to the student.
            if (i + 1 < row.told.size()) {
                ASSERT_TRUE(testsupport::Await(
                    [&] { return c.Contest()->SignedIn() && dialog.UploadButton()->isEnabled(); }, 5000));
                dialog.UploadButton()->click();
            }
        }
        QStringList told;
        for (const char* text : row.told)
            told.append(QString::fromUtf8(text));
        EXPECT_EQ(m_watcher.Messages().mid(boxes), told);
        EXPECT_EQ(dialog.StatusLabel()->text(), told.back());
        EXPECT_FALSE(dialog.UploadButton()->isEnabled());
        EXPECT_EQ(c.m_nUploadsLeft, 0);
        // The silent rows send 3 times (original, resend, retry); the dropped row sends 2
        // (original and resend).
        EXPECT_EQ(m_server.RequestsOf(QStringLiteral("Score")).size() - before, row.sent);
        // User 7's score is stored, however many answers were lost on the way.
        EXPECT_TRUE(m_server.HasStoredScore(7));
    }
}

TEST_F(ContestDialogsTest, TheLoginShowsEveryStatusWholeWithItsButtonsInPlace) {
    CConfig& c = config();
    for (int language : { 0, 1 }) {
        SCOPED_TRACE(language);
        c.SetLanguage(language, false);
        CLoginDlg login(c, false);
        login.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
        // Every state and error the status line shows; the widest of them.
        const QString texts[] = { c.GetText("CLoginDlg", "login", "sConnecting"),
            c.GetText("CLoginDlg", "login", "sCable"), c.GetText("CLoginDlg", "login", "sNoServer"),
            c.GetText("CLoginDlg", "f_HaveToOutline", "s"), c.f_ConnectTips(0), c.f_ConnectTips(4),
            c.GetText("CLoginDlg", "login", "sCancelled"),
            c.GetText("CLoginDlg", "login", "sTimedOut").arg(QStringLiteral("2")),
            c.GetText("CLoginDlg", "f_Relogin", "sTimedOut").arg(QStringLiteral("2")) };
        const QFontMetrics metrics(login.StatusLabel()->font());
        // The longest text is picked by rendered width in the status label's font, not by
        // character count.
        const QString longest
            = *std::max_element(std::begin(texts), std::end(texts), [&](const QString& a, const QString& b) {
                  return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b);
              });
        // Whatever the status line says, the buttons stay where they are.
        const QRect place = login.ButtonOK()->geometry();
        for (const QString& text : texts) {
            login.SetStatusText(text);
            // Lets the layout apply the new text before the button's position is compared.
            QApplication::processEvents();
            EXPECT_EQ(login.ButtonOK()->geometry(), place) << text.toStdString();
            EXPECT_EQ(testsupport::CutText(*login.StatusLabel()), QString()) << text.toStdString();
        }
        login.SetStatusText(longest);
        // Awaited because the layout can take more than one pass to fit the widest text.
        EXPECT_TRUE(
            testsupport::Await([&] { return testsupport::CutText(*login.StatusLabel()).isEmpty(); }, 2000))
            << testsupport::CutText(*login.StatusLabel()).toStdString();
        EXPECT_EQ(testsupport::CutText(*login.GiveUpLabel()), QString());
        EXPECT_EQ(login.GiveUpLabel()->text(), c.GetText("CLoginDlg", "CLoginDlg", "sGiveUp"));
        // The status line must stay inside the dialog's own rectangle, not spill past its edge.
        EXPECT_TRUE(login.rect().contains(login.StatusLabel()->geometry()));
        EXPECT_GE(login.width(), 260);
        EXPECT_GE(login.height(), 170);
        testsupport::SaveArtefact(
            login.grab().toImage(), QStringLiteral("login-status-%1.png").arg(language));
    }
}

TEST_F(ContestDialogsTest, CancelGivesUpWithNoAttemptAndAnAbsentServerIsNamed) {
    // The contest host is there (it refuses the probe), its server is not.
    QTcpServer closed;
    // Listening and then closing leaves a port that refuses connections, so the probe finds the
    // host reachable.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    config().m_nProbePort = closed.serverPort();
    closed.close();
    // The contest server stops listening, which gives the "does not answer" status.
    m_server.GoAway();
    {
        CLoginDlg login(config(), false);
        login.show();
        login.UserEdit()->setText(QStringLiteral("ann"));
        login.PasswordEdit()->setText(QStringLiteral("secret"));
        login.ButtonOK()->click();
        ASSERT_TRUE(testsupport::Await([&] { return login.ButtonOK()->isEnabled(); }, 5000));
        EXPECT_EQ(login.StatusLabel()->text(),
            QStringLiteral("The contest server does not answer. Please try again later."));
        // It comes back: the same dialog gets in.
        ASSERT_TRUE(m_server.ComeBack());
        login.ButtonOK()->click();
        ASSERT_TRUE(testsupport::Await([&] { return login.result() == QDialog::Accepted; }, 5000));
        // The first attempt never reached the server, so only one Login request was recorded.
        EXPECT_EQ(m_server.RequestsOf(QStringLiteral("Login")).size(), 1u);
    }
    // Frees the link, so the relogin dialog below starts with no attempt under way.
    config().CloseConnection();

    // With no attempt under way, Cancel gives the login up, once the
    // caller lets it go.
    CLoginDlg login(config(), true);
    login.show();
    bool letGo = false;
    int asked = 0;
    // Cancel asks this check on every click. The first answer, false, keeps the dialog open; the
    // second, true, rejects it.
    login.SetGiveUpCheck([&] {
        ++asked;
        return letGo;
    });
    login.ButtonNo()->click();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(login.isVisible());
    letGo = true;
    login.ButtonNo()->click();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(login.isVisible());
    EXPECT_EQ(login.result(), QDialog::Rejected);
    // Only the accepted login above connected. The relogin dialog was cancelled without making any
    // attempt.
    EXPECT_EQ(m_server.Connections(), 1);
}
