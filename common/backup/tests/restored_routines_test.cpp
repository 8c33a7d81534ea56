// A restore of the staff's own backup over a library its staff login owns: the
// views and routines the programs made for the terminals and the indexes are made
// anew from the programs' own, whatever the backup held under their names, and
// the borrowers' routine reads only the programs' own tables.

#include "common/backup/backup.h"
#include "common/db/dialect.h"
#include "common/db/logins/staff_login.h"
#include "common/db/search/text_search.h"
#include "common/db/setup/setup.h"
#include "common/db/terminal/search_role.h"
#include "common/db/testing/marked_names.h"
#include "common/db/testing/planted_routines.h"
#include "common/db/testing/test_database.h"

#include <QTemporaryDir>

#include <utility>

#include <unistd.h>

#include <gtest/gtest.h>

namespace folium::backup::routines_tests {
namespace {

// A library of the test's own that its staff login made and owns, with a copy on
// loan; every database and role under the test's marker dropped before and after.
class StaffsLibrary {
public:
    explicit StaffsLibrary(int n) : marker(QStringLiteral("rt%1n%2").arg(::getpid()).arg(n)) {
        db::testing::ensureQtApplication();
        QString error;
        if (!db::testing::testServer(&m_server, &error)) throw std::runtime_error(error.toStdString());
        db::testing::dropMarked(*server(), marker);
        library = marker + QStringLiteral("_lib");
        staff = db::staffLoginName(library);
        auto s = server();
        s->execute(QStringLiteral("create role %1 login").arg(db::quotedAnyName(staff)));
        s->execute(QStringLiteral("create database %1 owner %2").arg(db::quotedAnyName(library), db::quotedAnyName(staff)) +
                   db::newDatabaseOptions(*s));
        s->execute(QStringLiteral("create role %1 nologin").arg(db::quotedAnyName(db::terminalsRoleName(library))));
        auto own = asStaff();
        db::createDatabase(*own, QStringLiteral("测试图书馆"));
        own->execute(QStringLiteral("insert into sm (kzh, sm, marc) values ('K1', '题名甲', 'm')"));
        own->execute(QStringLiteral("insert into scxx (tmh, kzh, zt) values ('T1', 'K1', '借出')"));
        own->execute(QStringLiteral("insert into reader (dzzh, dzxm, dzdw) values ('R1', '读者', 'u')"));
        own->execute(QStringLiteral("insert into lt (tmh, dzzh, jcrq, yhrq) values ('T1', 'R1', '2026-03-01', '2026-03-31')"));
    }
    ~StaffsLibrary() { db::testing::dropMarked(*server(), marker); }

    // The administrator's connection to the library, as the server utility's.
    db::ConnectionString cs() const {
        db::ConnectionString c = m_server;
        c.database = library;
        return c;
    }
    // The administrator's session in the library, on its tables.
    std::unique_ptr<db::Database> asAdministrator() const { return db::testing::openAsAdministrator(cs()); }
    std::unique_ptr<db::Database> asStaff() const {
        db::ConnectionString c = cs();
        c.user = staff;
        c.password.clear();  // the test server trusts its logins
        QString error;
        auto db = db::Database::open(c, &error);
        if (!db) throw std::runtime_error(error.toStdString());
        return db;
    }

    const QString marker;
    QString library;
    QString staff;

private:
    std::unique_ptr<db::Database> server() const {
        QString error;
        auto db = db::Database::open(m_server, &error);
        if (!db) throw std::runtime_error(error.toStdString());
        return db;
    }
    db::ConnectionString m_server;
};

// The routines of the indexes of pairs and characters, as the library holds them.
QList<QVariantList> gramRoutines(db::Database& db) {
    return db
        .select(QStringLiteral("select p.proname, p.prosrc, l.lanname, p.provolatile, p.proconfig from pg_proc p "
                               "join pg_language l on l.oid = p.prolang where p.pronamespace = 'public'::regnamespace "
                               "and p.proname in ('folium_bigrams', 'folium_chars') order by 1"))
        .rows;
}

// The staff's backup holding an operator "=" of their own and the routines of the
// pair and character indexes rewritten, restored over the library by its
// administrator: the version's view names no operator of theirs, the routines are
// the programs' again, the search's look-up by two characters still goes through
// its index, and a terminal's start and search run nothing the staff wrote.
TEST(RestoredRoutines, TheProgramsOwnAreMadeAnewAndATerminalRunsNothingPlanted) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    StaffsLibrary lib(1);
    const QList<QVariantList> programs = gramRoutines(*lib.asStaff());
    ASSERT_EQ(programs.size(), 2);
    db::testing::plantOwnersRoutines(*lib.asStaff());
    const QString file = dir.filePath(QStringLiteral("staff.bak"));
    QString error;
    ASSERT_TRUE(backupDatabase(lib.cs(), file, &error)) << error.toStdString();
    ASSERT_TRUE(restoreDatabase(lib.cs(), file, &error)) << error.toStdString();

    auto admin = lib.asAdministrator();
    for (const char* view : {"folium_schema_version", "current_borrowers"})
        EXPECT_EQ(db::testing::foreignCallsOfView(*admin, QLatin1String(view)), QStringList()) << view;
    EXPECT_EQ(gramRoutines(*admin), programs);
    // The indexes of pairs (rebuilt) and of characters (made again) answer the
    // look-ups the search writes.
    admin->execute(QStringLiteral("set enable_seqscan = off"));
    for (const auto& [pattern, index] : {std::pair{"%题名%", "ix_sm_sm_pairs"}, std::pair{"%甲%", "ix_sm_sm_chars"}}) {
        const db::SqlCondition c = db::likeCondition(db::Kind::PostgreSQL, QStringLiteral("sm"), QStringLiteral("sm"),
                                                     QString::fromUtf8(pattern), QStringLiteral("a"));
        // A statement explained is not prepared: the values written in it (no quote in them).
        QString written = c.sql;
        for (const QVariant& value : c.binds) {
            ASSERT_FALSE(value.toString().contains(QLatin1Char('\'')));
            written.replace(written.indexOf(QLatin1Char('?')), 1, QLatin1Char('\'') + value.toString() + QLatin1Char('\''));
        }
        QStringList plan;
        for (const QVariantList& line : admin->select(QStringLiteral("explain select a.kzh from sm a where ") + written).rows)
            plan << line.value(0).toString();
        EXPECT_TRUE(plan.join(QLatin1Char('\n')).contains(QLatin1String(index))) << plan.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(admin->select(QStringLiteral("select a.kzh from sm a where ") + c.sql, c.binds).rows,
                  (QList<QVariantList>{{QStringLiteral("K1")}}));
    }

    const db::SearchLogin login = db::createMachinesSearchLogin(*admin, QStringLiteral("pc1"), {});
    EXPECT_EQ(db::testing::plantedRunsAtTerminalStart(lib.cs(), login), QString());
}

// A view the staff put in place of the readers' table is not read by the
// borrowers' routine: the restore of their backup is refused, naming it, and the
// library stays as it was.
TEST(RestoredRoutines, AViewInPlaceOfTheReadersIsRefusedAndTheLibraryStaysAsItWas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    StaffsLibrary lib(2);
    {
        auto staff = lib.asStaff();
        staff->execute(QStringLiteral("alter table public.reader rename to reader_kept"));
        staff->execute(QStringLiteral("create view public.reader as select * from public.reader_kept"));
    }
    const QString file = dir.filePath(QStringLiteral("staff.bak"));
    QString error;
    ASSERT_TRUE(backupDatabase(lib.cs(), file, &error)) << error.toStdString();
    lib.asStaff()->execute(QStringLiteral("insert into sm (kzh, sm, marc) values ('K2', '题名乙', 'm')"));
    EXPECT_FALSE(restoreDatabase(lib.cs(), file, &error));
    EXPECT_TRUE(error.contains(QLatin1String("reader"))) << error.toStdString();
    auto admin = lib.asAdministrator();
    EXPECT_EQ(admin->scalar(QStringLiteral("select relkind from pg_class where oid = to_regclass('public.reader')")).toString(),
              QStringLiteral("v"));
    EXPECT_EQ(admin->scalar(QStringLiteral("select count(*) from sm")).toInt(), 2);
}

}  // namespace
}  // namespace folium::backup::routines_tests
