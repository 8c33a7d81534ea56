// The start of the acquisitions and periodicals programs: the six-field line,
// the operator's id from the database, the barcode length.

#include "common/launch/small_program_start.h"

#include "common/db/database.h"
#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/launch/launch_line.h"
#include "common/platform/programs.h"
#include "common/platform/starter.h"

#include <gtest/gtest.h>

namespace folium::launch {
namespace {

class SmallProgramStartTest : public db::testing::DbTest {
protected:
    // The scripted dialogs and starter are installed through their scopes for the whole test, so
    // every message shown and every program started can be read back.
    void SetUp() override {
        DbTest::SetUp();
        dialogsScope = std::make_unique<ui::DialogsScope>(dialogs);
        starterScope = std::make_unique<platform::StarterScope>(starter);
        // The acquisitions right (cg) but not the periodicals one.
        db().execute("insert into \"user\" (yhxm, dlm, yhmm, zt, cg, wopa, id) "
                     "values ('王采购', 'wang', 'stored', 0, 1, 0, 12)");
    }
    // The scopes end before the database fixture does, in reverse order of their creation.
    void TearDown() override {
        starterScope.reset();
        dialogsScope.reset();
        DbTest::TearDown();
    }
    // LoginName, OperatorName, StoredPassword, ConnectString, UserId, LibraryName.
    QString line(const QString& userId, const QString& library = QStringLiteral("测试图书馆")) {
        // A form B line for the test database; callers vary only the UserId and the library.
        return QStringLiteral("wang,王采购,stored,%1,%2,%3")
            .arg(testDatabase().connectionString().toString(), userId, library);
    }
    bool launcherStarted() const {
        const auto starts = starter.starts();
        // True only for exactly one start, of the program that programPath gives for main.
        return starts.size() == 1 && starts.first().program == platform::programPath(QStringLiteral("main"));
    }

    ui::ScriptedDialogs dialogs;
    platform::ScriptedStarter starter;
    std::unique_ptr<ui::DialogsScope> dialogsScope;
    std::unique_ptr<platform::StarterScope> starterScope;
};

TEST_P(SmallProgramStartTest, TheIdComesFromTheDatabaseAndTheBarcodeLengthIsSevenWithoutItsRow) {
    SmallProgramStart start(QStringLiteral("yelk"));
    ASSERT_TRUE(start.ParseLine(line(QStringLiteral("99"))));
    ASSERT_TRUE(start.Open()) << dialogs.messages().join(QLatin1Char('|')).toStdString();
    // The line's UserId 99 is not used: Open takes 12 from the operator's row.
    EXPECT_EQ(start.session.userId, 12);
    // With no para row yet the barcode length falls back to 7; once a row with hmcd 10 is inserted
    // it is 10.
    EXPECT_EQ(start.session.barcodeLen, 7);
    EXPECT_EQ(start.session.operatorName, QStringLiteral("王采购"));
    EXPECT_EQ(start.session.libraryName, QStringLiteral("测试图书馆"));
    EXPECT_NE(start.gConn, nullptr);

    db().execute("insert into para (id, hmcd) values (1, 10)");
    SmallProgramStart again(QStringLiteral("yelk"));
    ASSERT_TRUE(again.ParseLine(line(QString())));  // an empty UserId is accepted
    ASSERT_TRUE(again.Open());
    EXPECT_EQ(again.session.barcodeLen, 10);
}

TEST_P(SmallProgramStartTest, LinesThatEndTheStart) {
    {
        SmallProgramStart start(QStringLiteral("yelk"));
        // A line of blanks ends the start quietly: one program started, exit code 0, no message.
        EXPECT_FALSE(start.ParseLine(QStringLiteral("   ")));
        EXPECT_TRUE(launcherStarted());
        EXPECT_EQ(start.exitCode(), 0);
        EXPECT_TRUE(dialogs.messages().isEmpty());
    }
    SmallProgramStart start(QStringLiteral("yelk"));
    // A seventh field is refused with one message and exit code 1.
    EXPECT_FALSE(start.ParseLine(line(QStringLiteral("12")) + QStringLiteral(",seventh")));
    EXPECT_EQ(start.exitCode(), 1);
    EXPECT_EQ(dialogs.messages().size(), 1);
}

TEST_P(SmallProgramStartTest, AnOperatorWithoutTheProgramsRightIsRefused) {
    SmallProgramStart start(QStringLiteral("wopa"));
    ASSERT_TRUE(start.ParseLine(line(QStringLiteral("12"))));
    // wopa needs the wopa right, which wang lacks: Open fails, gConn stays null and one message is
    // shown.
    EXPECT_FALSE(start.Open());
    EXPECT_EQ(start.exitCode(), 1);
    EXPECT_EQ(start.gConn, nullptr);
    EXPECT_EQ(dialogs.messages().size(), 1);
}

TEST_P(SmallProgramStartTest, ABarcodeLengthThatIsNoNumberEndsTheStart) {
    // A para row whose hmcd is Null gives no barcode length, so Open fails with exit code 1.
    db().execute("insert into para (id, hmcd) values (1, null)");
    SmallProgramStart start(QStringLiteral("yelk"));
    ASSERT_TRUE(start.ParseLine(line(QStringLiteral("12"))));
    EXPECT_FALSE(start.Open());
    EXPECT_EQ(start.exitCode(), 1);
    EXPECT_EQ(dialogs.messages().size(), 1);
}

FOLIUM_DB_TEST_BACKENDS(SmallProgramStartTest);

}  // namespace
}  // namespace folium::launch
