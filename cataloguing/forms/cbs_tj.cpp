/*
 * Builds the publisher entry dialog: six line edits and a multi-line remark box in a grid, with
 * the first three labels in red, plus Save-as-new, Save and Close buttons. Enter moves from box to
 * box and from the remark to Save. Each box is highlighted while it has focus. In modify mode,
 * leaving the ISBN code box with a changed code enables Save-as-new. Save checks the entry with
 * isbn::CheckPublisher, then adds it or replaces the list's line according to the session's
 * publisherMode, on a connection of its own. A successful save sets m_saved and closes the dialog
 * with accept.
 */
#include "cbs_tj.h"

#include "common/widgets/entry_keys.h"
#include "form_button.h"
#include "common/widgets/notices.h"
#include "common/db/own_connection.h"

#include "common/db/database.h"
#include "cataloguing/routines/catalogue_session.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::catforms {

namespace {

// Style of the box that has focus; kLeftStyle is put back when focus leaves.
const QString kEnteredStyle = QStringLiteral("color: rgb(255, 255, 0); background-color: rgb(58, 110, 165);");
const QString kLeftStyle = QStringLiteral("color: black; background-color: white;");

}  // namespace

cbs_tj::cbs_tj(cat::CatalogueSession& session, const std::optional<isbn::Publisher>& gridLine, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_session(session), m_gridLine(gridLine) {
    setObjectName(QStringLiteral("cbs_tj"));
    setWindowTitle(QStringLiteral("添加出版社信息"));

    Frame1 = new QGroupBox(QStringLiteral("出版社信息 红色为必填项，除ISBN代码外其余不清楚的可填“不详”"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    const QString labels[kBoxes] = {QStringLiteral("ISBN代码："), QStringLiteral("出版社："),
                                    QStringLiteral("出版地："),   QStringLiteral("地  址："),
                                    QStringLiteral("电   话："),  QStringLiteral("邮  编："),
                                    QStringLiteral("备   注：")};
    auto* grid = new QGridLayout(Frame1);
    // Index kBoxes-1 (6) is the remark box; indexes 0 to 5 get a QLineEdit in Text1, so box i and
    // Text1[i] match for those.
    for (int i = 0; i < kBoxes; ++i) {
        QWidget* edit;
        if (i < kBoxes - 1) {
            Text1[i] = new QLineEdit(Frame1);
            edit = Text1[i];
        } else {
            Text1_6 = new QPlainTextEdit(Frame1);
            Text1_6->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            Text1_6->setTabChangesFocus(true);
            Text1_6->setFixedHeight(70);
            edit = Text1_6;
        }
        // Object names run from Text1_0 to Text1_6, the remark box included.
        edit->setObjectName(QStringLiteral("Text1_%1").arg(i));
        edit->setMinimumWidth(300);
        edit->setStyleSheet(kLeftStyle);
        auto* label = new QLabel(labels[i], Frame1);
        // Rows 0 to 2 (ISBN code, publisher, place) are the required ones with red labels.
        if (i < 3) label->setStyleSheet(QStringLiteral("color: red;"));
        label->setBuddy(edit);
        grid->addWidget(label, i, 0, Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(edit, i, 1);
        ui::selectAllOnEntry(edit, ui::LateSelect::Always);
        // Leaving a box restores the plain style first and then runs Text1_LostFocus with that
        // box's index.
        ui::onFocusChange(edit, [edit] { edit->setStyleSheet(kEnteredStyle); },
                      [this, edit, i] {
                          edit->setStyleSheet(kLeftStyle);
                          Text1_LostFocus(i);
                      });
    }
    Text1[0]->setToolTip(QStringLiteral("此处只填写ISBN号码第二个‘-’及其前面的内容！"));

    cmd_lcw = commandButton(this, "cmd_lcw", "存为新记录(&N)");
    // Save-as-new starts disabled; only Text1_LostFocus enables it.
    cmd_lcw->setEnabled(false);
    cmd_cp = commandButton(this, "cmd_cp", "存盘(&S)");
    cmd_gb = commandButton(this, "cmd_gb", "关闭(&X)");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmd_lcw);
    buttons->addWidget(cmd_cp);
    buttons->addWidget(cmd_gb);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Enter in box i moves to box i+1 for i from 0 to 5, so box 5 hands on to the remark box, and
    // Enter there goes to Save.
    for (int i = 0; i < kBoxes - 1; ++i) ui::onEnterKey(box(i), [this, i] { box(i + 1)->setFocus(); });
    ui::onEnterKey(Text1_6, [this] { cmd_cp->setFocus(); });
    connect(cmd_cp, &QPushButton::clicked, this, &cbs_tj::cmd_cp_Click);
    connect(cmd_lcw, &QPushButton::clicked, this, &cbs_tj::cmd_lcw_Click);
    connect(cmd_gb, &QPushButton::clicked, this, &cbs_tj::cmd_gb_Click);

    // Loading: in "MODFLY" mode the boxes show the list's current line, whose
    // prefix is the former key; in "ADD" mode they keep what the caller put in.
    if (m_session.publisherMode == QLatin1String(cat::kPublisherModify) && m_gridLine) {
        const QStringList fields = m_gridLine->fields();
        // QStringList::value returns an empty string past the end, so a line with fewer fields
        // leaves the later boxes empty.
        for (int i = 0; i < kBoxes; ++i) setBoxText(i, fields.value(i));
        // The ISBN code as loaded becomes m_formerKey. Text1_LostFocus and Save-as-new compare
        // against it, and Save uses it when no list line was given.
        m_formerKey = boxText(0);
    }
}

QWidget* cbs_tj::box(int i) const {
    // Maps a box index to its widget: 0 to 5 are the line edits, any other index is the remark
    // box.
    return i < kBoxes - 1 ? static_cast<QWidget*>(Text1[i]) : Text1_6;
}

QString cbs_tj::boxText(int i) const {
    return i < kBoxes - 1 ? Text1[i]->text() : Text1_6->toPlainText();
}

void cbs_tj::setBoxText(int i, const QString& text) {
    if (i < kBoxes - 1) Text1[i]->setText(text);
    else Text1_6->setPlainText(text);
}

void cbs_tj::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus and selection go to the ISBN code only on the first show; later shows leave focus
    // where it was.
    if (m_activated) return;
    m_activated = true;
    Text1[0]->setFocus();
    Text1[0]->selectAll();
}

void cbs_tj::Text1_LostFocus(int i) {
    // Only box 0 in MODFLY mode counts. Once enabled, Save-as-new is never disabled again, even if
    // the code is typed back to its former value.
    if (i == 0 && m_session.publisherMode == QLatin1String(cat::kPublisherModify) && boxText(0) != m_formerKey)
        cmd_lcw->setEnabled(true);
}

isbn::Publisher cbs_tj::entered() const {
    QStringList fields;
    // Fields are read in box order, the same order in which the constructor fills the boxes from
    // fields().
    for (int i = 0; i < kBoxes; ++i) fields << boxText(i);
    return isbn::Publisher::fromFields(fields);
}

bool cbs_tj::refused(const isbn::PublisherCheck& check) {
    if (check.ok()) return false;
    ui::showNotice(*check.notice);
    // Focus moves only when the check names a box index from 0 to 6.
    if (check.focusBox >= 0 && check.focusBox < kBoxes) box(check.focusBox)->setFocus();
    return true;
}

void cbs_tj::cmd_cp_Click() {
    isbn::Publisher p = entered();
    const isbn::PublisherCheck check = isbn::CheckPublisher(p);
    setBoxText(0, p.sbookno);  // a prefix longer than 9 characters is cut in the box as well
    if (refused(check)) return;
    try {
        // Each save opens its own connection from the session's connect string.
        auto conn = db::openOwnConnection(m_session.connectString);
        // A publisherMode other than ADD or MODFLY writes nothing and leaves m_saved false, but
        // the dialog still closes.
        if (m_session.publisherMode == QLatin1String(cat::kPublisherAdd)) {
            isbn::AddPublisher(*conn, p);
            m_saved = true;
        } else if (m_session.publisherMode == QLatin1String(cat::kPublisherModify)) {
            // The row replaced is the list line when one was given; otherwise it is a Publisher
            // built from the former key alone.
            isbn::ReplacePublisher(*conn, m_gridLine.value_or(isbn::Publisher{m_formerKey}), p);
            m_saved = true;
        }
    } catch (const std::exception& e) {
        // A failed save shows the failure and keeps the dialog open with the boxes as entered.
        ui::showPlainFailure(e);
        return;
    }
    accept();
}

void cbs_tj::cmd_lcw_Click() {
    isbn::Publisher p = entered();
    // The new entry is checked against the former key, not against the list line.
    const isbn::PublisherCheck check = isbn::CheckSaveAsNew(p, m_formerKey);
    setBoxText(0, p.sbookno);
    if (refused(check)) return;
    try {
        auto conn = db::openOwnConnection(m_session.connectString);
        isbn::AddPublisher(*conn, p);
        m_saved = true;
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
    accept();
}

void cbs_tj::cmd_gb_Click() {
    // Close only rejects; saved() keeps whatever the last save set.
    reject();
}

}  // namespace folium::catforms
