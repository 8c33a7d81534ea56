/*
 * Builds the single help window: a QTextBrowser on the local help file, with contents, back,
 * forward and close buttons. A function-static QPointer holds the open window and becomes null
 * once the window, deleted on close, is destroyed. The window filters its owner's events so that
 * it closes when the owner hides. showHelpWindow either creates the window or moves it to a new
 * owner with belongTo, then raises it.
 */
#include "help_window.h"

#include "common/widgets/screen_place.h"

#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace folium::ui {

namespace {

QPointer<HelpWindow>& current() {
    // The pointer becomes null when the window is deleted on close, so the next request creates a
    // fresh one.
    static QPointer<HelpWindow> window;
    return window;
}

QPushButton* helpButton(QWidget* parent, const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // With auto-default off, Enter in the help never presses a button by default.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

HelpWindow::HelpWindow(const QString& file, QWidget* owner) : QWidget(owner, Qt::Window), m_file(file) {
    setObjectName(QStringLiteral("frm_help"));
    setWindowTitle(QStringLiteral("系统帮助"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing the help never ends the program on its own account, even when it is the last window.
    setAttribute(Qt::WA_QuitOnClose, false);
    if (owner) owner->installEventFilter(this);
    txtHelp = new QTextBrowser(this);
    txtHelp->setObjectName(QStringLiteral("txtHelp"));
    // Links to other places are shown, not followed: the file is all the help there is.
    txtHelp->setOpenExternalLinks(false);
    // With link opening off, anchorClicked is the only route; relative and local-file links load
    // in place, and anything else is ignored.
    txtHelp->setOpenLinks(false);
    connect(txtHelp, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.isRelative() || url.isLocalFile()) txtHelp->setSource(url);
    });
    cmdContents = helpButton(this, "目录(&M)", "cmdContents");
    cmdBack = helpButton(this, "后退(&B)", "cmdBack");
    cmdForward = helpButton(this, "前进(&F)", "cmdForward");
    cmdClose = helpButton(this, "关闭(&C)", "cmdClose");
    cmdBack->setEnabled(false);
    cmdForward->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdContents);
    buttons->addWidget(cmdBack);
    buttons->addWidget(cmdForward);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(txtHelp, 1);
    connect(cmdContents, &QPushButton::clicked, this, [this] { showSection(QStringLiteral("contents")); });
    connect(cmdBack, &QPushButton::clicked, txtHelp, &QTextBrowser::backward);
    connect(cmdForward, &QPushButton::clicked, txtHelp, &QTextBrowser::forward);
    // The back and forward buttons are enabled only while the browser has history in that
    // direction.
    connect(txtHelp, &QTextBrowser::backwardAvailable, cmdBack, &QPushButton::setEnabled);
    connect(txtHelp, &QTextBrowser::forwardAvailable, cmdForward, &QPushButton::setEnabled);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("escapeKey"));
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    txtHelp->setSource(QUrl::fromLocalFile(m_file));
    // Over the window it was opened from, whole on that one's screen.
    placeWithinScreen(*this, QSize(880, 660), owner);
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    // parent() is the current owner, including after belongTo; the owner hiding, whether closed or
    // merely hidden, closes the help too.
    if (watched == parent() && event->type() == QEvent::Hide) close();
    return QWidget::eventFilter(watched, event);
}

void HelpWindow::showSection(const QString& anchor) {
    QUrl url = QUrl::fromLocalFile(m_file);
    // An empty anchor loads the file at its start.
    if (!anchor.isEmpty()) url.setFragment(anchor);
    txtHelp->setSource(url);
}

HelpWindow* openHelpWindow() { return current().data(); }

void waitForHelpWindow() {
    if (!current()) return;
    QEventLoop loop;
    // The local loop runs events until closing deletes the window and destroyed quits the loop.
    QObject::connect(current().data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

void HelpWindow::belongTo(QWidget* owner) {
    // A null owner, or the owner the window already has, leaves everything as it is.
    if (!owner || owner == parentWidget()) return;
    if (parentWidget()) parentWidget()->removeEventFilter(this);
    // Where it stands is kept: the operator may have put it beside his work.
    const QRect place = geometry();
    // The window flags are passed again so it stays a top-level window; a reparented widget is
    // hidden, and showHelpWindow shows it again.
    setParent(owner, windowFlags());
    owner->installEventFilter(this);
    setGeometry(place);
}

HelpWindow& showHelpWindow(const QString& file, QWidget* owner) {
    // Help belongs to the top-level window, not to the widget F1 landed on.
    QWidget* ownerWindow = owner ? owner->window() : nullptr;
    // An already open window keeps the file it was made with.
    if (!current()) current() = new HelpWindow(file, ownerWindow);
    HelpWindow& window = *current();
    window.belongTo(ownerWindow);
    window.show();
    window.raise();
    window.activateWindow();
    return window;
}

}  // namespace folium::ui
