// The two number-length windows, read back as the other programs read the lengths.

#include "qiro_fixture.h"

#include "admin/qiro/frm_number_length.h"

#include "circulation/lending/lending_rules.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace folium::qiro::testing {
namespace {

// Drives the number-length dialog for the book-barcode and reader-card rows of para. It checks
// that typing keeps only digits, that a blank save shows a message and leaves the stored length
// alone, and that saved values read back through lending::numberLength and the hmcd column.
// Form_Load must run before the box holds the stored length, and each save goes through cmdOK.
class NumberLengthTest : public QiroTest {};

TEST_P(NumberLengthTest, BothWindowsStoreDigitsInTheirRow) {
    struct Case {
        db::NumberLength which;
        const char* emptyMessage;
    };
    // Each case pairs a row kind with the message its blank save shows; both rows start at the
    // seeded length 7.
    for (const Case& c : {Case{db::NumberLength::BookBarcode, "条码长度错误!"},
                          Case{db::NumberLength::ReaderCard, "读者证长度错误!"}}) {
        FrmNumberLength window(c.which, db());
        window.Form_Load();
        EXPECT_EQ(window.Text1->text(), "7");
        photograph(window, window.objectName());

        window.Text1->clear();
        QTest::keyClicks(window.Text1, "a1 -.2x3");  // letters, blanks and signs are dropped; two characters
        EXPECT_EQ(window.Text1->text(), "12");
        // Text set directly skips the typing filter, so the save itself has to refuse the blanks,
        // and the stored 7 must stay.
        window.Text1->setText("  ");
        window.cmdOK->click();
        EXPECT_EQ(dialogs.messages().last(), QString::fromUtf8(c.emptyMessage));
        EXPECT_EQ(dialogs.asked().last().icon, ui::Icon::None);
        EXPECT_EQ(lending::numberLength(db(), c.which), 7);

        // A leading zero is accepted, and the length is stored as the number 8.
        window.Text1->setText("08");
        window.cmdOK->click();
        EXPECT_EQ(window.result(), QDialog::Accepted);
        EXPECT_EQ(lending::numberLength(db(), c.which), 8);
    }
    // Only the two blank saves produced messages; the accepted saves add none.
    EXPECT_EQ(dialogs.messages().size(), 2);
}

// A stored 0 reads back as the text "0": the next save over it is no change made
// elsewhere.
TEST_P(NumberLengthTest, ALengthOfZeroCanBeChangedAgain) {
    for (const db::NumberLength which : {db::NumberLength::BookBarcode, db::NumberLength::ReaderCard}) {
        // Saving 0 first and then 10 over it shows that a stored zero loads as text a later save
        // can replace; hmcd is read from the para row whose id is the enum's integer.
        for (const char* typed : {"0", "10"}) {
            FrmNumberLength window(which, db());
            window.Form_Load();
            window.Text1->setText(typed);
            window.cmdOK->click();
            EXPECT_EQ(window.result(), QDialog::Accepted) << typed;
            EXPECT_EQ(count("select hmcd from para where id=?", {int(which)}), QString(typed).toInt());
        }
    }
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'\n').toStdString();
}

TEST_P(NumberLengthTest, AMissingRowIsReportedAndNothingIsStored) {
    db().execute("delete from para where id=2");
    FrmNumberLength window(db::NumberLength::ReaderCard, db());
    window.Form_Load();
    // Loading without the row shows one message, yet the box still holds 7.
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(window.Text1->text(), "7");
    window.Text1->setText("9");
    window.cmdOK->click();
    // The save adds a second message, the dialog is not accepted, and no row is created in its
    // place.
    EXPECT_EQ(dialogs.messages().size(), 2);
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_EQ(count("select count(*) from para where id=2"), 0);
}

FOLIUM_DB_TEST_BACKENDS(NumberLengthTest);

}  // namespace
}  // namespace folium::qiro::testing
