// Windows that open a connection of their own, opened while the library's server
// is halted: what they say begins in Chinese (which server, what failed) and gives
// the server's words only after it, once; a dialog whose reading failed is not
// shown. Once the server is back each opens whole.

#include "cataloguing/routines/catalogue_session.h"
#include "cataloguing/zubo/cbs_gl.h"
#include "common/auth/password_hash.h"
#include "circulation/vexa/frm_vexa.h"
#include "circulation/vexa/vexa_session.h"
#include "common/db/connection/connection_failure.h"
#include "common/db/database.h"
#include "common/db/testing/own_server.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/forms/frm_xgmm.h"
#include "common/widgets/list_reading.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <memory>

namespace folium {
namespace {

bool hasChinese(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff) return true;
    return false;
}

TEST(HaltedServerWindowsTest, AWindowOpenedWhileTheServerIsHaltedSaysSoInChineseAndOpensWholeOnItsReturn) {
    db::testing::OwnServer server;
    ASSERT_EQ(server.error(), QString());
    ASSERT_EQ(server.createLibrary(QStringLiteral("library")), QString());
    const db::ConnectionString cs = server.connectionString(QStringLiteral("library"));
    {
        QString error;
        auto db = db::Database::open(cs, &error);
        ASSERT_TRUE(db) << error.toStdString();
        db->execute("insert into chuban (cb_sbookno, cb_publish, cb_pplace) values ('7-04-', '高等教育出版社', '北京')");
        db->execute("delete from [user] where id = 1");
        db->execute("insert into [user] (yhxm, dlm, yhmm, zt, bm, qiro, id) values ('管理员', 'admin', ?, 0, 1, 1, 1)",
                    {auth::hashPassword(QStringLiteral("secret"))});
    }
    vexa::VexaSession desk;
    desk.connectString = cs.toString();
    cat::CatalogueSession cataloguing;
    cataloguing.connectString = cs.toString();

    // Each window, opened: empty when it opened without a word, else what it said.
    // 修改密码 is opened as the programs open it; when shown, its frame's caption and
    // whether it took the operator's password are kept, and it is closed.
    QStringList passwordDialogsShown;
    struct Window {
        const char* name;
        std::function<QString(ui::ScriptedDialogs&)> open;
    };
    const Window windows[] = {
        {"借还书",
         [&](ui::ScriptedDialogs&) {
             try {
                 vexa::frm_vexa window(desk);
             } catch (const db::DbError& e) {
                 return e.message();
             }
             return QString();
         }},
        {"修改密码",
         [&](ui::ScriptedDialogs& dialogs) {
             forms::frm_xgmm window(cs.toString(), 1, QStringLiteral("管理员"));
             QTimer::singleShot(0, &window, [&] {
                 window.Text1[0]->setText(QStringLiteral("secret"));
                 QTest::keyClick(window.Text1[0], Qt::Key_Return);
                 passwordDialogsShown << window.Frame1->title() +
                                             (window.Text1[1]->isEnabled() ? QString() : QStringLiteral(" 旧密码未通过"));
                 window.reject();
             });
             ui::execRead(window);
             return dialogs.messages().join(QLatin1Char('\n'));
         }},
        {"出版社管理",
         [&](ui::ScriptedDialogs& dialogs) {
             zubo::cbs_gl window(cataloguing);
             const QString said = dialogs.messages().join(QLatin1Char('\n'));
             if (said.isEmpty() && window.rows().size() != 1) return QStringLiteral("rows: %1").arg(window.rows().size());
             return said;
         }},
    };
    const QString unreachable = db::unreachableServer(cs) + QStringLiteral("\n客户端程序库的说明：");
    const bool chinese = QString::fromLocal8Bit(setlocale(LC_MESSAGES, nullptr)).startsWith(QStringLiteral("zh_CN"));
    ASSERT_EQ(server.halt(db::testing::OwnServer::Fast), QString());
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        ui::ScriptedDialogs dialogs;
        const ui::DialogsScope scope(dialogs);
        const QString said = w.open(dialogs);
        EXPECT_TRUE(said.startsWith(unreachable)) << said.toStdString();
        EXPECT_EQ(said.count(unreachable), 1) << said.toStdString();
        // In the programs' own locale the client library's words after it are
        // Chinese: the sentence never came from them.
        if (chinese) {
            EXPECT_TRUE(hasChinese(said.mid(unreachable.size()))) << said.toStdString();
        }
    }
    EXPECT_EQ(passwordDialogsShown, QStringList());
    ASSERT_EQ(server.resume(), QString());
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        ui::ScriptedDialogs dialogs;
        const ui::DialogsScope scope(dialogs);
        EXPECT_EQ(w.open(dialogs), QString());
    }
    EXPECT_EQ(passwordDialogsShown, QStringList{QStringLiteral("用户姓名：管理员")});
}

}  // namespace
}  // namespace folium

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
