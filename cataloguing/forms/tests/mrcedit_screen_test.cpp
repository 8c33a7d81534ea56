// 'Marc编目' on a real screen with a window manager (run through
// scripts/with-window-manager.sh on a 1600x1000 screen): it opens at its first
// size with its first column widths, may be maximised, and its grids grow with
// it; maximised, no caption is cut.
//
// FOLIUM_TEST_SCREENS names a folder that receives a picture of the screen at
// each check.

#include "cataloguing/forms/frm_mrcedit.h"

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

namespace folium::catforms {
namespace {

constexpr int kSettleMs = 10000;  // the window manager's time to map and resize

bool waitFor(const std::function<bool()>& ready) {
    QDeadlineTimer deadline(kSettleMs);
    while (!ready()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    // Let the last resize and paint through.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

void shot(const QString& name) {
    const QString folder = qEnvironmentVariable("FOLIUM_TEST_SCREENS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

QString plain(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

// Every caption of the field grid's label columns, of the grids' headings and
// of the buttons shows whole: its text and the margins around it fit its cell
// or button.
void expectNoCaptionCut(frm_MrcEdit& w, const char* when) {
    SCOPED_TRACE(when);
    const int cellMargins = 2 * (w.MrcGrd->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w.MrcGrd) + 1);
    const QFontMetrics grid(w.MrcGrd->font());
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < w.MrcGrd->rowCount(); ++r) {
            const QString text = w.MrcGrd->item(r, c)->text();
            EXPECT_LE(grid.horizontalAdvance(text) + cellMargins, w.MrcGrd->columnWidth(c)) << text.toStdString();
        }
    for (QTableWidget* table : {w.MrcGrd, w.BibGrd, w.TsGrd}) {
        const QFontMetrics heading(table->horizontalHeader()->font());
        for (int c = 0; c < table->columnCount(); ++c) {
            if (table->isColumnHidden(c) || !table->horizontalHeaderItem(c)) continue;
            const QString text = table->horizontalHeaderItem(c)->text();
            EXPECT_LE(heading.horizontalAdvance(text) + cellMargins, table->columnWidth(c))
                << table->objectName().toStdString() << ": " << text.toStdString();
        }
    }
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        const QString text = plain(b->text());
        EXPECT_LE(b->fontMetrics().horizontalAdvance(text) + 8, b->width()) << text.toStdString();
    }
    for (QGroupBox* frame : w.findChildren<QGroupBox*>())
        EXPECT_LE(frame->fontMetrics().horizontalAdvance(frame->title()) + 16, frame->width())
            << frame->title().toStdString();
}

// At the first size a field caption wider than its column wraps: each label
// cell (a field's caption over all its rows) holds its caption whole.
void expectCaptionsWrapWhole(frm_MrcEdit& w) {
    const int margin = w.MrcGrd->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w.MrcGrd) + 1;
    const QFontMetrics grid(w.MrcGrd->font());
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < w.MrcGrd->rowCount(); r += std::max(1, w.MrcGrd->rowSpan(r, c))) {
            const QString text = w.MrcGrd->item(r, c)->text();
            const QRect cell = w.MrcGrd->visualRect(w.MrcGrd->model()->index(r, c));
            const QRect needed =
                grid.boundingRect(QRect(0, 0, cell.width() - 2 * margin, 100000), Qt::TextWordWrap, text);
            EXPECT_LE(needed.width(), cell.width() - 2 * margin) << text.toStdString();
            EXPECT_LE(needed.height(), cell.height()) << text.toStdString();
        }
}

// The visible columns' widths together.
int columnsWidth(const QTableWidget* table) {
    int width = 0;
    for (int c = 0; c < table->columnCount(); ++c)
        if (!table->isColumnHidden(c)) width += table->columnWidth(c);
    return width;
}

TEST(MrcEditScreen, OpensAtItsFirstSizeAndGrowsWhenMaximised) {
    QString error;
    auto database = db::testing::TestDatabase::create(db::testing::Backend::SQLite, db::testing::Schema::Seeded, &error);
    ASSERT_NE(database, nullptr) << error.toStdString();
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

    frm_MrcEdit w(session, database->db());
    w.show();
    ASSERT_TRUE(waitFor([&] { return w.isVisible() && w.windowHandle() && w.windowHandle()->isExposed(); }));
    shot(QStringLiteral("mrcedit-first-size"));
    EXPECT_EQ(w.size(), QSize(767, 508));
    EXPECT_EQ(w.minimumSize(), QSize(767, 508));
    EXPECT_GT(w.maximumWidth(), 767);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    // The field captions show whole at the first size too, wrapped where they
    // must; the data column keeps a useful width.
    expectCaptionsWrapWhole(w);
    EXPECT_GE(w.MrcGrd->columnWidth(0), 1600 / 15);
    EXPECT_GE(w.MrcGrd->columnWidth(1), 1500 / 15);
    EXPECT_GE(w.MrcGrd->columnWidth(2), 2400 / 15);
    const int firstCaptionWidth = w.MrcGrd->columnWidth(0);
    const QSize fieldGrid = w.MrcGrd->size(), hitGrid = w.BibGrd->size(), copyGrid = w.TsGrd->size();

    w.showMaximized();
    ASSERT_TRUE(waitFor([&] { return w.width() > 1000 && w.height() > 700; })) << w.width() << "x" << w.height();
    shot(QStringLiteral("mrcedit-maximised"));
    // The grids grew, the frames stay beside the field grid and inside the window.
    EXPECT_GT(w.MrcGrd->width(), fieldGrid.width());
    EXPECT_GT(w.MrcGrd->height(), fieldGrid.height());
    EXPECT_GT(w.BibGrd->width(), hitGrid.width());
    EXPECT_GT(w.BibGrd->height(), hitGrid.height());
    EXPECT_GT(w.TsGrd->width(), copyGrid.width());
    EXPECT_GT(w.TsGrd->height(), copyGrid.height());
    EXPECT_LT(w.MrcGrd->geometry().right(), w.FraCc->geometry().left());
    EXPECT_LE(w.FraCc->geometry().bottom(), w.FraBook->geometry().top());
    EXPECT_LE(w.FraBook->geometry().bottom(), w.FraCmd->geometry().top());
    EXPECT_LE(w.FraCmd->geometry().bottom(), w.height());
    EXPECT_LE(w.FraCmd->geometry().right(), w.width());
    // The data column keeps at least its first width; the copies' columns all
    // show without scrolling.
    EXPECT_GE(w.MrcGrd->columnWidth(2), 3500 / 15);
    EXPECT_LE(columnsWidth(w.TsGrd), w.TsGrd->viewport()->width());
    expectNoCaptionCut(w, "maximised");

    w.showNormal();
    ASSERT_TRUE(waitFor([&] { return w.width() < 1000; }));
    EXPECT_EQ(w.size(), QSize(767, 508));
    EXPECT_EQ(w.MrcGrd->size(), fieldGrid);
    EXPECT_EQ(w.MrcGrd->columnWidth(0), firstCaptionWidth);
}

}  // namespace
}  // namespace folium::catforms
