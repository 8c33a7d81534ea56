// A window whose lists cannot be read: it says why and is never left on the
// screen, and a list whose refresh failed stands marked until it is filled again.

#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"

#include "common/dialogs/scripted_dialogs.h"
#include "common/widgets/flex_grid.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace folium;

namespace {

void failingRead() { throw std::runtime_error("没有这张表"); }

// A handler's failure (a window that could not open its connection, say) is an error.
TEST(ListReading, AHandlersFailureShowsTheErrorIcon) {
    ui::ScriptedDialogs dialogs;
    ui::DialogsScope scope(dialogs);
    ui::showFailure(std::runtime_error("连接不上数据库服务器"));
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().first().text, QStringLiteral("连接不上数据库服务器"));
    EXPECT_EQ(dialogs.asked().first().icon, ui::Icon::Critical);
}

TEST(ListReading, AWindowWhoseOpeningReadFailedIsNeverLeftOnTheScreen) {
    ui::ScriptedDialogs dialogs;
    ui::DialogsScope scope(dialogs);
    QDialog window;
    window.setWindowTitle(QStringLiteral("用户管理"));
    EXPECT_FALSE(ui::readAtOpening(window, failingRead));
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().first().text, QStringLiteral("没有这张表"));
    EXPECT_EQ(dialogs.asked().first().title, QStringLiteral("用户管理"));
    EXPECT_EQ(dialogs.asked().first().icon, ui::Icon::Critical);
    EXPECT_TRUE(ui::openingFailed(window));

    EXPECT_EQ(ui::execRead(window), QDialog::Rejected);
    EXPECT_FALSE(window.isVisible());
    // An opener that runs it all the same gets it back closed, not waiting on it.
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    EXPECT_FALSE(window.isVisible());

    // One beside the main window that deletes itself on close is deleted unshown.
    QPointer<QDialog> beside = new QDialog;
    beside->setAttribute(Qt::WA_DeleteOnClose);
    ui::readAtOpening(*beside, failingRead);
    EXPECT_FALSE(ui::showRead(beside));
    EXPECT_TRUE(beside.isNull());

    QDialog read;
    EXPECT_TRUE(ui::readAtOpening(read, [] {}));
    EXPECT_TRUE(ui::showRead(&read));
    EXPECT_TRUE(read.isVisible());
    EXPECT_EQ(dialogs.asked().size(), 2);
}

// A modal window run through a reference is its opener's: neither execRead nor
// closing it deletes it, also one marked to delete itself on close. One handed
// over is deleted once, also when it went while it ran.
TEST(ListReading, AModalWindowIsDeletedByWhoeverHoldsItAndOnlyOnce) {
    ui::ScriptedDialogs dialogs;
    ui::DialogsScope scope(dialogs);
    const auto deferredDeletes = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
    for (const bool read : {false, true}) {
        SCOPED_TRACE(read ? "read" : "not read");
        auto held = std::make_unique<QDialog>();
        held->setAttribute(Qt::WA_DeleteOnClose);
        const QPointer<QDialog> guard = held.get();
        ui::readAtOpening(*held, read ? std::function<void()>([] {}) : failingRead);
        if (read) QTimer::singleShot(0, held.get(), [&held] { held->accept(); });
        EXPECT_EQ(ui::execRead(*held), read ? QDialog::Accepted : QDialog::Rejected);
        deferredDeletes();
        EXPECT_FALSE(guard.isNull()) << "deleted behind its opener's reference";
        if (guard.isNull()) {
            (void)held.release();
            continue;
        }
        held->close();  // the opener closes it again: still its own
        deferredDeletes();
        EXPECT_FALSE(guard.isNull());
        EXPECT_EQ(held->result(), read ? QDialog::Accepted : QDialog::Rejected);
    }

    for (const bool read : {false, true}) {
        SCOPED_TRACE(read ? "handed over, read" : "handed over, not read");
        auto handed = std::make_unique<QDialog>();
        handed->setAttribute(Qt::WA_DeleteOnClose);
        const QPointer<QDialog> guard = handed.get();
        ui::readAtOpening(*handed, read ? std::function<void()>([] {}) : failingRead);
        if (read) QTimer::singleShot(0, handed.get(), [dialog = handed.get()] { dialog->accept(); });
        EXPECT_EQ(ui::execRead(std::move(handed)), read ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_TRUE(guard.isNull());
        deferredDeletes();
    }

    // Its parent deleted while it runs takes it along; it is not deleted again.
    auto* parent = new QWidget;
    QPointer<QDialog> child = new QDialog(parent);
    QTimer::singleShot(0, [parent] { delete parent; });
    EXPECT_EQ(ui::execRead(std::unique_ptr<QDialog>(child.data())), QDialog::Rejected);
    EXPECT_TRUE(child.isNull());
    deferredDeletes();
}

TEST(ListReading, AListWhoseRefreshFailedStandsMarkedUntilFilledAgain) {
    ui::ScriptedDialogs dialogs;
    ui::DialogsScope scope(dialogs);
    QDialog window;
    auto* grid = new ui::FlexGrid(QStringLiteral("msgrd"), &window);
    grid->setColumnCount(2);
    grid->setText(1, 1, QStringLiteral("张三"));
    window.resize(300, 200);
    window.show();
    int clicks = 0;
    QObject::connect(grid, &QTableWidget::cellClicked, [&] { ++clicks; });

    EXPECT_FALSE(ui::refreshList(*grid, failingRead, [&] { grid->clearToTwoRows(); }, QStringLiteral("提取数据错误：")));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("提取数据错误：没有这张表")});
    EXPECT_TRUE(grid->text(1, 1).isEmpty());
    EXPECT_TRUE(ui::markedNotRead(*grid));
    QPointer<QLabel> mark = grid->viewport()->findChild<QLabel*>(QStringLiteral("notReadMark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(mark->geometry(), grid->viewport()->rect());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 1)).center());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(grid->focusPolicy(), Qt::NoFocus);

    // Filled again: the rows are the list's own.
    EXPECT_TRUE(ui::refreshList(*grid, [&] { grid->setText(1, 1, QStringLiteral("李四")); }, {}));
    EXPECT_FALSE(ui::markedNotRead(*grid));
    EXPECT_TRUE(mark.isNull() || !mark->isVisible());
    EXPECT_NE(grid->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 1)).center());
    EXPECT_EQ(clicks, 1);
}

TEST(ListReading, ABoxWhoseListWasNotReadSaysSoUntilItemsComeIn) {
    for (const bool editable : {false, true}) {
        SCOPED_TRACE(editable);
        QComboBox box;
        box.setEditable(editable);
        box.addItems({QStringLiteral("中文系"), QStringLiteral("物理系")});
        const auto shown = [&box] {
            return box.isEditable() ? box.lineEdit()->placeholderText() : box.placeholderText();
        };
        ui::markNotRead(box);
        EXPECT_EQ(box.count(), 0);
        EXPECT_EQ(box.currentText(), QString());
        EXPECT_EQ(shown(), QStringLiteral("列表未能读出"));
        EXPECT_TRUE(ui::markedNotRead(box));
        box.clear();  // emptied again: still not read
        EXPECT_TRUE(ui::markedNotRead(box));
        box.addItem(QStringLiteral("化学系"));
        EXPECT_FALSE(ui::markedNotRead(box));
        EXPECT_EQ(shown(), QString());
    }
}

}  // namespace
