/*
 * Reports read failures through the dialogs seam and leaves the widgets they hit in a visible
 * failed state. A window whose opening read threw is flagged by a dynamic property, closed if
 * shown, and refused by execRead and showRead. A list whose refresh threw gets a NotReadMark label
 * over its viewport. A combo box is instead emptied and shows kListNotRead as its placeholder
 * through BoxNotRead. Both marks remove themselves once the model gains content or changes.
 */
#include "common/widgets/list_reading.h"

#include "common/dialogs/dialogs.h"
#include "common/text/describe.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace folium::ui {

namespace {

const char kOpeningFailed[] = "folium_openingReadFailed";

// The dialog's own done(), whatever the window makes of its reject().
void closeNow(QWidget& window) {
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        dialog->QDialog::done(QDialog::Rejected);
    else
        window.close();
}

// Closes a window whose opening read failed as soon as something shows it, so that
// an opener that shows it all the same leaves nothing on the screen.
class CloseWhenShown : public QObject {
public:
    explicit CloseWhenShown(QWidget& window) : QObject(&window), m_window(&window) { window.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Show)
            QMetaObject::invokeMethod(
                this,
                [window = m_window] {
                    if (window) closeNow(*window);
                },
                Qt::QueuedConnection);
        // The show event itself is let through.
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

// Stands over the rows of a list whose refresh failed, taking its clicks, until the
// list's model changes.
class NotReadMark : public QLabel {
public:
    explicit NotReadMark(QAbstractItemView& list)
        : QLabel(QString::fromUtf8(kListNotRead), list.viewport()), m_list(&list), m_focusPolicy(list.focusPolicy()) {
        setObjectName(QStringLiteral("notReadMark"));
        setAlignment(Qt::AlignCenter);
        setBackgroundRole(QPalette::Base);
        setAutoFillBackground(true);
        setGeometry(list.viewport()->rect());
        list.viewport()->installEventFilter(this);
        // Focus is taken away and refused, so keys cannot move among rows hidden under the mark.
        if (list.hasFocus()) list.clearFocus();
        list.setFocusPolicy(Qt::NoFocus);
        // A list without a model keeps its mark, since no signal will ever call end().
        if (QAbstractItemModel* model = list.model()) {
            connect(model, &QAbstractItemModel::modelReset, this, &NotReadMark::end);
            connect(model, &QAbstractItemModel::layoutChanged, this, &NotReadMark::end);
            connect(model, &QAbstractItemModel::rowsInserted, this, &NotReadMark::end);
            connect(model, &QAbstractItemModel::rowsRemoved, this, &NotReadMark::end);
            connect(model, &QAbstractItemModel::columnsInserted, this, &NotReadMark::end);
            connect(model, &QAbstractItemModel::columnsRemoved, this, &NotReadMark::end);
            // Any content change ends the mark, including a change to a single cell.
            connect(model, &QAbstractItemModel::dataChanged, this, &NotReadMark::end);
        }
        show();
        raise();
    }

    bool ended() const { return m_ended; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_ended && m_list && watched == m_list->viewport() && event->type() == QEvent::Resize)
            setGeometry(m_list->viewport()->rect());
        return false;
    }
    // The rows under the mark are not there for the operator.
    void mousePressEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}
    void mouseDoubleClickEvent(QMouseEvent*) override {}
    void wheelEvent(QWheelEvent*) override {}

private:
    void end() {
        // Several model signals can fire together; only the first one does the work.
        if (m_ended) return;
        m_ended = true;
        hide();
        if (m_list) m_list->setFocusPolicy(m_focusPolicy);
        // end runs from a signal, so the mark is deleted later rather than at once; m_ended lets
        // markOf skip it and allows a new mark meanwhile.
        deleteLater();
    }

    QPointer<QAbstractItemView> m_list;
    Qt::FocusPolicy m_focusPolicy;
    bool m_ended = false;
};

// Keeps kListNotRead where an emptied box's text stands until items come in, then
// puts back the box's own placeholder.
class BoxNotRead : public QObject {
public:
    // m_box is declared before m_placeholder, so it is already set when placeholder() runs in this
    // initialiser.
    explicit BoxNotRead(QComboBox& box) : QObject(&box), m_box(&box), m_placeholder(placeholder()) {
        setObjectName(QStringLiteral("notReadMark"));
        setPlaceholder(QString::fromUtf8(kListNotRead));
        connect(box.model(), &QAbstractItemModel::rowsInserted, this, &BoxNotRead::end);
        connect(box.model(), &QAbstractItemModel::modelReset, this, &BoxNotRead::end);
    }

private:
    QString placeholder() const {
        // An editable box shows its placeholder in its line edit; otherwise the combo box's own
        // placeholder is used.
        return m_box->isEditable() && m_box->lineEdit() ? m_box->lineEdit()->placeholderText() : m_box->placeholderText();
    }
    void setPlaceholder(const QString& text) {
        if (m_box->isEditable() && m_box->lineEdit()) m_box->lineEdit()->setPlaceholderText(text);
        else m_box->setPlaceholderText(text);
    }
    void end() {
        // A reset that leaves the box empty keeps the mark.
        if (m_box->count() == 0) return;
        setPlaceholder(m_placeholder);
        deleteLater();
        // The parent is cleared at once, so markedNotRead stops finding the mark before the
        // deferred delete.
        setParent(nullptr);  // no longer found as the box's mark
    }

    QComboBox* m_box;
    QString m_placeholder;
};

NotReadMark* markOf(const QAbstractItemView& list) {
    // Marks that have ended but still await deletion are skipped.
    for (NotReadMark* mark : list.viewport()->findChildren<NotReadMark*>(QString(), Qt::FindDirectChildrenOnly))
        if (!mark->ended()) return mark;
    return nullptr;
}

}  // namespace

void tellReadFailure(const std::exception& e, const QWidget* window, const QString& prefix) {
    // The message takes the title of the top-level window, or an empty title when no widget is
    // given.
    const QString title = window ? window->window()->windowTitle() : QString();
    dialogs().error(prefix + describe(e), title);
}

bool readAtOpening(QWidget& window, const std::function<void()>& read, const QString& prefix) {
    try {
        read();
        return true;
    } catch (const std::exception& e) {
        failOpening(window, e, prefix);
        return false;
    }
}

void failOpening(QWidget& window, const std::exception& e, const QString& prefix) {
    tellReadFailure(e, &window, prefix);
    // On a repeated failure the message is shown again, but the flag and the closer are not added
    // twice.
    if (openingFailed(window)) return;
    window.setProperty(kOpeningFailed, true);
    new CloseWhenShown(window);
    // A window that is already visible closes now; CloseWhenShown handles any later show.
    if (window.isVisible()) closeNow(window);
}

bool openingFailed(const QWidget& window) { return window.property(kOpeningFailed).toBool(); }

int execRead(QDialog& window) {
    // Delete-on-close is turned off so the dialog outlives exec and the caller's reference stays
    // valid.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    if (openingFailed(window)) return QDialog::Rejected;
    return window.exec();
}

int execRead(std::unique_ptr<QDialog> window) {
    if (!window) return QDialog::Rejected;
    const QPointer<QDialog> held = window.release();
    const int result = execRead(*held);
    // If the dialog was deleted during exec, the QPointer is null and this delete does nothing.
    delete held.data();
    return result;
}

bool showRead(QWidget* window) {
    if (!window) return false;
    if (openingFailed(*window)) {
        // A failed window marked delete-on-close is deleted here, so after a false return the
        // pointer may no longer be valid.
        if (window->testAttribute(Qt::WA_DeleteOnClose)) delete window;
        return false;
    }
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

void markNotRead(QAbstractItemView& list) {
    if (!markOf(list)) new NotReadMark(list);
}

bool markedNotRead(const QAbstractItemView& list) { return markOf(list) != nullptr; }

void markNotRead(QComboBox& box) {
    // The box is cleared before the mark exists, so the clear's own model signals cannot end it.
    box.clear();
    if (box.isEditable()) box.setEditText(QString());
    // An existing mark is kept, so the placeholder it saved is not replaced by kListNotRead.
    if (!markedNotRead(box)) new BoxNotRead(box);
}

bool markedNotRead(const QComboBox& box) {
    return box.findChild<BoxNotRead*>(QStringLiteral("notReadMark"), Qt::FindDirectChildrenOnly) != nullptr;
}

bool refreshList(QAbstractItemView& list, const std::function<void()>& read, const std::function<void()>& empty,
                 const QString& prefix) {
    return refreshLists({&list}, read, empty, prefix);
}

bool refreshLists(std::initializer_list<QAbstractItemView*> lists, const std::function<void()>& read,
                  const std::function<void()>& empty, const QString& prefix) {
    try {
        read();
        return true;
    } catch (const std::exception& e) {
        // The first list's window supplies the message title.
        const QWidget* window = lists.size() ? *lists.begin() : nullptr;
        tellReadFailure(e, window, prefix);
        // empty runs before the lists are marked, so the model signals it raises cannot end the
        // marks.
        if (empty) empty();
        for (QAbstractItemView* list : lists)
            if (list) markNotRead(*list);
        return false;
    }
}

}  // namespace folium::ui
