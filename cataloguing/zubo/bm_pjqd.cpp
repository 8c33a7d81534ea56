/*
 * Builds the shelf-list form, with a location box and a class box, on top of HoldingsListForm.
 * readList asks shelfList for the rows of one class at one location, or at all locations, and
 * keeps them in m_rows. boundChosenReport binds them to the drp_pjqd layout, and exportChosen
 * writes them with their columns reordered. Unlike the catalogue form, no all-classes entry is
 * added, so a list always covers a single class pattern.
 */
#include "bm_pjqd.h"

#include "cataloguing/holdings/holdings_lists.h"
#include "cataloguing/holdings/list_patterns.h"
#include "cataloguing/routines/catalogue_session.h"
#include "cataloguing/zubo/drp_pjqd.h"
#include "cataloguing/zubo/holdings_output.h"
#include "common/report/report.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace folium::zubo {

bm_pjqd::bm_pjqd(cat::CatalogueSession& session, db::Database& db, QWidget* parent)
    : HoldingsListForm(session, db, parent, "bm_pjqd", QStringLiteral("打印图书排架清单"),
                       {QStringLiteral("打印错误："), false}) {
    Frame1 = classFrame();
    CmbCz = locationBox(Frame1);
    Combo1 = classBox(Frame1);
    auto* choose = new QGridLayout(Frame1);
    choose->addWidget(new QLabel(QStringLiteral("馆藏地址："), Frame1), 0, 0);
    choose->addWidget(CmbCz, 0, 1);
    choose->addWidget(new QLabel(QStringLiteral("选择类别："), Frame1), 1, 0);
    choose->addWidget(Combo1, 1, 1);
    choose->setColumnStretch(1, 1);
    placeFrames({Frame1}, true);

    Form_Load();
}

void bm_pjqd::Form_Load() {
    ui::readAtOpening(*this, [this] {
        Combo1->addItems(holdings::classEntries(m_db));
        // The first class is selected only when the database returned any; with none, the box
        // stays empty.
        if (Combo1->count() > 0) Combo1->setCurrentIndex(0);
        fillLocations(m_db, CmbCz);
    });
}

bool bm_pjqd::readList(ui::WaitCursor& busy) {
    trimClass(Combo1);
    // false is always passed: this form has no all-classes entry, so the class text is always
    // taken as a pattern of its own.
    const QString classPattern = holdings::classPattern(Combo1->currentText(), false);
    const QString locationPattern = holdings::locationPattern(CmbCz->currentText(), firstEntryChosen(CmbCz));
    // Each run replaces m_rows; on zero rows the result of noRows is returned.
    m_rows = holdings::shelfList(m_db, classPattern, locationPattern);
    if (m_rows->rowCount() == 0) return noRows(busy);
    return true;
}

std::unique_ptr<report::Report> bm_pjqd::boundChosenReport() { return boundReport(*m_rows); }

std::unique_ptr<report::Report> bm_pjqd::boundReport(const db::ResultTable& rows) {
    std::unique_ptr<report::Report> drp = makeDrp_pjqd();
    drp->setDataSource(rows);
    report::Section& detail = drp->sections(3);
    // Detail boxes are bound to zch, sm, zzmc and sl, and the total control Function2 counts
    // copies from sl.
    detail.controls(QStringLiteral("text1")).setDataField(QStringLiteral("zch"));
    detail.controls(QStringLiteral("text2")).setDataField(QStringLiteral("sm"));
    detail.controls(QStringLiteral("text5")).setDataField(QStringLiteral("zzmc"));
    detail.controls(QStringLiteral("text6")).setDataField(QStringLiteral("sl"));
    drp->sections(5).controls(QStringLiteral("Function2")).setDataField(QStringLiteral("sl"));
    report::Section& head = drp->sections(1);
    head.controls(QStringLiteral("label1")).setCaption(m_session.libraryName + QStringLiteral("图书馆图书排架清单"));
    head.controls(QStringLiteral("label14")).setCaption(Combo1->currentText());
    head.controls(QStringLiteral("label16")).setCaption(todayText());
    head.controls(QStringLiteral("label18")).setCaption(CmbCz->currentText());
    return drp;
}

void bm_pjqd::exportChosen() {
    const QString today = todayText();
    // The workbook's columns follow the headings: call number, title, author, copies.
    db::ResultTable ordered;
    // For example, a row {title, author, zch, sl} becomes {zch, title, author, sl}. The list must
    // have at least four columns.
    ordered.columns = {m_rows->columns[2], m_rows->columns[0], m_rows->columns[1], m_rows->columns[3]};
    for (const QVariantList& r : m_rows->rows) ordered.rows << QVariantList{r[2], r[0], r[1], r[3]};
    exportList({.rows = ordered,
                .libraryName = m_session.libraryName,
                .proposedName = m_session.libraryName + QStringLiteral("馆藏图书排架清单—") + Combo1->currentText() +
                                QStringLiteral("—") + today,
                .title = QStringLiteral("馆藏图书排架清单"),
                .infoLine = choiceLine(today, Combo1, CmbCz),
                .headings = {QStringLiteral("索书号"), QStringLiteral("题  名"), QStringLiteral("著  者"),
                             QStringLiteral("数  量")}});
}

}  // namespace folium::zubo
