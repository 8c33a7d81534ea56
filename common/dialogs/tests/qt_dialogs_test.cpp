// The real dialogs, shown offscreen and answered from a timer.
#include "common/dialogs/qt_dialogs.h"
#include "common/dialogs/testing/window_watch.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace folium::ui;
using folium::ui::testing::whenWindow;

namespace {

// Runs `act` on the first modal dialog of type W once it is shown; a dialog
// that `act` leaves open fails the test and is closed.
template <typename W>
void whenShown(std::function<void(W*)> act)
{
    // qobject_cast yields null when there is no modal widget or it is not a W, so the finder only
    // ever returns a W. The static_cast in the action rests on that check.
    whenWindow([] { return qobject_cast<W*>(QApplication::activeModalWidget()); },
               [act](QWidget* w) { act(static_cast<W*>(w)); });
}

// The match is on the exact displayed text, mnemonic marker included, so callers pass
// buttonText(...) rather than a bare word. It returns null when no button has that text, or when
// the matching one is not a QPushButton.
QPushButton* buttonLabelled(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text)
            return qobject_cast<QPushButton*>(b);
    return nullptr;
}

// What a message box showed, copied inside the dialog callback so it can be checked after
// messageBox has returned. defaultButton stays empty when the box has no default button.
struct Seen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
};

}  // namespace

TEST(QtDialogs, MessageBoxShowsTheButtonsAndReturnsThePressedOne)
{
    // Each case pairs a button set with the button to press and the labels that set must show.
    // Both label lists are sorted before comparing, so the order buttons() lists them in does not
    // matter.
    const struct {
        Buttons buttons;
        Button press;
        QStringList labels;
    } cases[] = {
        {Buttons::Ok, Button::Ok, {"确定"}},
        {Buttons::OkCancel, Button::Cancel, {"确定", "取消"}},
        {Buttons::AbortRetryIgnore, Button::Abort, {"中止(&A)", "重试(&R)", "忽略(&I)"}},
        {Buttons::AbortRetryIgnore, Button::Retry, {"中止(&A)", "重试(&R)", "忽略(&I)"}},
        {Buttons::AbortRetryIgnore, Button::Ignore, {"中止(&A)", "重试(&R)", "忽略(&I)"}},
        {Buttons::YesNoCancel, Button::No, {"是(&Y)", "否(&N)", "取消"}},
        {Buttons::YesNoCancel, Button::Cancel, {"是(&Y)", "否(&N)", "取消"}},
        {Buttons::YesNo, Button::Yes, {"是(&Y)", "否(&N)"}},
        {Buttons::YesNo, Button::No, {"是(&Y)", "否(&N)"}},
        {Buttons::RetryCancel, Button::Retry, {"重试(&R)", "取消"}},
    };
    QtDialogs real;
    for (const auto& c : cases) {
        QStringList shown;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            for (QAbstractButton* b : box->buttons())
                shown << b->text();
            QPushButton* target = buttonLabelled(box, buttonText(c.press));
            // When the expected button is missing, the box is rejected instead. messageBox then
            // returns, and the case fails on its value rather than leaving a dialog open.
            if (target)
                target->click();
            else
                box->reject();
        });
        // buttonName in the message tells which case failed, since several cases share a button
        // set.
        EXPECT_EQ(real.messageBox(QStringLiteral("text"), QStringLiteral("t"), Icon::None, c.buttons), c.press)
            << buttonName(c.press).toStdString();
        shown.sort();
        QStringList expected = c.labels;
        expected.sort();
        EXPECT_EQ(shown, expected);
    }
}

TEST(QtDialogs, MessageBoxTitleIconAndDefaultButton)
{
    // The cases cover the icon mapping and the choice of default. A default that is None, or not
    // in the set, falls back to the set's first button. For example, Yes asked of OkCancel gives
    // the OK label, and None with YesNoCancel gives the Yes label.
    const struct {
        Icon icon;
        QMessageBox::Icon qt;
        Buttons buttons;
        Button defaultButton;
        QString expectedDefault;
    } cases[] = {
        // A plain box (a result, a refusal) carries the information icon like the others.
        {Icon::None, QMessageBox::Information, Buttons::Ok, Button::None, "确定"},
        {Icon::Critical, QMessageBox::Critical, Buttons::YesNo, Button::No, "否(&N)"},
        {Icon::Question, QMessageBox::Question, Buttons::YesNoCancel, Button::None, "是(&Y)"},
        {Icon::Exclamation, QMessageBox::Warning, Buttons::RetryCancel, Button::Cancel, "取消"},
        {Icon::Information, QMessageBox::Information, Buttons::OkCancel, Button::Yes, "确定"},
    };
    QtDialogs real;
    for (const auto& c : cases) {
        Seen seen;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            box->defaultButton()->click();
        });
        real.messageBox(QStringLiteral("为了您的数据安全，建议您下班前备份本系统数据。"), {}, c.icon, c.buttons,
                        c.defaultButton);
        EXPECT_EQ(seen.title, QStringLiteral("dialogs_tests"));   // empty title: the application's name
        EXPECT_EQ(seen.text, QStringLiteral("为了您的数据安全，建议您下班前备份本系统数据。"));
        EXPECT_EQ(seen.icon, c.qt);
        EXPECT_EQ(seen.defaultButton, c.expectedDefault);
    }

    // A title that is given is shown unchanged, unlike the empty title above.
    whenShown<QMessageBox>([&](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("系统提示"));
        box->accept();
    });
    real.info(QStringLiteral("此版本中[图书流通]未安装，请与供应商联系！"), QStringLiteral("系统提示"));
}

// A box with a short text and a long title is as wide as the title needs: the
// window manager would cut the title off otherwise (「配置数… erver)」).
TEST(QtDialogs, BoxesAreWideEnoughForTheirTitles)
{
    const QString title = QStringLiteral("配置数据库 (Folium Library Management Server)");
    QtDialogs real;
    const struct {
        const char* what;
        std::function<void()> ask;
    } boxes[] = {
        {"message", [&] { real.info(QStringLiteral("成功！"), title); }},
        {"input", [&] { real.inputBox(QStringLiteral("名称："), title); }},
        {"password", [&] { real.passwordBox(QStringLiteral("密码："), title); }},
    };
    for (const auto& b : boxes) {
        // Each failure is labelled with which kind of box was being measured.
        SCOPED_TRACE(b.what);
        int width = 0, needs = 0;
        whenShown<QDialog>([&](QDialog* box) {
            width = box->width();
            needs = titleBarWidth(*box);
            box->reject();
        });
        b.ask();
        // This first check keeps the test meaningful: a title measured under 300 pixels would let
        // almost any box pass the width check that follows.
        EXPECT_GT(needs, 300);
        EXPECT_GE(width, needs);
    }
}

// The server utility's short titles stay whole where the window manager adds the
// machine's name after them: the box holds the title and that name in a bold font,
// beside the window icon and the title bar's buttons.
TEST(QtDialogs, ShortTitlesStayWholeWithTheMachinesName)
{
    QtDialogs real;
    const struct {
        const char* what;
        QString title;
        std::function<void(const QString&)> ask;
    } boxes[] = {
        {"the library's name", QStringLiteral("配置数据库"),
         [&](const QString& title) { real.inputBox(QStringLiteral("请输入图书馆名称："), title); }},
        {"a success", QStringLiteral("系统提示"), [&](const QString& title) { real.info(QStringLiteral("数据库配置成功!"), title); }},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.what);
        int width = 0, needs = 0;
        whenShown<QDialog>([&](QDialog* box) {
            QFont bold = box->font();
            bold.setBold(true);
            // needs is the bold width of the title plus " (on <host>)", plus 100 pixels for the
            // icon and title-bar buttons. The host name comes from QSysInfo, so the expected width
            // differs from machine to machine.
            needs = QFontMetrics(bold).horizontalAdvance(b.title + QStringLiteral(" (on ") + QSysInfo::machineHostName() +
                                                         QLatin1Char(')')) +
                    100;
            width = box->width();
            box->reject();
        });
        b.ask(b.title);
        EXPECT_GE(width, needs);
    }
}

TEST(QtDialogs, EscapeAnswersCancelOrTheOnlyButton)
{
    // escapeButton() is clicked directly. A lone OK answers OK, and every set that holds Cancel
    // answers Cancel.
    const struct {
        Buttons buttons;
        Button expected;
    } cases[] = {{Buttons::Ok, Button::Ok}, {Buttons::OkCancel, Button::Cancel},
                 {Buttons::YesNoCancel, Button::Cancel}, {Buttons::RetryCancel, Button::Cancel}};
    QtDialogs real;
    for (const auto& c : cases) {
        whenShown<QMessageBox>([](QMessageBox* box) { box->escapeButton()->click(); });
        EXPECT_EQ(real.messageBox(QStringLiteral("x"), {}, Icon::None, c.buttons), c.expected);
    }
    // Without a Cancel button the box ignores Esc and closing, and waits for a choice.
    const struct {
        Buttons buttons;
        Button choice;
    } questions[] = {{Buttons::YesNo, Button::Yes}, {Buttons::AbortRetryIgnore, Button::Retry}};
    for (const auto& q : questions) {
        bool stayed = false;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            // A real Esc key press is sent, then a close request. stayed records that the box is
            // still visible after both. The choice button is clicked last so that messageBox can
            // return.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &escape);
            box->close();
            stayed = box->isVisible();
            buttonLabelled(box, buttonText(q.choice))->click();
        });
        EXPECT_EQ(real.messageBox(QStringLiteral("x"), {}, Icon::None, q.buttons), q.choice);
        EXPECT_TRUE(stayed);
    }
}

namespace {

// What a message box shows of its text as it stands.
struct TextShown {
    int width = 0;  // the width the text is wrapped at
    int needs = 0;  // the height its text needs at that width
    int seen = 0;   // the height of it in sight
    // True when a scroll area in the box is showing its vertical scroll bar.
    bool scrolls = false;
    // True only when the box has buttons and each one is visible and lies wholly inside the box's
    // rectangle.
    bool buttonsInSight = false;
};

// The label is found by the object name Qt gives a message box's text. Without it, every field
// keeps its zero or false value, so the callers' checks fail.
TextShown textShown(QMessageBox* box)
{
    TextShown shown;
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return shown;
    shown.width = label->width();
    shown.needs = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
    const QRect seen = label->visibleRegion().boundingRect();
    // The visible height counts only when the visible part is as wide as the text. For example,
    // with a wrapped label 400 wide, a visible 400×120 region gives 120, but a visible 380×120
    // region gives 0, because the text is cut at the side.
    shown.seen = seen.width() >= (label->wordWrap() ? label->width() : label->sizeHint().width()) ? seen.height() : 0;
    const auto* scroll = box->findChild<QScrollArea*>();
    shown.scrolls = scroll && scroll->verticalScrollBar()->isVisible();
    shown.buttonsInSight = !box->buttons().isEmpty();
    for (QAbstractButton* b : box->buttons())
        shown.buttonsInSight &= b->isVisible() && box->rect().contains(QRect(b->mapTo(box, QPoint(0, 0)), b->size()));
    return shown;
}

// Opens an Exclamation box with the text, measures it while it is shown, then accepts it, so each
// text gets a fresh box.
TextShown shownFor(const QString& text)
{
    TextShown shown;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        shown = textShown(box);
        box->accept();
    });
    QtDialogs().messageBox(text, QStringLiteral("Marc编目"), Icon::Exclamation);
    return shown;
}

}  // namespace

// A box shows its whole text without scrolling, also a text that just fills
// its last line (the scroll bar must not take the width the text was wrapped
// at and push a word onto a line the box has no room for).
TEST(QtDialogs, MessageBoxShowsItsWholeText)
{
    const QString merged = QStringLiteral("书目[围城]已被其他工作站修改，现已重新读取。下列内容其他工作站也已修改，"
                                          "其保存的值为：[606$a]");
    const QString kept = QStringLiteral("。您的其他修改仍保留，请查看后再保存！");
    const QString away = QStringLiteral(
        "暂时连不上数据库服务器[192.168.1.20:5432]：服务器可能正在重新启动或已经停止，或者网络不通。"
        "请稍后再试，程序会自动重新连接，不必关闭程序。\n服务器的答复：connection to server at "
        "\"192.168.1.20\", port 5432 failed: server closed the connection unexpectedly\n"
        "\tThis probably means the server terminated abnormally\n\tbefore or while processing the request.");
    QStringList texts{merged + QStringLiteral("战争") + kept, away};
    // Every length over two lines' width: one of them ends a line on its last character.
    const QString values = QStringLiteral("战争与和平长篇小说讽刺青年爱情chapter one 1620页第二著者钱钟书围城上海");
    // Adds merged + the first n characters of values + kept, for n from 1 up to values.size(). The
    // text grows one character at a time, so some length ends exactly at a line end.
    for (int n = 1; n <= values.size(); ++n)
        texts << merged + values.left(n) + kept;
    for (const QString& text : texts) {
        const TextShown shown = shownFor(text);
        EXPECT_GT(shown.needs, 0) << text.toStdString();
        // needs ≤ seen means the whole wrapped height is in view, not just the part above the
        // buttons.
        EXPECT_LE(shown.needs, shown.seen) << text.toStdString();
        EXPECT_FALSE(shown.scrolls) << text.toStdString();
        EXPECT_TRUE(shown.buttonsInSight) << text.toStdString();
    }
}

// A text taller than the screen scrolls in a box that fits the screen, its
// buttons in sight; made shorter still, the scroll bar stands beside the text,
// which keeps its width.
TEST(QtDialogs, MessageBoxTallerThanTheScreenScrollsBesideItsText)
{
    QStringList lines;
    // Eighty lines make a text taller than the screen, which forces the scrolling layout.
    for (int i = 1; i <= 80; ++i)
        lines << QStringLiteral("第%1行：读者证[0000123]已经过期，请到流通台办理续期手续后再借书。").arg(i);
    TextShown tall, shorter;
    int boxHeight = 0, screenHeight = 0;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        tall = textShown(box);
        boxHeight = box->height();
        screenHeight = box->screen()->availableGeometry().height();
        // The box is shrunk to its minimum height. sendPostedEvents lets the pending resize and
        // layout events run before the second measurement.
        box->resize(box->width(), box->minimumHeight());
        QApplication::sendPostedEvents();
        shorter = textShown(box);
        box->accept();
    });
    QtDialogs().messageBox(lines.join(QLatin1Char('\n')), QStringLiteral("图书流通"), Icon::Information);
    EXPECT_LT(boxHeight, screenHeight);
    EXPECT_TRUE(tall.scrolls);
    EXPECT_TRUE(tall.buttonsInSight);
    EXPECT_GT(tall.needs, tall.seen);
    EXPECT_TRUE(shorter.scrolls);
    EXPECT_TRUE(shorter.buttonsInSight);
    // Equal widths show that the scroll bar took no width from the text when the box got shorter.
    EXPECT_EQ(shorter.width, tall.width);
}

TEST(QtDialogs, InputBoxGivesTheTextOrNothingWhenCancelled)
{
    QtDialogs real;
    // The dialog must show the given title, prompt and default text. Accepting it returns the
    // replaced text.
    whenShown<QInputDialog>([](QInputDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("修改[单位]"));
        EXPECT_EQ(dialog->labelText(), QStringLiteral("请输入新单位："));
        EXPECT_EQ(dialog->textValue(), QStringLiteral("旧单位"));
        dialog->setTextValue(QStringLiteral("新单位"));
        dialog->accept();
    });
    EXPECT_EQ(real.inputBox(QStringLiteral("请输入新单位："), QStringLiteral("修改[单位]"), QStringLiteral("旧单位")),
              std::optional<QString>(QStringLiteral("新单位")));

    whenShown<QInputDialog>([](QInputDialog* dialog) { dialog->reject(); });
    // Rejecting gives nullopt, not an empty string, so callers can tell a cancel from an empty
    // entry.
    EXPECT_EQ(real.inputBox(QStringLiteral("p")), std::nullopt);
}

TEST(QtDialogs, SaveDialogUsesTheFilterAndAddsTheDefaultSuffix)
{
    QTemporaryDir dir;
    QtDialogs real;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("数据备份"));
        // A filter written as name|pattern pairs reaches Qt as "name (pattern)" entries, one per
        // pair.
        EXPECT_EQ(dialog->nameFilters(),
                  (QStringList{QStringLiteral("数据文件 (*.bak)"), QStringLiteral("全部文件 (*.*)")}));
        // Typed into the name box as a user would: selectFile() leaves the box
        // as it is while it has the keyboard focus, and accepting an empty box
        // only opens the folder.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("folium"));
        static_cast<QDialog*>(dialog)->accept();
    });
    const auto name = real.saveFileName({QStringLiteral("数据备份"), QStringLiteral("数据文件|*.bak|全部文件|*.*"),
                                         dir.path(), QStringLiteral("bak")});
    // The bare name "folium" gets the request's fourth field, "bak", as its suffix, inside the
    // folder that was passed as the third field.
    EXPECT_EQ(name, std::optional<QString>(dir.filePath(QStringLiteral("folium.bak"))));

    whenShown<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(real.openFileName({QStringLiteral("打开"), {}, dir.path(), {}}), std::nullopt);
}

TEST(QtDialogs, FileDialogsOpenInDocumentsThenWhereThatKindWasLastChosen)
{
    QTemporaryDir home;
    // HOME and XDG_CONFIG_HOME point into a temporary folder, so both the documents folder and the
    // remembered folders belong to this test alone. They are restored before the final check.
    const QByteArray savedHome = qgetenv("HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
    QDir(home.path()).mkpath(QStringLiteral("backups"));
    const QString documents = home.filePath(QStringLiteral("Documents"));
    const QString backups = home.filePath(QStringLiteral("backups"));
    const FileRequest backup{QStringLiteral("数据备份"), QStringLiteral("数据文件|*.bak"), QStringLiteral("folium.bak"),
                             QStringLiteral("bak")};
    QtDialogs real;

    QStringList openedIn;
    auto saveIn = [&](const QString& folder) {
        whenShown<QFileDialog>([&, folder](QFileDialog* dialog) {
            openedIn << dialog->directory().absolutePath();
            dialog->setDirectory(folder);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setText(QStringLiteral("folium"));
            static_cast<QDialog*>(dialog)->accept();
        });
        return real.saveFileName(backup);
    };
    EXPECT_EQ(saveIn(backups), std::optional<QString>(QDir(backups).filePath(QStringLiteral("folium.bak"))));
    EXPECT_EQ(saveIn(documents), std::optional<QString>(QDir(documents).filePath(QStringLiteral("folium.bak"))));
    EXPECT_EQ(saveIn(documents), std::optional<QString>(QDir(documents).filePath(QStringLiteral("folium.bak"))));
    // Another kind of file starts in documents.
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        openedIn << dialog->directory().absolutePath();
        dialog->reject();
    });
    real.openFileName({QStringLiteral("打开"), QStringLiteral("MARC文件|*.iso"), {}, {}});
    qputenv("HOME", savedHome);
    qputenv("XDG_CONFIG_HOME", savedConfig);
    // The trace runs as follows. The first save has nothing remembered and opens in documents, and
    // the user picks backups. The second opens in backups, and the user picks documents. The third
    // opens in documents. The *.iso open is another kind, so it opens in documents.
    EXPECT_EQ(openedIn, (QStringList{documents, backups, documents, documents}));
}

TEST(QtDialogs, PrintPreviewPaintsThroughTheCallback)
{
    QtDialogs real;
    int painted = 0;
    whenShown<QPrintPreviewDialog>([](QPrintPreviewDialog* dialog) {
        // Whole on a screen of 1024×768, every command of its toolbar in sight.
        EXPECT_LE(dialog->frameGeometry().width(), 1024);
        EXPECT_LE(dialog->frameGeometry().height(), 768);
        auto* toolbar = dialog->findChild<QToolBar*>();
        ASSERT_NE(toolbar, nullptr);
        // qt_toolbarext_button is the object name of the button a Qt toolbar shows when actions
        // overflow. Absent or hidden means every action fits.
        auto* overflow = toolbar->findChild<QToolButton*>(QStringLiteral("qt_toolbarext_button"));
        EXPECT_TRUE(!overflow || !overflow->isVisible()) << "the toolbar's overflow arrow shows";
        dialog->reject();
    });
    // A rejected preview returns false. The callback is still expected to have painted at least
    // once while the preview rendered.
    EXPECT_FALSE(real.printPreview(QStringLiteral("预览"), [&](QPrinter& printer) {
        ++painted;
        QPainter(&printer).drawText(100, 100, QStringLiteral("书目"));
    }));
    EXPECT_GE(painted, 1);
}

TEST(QtDialogs, PrinterSetupChangesThePrinterOnlyWhenConfirmed)
{
    QtDialogs real;
    // Both runs start in portrait and click the landscape radio button. Only an accepted dialog
    // may leave the printer in landscape and make printerSetup return true.
    for (const bool confirm : {false, true}) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageOrientation(QPageLayout::Portrait);
        bool turned = false;
        whenShown<QPageSetupDialog>([&](QPageSetupDialog* dialog) {
            if (auto* landscape = dialog->findChild<QRadioButton*>(QStringLiteral("landscape"))) {
                landscape->click();
                turned = true;
            }
            confirm ? dialog->accept() : dialog->reject();
        });
        EXPECT_EQ(real.printerSetup(printer), confirm);
        // turned guards against a dialog without that radio button, where the orientation check
        // would prove nothing.
        ASSERT_TRUE(turned) << "the page set-up dialog has no landscape choice";
        EXPECT_EQ(printer.pageLayout().orientation(), confirm ? QPageLayout::Landscape : QPageLayout::Portrait)
            << (confirm ? "confirmed" : "cancelled");
    }
}
