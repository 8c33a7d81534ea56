/*
 * Checks the launch line that hands login, operator, stored password, connection string, user id
 * and library name to a started program. writeLine renders LaunchData in one of three forms, which
 * formFor picks from the program name. readLine parses a line of that form into a ReadResult; its
 * status decides between going on, returning to the launcher and a refusal with words. The line
 * travels in an environment variable: toEnvironment sets it before a start, and fromEnvironment
 * takes it once in the started program.
 */
#include "common/launch/launch_line.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace folium::launch;

namespace {

const QChar G(char16_t(29));

LaunchData sample() {
    LaunchData d;
    d.loginName = "a";
    d.operatorName = QString::fromUtf16(u"张三");
    d.storedPassword = "X";
    d.connectString = "S";
    d.userId = 12;
    d.libraryName = "L";
    return d;
}

QString z(const char16_t* s) { return QString::fromUtf16(s); }

}  // namespace

// Forms A and B carry all six fields in the same order and differ only in the separator; form C
// leaves the user id out and has five.
TEST(LaunchLine, WritesTheThreeForms) {
    EXPECT_EQ(writeLine(Form::A, sample()), z(u"a\u001d张三\u001dX\u001dS\u001d12\u001dL"));
    EXPECT_EQ(writeLine(Form::B, sample()), z(u"a,张三,X,S,12,L"));
    EXPECT_EQ(writeLine(Form::C, sample()), z(u"a,张三,X,S,L"));
}

TEST(LaunchLine, WriterTrimsNamesButNotThePassword) {
    LaunchData d = sample();
    d.loginName = " a ";
    d.operatorName = z(u" 张三 ");
    d.storedPassword = " X ";
    d.libraryName = " L ";
    // Login, operator and library lose their outer blanks, but the password is written with them,
    // so " X " stays " X ".
    EXPECT_EQ(writeLine(Form::C, d), z(u"a,张三, X ,S,L"));
}

TEST(LaunchLine, FormsByProgram) {
    EXPECT_EQ(formFor("zubo"), Form::A);
    for (const char* p : {"yelk", "wopa"}) EXPECT_EQ(formFor(p), Form::B) << p;
    for (const char* p : {"jimu", "vexa", "gaxu", "qiro", "quillset"}) EXPECT_EQ(formFor(p), Form::C) << p;
    // A program without a form gives nullopt rather than a default form.
    EXPECT_EQ(formFor("tiqo"), std::nullopt);
}

// Fields hold the form A separator, commas and backslashes, one of them trailing, so the round
// trip in every form holds only if the writer escapes them and readLine undoes each escape.
TEST(LaunchLine, FieldsHoldingSeparatorsReadBackUnchanged) {
    LaunchData d;
    d.loginName = "a,b";
    d.operatorName = QString("x") + G + "y";
    d.storedPassword = z(u" p,w\\,\\ ");     // blanks, comma, backslashes
    d.connectString = "driver=postgres;password=a,b\\";  // ends with a backslash
    d.userId = -7;
    d.libraryName = QString("L") + G + "," + "\\";
    for (Form f : {Form::A, Form::B, Form::C}) {
        const QString line = writeLine(f, d);
        const ReadResult r = readLine(f, line);
        ASSERT_EQ(r.status, ReadStatus::Ok) << int(f) << " " << line.toStdString();
        EXPECT_EQ(r.data.loginName, d.loginName);
        EXPECT_EQ(r.data.operatorName, d.operatorName);
        EXPECT_EQ(r.data.storedPassword, d.storedPassword);
        EXPECT_EQ(r.data.connectString, d.connectString);
        EXPECT_EQ(r.data.libraryName, d.libraryName);
        EXPECT_EQ(r.data.userId, f == Form::A ? -7 : 0);  // only form A reads the id
    }
}

TEST(LaunchLine, ReadsWhatTheLauncherWrites) {
    const ReadResult a = readLine(Form::A, writeLine(Form::A, sample()));
    ASSERT_EQ(a.status, ReadStatus::Ok);
    EXPECT_EQ(a.data.loginName, "a");
    EXPECT_EQ(a.data.operatorName, z(u"张三"));
    EXPECT_EQ(a.data.storedPassword, "X");
    EXPECT_EQ(a.data.connectString, "S");
    EXPECT_EQ(a.data.userId, 12);
    EXPECT_EQ(a.data.libraryName, "L");

    const ReadResult c = readLine(Form::C, "  a ,b,, S, L  ");  // blanks around the line go, inside stay
    ASSERT_EQ(c.status, ReadStatus::Ok);
    EXPECT_EQ(c.data.loginName, "a ");
    // Two adjacent commas give an empty password, which form C accepts.
    EXPECT_EQ(c.data.storedPassword, "");
    EXPECT_EQ(c.data.connectString, " S");
    EXPECT_EQ(c.data.libraryName, " L");
}

TEST(LaunchLine, RefusalsByForm) {
    // Joins fields with the form A separator, so the cases list fields instead of writing the
    // control character.
    auto a = [](std::initializer_list<const char*> fields) {
        QStringList l;
        for (const char* f : fields) l << f;
        return l.join(G);
    };
    struct Case {
        const char* what;
        Form form;
        QString line;
        ReadStatus expected;
    };
    // Form A refuses a seventh field, even an empty one after a trailing separator; a missing or
    // non-numeric UserId, or 40000, past 16 bits, is BadUserId; an empty login or library returns
    // to the launcher, an empty password does not. Forms B and C never read the UserId's text, so
    // only the field count and empty required fields refuse them.
    const Case cases[] = {
        {"A empty", Form::A, "", ReadStatus::StartLauncher},
        {"A blanks only", Form::A, "   ", ReadStatus::StartLauncher},
        {"A seven fields", Form::A, a({"a", "b", "X", "S", "12", "L", "x"}), ReadStatus::TooManyFields},
        {"A separator after the sixth", Form::A, a({"a", "b", "X", "S", "12", "L", ""}), ReadStatus::TooManyFields},
        {"A four fields: no UserId", Form::A, a({"a", "b", "X", "S"}), ReadStatus::BadUserId},
        {"A UserId not a number", Form::A, a({"a", "b", "X", "S", "1x", "L"}), ReadStatus::BadUserId},
        {"A UserId past 16 bits", Form::A, a({"a", "b", "X", "S", "40000", "L"}), ReadStatus::BadUserId},
        {"A five fields: no library", Form::A, a({"a", "b", "X", "S", "12"}), ReadStatus::StartLauncher},
        {"A empty library", Form::A, a({"a", "b", "X", "S", "12", ""}), ReadStatus::StartLauncher},
        {"A empty login", Form::A, a({"", "b", "X", "S", "12", "L"}), ReadStatus::StartLauncher},
        {"A empty password", Form::A, a({"a", "b", "", "S", "12", "L"}), ReadStatus::Ok},
        {"B empty", Form::B, "", ReadStatus::StartLauncher},
        {"B seven fields", Form::B, "a,b,X,S,12,L,x", ReadStatus::TooManyFields},
        {"B empty UserId and password", Form::B, "a,b,,S,,L", ReadStatus::Ok},
        {"B UserId not a number", Form::B, "a,b,X,S,zz,L", ReadStatus::Ok},
        {"B five fields", Form::B, "a,b,X,S,12", ReadStatus::StartLauncher},
        {"B empty operator", Form::B, "a,,X,S,12,L", ReadStatus::StartLauncher},
        {"C empty", Form::C, "", ReadStatus::StartLauncher},
        {"C six fields", Form::C, "a,b,X,S,12,L", ReadStatus::TooManyFields},
        {"C empty library", Form::C, "a,b,X,S,", ReadStatus::StartLauncher},
        {"C empty connection", Form::C, "a,b,X,,L", ReadStatus::StartLauncher},
        {"C four fields", Form::C, "a,b,X,S", ReadStatus::StartLauncher},
        {"C comma written unescaped", Form::C, "a,b,X,S,x,L", ReadStatus::TooManyFields},
    };
    for (const Case& c : cases) {
        const ReadResult r = readLine(c.form, c.line);
        EXPECT_EQ(r.status, c.expected) << c.what;
        // Only TooManyFields and BadUserId carry words for the user; StartLauncher and Ok leave
        // the message empty.
        const bool shows = c.expected == ReadStatus::TooManyFields || c.expected == ReadStatus::BadUserId;
        EXPECT_EQ(!r.message.isEmpty(), shows) << c.what;
    }
}

// The line must reach the child through its environment and never through its arguments.
TEST(LaunchEnvironment, LineReachesTheStartedProgramThroughItsEnvironment) {
    const QString line = writeLine(Form::A, sample());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    toEnvironment(env, line);
    QProcess p;
    p.setProcessEnvironment(env);
    // printf '%s' adds no newline, so the output compares equal to the line itself.
    p.start("/bin/sh", {"-c", "printf '%s' \"$FOLIUM_LAUNCH\""});
    ASSERT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), line);
    for (const QString& arg : p.arguments()) EXPECT_FALSE(arg.contains(line));
}

TEST(LaunchEnvironment, ReadingTakesTheLineOutOfTheEnvironment) {
    qputenv(kEnvironmentVariable, writeLine(Form::C, sample()).toUtf8());
    EXPECT_EQ(fromEnvironment(), z(u"a,张三,X,S,L"));
    // fromEnvironment unsets the variable as it reads it, so a process can read its line only
    // once.
    EXPECT_FALSE(qEnvironmentVariableIsSet(kEnvironmentVariable));
    EXPECT_EQ(fromEnvironment(), "");  // a program started without a line
}
