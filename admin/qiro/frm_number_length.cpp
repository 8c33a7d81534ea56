/*
 * Edits one stored length, for book barcodes or for reader cards, as chosen by the NumberLength
 * passed in. Form_Load reads the stored value into a two-character box, and the OK button saves it
 * and closes the dialog. The value read at opening is kept in m_read and passed to
 * saveNumberLength along with the new text, so Form_Load is meant to run before OK is pressed.
 */
#include "frm_number_length.h"

#include "digit_keys.h"

#include "admin/params/number_length_store.h"
#include "common/dialogs/dialogs.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::qiro {

FrmNumberLength::FrmNumberLength(db::NumberLength which, db::Database& db, QWidget* parent)
    : QDialog(parent), m_which(which), m_db(db) {
    // Only BookBarcode gets the barcode object name and captions; every other NumberLength value
    // gets the reader-card ones.
    const bool barcode = which == db::NumberLength::BookBarcode;
    setObjectName(barcode ? QStringLiteral("frm_tmcd") : QStringLiteral("frm_dzzcd"));
    const QString caption = barcode ? QStringLiteral("设置条码长度") : QStringLiteral("设置读者证长度");
    setWindowTitle(caption);
    setModal(true);
    auto* frame = new QGroupBox(caption, this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* row = new QHBoxLayout(frame);
    row->addWidget(new QLabel(barcode ? QStringLiteral("条码长度：") : QStringLiteral("读者证长度："), frame));
    Text1 = new QLineEdit(QStringLiteral("7"), frame);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaxLength(2);
    Text1->setFixedWidth(48);
    QFont bold = Text1->font();
    bold.setBold(true);
    Text1->setFont(bold);
    row->addWidget(Text1);
    row->addWidget(new QLabel(QStringLiteral("位"), frame));
    row->addStretch();
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // OK is not auto-default, so Enter in the box does not press it directly. Enter there only
    // moves focus to OK, and a second Enter then presses it.
    cmdOK->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    ui::selectAllOnEntry(Text1);
    digitsOnly(Text1);
    ui::onEnterKey(Text1, [this] { cmdOK->setFocus(); });
    ui::pressOnEnter(cmdOK);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
}

void FrmNumberLength::Form_Load() {
    // When the read fails, readAtOpening returns false and the box keeps its initial "7", while
    // m_read keeps its previous value.
    if (!ui::readAtOpening(*this, [this] { m_read = admin::readLengthText(m_db, m_which); })) return;
    Text1->setText(m_read);
}

void FrmNumberLength::cmdOK_Click() {
    // Blank or spaces-only text is refused and focus goes back to the box. The two-character limit
    // bounds everything else.
    if (Text1->text().trimmed().isEmpty()) {
        ui::dialogs().messageBox(m_which == db::NumberLength::BookBarcode ? QStringLiteral("条码长度错误!")
                                                                           : QStringLiteral("读者证长度错误!"));
        Text1->setFocus();
        return;
    }
    try {
        // A failed save shows the described error and leaves the dialog open, so the value can be
        // corrected and OK pressed again.
        admin::saveNumberLength(m_db, m_which, m_read, Text1->text());
        accept();
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(folium::describe(e));
    }
}

}  // namespace folium::qiro
