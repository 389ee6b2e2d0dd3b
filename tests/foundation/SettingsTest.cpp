/*
 * Tests CConfig's settings file, XML/Settings.dat: a big-endian QDataStream record of language,
 * remember flag, window option, classroom host, studio, two counted arrays of scrambled login
 * bytes and the level. SaveSettings writes the record and the constructor reads it back from a
 * folder holding XML/SetUp_View.xml. Each test builds a temporary folder and constructs CConfig on
 * it. It then compares the written bytes with SettingsFile's rendering, or reads the fields back
 * through a second CConfig. Later tests cover damaged input, failed saves that must keep the
 * earlier file, the mixed-radix score and tick encodings, path helpers and fixed constants.
 */
#include "foundation/CConfig.h"
#include "platform/WholeFile.h"
#include "support/CapturedWarnings.h"
#include "support/FileSizeLimit.h"
#include "support/OrdinaryUser.h"
#include "support/QtPrint.h"
#include "support/TempDir.h"

#include <QDataStream>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <random>
#include <sys/stat.h>

using testsupport::TempDir;

namespace {

// Declares studio0 and studio1 and two languages, so studio 1 and language 1 are valid choices and
// studio 7 is not.
const char* const kTwoStudios = R"(<?xml version="1.0" encoding="UTF-8"?>
<data>
  <program><studio0 file="s0"/><studio1 file="s1"/></program>
  <language><language name="English"/><language name="中文"/></language>
</data>)";

// Each int is cast to char, so 0xFF gives the byte FF; this lets expected files be spelled out as
// raw bytes.
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// The settings layout, written field by field the way the file is specified.
QByteArray SettingsFile(qint32 language, qint32 remember, qint32 window, const QString& host, qint32 studio,
    const std::vector<qint32>& user, const std::vector<qint32>& password, qint32 level) {
    // A null QString is written as the length FFFFFFFF and an empty array as a zero count. So a
    // default file is 3×4 + 4 + 4 + 2×4 + 4 = 32 bytes.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Pinning the stream version keeps the expected bytes independent of the running Qt's default
    // format.
    out.setVersion(QDataStream::Qt_4_6);
    out << language << remember << window << host << studio;
    out << static_cast<qint32>(user.size());
    for (qint32 v : user)
        out << v;
    out << static_cast<qint32>(password.size());
    for (qint32 v : password)
        out << v;
    out << level;
    return bytes;
}

} // namespace

TEST(Settings, FreshInstallationWritesDefaultsInTheFixedLayout) {
    TempDir dir;
    dir.write("XML/SetUp_View.xml", kTwoStudios);
    CConfig config(dir.qpath());

    // With no Settings.dat present, the constructor writes one holding the defaults.
    ASSERT_TRUE(dir.exists("XML/Settings.dat"));
    // language, remember flag, window option, null host, studio, two empty
    // secrets and the level, all big-endian.
    const QByteArray expected = Bytes({ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
    EXPECT_EQ(dir.read("XML/Settings.dat"), expected);

    struct stat st { };
    ASSERT_EQ(stat((dir.path() / "XML/Settings.dat").c_str(), &st), 0);
    // The mask drops the file-type bits, leaving owner read/write only; the file can hold the
    // remembered login.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_EQ(config.m_nRunMode, RunModeEducation);
    EXPECT_EQ(config.m_nDriveSpeed[2], 65);
}

TEST(Settings, RememberedLoginIsScrambledWithTheLinkKey) {
    TempDir dir;
    dir.write("XML/SetUp_View.xml", kTwoStudios);
    {
        // The scope ends this CConfig before another reads the file, so the second one sees only
        // what was saved.
        CConfig config(dir.qpath());
        config.m_nRememberLogin = 1;
        config.m_strUser = QStringLiteral("ab");
        config.m_strPassword = QStringLiteral("K");
        config.m_strClassHost = QStringLiteral("teacher-pc");
        config.m_nLevel = 7;
        config.m_nWindowOption = 2;
        ASSERT_TRUE(config.SaveSettings());
    }
    // 'a' ^ 'K' = 0x2A, 'b' ^ 'p' = 0x12, 'K' ^ 'K' = 0.
    const QByteArray expected
        = SettingsFile(0, 1, 2, QStringLiteral("teacher-pc"), 0, { 0x2A, 0x12 }, { 0 }, 7);
    EXPECT_EQ(dir.read("XML/Settings.dat"), expected);

    // Scrambling is an XOR with the key byte at the same index modulo the key length, so applying
    // the same key on reading gives back "ab" and "K".
    CConfig again(dir.qpath());
    EXPECT_EQ(again.m_strUser, QStringLiteral("ab"));
    EXPECT_EQ(again.m_strPassword, QStringLiteral("K"));
    EXPECT_EQ(again.m_strClassHost, QStringLiteral("teacher-pc"));
    EXPECT_EQ(again.m_nLevel, 7);
    EXPECT_EQ(again.m_nWindowOption, 2);
}

// Each scrambled byte is stored as a sign-extended qint32, so 0x88 lands in the file as -120. The
// reader must take the low byte back before unscrambling, or "é" would not survive the round trip.
TEST(Settings, BytesAboveAsciiAreWrittenAsSignedValues) {
    TempDir dir;
    dir.write("XML/SetUp_View.xml", kTwoStudios);
    CConfig config(dir.qpath());
    config.m_nRememberLogin = 1;
    config.m_strUser = QStringLiteral("é"); // C3 A9 in UTF-8
    config.m_strPassword = QStringLiteral("学生");
    ASSERT_TRUE(config.SaveSettings());

    // 0xC3 ^ 'K'(0x4B) = 0x88 -> -120; 0xA9 ^ 'p'(0x70) = 0xD9 -> -39.
    const QByteArray file = dir.read("XML/Settings.dat");
    QDataStream in(file);
    qint32 skip = 0;
    QString host;
    in >> skip >> skip >> skip >> host >> skip;
    qint32 n = 0, b0 = 0, b1 = 0;
    in >> n >> b0 >> b1;
    EXPECT_EQ(n, 2);
    EXPECT_EQ(b0, -120);
    EXPECT_EQ(b1, -39);

    CConfig again(dir.qpath());
    EXPECT_EQ(again.m_strUser, QStringLiteral("é"));
    EXPECT_EQ(again.m_strPassword, QStringLiteral("学生"));
}

TEST(Settings, ForgottenLoginKeepsOnlyTheLevel) {
    TempDir dir;
    dir.write("XML/SetUp_View.xml", kTwoStudios);
    {
        CConfig config(dir.qpath());
        config.m_nRememberLogin = 0;
        config.m_strUser = QStringLiteral("someone");
        config.m_strPassword = QStringLiteral("secret");
        config.m_nLevel = 3;
        ASSERT_TRUE(config.SaveSettings());
    }
    // With remember off, both login arrays are written empty whatever the fields hold; the level
    // is still written.
    EXPECT_EQ(dir.read("XML/Settings.dat"), SettingsFile(0, 0, 0, QString(), 0, {}, {}, 3));
    CConfig again(dir.qpath());
    EXPECT_TRUE(again.m_strUser.isEmpty());
    EXPECT_TRUE(again.m_strPassword.isEmpty());
    EXPECT_EQ(again.m_nLevel, 3);
}

// Each case supplies a file that the reader must reject, expecting the language read before the
// damage and the default level, user and studio.
TEST(Settings, DamagedFilesFallBackToDefaults) {
    struct Case {
        const char* name;
        QByteArray bytes;
        int language;
        int level;
    };
    QByteArray huge = SettingsFile(1, 1, 0, QString(), 0, {}, {}, 4);
    // Replace the user count with two billion.
    huge[4 * 3 + 4 + 4 + 0] = 0x77;
    QByteArray negative = SettingsFile(1, 1, 0, QString(), 0, {}, {}, 4);
    // An FF high byte makes the count 0xFF000000, which is negative as a qint32.
    negative[4 * 3 + 4 + 4 + 0] = static_cast<char>(0xFF);
    // Language 1, then a host whose byte length is 0x7FFFFFFE while only two bytes follow.
    QByteArray hostTooLong = Bytes({ 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFE, 0, 0x41 });
    // Oversized: 2 << 20 is 2 MiB of 'x'. It expects language 0 rather than the value its first
    // four bytes would give, so the file is refused whole by its size.
    const Case cases[] = {
        { "empty", QByteArray(), 0, 0 },
        { "truncated after language", Bytes({ 0, 0, 0, 1, 0, 0 }), 1, 0 },
        { "huge user count", huge, 1, 0 },
        { "negative user count", negative, 1, 0 },
        { "string longer than file", hostTooLong, 1, 0 },
        { "oversized file", QByteArray(2 << 20, 'x'), 0, 0 },
    };
    // A fresh folder per case keeps one case's file from reaching the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("XML/SetUp_View.xml", kTwoStudios);
        dir.write("XML/Settings.dat", c.bytes);
        CConfig config(dir.qpath());
        EXPECT_EQ(config.m_nLanguage, c.language);
        EXPECT_EQ(config.m_nLevel, c.level);
        EXPECT_TRUE(config.m_strUser.isEmpty());
        EXPECT_EQ(config.m_nStudio, 0);
    }
}

TEST(Settings, LoginFieldsOfMoreThan1024BytesAreNeitherReadNorKept) {
    // Each field is read only after its count has been checked, so a damaged
    // count costs neither time nor memory.
    auto scrambled = [](int count) {
        std::vector<qint32> values;
        for (int i = 0; i < count; ++i)
            values.push_back('a' ^ "Kp7Wd2Qx9Vn4Lt6R"[i % 16]);
        return values;
    };
    TempDir dir;
    dir.write("XML/SetUp_View.xml", kTwoStudios);
    dir.write("XML/Settings.dat", SettingsFile(1, 1, 0, QString(), 0, scrambled(1024), {}, 9));
    {
        CConfig longest(dir.qpath());
        EXPECT_EQ(longest.m_strUser, QString(1024, QLatin1Char('a')));
        EXPECT_EQ(longest.m_nLevel, 9);
    }
    dir.write("XML/Settings.dat", SettingsFile(1, 1, 0, QString(), 0, scrambled(1025), {}, 9));
    CConfig tooLong(dir.qpath());
    EXPECT_TRUE(tooLong.m_strUser.isEmpty());
    // The field past the limit is refused. So the level after it is not reached and stays 0, while
    // the language read before it is kept as 1.
    EXPECT_EQ(tooLong.m_nLevel, 0);
    EXPECT_EQ(tooLong.m_nLanguage, 1);

    // Nor is such a field written.
    testsupport::CapturedWarnings warnings("morvane.foundation");
    tooLong.m_strUser = QString(1025, QLatin1Char('a'));
    tooLong.m_strPassword = QStringLiteral("pw");
    // The oversized user is dropped with one warning in the category, yet the save succeeds and
    // the password is still written.
    ASSERT_TRUE(tooLong.SaveSettings());
    EXPECT_EQ(warnings.count(), 1);
    CConfig reread(dir.qpath());
    EXPECT_TRUE(reread.m_strUser.isEmpty());
    EXPECT_EQ(reread.m_strPassword, QStringLiteral("pw"));
}

TEST(Settings, AnEmptiedLinkKeyKeepsTheLoginUnscrambled) {
    TempDir dir;
    dir.write("XML/SetUp_View.xml", kTwoStudios);
    CConfig config(dir.qpath());
    // With an empty key and length 0, the bytes are written as they are.
    config.m_strLinkKey.clear();
    config.m_nLinkKeyLen = 0;
    config.m_nRememberLogin = 1;
    config.m_strUser = QStringLiteral("ab");
    ASSERT_TRUE(config.SaveSettings());
    EXPECT_EQ(dir.read("XML/Settings.dat"), SettingsFile(0, 1, 0, QString(), 0, { 'a', 'b' }, {}, 0));

    // A length that says more than the key holds scrambles with what it holds.
    config.m_strLinkKey = "K";
    // Only the one character held is used: both bytes are XORed with 'K', so the index wraps at
    // the key's real size, not at 16.
    config.m_nLinkKeyLen = 16;
    ASSERT_TRUE(config.SaveSettings());
    EXPECT_EQ(
        dir.read("XML/Settings.dat"), SettingsFile(0, 1, 0, QString(), 0, { 'a' ^ 'K', 'b' ^ 'K' }, {}, 0));
}

TEST(Settings, ALanguageChosenWithSaveIsWrittenAtOnce) {
    TempDir dir;
    dir.write("XML/SetUp_View.xml", kTwoStudios);
    CConfig config(dir.qpath());
    // Passing true writes the file at once; the expected file differs from the defaults only in
    // its language.
    config.SetLanguage(1, true);
    EXPECT_EQ(dir.read("XML/Settings.dat"), SettingsFile(1, 0, 0, QString(), 0, {}, {}, 0));
    // Without save the file stays as it is.
    config.SetLanguage(0, false);
    // Passing false changes only the object, so the file still holds language 1.
    EXPECT_EQ(dir.read("XML/Settings.dat"), SettingsFile(1, 0, 0, QString(), 0, {}, {}, 0));
}

TEST(Settings, UnknownStudioFallsBackToStudioZeroAndSavesIt) {
    TempDir dir;
    dir.write("XML/SetUp_View.xml", kTwoStudios);
    // Studio 7 lies beyond the two declared, so the reader falls back to studio 0. The next save
    // writes 0 in its place.
    dir.write("XML/Settings.dat", SettingsFile(1, 0, 0, QString(), 7, {}, {}, 0));
    CConfig config(dir.qpath());
    EXPECT_EQ(config.m_nStudio, 0);
    EXPECT_EQ(config.m_nLanguage, 1);
    ASSERT_TRUE(config.SaveSettings());
    EXPECT_EQ(dir.read("XML/Settings.dat"), SettingsFile(1, 0, 0, QString(), 0, {}, {}, 0));

    dir.write("XML/Settings.dat", SettingsFile(0, 0, 0, QString(), 1, {}, {}, 0));
    CConfig second(dir.qpath());
    EXPECT_EQ(second.m_nStudio, 1);
}

TEST(Settings, UnwritableFolderIsReportedNotFatal) {
    // Root ignores folder modes, so the failure could not be produced.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write anywhere";
    TempDir dir;
    dir.write("XML/SetUp_View.xml", kTwoStudios);
    CConfig config(dir.qpath());
    // Mode 0500 removes write permission on XML, so no file can be created or replaced there.
    chmod((dir.path() / "XML").c_str(), 0500);
    EXPECT_FALSE(config.SaveSettings());
    chmod((dir.path() / "XML").c_str(), 0700);
}

// A disk with no room for the settings keeps those saved before, the level
// and the classroom's address with them, and the next start reads them.
TEST(Settings, ASaveThatDoesNotFitKeepsTheSettingsSavedBefore) {
    TempDir dir;
    dir.write("XML/SetUp_View.xml", kTwoStudios);
    const QByteArray before = SettingsFile(1, 0, 0, QStringLiteral("10.0.0.5"), 1, {}, {}, 3);
    dir.write("XML/Settings.dat", before);
    CConfig config(dir.qpath());
    ASSERT_EQ(config.m_nLevel, 3);
    config.m_nLevel = 4;
    config.m_strClassHost = QStringLiteral("10.0.0.6");
    {
        // The limit of 10 bytes holds only while this object lives. The 32-byte record cannot be
        // written within it.
        const testsupport::FileSizeLimit full(10);
        EXPECT_FALSE(config.SaveSettings());
    }
    // The failed save keeps its errno for SettingsError. The check below shows the earlier file,
    // with its level 3 and host, is left untouched.
    EXPECT_EQ(config.SettingsError(), EFBIG);
    EXPECT_EQ(dir.read("XML/Settings.dat"), before);
    const CConfig next(dir.qpath());
    EXPECT_EQ(next.m_nLevel, 3);
    EXPECT_EQ(next.m_strClassHost, QStringLiteral("10.0.0.5"));
    // After the limit is lifted, the same object saves; a success resets SettingsError to 0.
    ASSERT_TRUE(config.SaveSettings());
    EXPECT_EQ(config.SettingsError(), 0);
    EXPECT_EQ(CConfig(dir.qpath()).m_nLevel, 4);
}

// A settings file made read-only is not replaced: the save is refused as
// such, and the file keeps its bytes and its time. (For root, which passes
// over modes, as an ordinary user.)
TEST(Settings, AReadOnlySettingsFileIsKept) {
    TempDir dir;
    dir.write("XML/SetUp_View.xml", kTwoStudios);
    const QByteArray before = SettingsFile(1, 0, 0, QStringLiteral("10.0.0.5"), 1, {}, {}, 3);
    dir.write("XML/Settings.dat", before);
    const std::filesystem::path file = dir.path() / "XML/Settings.dat";
    chmod(file.c_str(), 0444);
    // The folders and file are handed to an ordinary user so that, run as root, the save still
    // meets the file's 0444 mode.
    for (const std::filesystem::path& own : { dir.path(), dir.path() / "XML", file })
        testsupport::OrdinaryUser::Own(own);
    struct stat was { };
    stat(file.c_str(), &was);
    CConfig config(dir.qpath());
    config.m_nLevel = 4;
    {
        const testsupport::OrdinaryUser user;
        ASSERT_TRUE(user.Ordinary());
        EXPECT_FALSE(config.SaveSettings());
    }
    // The refusal is reported as kReadOnlyFile rather than an errno value.
    EXPECT_EQ(config.SettingsError(), platform::kReadOnlyFile);
    EXPECT_EQ(dir.read("XML/Settings.dat"), before);
    struct stat now { };
    stat(file.c_str(), &now);
    // The matching modification time and mode show the file was neither rewritten nor replaced by
    // another.
    EXPECT_EQ(now.st_mtim.tv_sec, was.st_mtim.tv_sec);
    EXPECT_EQ(now.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
    EXPECT_EQ(now.st_mode & 07777, 0444u);
}

TEST(Settings, SaveReplacesTheFileWhole) {
    TempDir dir;
    dir.write("XML/SetUp_View.xml", kTwoStudios);
    dir.write("XML/Settings.dat", QByteArray(500, '\x01'));
    CConfig config(dir.qpath());
    ASSERT_TRUE(config.SaveSettings());
    // The 32-byte result shows the save truncates rather than overlaying the 500 old bytes.
    EXPECT_EQ(dir.read("XML/Settings.dat").size(), 32);
}

// Digit i weighs (i+1)!: 119 = 1×1 + 2×2 + 3×6 + 4×24, and 120 = 5! sets only the top digit.
TEST(Encodings, ScoreDigitsFollowTheMixedRadix) {
    TempDir dir;
    CConfig config(dir.qpath());
    std::vector<int> digits;
    config.EncodeScore(digits, 119);
    EXPECT_EQ(digits, (std::vector<int> { 1, 2, 3, 4, 0 }));
    EXPECT_EQ(config.DecodeScore(digits), 119);
    config.EncodeScore(digits, 120);
    EXPECT_EQ(digits, (std::vector<int> { 0, 0, 0, 0, 1 }));
    EXPECT_EQ(config.DecodeScore(digits), 120);
    // Negative values give negative digits: -7 = -1×1 + -1×6.
    config.EncodeScore(digits, -7);
    EXPECT_EQ(digits, (std::vector<int> { -1, 0, -1, 0, 0 }));
    EXPECT_EQ(config.DecodeScore(digits), -7);

    // Empty vectors decode to 0 in both encodings.
    EXPECT_EQ(config.DecodeTicks({}), 0);
    EXPECT_EQ(config.DecodeScore({}), 0);
}

TEST(Encodings, EveryIntRoundTrips) {
    TempDir dir;
    CConfig config(dir.qpath());
    // A fixed seed makes the 5000 random values the same on every run.
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> any(INT_MIN, INT_MAX);
    // 3628800 is 10!, the weight of the tenth tick digit, so these values sit on that digit's
    // boundary.
    std::vector<int> values = { 0, 1, -1, INT_MAX, INT_MIN, 3628799, 3628800, -3628800 };
    for (int i = 0; i < 5000; ++i)
        values.push_back(any(rng));
    std::vector<int> digits;
    for (int v : values) {
        config.EncodeScore(digits, v);
        ASSERT_EQ(digits.size(), 5u);
        ASSERT_EQ(config.DecodeScore(digits), v);
        config.EncodeTicks(digits, v);
        ASSERT_EQ(digits.size(), 10u);
        ASSERT_EQ(config.DecodeTicks(digits), v);
    }
}

TEST(Encodings, StaleVectorsAreResizedNotOverrun) {
    TempDir dir;
    CConfig config(dir.qpath());
    // A two-element vector left from earlier use is resized to five by EncodeScore, not written
    // past its end.
    std::vector<int> digits = { 9, 9 };
    config.EncodeScore(digits, 119);
    EXPECT_EQ(digits, (std::vector<int> { 1, 2, 3, 4, 0 }));
    // A short or damaged vector decodes to some number without overrunning.
    EXPECT_EQ(config.DecodeScore({ 5 }), 5);
    // The extreme digits' result is not checked; the call only has to return.
    config.DecodeScore({ INT_MAX, INT_MIN, INT_MAX, INT_MIN, INT_MAX });
}

TEST(SmallOperations, SlashesAndBadFileCharacters) {
    std::string path = "a/b";
    // Passing false turns '/' into '\'; passing true turns '\' back into '/'.
    CConfig::ConvertSlashesStd(path, false);
    EXPECT_EQ(path, "a\\b");
    CConfig::ConvertSlashesStd(path, true);
    EXPECT_EQ(path, "a/b");
    std::string untouched = "a/b";
    CConfig::ConvertSlashesStd(untouched, true);
    EXPECT_EQ(untouched, "a/b");

    QString q = QStringLiteral("x/y/z");
    CConfig::ConvertSlashes(q, false);
    EXPECT_EQ(q, QStringLiteral("x\\y\\z"));
    CConfig::ConvertSlashes(q, true);
    EXPECT_EQ(q, QStringLiteral("x/y/z"));

    EXPECT_FALSE(CConfig::HasBadFileChar(QStringLiteral("robot_01")));
    EXPECT_FALSE(CConfig::HasBadFileChar(QStringLiteral("机器人")));
    // Each of the nine characters is placed between ordinary letters. Its code is printed if one
    // is not flagged.
    for (QChar c : QStringLiteral("/\\:*\"<>?|"))
        EXPECT_TRUE(CConfig::HasBadFileChar(QStringLiteral("ab") + c + QStringLiteral("cd")))
            << int(c.unicode());
}

TEST(Constants, EveryDefaultAndEveryEntryOfTheGeometryTables) {
    TempDir dir;
    CConfig config(dir.qpath());
    EXPECT_EQ(config.m_strLinkKey, "Kp7Wd2Qx9Vn4Lt6R");
    EXPECT_EQ(config.m_nLinkKeyLen, 16);
    EXPECT_EQ(config.m_nScoreDigits, 5);
    EXPECT_EQ(config.m_nTickDigits, 10);
    EXPECT_EQ(config.m_nNetState, 3);
    EXPECT_EQ((std::vector<int>(std::begin(config.m_nDriveSpeed), std::end(config.m_nDriveSpeed))),
        (std::vector<int> { 40, 25, 65, 15 }));
    EXPECT_DOUBLE_EQ(config.m_dJoinFactor, 0.5);
    EXPECT_DOUBLE_EQ(config.m_dPortLimit, 0.6);
    EXPECT_EQ(config.m_vPartColor, osg::Vec4(0.0f, 0.41f, 0.65f, 1.0f));
    EXPECT_EQ(config.m_vAxisX, osg::Vec3(1, 0, 0));
    EXPECT_EQ(config.m_vAxisY, osg::Vec3(0, 1, 0));
    EXPECT_EQ(config.m_vAxisZ, osg::Vec3(0, 0, 1));
    EXPECT_EQ(config.m_vTurnAxis, osg::Vec3(0, 0, 1));
    EXPECT_DOUBLE_EQ(config.m_dScaleTolerance, 0.01);
    EXPECT_EQ(config.m_vOrigin, osg::Vec3(0, 0, 0));
    EXPECT_EQ(config.m_qIdentity, osg::Quat(0, 0, 0, 1));
    EXPECT_EQ(config.m_vBlack, osg::Vec4(0, 0, 0, 1));
    EXPECT_EQ(config.m_vGridCell, osg::Vec2(2, 2));
    // Plus and minus 50 cells of 2 units, halved.
    EXPECT_EQ(config.m_vGridArea, osg::Vec4(-50, -50, 50, 50));
    EXPECT_EQ(config.m_vEditRect, osg::Vec4(0, 0, 0, 0));
    EXPECT_DOUBLE_EQ(config.m_dDragFactor, 5.0);
    EXPECT_DOUBLE_EQ(config.m_dBoxLimit, 0.4);
    EXPECT_EQ(config.m_nPointKindCount, 5);

    // The corners in the order the model code walks them, each picking
    // the half-extent (even) or its negation (odd) of the three axes.
    EXPECT_EQ(config.m_nBoxCornerCount, 8);
    // Indices 0/1 choose x, 2/3 y and 4/5 z. Corner 0, (1,3,5), is the all-negative corner and
    // corner 7, (0,2,4), the all-positive one.
    const int corners[24] = { 1, 3, 5, 1, 3, 4, 1, 2, 5, 1, 2, 4, 0, 3, 5, 0, 3, 4, 0, 2, 5, 0, 2, 4 };
    EXPECT_EQ(std::vector<int>(std::begin(config.BoxCorner), std::end(config.BoxCorner)),
        std::vector<int>(std::begin(corners), std::end(corners)));
    EXPECT_EQ(config.m_nBoxTriangleCount, 12);
    // Triangles index the eight corners, two per face. Corners 0 to 3 all take index 1, so the
    // first pair, 0,1,2 and 1,2,3, covers the -x face.
    const int triangles[36] = { 0, 1, 2, 1, 2, 3, 0, 1, 4, 1, 4, 5, 0, 2, 4, 2, 4, 6, 4, 5, 6, 5, 6, 7, 1, 3,
        5, 3, 5, 7, 2, 3, 6, 3, 6, 7 };
    EXPECT_EQ(std::vector<int>(std::begin(config.BoxTriangle), std::end(config.BoxTriangle)),
        std::vector<int>(std::begin(triangles), std::end(triangles)));
}
