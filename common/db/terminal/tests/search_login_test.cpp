// The terminals' login on PostgreSQL: the server is sent a verifier of the
// password, never the password itself.
#include "common/db/dialect.h"
#include "common/db/logins/login_names.h"
#include "common/db/logins/role_statement.h"
#include "common/db/logins/staff_login.h"
#include "common/db/terminal/search_role.h"
#include "common/db/terminal/terminal_session.h"
#include "common/db/setup/setup.h"
#include "common/db/setup/upgrade/upgrade.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QHash>
#include <QMessageAuthenticationCode>
#include <QScopeGuard>

using namespace folium::db;
using folium::db::testing::DbTest;

namespace {

QByteArray hmacSha256(const QByteArray& key, const QByteArray& message) {
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// True when `verifier` ("SCRAM-SHA-256$<iterations>:<salt>$<StoredKey>:<ServerKey>")
// is one of `password` (an ASCII password: SASLprep leaves it as it is).
bool verifierOf(const QString& verifier, const QString& password) {
    const QStringList parts = verifier.split(u'$');
    if (parts.size() != 3 || parts[0] != QLatin1String("SCRAM-SHA-256")) return false;
    const QStringList head = parts[1].split(u':'), keys = parts[2].split(u':');
    if (head.size() != 2 || keys.size() != 2) return false;
    const int iterations = head[0].toInt();
    const QByteArray salt = QByteArray::fromBase64(head[1].toLatin1());
    // PBKDF2-HMAC-SHA-256, one block of 32 bytes.
    QByteArray u = hmacSha256(password.toUtf8(), salt + QByteArray("\0\0\0\1", 4));
    QByteArray salted = u;
    for (int i = 1; i < iterations; ++i) {
        u = hmacSha256(password.toUtf8(), u);
        for (int b = 0; b < salted.size(); ++b) salted[b] = char(salted[b] ^ u[b]);
    }
    const QByteArray storedKey = QCryptographicHash::hash(hmacSha256(salted, "Client Key"), QCryptographicHash::Sha256);
    const QByteArray serverKey = hmacSha256(salted, "Server Key");
    return iterations > 0 && keys[0].toLatin1() == storedKey.toBase64() && keys[1].toLatin1() == serverKey.toBase64();
}

// The server's administrator makes the terminals' logins and reads what the server
// keeps of them, and the libraries the tests make by hand are its own.
class SearchLoginTest : public DbTest {
protected:
    bool playsAdministrator() const override { return true; }
    // The administrator's connection to a library of its own, on the library's tables.
    static std::unique_ptr<Database> openLibrary(const ConnectionString& cs, QString* error = nullptr) {
        try {
            return folium::db::testing::openAsAdministrator(cs);
        } catch (const DbError& e) {
            if (error) *error = e.message();
            return nullptr;
        }
    }
    // What a start of a program that may make roles does for the library's
    // terminals' role (the programs refuse a library an administrator owns: the
    // tests give the role as the start would).
    static void startedByTheAdministrator(Database& library) {
        EXPECT_EQ(checkSchema(library), SchemaState::Ok);
        takeOwnTerminalsRole(library);
    }
};

TEST_P(SearchLoginTest, TheServerIsSentAVerifierNeverThePassword) {
    if (isSqlite()) {
        EXPECT_THROW(createSearchLogin(db(), QStringLiteral("x_terminal")), DbError);
        return;
    }
    if (!db().scalar(QStringLiteral("select rolsuper from pg_roles where rolname=current_user")).toBool())
        GTEST_SKIP() << "reading the stored verifier needs a superuser";
    // A server that would keep a password it is sent as an MD5 hash: what it keeps
    // shows what it was sent.
    db().execute(QStringLiteral("set password_encryption = 'md5'"));
    const SearchLogin login = createSearchLogin(db(), searchLoginName(testDatabase().connectionString().database));
    const QString stored =
        db().scalar(QStringLiteral("select rolpassword from pg_authid where rolname=?"), {login.name}).toString();
    EXPECT_TRUE(stored.startsWith(QLatin1String("SCRAM-SHA-256$"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(login.password));
    EXPECT_TRUE(verifierOf(stored, login.password));
    EXPECT_FALSE(verifierOf(stored, login.password + QLatin1Char('x')));
    // Each verifier has a salt of its own.
    EXPECT_NE(scramVerifier(db(), login.name, login.password), scramVerifier(db(), login.name, login.password));

    ConnectionString cs = testDatabase().connectionString();
    cs.user = login.name;
    cs.password = login.password;
    {
        auto terminal = Database::openReadOnly(cs);
        ASSERT_TRUE(terminal);
        EXPECT_EQ(terminal->scalar(QStringLiteral("select current_user")).toString(), login.name);
    }
    db().execute(QStringLiteral("drop role \"%1\"").arg(login.name));
}

// Each machine's login is one of its own and bears its library's name and its own,
// whatever their lengths: cut to the server's 63 bytes with room for a number after
// it, the library's part given the mark of the whole name its roles get.
TEST(SearchLoginName, EachMachineOfEachLibraryGetsANameOfItsOwn) {
    const QString alike = QStringLiteral("某市某区某街道社区图书馆第一分馆");  // 16 characters, 48 bytes
    const struct {
        const char* library;
        const char* kept;  // the start of the library's name its logins keep
    } libraries[] = {
        {"lib", "lib"},
        {"a_terminal", "a_terminal"},  // a name that ends like a login
        {"lib_2", "lib_2"},            // and one that ends like a numbered one
        {"某市某区某街道社区图书馆第一分馆藏", "某市某区某街道社"},          // 17 characters, 51 bytes
        {"某市某区某街道社区图书馆第一分馆藏书处甲乙", "某市某区某街道社"},  // 21 characters, 63 bytes
        {"某市某区某街道社区图书馆第一分馆甲", "某市某区某街道社"},          // two whose cut would meet
        {"某市某区某街道社区图书馆第一分馆乙", "某市某区某街道社"},
        {"x123456789012345678901234567890123456789012345678901234567890ab", "x1234567890123"},  // 63 bytes
    };
    const struct {
        const char* machine;
        const char* end;  // how its logins end
    } machines[] = {
        {"pc1", "_terminal_pc1"},
        {"pc2", "_terminal_pc2"},
        {"Desk 7", "_terminal_desk_7"},
        {"reading-room-terminal-01", "_terminal_reading_"},  // two whose cut would meet
        {"reading-room-terminal-02", "_terminal_reading_"},
        {"", "_terminal"},
    };
    QHash<QString, QString> seen;  // name → its library and machine
    for (const auto& l : libraries) {
        const QString library = QString::fromUtf8(l.library);
        for (const auto& m : machines) {
            const QString machine = QString::fromUtf8(m.machine);
            const QString name = searchLoginName(library, machine);
            const QString which = library + QLatin1Char('/') + machine;
            SCOPED_TRACE((which + QStringLiteral(" → ") + name).toStdString());
            // A number fits after it whole (numberedLoginName keeps the machine's part).
            EXPECT_LE(name.toUtf8().size() + 4, 63);
            EXPECT_EQ(numberedLoginName(name, 999), name + QStringLiteral("_999"));
            EXPECT_TRUE(name.startsWith(QString::fromUtf8(l.kept)));
            EXPECT_TRUE(machine.isEmpty() ? name.endsWith(QString::fromUtf8(m.end)) : name.contains(QString::fromUtf8(m.end)));
            // A cut name carries the library's mark, the one its roles carry.
            if (!name.startsWith(library + QStringLiteral("_terminal"))) {
                EXPECT_TRUE(name.contains(libraryMark(library) + QStringLiteral("_terminal")));
            }
            EXPECT_TRUE(isSearchLoginOf(name, library));
            EXPECT_TRUE(isSearchLoginOf(numberedLoginName(name, 2), library));
            EXPECT_FALSE(seen.contains(name)) << "also " << seen.value(name).toStdString();
            seen.insert(name, which);
        }
    }
    // No login of one library is taken for another's, those that begin alike too.
    for (const auto& l : libraries)
        for (const auto& other : libraries)
            if (qstrcmp(l.library, other.library) != 0)
                for (const auto& m : machines) {
                    EXPECT_FALSE(isSearchLoginOf(searchLoginName(QString::fromUtf8(l.library), QString::fromUtf8(m.machine)),
                                                 QString::fromUtf8(other.library)))
                        << l.library << " " << m.machine << " taken for " << other.library;
                }
    EXPECT_EQ(searchLoginName(QStringLiteral("lib"), QStringLiteral("Desk 7")), QStringLiteral("lib_terminal_desk_7"));
    EXPECT_TRUE(searchLoginName(alike + QStringLiteral("藏"), QStringLiteral("pc1")).startsWith(QStringLiteral("某市某区某街道社_")));
    // A login an older version cut at the server's bytes is still the library's.
    EXPECT_TRUE(isSearchLoginOf(nameCutToBytes(alike + QStringLiteral("藏_terminal_pc1")), alike + QStringLiteral("藏")));
}

// On the server: two machines of a library with a long name get two logins, and
// neither takes the other's over; a machine's own login (its settings hold it) is
// taken over with a new password, another machine's never.
TEST_P(SearchLoginTest, AMachineTakesOverItsOwnLoginAlone) {
    if (isSqlite()) {
        EXPECT_THROW(createMachinesSearchLogin(db(), QStringLiteral("pc1"), {}), DbError);
        return;
    }
    // Led by the test database's own name: logins are the server's, shared by every
    // test run beside this one.
    const QString library = testDatabase().connectionString().database + QStringLiteral("某市某区某街道社区图书馆第一分馆藏");
    db().setLibraryName(library);
    QStringList made;
    const auto cleanUp = qScopeGuard([&] {
        for (const QString& name : made) db().execute(QStringLiteral("drop role if exists %1").arg(quotedAnyName(name)));
    });
    const auto connects = [&](const SearchLogin& login) {
        ConnectionString cs = testDatabase().connectionString();
        cs.user = login.name;
        cs.password = login.password;
        return Database::openReadOnly(cs) != nullptr;
    };
    const SearchLogin pc1 = createMachinesSearchLogin(db(), QStringLiteral("pc1"), {});
    made << pc1.name;
    const SearchLogin pc2 = createMachinesSearchLogin(db(), QStringLiteral("pc2"), {});
    made << pc2.name;
    EXPECT_EQ(pc1.name, searchLoginName(library, QStringLiteral("pc1")));
    EXPECT_EQ(pc2.name, searchLoginName(library, QStringLiteral("pc2")));
    EXPECT_NE(pc1.name, pc2.name);
    // pc2 saved again: its own login, a new password.
    const SearchLogin again = createMachinesSearchLogin(db(), QStringLiteral("pc2"), pc2.name);
    EXPECT_EQ(again.name, pc2.name);
    EXPECT_NE(again.password, pc2.password);
    EXPECT_TRUE(connects(again));
    // A machine whose settings hold another machine's login, or none, gets one of
    // its own beside the one of its name there already.
    const SearchLogin beside = createMachinesSearchLogin(db(), QStringLiteral("pc2"), pc1.name);
    made << beside.name;
    EXPECT_EQ(beside.name, numberedLoginName(pc2.name, 2));
    const SearchLogin third = createMachinesSearchLogin(db(), QStringLiteral("pc2"), {});
    made << third.name;
    EXPECT_EQ(third.name, numberedLoginName(pc2.name, 3));
    // Its numbered login is the machine's own too.
    EXPECT_EQ(createMachinesSearchLogin(db(), QStringLiteral("pc2"), beside.name).name, beside.name);
    EXPECT_TRUE(connects(pc1));
    EXPECT_TRUE(connects(third));

    // The logins of a machine's name, numbered ones too; the settings tool drops those
    // the administrator says are the machine's own, and never a login of another kind.
    EXPECT_EQ(machinesSearchLogins(db(), QStringLiteral("pc2")), (QStringList{pc2.name, beside.name, third.name}));
    EXPECT_EQ(machinesSearchLogins(db(), QStringLiteral("pc1")), QStringList{pc1.name});
    dropSearchLogin(db(), beside.name);
    EXPECT_EQ(machinesSearchLogins(db(), QStringLiteral("pc2")), (QStringList{pc2.name, third.name}));
    const QString other = testDatabase().connectionString().database + QStringLiteral("_other");
    made << other;
    db().execute(QStringLiteral("create role %1 login").arg(quotedAnyName(other)));
    EXPECT_THROW(dropSearchLogin(db(), other), DbError);
    EXPECT_TRUE(db().scalar(QStringLiteral("select 1 from pg_roles where rolname = ?"), {other}).isValid());
}

// A library made under the name of one renamed since, whose terminals' role kept
// the old name, gets a role of its own: the two libraries' terminals stay apart.
TEST_P(SearchLoginTest, ALibraryUnderARenamedOnesNameGetsARoleOfItsOwn) {
    if (isSqlite()) GTEST_SKIP() << "roles are PostgreSQL's";
    ConnectionString first = testDatabase().connectionString(), renamed = first;
    first.database += QStringLiteral("_lib");
    renamed.database += QStringLiteral("_moved");
    dropServerDatabase(first);
    dropServerDatabase(renamed);
    const auto make = [&] {
        QString error;
        EXPECT_TRUE(createServerDatabase(first, &error)) << error.toStdString();
        auto library = openLibrary(first, &error);
        EXPECT_TRUE(library) << error.toStdString();
        if (!library) return QString();
        createDatabase(*library, QStringLiteral("图书馆"));
        return terminalsRole(*library);
    };
    const QString before = make();
    EXPECT_EQ(before, terminalsRoleName(first.database));
    const QString terminal = searchLoginName(first.database);
    {
        auto library = openLibrary(first);
        ASSERT_TRUE(library);
        createSearchLogin(*library, terminal);
    }
    db().execute(QStringLiteral("alter database \"%1\" rename to \"%2\"").arg(first.database, renamed.database));
    const QString after = make();
    EXPECT_NE(after, before);
    EXPECT_FALSE(after.isEmpty());
    // The new library's terminal takes the old login's name over, and with it none
    // of the renamed library's role.
    {
        auto library = openLibrary(first);
        ASSERT_TRUE(library);
        createSearchLogin(*library, terminal);
    }
    EXPECT_EQ(db().scalar(QStringLiteral("select string_agg(cast(g.rolname as text), ' ') from pg_auth_members m "
                                         "join pg_roles g on g.oid = m.roleid join pg_roles l on l.oid = m.member "
                                         "where l.rolname = ?"),
                          {terminal})
                  .toString(),
              after);
    dropServerDatabase(first);
    dropServerDatabase(renamed);
    for (const QString& role : {terminal, before, after}) db().execute(QStringLiteral("drop role if exists \"%1\"").arg(role));
}

// A library that shares its terminals' role with another database (a copy made by
// an earlier version's restore, or from a template, carries the original's grants)
// is given a role of its own at its owner's start, and its terminals' logins go
// with it; the library the role is named for keeps it. Until then the search's
// start check refuses the shared role in the copy.
TEST_P(SearchLoginTest, ALibrarySharingItsRoleGetsItsOwnAtItsOwnersStart) {
    if (isSqlite()) GTEST_SKIP() << "roles are PostgreSQL's";
    ConnectionString original = testDatabase().connectionString(), copy = original;
    original.database += QStringLiteral("_orig");
    copy.database += QStringLiteral("_copy");
    dropServerDatabase(original);
    dropServerDatabase(copy);
    QString error;
    ASSERT_TRUE(createServerDatabase(original, &error)) << error.toStdString();
    QString shared;
    {
        auto library = openLibrary(original, &error);
        ASSERT_TRUE(library) << error.toStdString();
        createDatabase(*library, QStringLiteral("图书馆"));
        library->execute("insert into reader (dzzh, dzxm, dzdw) values ('R1', 'name', 'unit')");
        shared = terminalsRole(*library);
        // Started once before it is copied: what that start found is in the copy too.
        startedByTheAdministrator(*library);
    }
    db().execute(QStringLiteral("create database \"%1\" template \"%2\"").arg(copy.database, original.database));
    auto theCopy = openLibrary(copy, &error);
    ASSERT_TRUE(theCopy) << error.toStdString();
    auto theOriginal = openLibrary(original, &error);
    ASSERT_TRUE(theOriginal) << error.toStdString();
    EXPECT_EQ(terminalsRole(*theCopy), shared);
    EXPECT_EQ(terminalsRoleOfAnother(*theCopy), shared);
    EXPECT_EQ(terminalsRoleOfAnother(*theOriginal), QString());
    // The copy's terminal made meanwhile joins the shared role.
    const SearchLogin copysTerminal = createSearchLogin(*theCopy, searchLoginName(copy.database));
    const SearchLogin originalsTerminal = createSearchLogin(*theOriginal, searchLoginName(original.database));

    startedByTheAdministrator(*theCopy);
    const QString own = terminalsRole(*theCopy);
    EXPECT_EQ(own, terminalsRoleName(copy.database));
    EXPECT_EQ(terminalsRoleOfAnother(*theCopy), QString());
    EXPECT_EQ(readsOf(*theCopy, shared, false), QStringList());
    EXPECT_FALSE(readsOf(*theCopy, own, false).isEmpty());
    startedByTheAdministrator(*theOriginal);
    EXPECT_EQ(terminalsRole(*theOriginal), shared);
    const auto rolesOf = [&](const QString& login) {
        return db().scalar(QStringLiteral("select string_agg(cast(g.rolname as text), ' ') from pg_auth_members m "
                                          "join pg_roles g on g.oid = m.roleid join pg_roles l on l.oid = m.member "
                                          "where l.rolname = ?"),
                           {login})
            .toString();
    };
    EXPECT_EQ(rolesOf(copysTerminal.name), own);
    EXPECT_EQ(rolesOf(originalsTerminal.name), shared);
    theCopy.reset();
    theOriginal.reset();
    dropServerDatabase(original);
    dropServerDatabase(copy);
    for (const QString& role : {copysTerminal.name, originalsTerminal.name, own, shared})
        db().execute(QStringLiteral("drop role if exists \"%1\"").arg(role));
}

// A library an earlier version let a restore give a name holding "$$", a quote, a
// double quote or a backslash gets its terminals' role all the same, and one of its
// own at its owner's start where it shares another's: a name ends no statement.
TEST_P(SearchLoginTest, ALibraryUnderANameHoldingDollarsOrQuotesGetsItsRoleWhole) {
    if (isSqlite()) GTEST_SKIP() << "roles are PostgreSQL's";
    const ConnectionString base = testDatabase().connectionString();
    const auto roleThere = [&](const QString& role) {
        return db().scalar(QStringLiteral("select count(*) from pg_roles where rolname = ?"), {role}).toInt() == 1;
    };
    for (const char* tail : {"_a$$x", "_o'k", "_b\\c", "_q\"q"}) {
        SCOPED_TRACE(tail);
        ConnectionString library = base, copy = base;
        library.database += QString::fromUtf8(tail);
        copy.database += QStringLiteral("_copy") + QString::fromUtf8(tail);
        const auto dropBoth = [&] {
            for (const ConnectionString& each : {library, copy}) dropServerDatabase(each);
        };
        dropBoth();
        db().execute(QStringLiteral("create database %1").arg(quotedAnyName(library.database)));
        QString own;
        {
            auto made = openLibrary(library);
            ASSERT_TRUE(made);
            createDatabase(*made, QStringLiteral("图书馆"));
            own = terminalsRole(*made);
            EXPECT_EQ(own, terminalsRoleName(library.database));
            EXPECT_TRUE(roleThere(own));
            EXPECT_TRUE(readsOf(*made, own, false).contains(QStringLiteral("sm")));
            startedByTheAdministrator(*made);
        }
        db().execute(QStringLiteral("create database %1 template %2").arg(quotedAnyName(copy.database), quotedAnyName(library.database)));
        QString copys;
        {
            auto copied = openLibrary(copy);
            ASSERT_TRUE(copied);
            EXPECT_EQ(terminalsRoleOfAnother(*copied), own);
            startedByTheAdministrator(*copied);
            copys = terminalsRole(*copied);
            EXPECT_EQ(copys, terminalsRoleName(copy.database));
            EXPECT_TRUE(roleThere(copys));
            EXPECT_EQ(readsOf(*copied, own, false), QStringList());
        }
        dropBoth();
        for (const QString& role : {own, copys}) db().execute(QStringLiteral("drop role if exists %1").arg(quotedAnyName(role)));
    }
}

// A name taken already gets a number, which the cut to 63 bytes keeps: a long
// name cut by the server would otherwise be the taken one again.
// A library's terminals' role is named for its database; two long names that begin
// alike, cut to the server's 63 bytes, still name two roles.
// A login that does not own the library's tables may not make the borrowers'
// view: it is sent to the library's staff login, which owns them, and to no
// login of the server's administrator.
class BorrowerViewTest : public DbTest {};

TEST_P(BorrowerViewTest, ALoginNotOwningTheTablesIsSentToTheStaffLogin) {
    if (isSqlite()) GTEST_SKIP() << "the embedded library's file has no owner";
    ConnectionString cs = testDatabase().connectionString();
    const QString other = cs.database + QStringLiteral("_other");
    administrator().execute(QStringLiteral("create role %1 login").arg(quotedAnyName(other)));
    const auto dropped = qScopeGuard([&] {
        administrator().execute(QStringLiteral("revoke connect on database %1 from %2").arg(quotedAnyName(cs.database), quotedAnyName(other)));
        administrator().execute(QStringLiteral("drop role %1").arg(quotedAnyName(other)));
    });
    administrator().execute(QStringLiteral("grant connect on database %1 to %2").arg(quotedAnyName(cs.database), quotedAnyName(other)));
    cs.user = other;
    cs.password.clear();  // the test server trusts its logins
    QString why;
    {
        auto login = Database::open(cs, &why);
        ASSERT_TRUE(login) << why.toStdString();
        try {
            createBorrowerView(*login);
            ADD_FAILURE() << "made";
        } catch (const DbError& e) {
            why = e.message();
        }
    }
    EXPECT_TRUE(why.contains(QStringLiteral("请用本馆的馆员账号[%1]启动").arg(staffLoginName(cs.database)))) << why.toStdString();
    EXPECT_FALSE(why.contains(QStringLiteral("超级用户"))) << why.toStdString();
}

TEST(TerminalsRoleName, TwoLongNamesThatBeginAlikeNameTwoRoles) {
    EXPECT_EQ(terminalsRoleName(QStringLiteral("folium")), QStringLiteral("folium_terminals"));
    const QString common = QStringLiteral("图书馆").repeated(6);  // 54 bytes
    const QString a = common + QStringLiteral("甲"), b = common + QStringLiteral("乙");
    for (const QString& name : {terminalsRoleName(a), terminalsRoleName(b)}) {
        EXPECT_LE(name.toUtf8().size(), 63) << name.toStdString();
        EXPECT_TRUE(name.endsWith(QStringLiteral("_terminals"))) << name.toStdString();
        EXPECT_TRUE(name.startsWith(QStringLiteral("图书馆"))) << name.toStdString();
    }
    EXPECT_NE(terminalsRoleName(a), terminalsRoleName(b));
}

TEST_P(SearchLoginTest, ATakenNameIsNumberedWithinTheServersBytes) {
    const QString name = searchLoginName(testDatabase().connectionString().database + QString(30, QChar(0x56FE)),
                                         QStringLiteral("desk-7"));
    const QString numbered = numberedLoginName(name, 12);
    EXPECT_LE(numbered.toUtf8().size(), 63);
    EXPECT_TRUE(numbered.endsWith(QStringLiteral("_12"))) << numbered.toStdString();
    EXPECT_TRUE(name.startsWith(numbered.chopped(3)));
    EXPECT_EQ(numberedLoginName(QStringLiteral("lib_terminal_pc_1"), 2), QStringLiteral("lib_terminal_pc_1_2"));
    if (isSqlite()) {
        EXPECT_THROW(createNewSearchLogin(db(), name), DbError);
        return;
    }
    const SearchLogin first = createNewSearchLogin(db(), name);
    const SearchLogin second = createNewSearchLogin(db(), name);
    EXPECT_EQ(first.name, name);
    EXPECT_EQ(second.name, numberedLoginName(name, 2));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from pg_roles where rolname in (?, ?)"), {first.name, second.name})
                  .toInt(),
              2);
    for (const SearchLogin& login : {first, second}) {
        ConnectionString cs = testDatabase().connectionString();
        cs.user = login.name;
        cs.password = login.password;
        auto terminal = Database::openReadOnly(cs);
        ASSERT_TRUE(terminal);
        EXPECT_EQ(terminal->scalar(QStringLiteral("select session_user")).toString(), login.name);
        terminal.reset();
        db().execute(QStringLiteral("drop role \"%1\"").arg(login.name));
    }
}

// The server asks a silent terminal soon, so that the sessions of a terminal whose
// line was cut stop holding its login's connections: the terminal's values, or
// shorter ones its login is given; a longer or the system's own is not kept.
TEST_P(SearchLoginTest, TheServerAsksASilentTerminalSoon) {
    if (isSqlite()) return;
    const QStringList names = {"tcp_keepalives_idle", "tcp_keepalives_interval", "tcp_keepalives_count",
                               "tcp_user_timeout"};
    const QList<int> terminal = {kKeepaliveIdleSeconds, kKeepaliveIntervalSeconds, kKeepaliveCount, kUnacknowledgedMs};
    const struct {
        const char* name;
        QList<int> given;  // the login's own (alter role ... set); empty: none
        QList<int> held;
    } cases[] = {
        {"none of its own", {}, terminal},
        {"longer", {7200, 75, 9, 600000}, terminal},
        {"the system's own", {0, 0, 0, 0}, terminal},
        {"shorter", {5, 2, 2, 8000}, {5, 2, 2, 8000}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SearchLogin login = createSearchLogin(
            db(), searchLoginName(testDatabase().connectionString().database, QStringLiteral("asks%1").arg(++n)));
        const auto dropLogin = qScopeGuard([&] { db().execute(QStringLiteral("drop role \"%1\"").arg(login.name)); });
        for (int i = 0; i < c.given.size(); ++i)
            db().execute(QStringLiteral("alter role \"%1\" set %2 = %3").arg(login.name, names[i]).arg(c.given[i]));
        ConnectionString cs = testDatabase().connectionString();
        cs.user = login.name;
        cs.password = login.password;
        QString error;
        auto session = Database::openReadOnly(cs, &error, kTerminalLine);
        ASSERT_TRUE(session) << error.toStdString();
        setWhatTheSearchReliesOn(*session);
        ASSERT_NE(session->scalar("select inet_client_addr()"), QVariant());  // over TCP, where they count
        for (int i = 0; i < names.size(); ++i)
            EXPECT_EQ(session->scalar(QStringLiteral("select setting from pg_settings where name = ?"), {names[i]}).toInt(),
                      c.held[i])
                << names[i].toStdString();
        // Whatever else the login was given goes back to the server's own.
        EXPECT_EQ(session->scalar("show statement_timeout").toString(), "0");
    }
}

FOLIUM_DB_TEST_BACKENDS(SearchLoginTest);
FOLIUM_DB_TEST_BACKENDS(BorrowerViewTest);

}  // namespace
