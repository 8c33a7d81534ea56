// Every window's password boxes: what is typed into them shows as "*", one
// star a character, and the window has no other box that hides its text.

#include "admin/qiro/frm_msrv.h"
#include "admin/qiro/frm_sqm.h"
#include "admin/qiro/frm_yhgl.h"
#include "circulation/vexa/frm_dzzgl.h"
#include "circulation/vexa/frm_wzjs.h"
#include "circulation/vexa/vexa_session.h"
#include "common/firstrun/first_operator_dialog.h"
#include "common/firstrun/first_run_dialog.h"
#include "common/forms/frm_xgmm.h"
#include "launcher/config/frm_set.h"
#include "launcher/kelvra/kelvra.h"
#include "launcher/main/frm_login.h"
#include "launcher/main/main_function.h"
#include "readers/forms/frm_import.h"
#include "readers/jimu/frm_jimu.h"
#include "readers/jimu/jimu_session.h"

#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/settings/store.h"
#include "common/testing/qt_printers.h"
#include "common/widgets/password_box.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace folium {
namespace {

// Holds the sessions that some windows are built on. Each case gets a fresh one, declared before
// its window so that it outlives the window.
struct Sessions {
    jimu::JimuSession jimu;
    vexa::VexaSession vexa;
    launcher::MainFunction launcher;
};

// The window string is used only in the failure trace. The boxes must be listed in the order
// findChildren returns them, because the test compares the two lists as ordered lists.
struct PasswordCase {
    const char* window;
    std::function<std::unique_ptr<QWidget>(db::testing::TestDatabase&, Sessions&)> open;
    QStringList boxes;  // object names: every box of the window that hides its text
};

// Runs Form_Load before handing the window over, for the windows whose state is set up there, and
// then takes ownership of the raw pointer.
template <typename W>
std::unique_ptr<QWidget> loaded(W* w) {
    w->Form_Load();
    return std::unique_ptr<QWidget>(w);
}

// Built once, on the first call. The lambdas capture nothing, so a static list is enough, and each
// call to open still builds a new window.
const QList<PasswordCase>& passwordCases() {
    using Db = db::testing::TestDatabase;
    static const QList<PasswordCase> cases = {
        {"系统登录",
         [](Db& d, Sessions& s) {
             // The login window gets its own second connection to the test database, along with
             // that database's connection string, through the launcher session.
             s.launcher.gConn = d.openAnother();
             s.launcher.gConnectString = d.connectionString().toString();
             return std::make_unique<launcher::frm_login>(s.launcher);
         },
         {"Text2"}},
        {"客户端配置工具", [](Db&, Sessions&) { return std::make_unique<launcher::frm_set>(); }, {"Text3", "Text6"}},
        {"服务器配置工具", [](Db&, Sessions&) { return std::make_unique<launcher::kelvra>(); }, {"Text3", "Text5", "Text6"}},
        {"修改用户密码",
         [](Db& d, Sessions&) {
             return std::make_unique<forms::frm_xgmm>(d.connectionString().toString(), 4, QStringLiteral("王馆员"));
         },
         {"Text1_0", "Text1_1", "Text1_2"}},
        {"读者管理", [](Db& d, Sessions& s) { return loaded(new jimu::frmJIMU(s.jimu, d.db())); }, {"Text2_1"}},
        {"数据导入向导",
         [](Db& d, Sessions&) {
             return std::make_unique<import_forms::Frm_import>(import_forms::WizardVariant::Reader, d.db(),
                                                               QStringLiteral("王馆员"));
         },
         {"txtPassword"}},
        {"读者证处理", [](Db& d, Sessions&) { return std::make_unique<circ::FrmDzzgl>(d.db(), 6); }, {"Text2_1"}},
        {"无证借书＞＞选择读者",
         [](Db& d, Sessions& s) {
             return std::make_unique<vexa::frm_wzjs>(s.vexa, d.db(), vexa::frm_wzjs::Kind::LoanWithoutCard);
         },
         {"Text2_1"}},
        {"图书预借＞＞选择读者",
         [](Db& d, Sessions& s) {
             return std::make_unique<vexa::frm_wzjs>(s.vexa, d.db(), vexa::frm_wzjs::Kind::Reservation);
         },
         {"Text2_1"}},
        {"用户管理", [](Db& d, Sessions&) { return loaded(new qiro::frm_yhgl(d.db())); }, {"Text1_2", "txtConfirm"}},
        {"联机编目服务器管理", [](Db& d, Sessions&) { return loaded(new qiro::frm_msrv(d.db())); }, {"Text1_5"}},
        {"修改维护授权码", [](Db& d, Sessions&) { return std::make_unique<qiro::frm_sqm>(d.db()); },
         {"TxtOld", "TxtNew", "TxtRepeat"}},
        {"建立第一位操作员", [](Db& d, Sessions&) { return std::make_unique<firstrun::FirstOperatorDialog>(d.db()); },
         {"TxtPassword", "TxtRepeat"}},
        {"建立图书馆数据库",
         [](Db&, Sessions&) {
             // Only a path in the system temp directory is given. The test never saves, so the
             // dialog is not expected to create the file.
             return std::make_unique<firstrun::FirstRunDialog>(QDir::temp().filePath(QStringLiteral("folium.db")));
         },
         {"TxtPassword", "TxtRepeat"}},
    };
    return cases;
}

class PasswordBoxesTest : public db::testing::DbTest {
protected:
    db::testing::Schema schema() const override { return db::testing::Schema::Seeded; }
    void SetUp() override {
        DbTest::SetUp();
        // Stops if the base fixture failed fatally, so nothing below runs on a broken database.
        if (HasFatalFailure()) return;
        // Both environment variables below point into this directory, so it has to exist.
        ASSERT_TRUE(machine.isValid());
        // The settings tool and the server utility read this machine's settings.
        qputenv(settings::kEnvironmentVariable, machine.filePath(QStringLiteral("connect.conf")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", machine.path().toUtf8());
    }

    // The windows under test read their settings through these variables, inside this per-test
    // directory.
    QTemporaryDir machine;
    ui::ScriptedDialogs dialogs;
    // Declared after dialogs, so it is built after it and destroyed before it. Reordering these
    // members would leave the scope pointing at a dead object.
    ui::DialogsScope dialogsScope{dialogs};
};

TEST_P(PasswordBoxesTest, EveryPasswordBoxShowsAStarForEachCharacter) {
    // Five characters: two CJK characters, 'a', '1' and a trailing space. Each is one UTF-16 unit,
    // so a box must show exactly five stars, spaces and non-Latin text included.
    const QString typed = QStringLiteral("密码a1 ");
    for (const PasswordCase& c : passwordCases()) {
        SCOPED_TRACE(c.window);
        Sessions sessions;
        std::unique_ptr<QWidget> window = c.open(testDatabase(), sessions);
        ASSERT_TRUE(window);
        QStringList hiding;
        // Searches recursively. Any echo mode other than Normal counts as hiding, so a stray
        // Password, NoEcho or PasswordEchoOnEdit box anywhere in the window fails the comparison
        // below.
        for (QLineEdit* box : window->findChildren<QLineEdit*>())
            if (box->echoMode() != QLineEdit::Normal) hiding << box->objectName();
        EXPECT_EQ(hiding, c.boxes);
        for (const QString& name : c.boxes) {
            SCOPED_TRACE(name.toStdString());
            auto* box = window->findChild<QLineEdit*>(name);
            // Stops this case if a listed name is missing, so that box is never dereferenced.
            ASSERT_TRUE(box);
            box->setText(typed);
            // Only the shown text is masked, while text() must give back the typed string
            // unchanged.
            EXPECT_EQ(box->displayText(), QStringLiteral("*****"));
            EXPECT_EQ(box->text(), typed);
            EXPECT_TRUE(ui::showsAsStars(*box));
        }
    }
}

FOLIUM_DB_TEST_BACKENDS(PasswordBoxesTest);

}  // namespace
}  // namespace folium

int main(int argc, char** argv) {
    // Falls back to the offscreen platform unless the caller chose one, so the test runs without a
    // display.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created before InitGoogleTest, so Qt removes its own arguments from argv before gtest parses
    // the rest. It also has to exist before any window is built.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
