/*
 * Edits the reader template, the default sex, status, unit, type and dates for new readers. The
 * constructor builds the boxes; Form_Load must run before the dialog is shown, filling the unit
 * and type lists, reading the template into the session and keeping its stored text in
 * m_storedTemplate. cmdSave_Click turns the boxes into a template, saves it over that stored text,
 * updates the session and accepts; Close rejects.
 */
#include "frm_dzlr.h"

#include "jimu_session.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"
#include "set_combo.h"

#include "readers/records/reader_template.h"
#include "common/platform/clock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::jimu {

// A fixed-size dialog with a close button; the combo and date helpers put each label in grid
// column 0 and its widget in column 1 of the given row.
frmDZLR::frmDZLR(JimuSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent), m_session(session), m_db(db) {
    setObjectName(QStringLiteral("frmDZLR"));
    setWindowTitle(QStringLiteral("读者模板"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* frame = new QGroupBox(QStringLiteral("读者模板\u3000"), this);
    auto* grid = new QGridLayout(frame);
    auto combo = [&](const char* name, const char* label, int row) {
        auto* box = new QComboBox(frame);
        box->setObjectName(QString::fromLatin1(name));
        grid->addWidget(new QLabel(QString::fromUtf8(label), frame), row, 0);
        grid->addWidget(box, row, 1);
        return box;
    };
    cmbSex = combo("cmbSex", "性    别", 0);
    // The template keeps box positions, not texts, so these items' order is what its sex and
    // status indices mean; frmJIMU::ClearReaderFields applies the same indices to its own boxes.
    cmbSex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    cmbStatus = combo("cmbStatus", "证状态", 1);
    cmbStatus->addItems({QStringLiteral("有效"), QStringLiteral("挂失"), QStringLiteral("停用")});
    cmbUnit = combo("cmbUnit", "读者单位", 2);
    cmbType = combo("cmbType", "读者类型", 3);
    auto date = [&](const char* name, const char* label, int row) {
        auto* picker = new QDateEdit(frame);
        picker->setObjectName(QString::fromLatin1(name));
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        picker->setCalendarPopup(true);
        grid->addWidget(new QLabel(QString::fromUtf8(label), frame), row, 0);
        grid->addWidget(picker, row, 1);
        return picker;
    };
    dtpStart = date("dtpStart", "启用日期", 4);
    dtpEnd = date("dtpEnd", "终止日期", 5);
    cmdSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    connect(cmdSave, &QPushButton::clicked, this, &frmDZLR::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmDZLR::Form_Load() {
    // The template is not offered to be saved over when it cannot be read.
    const bool read = ui::readAtOpening(*this, [this] {
        // The unit and type lists are filled before the template is read so that its indices can
        // be checked against their counts below.
        SetCombo(cmbUnit, m_db, QStringLiteral("dzdw"));
        SetCombo(cmbType, m_db, QStringLiteral("dzlx"));
        readers::LoadReaderTemplate(m_db, m_session.userId, platform::clock().now().date(), &m_session.readerTemplate,
                                    &m_storedTemplate);
    });
    // Nothing is put in the boxes from a template that was not read.
    if (!read) return;
    const readers::ReaderTemplate& t = m_session.readerTemplate;
    // An index past the end of a box's list shows no choice (-1) rather than a wrong item.
    cmbSex->setCurrentIndex(t.SexIndex < cmbSex->count() ? t.SexIndex : -1);
    cmbStatus->setCurrentIndex(t.StatusIndex < cmbStatus->count() ? t.StatusIndex : -1);
    cmbUnit->setCurrentIndex(t.UnitIndex < cmbUnit->count() ? t.UnitIndex : -1);
    cmbType->setCurrentIndex(t.TypeIndex < cmbType->count() ? t.TypeIndex : -1);
    dtpStart->setDate(t.StartDate);
    dtpEnd->setDate(t.EndDate);
}

// A box with no choice contributes -1 to its index.
QString frmDZLR::set_md() const {
    readers::ReaderTemplate t{qint16(cmbSex->currentIndex()), qint16(cmbStatus->currentIndex()),
                              qint16(cmbUnit->currentIndex()), qint16(cmbType->currentIndex()), dtpStart->date(),
                              dtpEnd->date()};
    return readers::FormatTemplate(t);
}

void frmDZLR::cmdSave_Click() {
    // Round-trips through the text form, so the saved and session template is exactly what a later
    // read parses.
    const readers::ReaderTemplate t = *readers::ParseTemplate(set_md(), dtpStart->date());
    try {
        // m_storedTemplate is passed as the value being replaced.
        readers::SaveReaderTemplate(m_db, m_session.userId, m_storedTemplate, t);
    } catch (const std::exception& e) {
        // On failure the dialog stays open and the session keeps its old template.
        ui::showFailure(e);
        return;
    }
    m_session.readerTemplate = t;
    // The saved text becomes the value the next save replaces.
    m_storedTemplate = readers::FormatTemplate(t);
    accept();
}

}  // namespace folium::jimu
