/*
 * Dialog that adds or edits one class-number entry on three levels, each level a number box and a
 * description box, so six texts map to ClassEntry indices 0 to 5. Form_Load reads the entry whose
 * id is gFzflId: when found, it fills the boxes and m_id points at it; otherwise m_id is 0 and the
 * next save makes a new row. save requires the first two boxes, writes through
 * upkeep::saveClassEntry compared against the texts last read, and keeps the saved texts as
 * m_asRead. 保存新增 then resets m_id so the next save adds a row, while 保存关闭 closes after a
 * successful save.
 */
#include "frm_flhgl.h"

#include "frm_fzflgl.h"

#include "common/dialogs/dialogs.h"
#include "common/text/describe.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace folium::qiro {

namespace {

// Letters a to z typed into a class-number box become capitals.
void capitalsOnly(QLineEdit* box) {
    // textEdited fires only on typing, so the setText below does not call this handler again. The
    // cursor is put back because setText moves it to the end. Only ASCII a to z change.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        QString upper = text;
        for (QChar& c : upper)
            if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 'a' + 'A');
        // Skipping when nothing changed leaves the box's text and undo history untouched.
        if (upper == text) return;
        const int cursor = box->cursorPosition();
        box->setText(upper);
        box->setCursorPosition(cursor);
    });
}

}  // namespace

frm_flhgl::frm_flhgl(db::Database& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frm_flhgl"));
    setWindowTitle(QStringLiteral("分类号处理"));
    setModal(true);
    auto* frame = new QGroupBox(this);
    auto* grid = new QGridLayout(frame);
    auto* group = new QButtonGroup(this);
    // Level n uses Text[2n] for the number and Text[2n+1] for the description; for example, 二级类目
    // uses Text[2] and Text[3].
    const char* options[] = {"基本大类", "二级类目", "细分类目"};
    const char* numberLabels[] = {"类别：", "类号：", "类号："};
    for (int level = 0; level < 3; ++level) {
        Option[level] = new QRadioButton(QString::fromUtf8(options[level]), frame);
        Option[level]->setObjectName(QStringLiteral("Option%1").arg(level));
        group->addButton(Option[level]);
        grid->addWidget(Option[level], level, 0);
        for (int k = 0; k < 2; ++k) {
            const int i = level * 2 + k;
            Text[i] = new QLineEdit(frame);
            Text[i]->setObjectName(QStringLiteral("Text%1").arg(i));
            grid->addWidget(new QLabel(k == 0 ? QString::fromUtf8(numberLabels[level]) : QStringLiteral("描述："), frame),
                            level, 1 + k * 2);
            grid->addWidget(Text[i], level, 2 + k * 2);
        }
        // Column 4 holds the description boxes, so they take the spare width.
        grid->setColumnStretch(4, 1);
    }
    // Form_Activate moves the choice to 基本大类 when the entry is new.
    Option[2]->setChecked(true);
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        ui::pressOnEnter(b);
        return b;
    };
    cmdSaveNew = button("cmdSaveNew", "保存新增(&A)");
    cmdSaveClose = button("cmdSaveClose", "保存关闭(&S)");
    cmdClose = button("cmdClose", "关闭(&C)");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdSaveNew, cmdSaveClose, cmdClose}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    resize(620, 200);

    for (int i = 0; i < 6; ++i) {
        QLineEdit* box = Text[i];
        // Even indices are the number boxes.
        if (i % 2 == 0) capitalsOnly(box);
        ui::selectAllOnEntry(box);
        ui::onFocusChange(box, {}, [box] { box->setText(box->text().trimmed()); });
        // Enter walks Text[0] through Text[5], then moves focus to 保存新增.
        ui::onEnterKey(box, [this, i] {
            if (i < 5) Text[i + 1]->setFocus();
            else cmdSaveNew->setFocus();
        });
    }
    connect(cmdSaveNew, &QPushButton::clicked, this, [this] { cmdSaveNew_Click(); });
    connect(cmdSaveClose, &QPushButton::clicked, this, [this] { cmdSaveClose_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frm_flhgl::Form_Load() {
    // A class row that cannot be read is not offered as a new one.
    if (!ui::readAtOpening(*this, [this] { m_asRead = upkeep::readClassEntry(m_db, gFzflId); })) return;
    if (const auto& entry = m_asRead) {
        m_id = gFzflId;
        for (int i = 0; i < 6; ++i) Text[i]->setText((*entry)[i]);
    } else {
        m_id = 0;
    }
}

void frm_flhgl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Activate();
}

void frm_flhgl::Form_Activate() {
    // showEvent calls this on every showing; it acts only for a new entry (gFzflId 0).
    if (gFzflId != 0) return;
    Option[0]->setChecked(true);
    Text[0]->setFocus();
}

upkeep::ClassEntry frm_flhgl::boxes() const {
    upkeep::ClassEntry e;
    for (int i = 0; i < 6; ++i) e[i] = Text[i]->text().trimmed();
    return e;
}

bool frm_flhgl::save() {
    const upkeep::ClassEntry entry = boxes();
    // Only the base-class number and its description are required; the other four boxes may stay
    // empty.
    if (entry[0].isEmpty()) {
        ui::dialogs().info(QStringLiteral("分类号不能为空，请重新录入!"));
        Text[0]->setFocus();
        return false;
    }
    if (entry[1].isEmpty()) {
        ui::dialogs().info(QStringLiteral("分类描述不能为空，请重新录入!"));
        Text[1]->setFocus();
        return false;
    }
    try {
        // m_id takes the id saveClassEntry returns, and m_asRead the saved texts, so a further
        // save goes to this row and is compared against what was just written.
        m_id = upkeep::saveClassEntry(m_db, m_id, entry, m_asRead);
        m_asRead = entry;
        return true;
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
        return false;
    }
}

void frm_flhgl::cmdSaveNew_Click() {
    if (!save()) return;
    m_id = 0;  // the boxes stay for the next entry, which is a new row
    // Focus returns to the number box of the checked level; for example, with 细分类目 checked it goes
    // to Text[4].
    for (int level = 0; level < 3; ++level)
        if (Option[level]->isChecked()) Text[level * 2]->setFocus();
}

void frm_flhgl::cmdSaveClose_Click() {
    if (save()) accept();
}

}  // namespace folium::qiro
