// '简单编目' on a real screen with a window manager (run through
// scripts/with-window-manager.sh): it opens at its fixed size, and with a new
// book's values no caption, heading or button text is cut.
//
// FOLIUM_TEST_SCREENS names a folder that receives a picture of the screen.

#include "cataloguing/zubo/frm_smpedit.h"

#include "cataloguing/routines/catalogue_session.h"
#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QThread>
#include <QWindow>

#include <gtest/gtest.h>

namespace folium::zubo {
namespace {

// Polls ready until it returns true or 10 seconds pass, pumping events in 20 ms slices with 10 ms
// sleeps between them; it returns false on timeout.
bool waitFor(const std::function<bool()>& ready) {
    QDeadlineTimer deadline(10000);
    while (!ready()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    // After the condition first holds, 20 more rounds run so that queued resizes and repaints are
    // done before anything is measured.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// Grabs the whole primary screen (window id 0), not only the form, and saves it as name.png in the
// folder; it does nothing when the variable is unset or empty.
void shot(const QString& name) {
    const QString folder = qEnvironmentVariable("FOLIUM_TEST_SCREENS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

TEST(SmpEditScreen, OpensAtItsSizeWithEveryCaptionWhole) {
    QString error;
    auto database = db::testing::TestDatabase::create(db::testing::Backend::SQLite, db::testing::Schema::Seeded, &error);
    ASSERT_NE(database, nullptr) << error.toStdString();
    // Stores the operator with id 4, so the session's userId and names below match an existing
    // user row.
    database->db().execute(QStringLiteral("insert into \"user\" (yhxm, dlm, yhmm, zt, bm, id) values (?, ?, ?, 0, 1, 4)"),
                           {QStringLiteral("王编目"), QStringLiteral("wang"), QStringLiteral("x")});
    ui::ScriptedDialogs dialogs;
    ui::DialogsScope scope(dialogs);
    cat::CatalogueSession session;
    session.loginName = QStringLiteral("wang");
    session.operatorName = QStringLiteral("王编目");
    session.userId = 4;
    session.barcodeStep = 1;
    session.barcodeLen = 7;

    frm_SmpEdit w(session, database->db());
    w.show();
    // Sizes are only read once the window is shown and exposed.
    ASSERT_TRUE(waitFor([&] { return w.isVisible() && w.windowHandle() && w.windowHandle()->isExposed(); }));
    // Starts a new book, so the grid holds a new book's values when the captions are measured.
    w.CmdXs_Click();
    // The condition is already true, so this call only runs the settling rounds.
    waitFor([] { return true; });
    shot(QStringLiteral("smpedit-new-book"));
    EXPECT_EQ(w.size(), QSize(768, 508));
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);

    // Sets aside the focus-frame margin plus one pixel on each side of a cell; for example, a
    // margin of 2 gives 2*(2+1) = 6 pixels beyond the text.
    const int margins = 2 * (w.MrcGrd->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w.MrcGrd) + 1);
    const QFontMetrics grid(w.MrcGrd->font());
    // Only the caption and value columns are checked, and every cell in them must hold an item.
    for (int r = 0; r < w.MrcGrd->rowCount(); ++r)
        for (int c = 0; c < 2; ++c) {
            const QString text = w.MrcGrd->item(r, c)->text();
            EXPECT_LE(grid.horizontalAdvance(text) + margins, w.MrcGrd->columnWidth(c)) << text.toStdString();
        }
    // The value column ends inside the grid: no sideways scrolling.
    EXPECT_LE(w.MrcGrd->columnWidth(0) + w.MrcGrd->columnWidth(1), w.MrcGrd->viewport()->width() + 1);
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        // The '&' only marks a mnemonic and is not drawn, so it is removed before measuring; the 8
        // pixels leave room for the button's frame.
        const QString text = b->text().remove(QLatin1Char('&'));
        EXPECT_LE(b->fontMetrics().horizontalAdvance(text) + 8, b->width()) << text.toStdString();
    }
    // A group box title gets 16 pixels of room beyond its text.
    for (QGroupBox* frame : w.findChildren<QGroupBox*>())
        EXPECT_LE(frame->fontMetrics().horizontalAdvance(frame->title()) + 16, frame->width())
            << frame->title().toStdString();
    // The command frame must end inside the window, and the grid must end left of the FraCc frame.
    EXPECT_LE(w.FraCmd->geometry().bottom(), w.height());
    EXPECT_LT(w.MrcGrd->geometry().right(), w.FraCc->geometry().left());
}

}  // namespace
}  // namespace folium::zubo
