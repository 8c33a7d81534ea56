// The change-password dialog: the old password checked against the stored
// hash (or the older scrambled form), the new one stored as a hash.

#include "forms_fixture.h"

#include "common/forms/frm_xgmm.h"

#include "common/auth/password_hash.h"
#include "common/auth/scramble.h"
#include "common/db/guard/row_as_read.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace folium::forms::testing {
namespace {

// Each TEST_P runs once per backend that FOLIUM_DB_TEST_BACKENDS names at the end; the helpers
// assume operator id 4, the id stored() reads and open() passes.
class ChangePasswordTest : public FormsDbTest {
protected:
    void store(const QString& yhmm) {
        OperatorSpec op;
        op.stored = yhmm;
        addOperator(op);
    }
    QString stored() { return db().scalar("select yhmm from \"user\" where id = 4").toString(); }
    // Form_Activate is called by hand because the dialog is never shown; after it, the tests
    // expect only the old-password box to be enabled.
    std::unique_ptr<frm_xgmm> open() {
        auto dialog = std::make_unique<frm_xgmm>(testDatabase().connectionString().toString(), 4,
                                                 QStringLiteral("王编目"));
        dialog->Form_Activate();
        return dialog;
    }
    // Return is what moves the dialog on: after the right old password it enables the two new
    // boxes, and in the repeat box it enables 确定.
    static void enter(QLineEdit* box, const QString& text) {
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

// One login on two workstations: both dialogs read the old password; A changes it,
// then B, whose old password was checked against what it read, is refused with the
// shared message and A's password stays.
TEST_P(ChangePasswordTest, AChangeOverAPasswordChangedMeanwhileIsRefused) {
    store(auth::hashPassword("old-secret"));
    auto a = open();
    // Both dialogs are opened and filled before either saves, so each checked its old password
    // against the same stored hash.
    auto b = open();
    for (frm_xgmm* d : {a.get(), b.get()}) {
        enter(d->Text1[0], "old-secret");
        enter(d->Text1[1], d == a.get() ? "secret-a" : "secret-b");
        enter(d->Text1[2], d == a.get() ? "secret-a" : "secret-b");
    }
    a->Command1->click();
    ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    // B's old password was right when typed; the refusal comes from the row having changed since B
    // read it.
    b->Command1->click();
    EXPECT_EQ(dialogs.messages(), QStringList{db::rowChangedMessage()});
    // Refused at its save as at its opening (below) and at a wrong password: one title, one icon.
    EXPECT_EQ(dialogs.asked()[0].title, QStringLiteral("修改用户密码"));
    EXPECT_EQ(dialogs.asked()[0].icon, ui::Icon::Critical);
    EXPECT_NE(b->result(), QDialog::Accepted);
    EXPECT_EQ(auth::checkPassword("secret-a", stored()), auth::PasswordCheck::Accepted);
}

TEST_P(ChangePasswordTest, ChangesAHashedPassword) {
    store(auth::hashPassword("old-secret"));
    auto d = open();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("修改用户密码"));
    EXPECT_EQ(d->Frame1->title(), QStringLiteral("用户姓名：王编目"));
    EXPECT_TRUE(d->Text1[0]->isEnabled());
    EXPECT_FALSE(d->Text1[1]->isEnabled());
    EXPECT_EQ(d->Text1[0]->echoMode(), QLineEdit::Password);

    enter(d->Text1[0], "wrong");
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("密码错误，请重新输入！")});
    EXPECT_EQ(dialogs.asked()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(dialogs.asked()[0].title, QStringLiteral("修改用户密码"));
    EXPECT_FALSE(d->Text1[1]->isEnabled());

    enter(d->Text1[0], "old-secret");
    EXPECT_TRUE(d->Text1[1]->isEnabled());
    EXPECT_TRUE(d->Text1[2]->isEnabled());
    // The trailing blank makes the first box differ from the repeat; 确定 is still enabled once the
    // repeat is entered, and the mismatch is caught only on click.
    enter(d->Text1[1], "new-secret ");
    EXPECT_FALSE(d->Command1->isEnabled());
    enter(d->Text1[2], "new-secret");
    EXPECT_TRUE(d->Command1->isEnabled());

    // Two different new passwords: refused, nothing stored.
    const QString before = stored();
    d->Command1->click();
    // Two messages now: the earlier wrong-password one and the refusal of the mismatch.
    EXPECT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(stored(), before);

    d->Text1[1]->setText("new-secret ");
    d->Text1[2]->setText("new-secret ");
    d->Command1->click();
    // Still two: equal boxes, both with the trailing blank, raise no new message.
    EXPECT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    const QString after = stored();
    EXPECT_TRUE(auth::isPasswordHash(after));
    EXPECT_FALSE(after.contains("new-secret"));
    // Stored without the trailing blank, as the login checks it.
    EXPECT_EQ(auth::checkPassword("new-secret", after), auth::PasswordCheck::Accepted);
    EXPECT_EQ(auth::checkPassword("old-secret", after), auth::PasswordCheck::Rejected);
}

TEST_P(ChangePasswordTest, TheKeyboardAloneChangesThePassword) {
    store(auth::hashPassword("old"));
    auto d = open();
    enter(d->Text1[0], "old");
    enter(d->Text1[1], "new");
    enter(d->Text1[2], "new");
    // Enter in the repeat box opens "确定" and moves there; Enter presses it.
    QTest::keyClick(d->Command1, Qt::Key_Return);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(auth::checkPassword("new", stored()), auth::PasswordCheck::Accepted);
}

TEST_P(ChangePasswordTest, AcceptsTheOlderScrambledFormAndStoresAHash) {
    QString plain = "abc";
    // User_jm gives the older scrambled form; after the change, a hash replaces it.
    store(auth::User_jm(plain));
    auto d = open();
    enter(d->Text1[0], "abc");
    ASSERT_TRUE(d->Text1[1]->isEnabled());
    enter(d->Text1[1], "xyz");
    enter(d->Text1[2], "xyz");
    d->Command1->click();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_TRUE(auth::isPasswordHash(stored()));
    EXPECT_EQ(auth::checkPassword("xyz", stored()), auth::PasswordCheck::Accepted);
}

TEST_P(ChangePasswordTest, AnEmptyStoredPasswordIsMatchedByAnEmptyBox) {
    // An empty string is stored, unlike the NULL case below, and an empty old-password box matches
    // it.
    store("");
    auto d = open();
    enter(d->Text1[0], "");
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_TRUE(d->Text1[1]->isEnabled());
}

TEST_P(ChangePasswordTest, CancelLeavesThePassword) {
    store(auth::hashPassword("old"));
    const QString before = stored();
    auto d = open();
    enter(d->Text1[0], "old");
    d->Text1[1]->setText("n");
    d->Text1[2]->setText("n");
    d->Command2->click();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(stored(), before);
}

TEST_P(ChangePasswordTest, ANullPasswordMatchesNothing) {
    // Inserted directly so that yhmm is SQL NULL, which store cannot produce; an empty box must
    // not match it.
    db().execute("insert into \"user\" (yhxm, dlm, yhmm, bm, id) values (?, ?, ?, 1, 4)",
                 {"n", "wang", QVariant()});
    auto d = open();
    enter(d->Text1[0], "");
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("密码错误，请重新输入！")});
    EXPECT_FALSE(d->Text1[1]->isEnabled());
}

TEST_P(ChangePasswordTest, AMissingDatabaseFileIsReportedAndNotCreated) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath("gone.db");
    // The constructor alone reports the missing file once, naming it, and must not leave an SQLite
    // file behind.
    frm_xgmm d(db::ConnectionString::sqlite(file).toString(), 4, QStringLiteral("王编目"));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().contains("gone.db"));
    EXPECT_EQ(dialogs.asked()[0].title, QStringLiteral("修改用户密码"));
    EXPECT_EQ(dialogs.asked()[0].icon, ui::Icon::Critical);
    EXPECT_FALSE(QFileInfo::exists(file));
}

FOLIUM_DB_TEST_BACKENDS(ChangePasswordTest);

}  // namespace
}  // namespace folium::forms::testing
