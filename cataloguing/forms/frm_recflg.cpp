/*
 * Two small fixed-size dialogs. frm_recflg edits a field's two indicator characters; its line edit
 * starts with the given value and caps input at two characters. Command1, reached by its button or
 * by Enter, accepts only when IndicatorsValid passes and only then copies the text into m_value.
 * So value() still returns the opening value after a cancel. frm_view shows a record's text
 * read-only with a single close button.
 */
#include "frm_recflg.h"

#include "form_button.h"

#include "cataloguing/catalog_save/leader_elements.h"
#include "common/dialogs/dialogs.h"
#include "common/widgets/entry_keys.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace folium::catforms {

frm_recflg::frm_recflg(const QString& caption, const QString& value, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_value(value) {
    setObjectName(QStringLiteral("frm_recflg"));
    setWindowTitle(QStringLiteral("编辑字段标识符"));
    Frame1 = new QGroupBox(caption, this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Text1 = new QLineEdit(value, Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaxLength(2);
    // The whole text is selected each time the field is entered, so typing replaces both
    // characters.
    ui::selectAllOnEntry(Text1, ui::LateSelect::Always);
    // Enter goes through the same check as the button instead of the dialog's default-button
    // handling.
    ui::onEnterKey(Text1, [this] { Command1_Click(); });
    auto* frame = new QHBoxLayout(Frame1);
    frame->addWidget(new QLabel(QStringLiteral("字段标识符："), Frame1));
    frame->addWidget(Text1);
    Command1 = commandButton(this, "Command1", "确定(&O)");
    Command2 = commandButton(this, "Command2", "取消(&C)");
    for (QPushButton* b : {Command1, Command2}) b->setFixedSize(1000 / 15, 500 / 15);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
    setFixedSize(3390 / 15, 1770 / 15);
    connect(Command1, &QPushButton::clicked, this, &frm_recflg::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm_recflg::Command2_Click);
}

// Focus is set after the base show event, so the first keys go to the line edit and not to a
// button.
void frm_recflg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Text1->setFocus();
}

void frm_recflg::Command1_Click() {
    // On invalid input the dialog stays open, shows kIndicatorLength and puts focus back in the
    // field; m_value is unchanged.
    if (catsave::IndicatorsValid(Text1->text())) {
        m_value = Text1->text();
        accept();
        return;
    }
    ui::dialogs().info(QString::fromUtf8(catsave::kIndicatorLength));
    Text1->setFocus();
}

void frm_recflg::Command2_Click() { reject(); }

frm_view::frm_view(const QString& recordText, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frm_view"));
    setWindowTitle(QStringLiteral("查看Marc数据"));
    Rtxt = new QTextEdit(this);
    Rtxt->setObjectName(QStringLiteral("Rtxt"));
    Rtxt->setAcceptRichText(false);
    Rtxt->setReadOnly(true);
    Rtxt->setPlainText(recordText);
    Rtxt->setFixedSize(6180 / 15, 4815 / 15);
    Command1 = new QPushButton(QStringLiteral("关闭(&C)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command1->setFixedSize(1200 / 15, 500 / 15);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Rtxt);
    layout->addWidget(Command1, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}

// Escape is swallowed, so the view closes only through Command1 or the title bar's close button.
// Other keys reach QDialog, where Enter presses the default button.
void frm_view::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return;  // no cancel button
    QDialog::keyPressEvent(event);
}

}  // namespace folium::catforms
