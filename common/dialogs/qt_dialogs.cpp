#include "common/dialogs/qt_dialogs.h"

#include "common/dialogs/file_filter.h"
#include "common/dialogs/start_folder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QFontDialog>
#include <QHash>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QSysInfo>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpacerItem>

#include <algorithm>

namespace folium::ui {

namespace {

QWidget* parentWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QString windowTitle(const QString& title)
{
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

}  // namespace

Icon shownIcon(Icon asked) { return asked == Icon::None ? Icon::Information : asked; }

namespace {

QMessageBox::Icon messageIcon(Icon icon)
{
    switch (shownIcon(icon)) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton standardButton(Button button)
{
    switch (button) {
    case Button::Ok: return QMessageBox::Ok;
    case Button::Cancel: return QMessageBox::Cancel;
    case Button::Abort: return QMessageBox::Abort;
    case Button::Retry: return QMessageBox::Retry;
    case Button::Ignore: return QMessageBox::Ignore;
    case Button::Yes: return QMessageBox::Yes;
    case Button::No: return QMessageBox::No;
    case Button::None: break;
    }
    return QMessageBox::NoButton;
}

// A question without a Cancel button (Yes/No, Abort/Retry/Ignore) waits for
// one of its buttons: Esc and the window's close button do nothing.
//
// It shows its whole text: Qt wraps it (the box up to the screen's width) and
// the box is as tall as the text. Only a text taller than the screen scrolls:
// once the box has taken its size as it shows, it may be made shorter (down to
// a few lines of its text) where the screen has less room, its buttons staying
// in sight; it is then wider by the scroll bar, which stands beside the text,
// so that the text keeps the width it was wrapped at and never wraps into a
// line more than the box has room for.
class MessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool mustChoose = false;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);  // the box takes its size here
        if (!m_scroll)
            letTextScroll();
    }
    bool event(QEvent* event) override
    {
        // Sized once: a later layout request would give it back its whole height.
        if (event->type() == QEvent::LayoutRequest && m_scroll)
            return QDialog::event(event);
        return QMessageBox::event(event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QMessageBox::resizeEvent(event);
        // Only a size the program gives it is answered. One the window system
        // reports may be a size it stood at a while ago, read late on a busy
        // machine: answered, it would be asked for anew, at the place the box
        // stood then, after the box was put in its place.
        if (!m_scroll)
            return;
        const bool shorter = height() < m_whole.height();
        m_scroll->setVerticalScrollBarPolicy(shorter ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        if (event->spontaneous())
            return;
        const int wanted = m_whole.width() + (shorter ? scrollBarRoom() : 0);
        if (width() != wanted)
            resize(wanted, height());
    }
    void closeEvent(QCloseEvent* event) override
    {
        if (mustChoose)
            event->ignore();
        else
            QMessageBox::closeEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (mustChoose && event->matches(QKeySequence::Cancel))
            event->ignore();
        else
            QMessageBox::keyPressEvent(event);
    }

private:
    int scrollBarRoom() const
    {
        return m_scroll ? m_scroll->verticalScrollBar()->sizeHint().width()
                        : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    }

    // The height the box may have on its screen: the free area less the
    // window manager's title bar and borders (an estimate, as for the title's
    // width).
    int screenRoom() const
    {
        constexpr int kFrameRoom = 48;
        const QScreen* shownOn = screen();
        return shownOn ? shownOn->availableGeometry().height() - kFrameRoom : QWIDGETSIZE_MAX;
    }

    // The text moves into an area of its size that scrolls when the box is
    // made shorter than its text.
    void letTextScroll()
    {
        auto* grid = qobject_cast<QGridLayout*>(layout());
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!grid || !label || grid->indexOf(label) < 0)
            return;
        m_whole = size();
        const int textHeight = label->height();
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("textScroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setFocusPolicy(Qt::NoFocus);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setWidgetResizable(true);
        m_scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_scroll->viewport()->setAutoFillBackground(false);
        delete grid->replaceWidget(label, m_scroll);
        m_scroll->setWidget(label);
        label->setAutoFillBackground(false);
        const int fewLines = 4 * label->fontMetrics().lineSpacing();
        setMinimumSize(m_whole.width(), m_whole.height() - textHeight + std::min(textHeight, fewLines));
        setMaximumSize(m_whole.width() + scrollBarRoom(), m_whole.height());
        resize(m_whole.width(), std::max(minimumHeight(), std::min(m_whole.height(), screenRoom())));
        grid->activate();
    }

    QScrollArea* m_scroll = nullptr;
    QSize m_whole;  // as the box took it for its whole text
};

// A box (a message, an input box) is as wide as its title needs, so that a
// short text does not leave the window manager to cut the title off. The room
// beside the title (window icon and the three title-bar buttons) is an
// estimate. The box's layout holds the width (the boxes size themselves from
// their layouts as they show), on a row of its own.
void fitTitle(QDialog& box)
{
    QLayout* layout = box.layout();
    if (!layout)
        return;
    auto* room = new QSpacerItem(titleBarWidth(box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    if (auto* grid = qobject_cast<QGridLayout*>(layout))
        grid->addItem(room, grid->rowCount(), 0, 1, grid->columnCount());
    else
        layout->addItem(room);
}

// Runs the dialog, which opened where `kind` was last chosen; remembers the
// folder of what is chosen now.
std::optional<QString> runFileDialog(QFileDialog& dialog, const QString& kind)
{
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return std::nullopt;
    FolderMemory().remember(kind, files.first());
    return files.first();
}

}  // namespace

int titleBarWidth(const QWidget& window)
{
    QFont font = window.font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(window.windowTitle() + machineInTitle()) + 120;
}

QString machineInTitle()
{
    return QStringLiteral(" (on %1)").arg(QSysInfo::machineHostName());
}

QString buttonText(Button button)
{
    switch (button) {
    case Button::Ok: return QStringLiteral("确定");
    case Button::Cancel: return QStringLiteral("取消");
    case Button::Abort: return QStringLiteral("中止(&A)");
    case Button::Retry: return QStringLiteral("重试(&R)");
    case Button::Ignore: return QStringLiteral("忽略(&I)");
    case Button::Yes: return QStringLiteral("是(&Y)");
    case Button::No: return QStringLiteral("否(&N)");
    case Button::None: break;
    }
    return {};
}

Button QtDialogs::messageBox(const QString& text, const QString& title, Icon icon, Buttons buttons,
                             Button defaultButton)
{
    MessageBox box(parentWindow());
    box.setWindowTitle(windowTitle(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(messageIcon(icon));

    const QList<Button> set = buttonsOf(buttons);
    QHash<QAbstractButton*, Button> pressed;
    QPushButton* first = nullptr;
    QPushButton* chosenDefault = nullptr;
    QPushButton* escape = nullptr;
    for (Button b : set) {
        QPushButton* push = box.addButton(standardButton(b));
        push->setText(buttonText(b));
        pressed.insert(push, b);
        if (!first)
            first = push;
        if (b == defaultButton)
            chosenDefault = push;
        if (b == Button::Cancel)
            escape = push;
    }
    if (!escape && buttons == Buttons::Ok)
        escape = first;
    box.setDefaultButton(chosenDefault ? chosenDefault : first);
    if (escape) {
        box.setEscapeButton(escape);
    } else {
        box.mustChoose = true;
        box.setWindowFlag(Qt::WindowCloseButtonHint, false);
    }

    fitTitle(box);
    box.exec();
    if (QAbstractButton* clicked = box.clickedButton(); pressed.contains(clicked))
        return pressed.value(clicked);
    return escape ? pressed.value(escape) : set.last();
}

namespace {

std::optional<QString> askText(QWidget* parent, const QString& title, const QString& prompt, const QString& defaultText,
                               QLineEdit::EchoMode echo)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    // A long prompt wraps rather than widening the box past the screen.
    if (auto* label = dialog.findChild<QLabel*>()) label->setWordWrap(true);
    dialog.setTextValue(defaultText);
    dialog.setTextEchoMode(echo);
    dialog.setOkButtonText(buttonText(Button::Ok));
    dialog.setCancelButtonText(buttonText(Button::Cancel));
    fitTitle(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

}  // namespace

std::optional<QString> QtDialogs::inputBox(const QString& prompt, const QString& title,
                                           const QString& defaultText)
{
    return askText(parentWindow(), windowTitle(title), prompt, defaultText, QLineEdit::Normal);
}

std::optional<QString> QtDialogs::passwordBox(const QString& prompt, const QString& title)
{
    return askText(parentWindow(), windowTitle(title), prompt, {}, QLineEdit::Password);
}

std::optional<QString> QtDialogs::openFileName(const FileRequest& request)
{
    const QString kind = FolderMemory::kindOf(request.filter);
    QFileDialog dialog(parentWindow(), windowTitle(request.title), FolderMemory().startPath(kind, request.fileName),
                       qtFileFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.mayBeNew ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    return runFileDialog(dialog, kind);
}

std::optional<QString> QtDialogs::saveFileName(const FileRequest& request)
{
    const QString kind = FolderMemory::kindOf(request.filter);
    QFileDialog dialog(parentWindow(), windowTitle(request.title), FolderMemory().startPath(kind, request.fileName),
                       qtFileFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    return runFileDialog(dialog, kind);
}

std::optional<QString> QtDialogs::selectFolder(const QString& title, const QString& startFolder)
{
    const QString kind = FolderMemory::folderKind();
    QFileDialog dialog(parentWindow(), windowTitle(title), FolderMemory().startPath(kind, startFolder));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    return runFileDialog(dialog, kind);
}

std::optional<QFont> QtDialogs::selectFont(const QString& title, const QFont& initial)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parentWindow(), windowTitle(title));
    if (!ok)
        return std::nullopt;
    return font;
}

bool QtDialogs::printerSetup(QPrinter& printer)
{
    // Paper, orientation and margins of the program's printer; confirming
    // changes the printer, cancelling leaves it as it was.
    QPageSetupDialog dialog(&printer, parentWindow());
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::printPreview(const QString& title, const PaintPages& paint, QPrinter* printer)
{
    QPrinter own(QPrinter::HighResolution);
    QPrinter& target = printer ? *printer : own;
    target.setDocName(title);
    QPrintPreviewDialog dialog(&target, parentWindow());
    dialog.setWindowTitle(windowTitle(title));
    // As large as a screen of 1024×768 allows: the whole toolbar shows (at Qt's
    // own size its print button hides behind the overflow arrow) and the page
    // is read at a useful size.
    dialog.resize(980, 700);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* p) { paint(*p); });
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::print(const QString& title, const PaintPages& paint, QPrinter* printer)
{
    if (!printer && QPrinterInfo::defaultPrinter().isNull())
        return false;
    QPrinter own(QPrinter::HighResolution);
    QPrinter& target = printer ? *printer : own;
    target.setDocName(title);
    paint(target);
    return target.printerState() != QPrinter::Error;
}

}  // namespace folium::ui
