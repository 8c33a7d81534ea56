/*
 * Builds the holdings-catalogue list form, which has a class box, a location box and an accession
 * date range, on top of HoldingsListForm. Form_Load fills the class and location choices. readList
 * turns the choices into a CatalogueQuery and keeps the result in m_list. boundChosenReport and
 * exportChosen both read m_list, so they rely on a readList run that filled it. The report layout
 * comes from makeDrp_gcqd and is rebound here field by field.
 */
#include "bm_gcml.h"

#include "cataloguing/holdings/holdings_lists.h"
#include "cataloguing/holdings/list_patterns.h"
#include "cataloguing/routines/catalogue_session.h"
#include "cataloguing/zubo/drp_gcqd.h"
#include "cataloguing/zubo/holdings_output.h"
#include "cataloguing/zubo/stats_window.h"
#include "common/platform/clock.h"
#include "common/report/report.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace folium::zubo {

bm_gcml::bm_gcml(cat::CatalogueSession& session, db::Database& db, QWidget* parent)
    : HoldingsListForm(session, db, parent, "bm_gcml", QStringLiteral("打印图书馆藏目录"),
                       {QStringLiteral("打印错误："), false}) {
    Frame1 = classFrame();
    Combo1 = classBox(Frame1);
    Combo1->setStyleSheet(QStringLiteral("QComboBox { color: red; }"));
    CmbCz = locationBox(Frame1);
    // The start date is fixed at 1 January 2006, and the end date is today by the program clock.
    DtpkS = statsDatePicker(Frame1, "DtpkS", QDate(2006, 1, 1));
    DtpkE = statsDatePicker(Frame1, "DtpkE", platform::clock().today());
    auto* choose = new QGridLayout(Frame1);
    choose->addWidget(new QLabel(QStringLiteral("选择类别："), Frame1), 0, 0);
    choose->addWidget(Combo1, 0, 1);
    choose->addWidget(new QLabel(QStringLiteral("馆藏地址："), Frame1), 1, 0);
    choose->addWidget(CmbCz, 1, 1);
    choose->addWidget(new QLabel(QStringLiteral("入藏日期："), Frame1), 2, 0);
    choose->addWidget(DtpkS, 2, 1);
    choose->addWidget(new QLabel(QStringLiteral("结束日期："), Frame1), 3, 0);
    choose->addWidget(DtpkE, 3, 1);
    choose->setColumnStretch(1, 1);
    placeFrames({Frame1}, true);

    Form_Load();
}

void bm_gcml::Form_Load() {
    ui::readAtOpening(*this, [this] {
        Combo1->addItems(holdings::classEntries(m_db));
        // The all-classes entry is inserted at index 0, after the database classes, and selected.
        // readList then tells the pattern builder whether this first entry is chosen.
        Combo1->insertItem(0, QString::fromUtf8(kEveryClass));
        Combo1->setCurrentIndex(0);
        fillLocations(m_db, CmbCz);
        // The location box is likewise set to its first entry once fillLocations has filled it.
        CmbCz->setCurrentIndex(0);
    });
}

bool bm_gcml::readList(ui::WaitCursor& busy) {
    // trimClass runs before currentText is read, so the class pattern is built from the adjusted
    // text.
    trimClass(Combo1);
    holdings::CatalogueQuery query;
    query.classPattern = holdings::classPattern(Combo1->currentText(), firstEntryChosen(Combo1));
    query.locationPattern = holdings::locationPattern(CmbCz->currentText(), firstEntryChosen(CmbCz));
    query.from = DtpkS->date();
    query.to = DtpkE->date();
    m_list = holdings::holdingsCatalogue(m_db, query);
    // An empty result goes to noRows, whose result is returned instead of true; m_list still holds
    // the empty list.
    if (m_list->rows.rowCount() == 0) return noRows(busy);
    return true;
}

std::unique_ptr<report::Report> bm_gcml::boundChosenReport() { return boundReport(*m_list); }

std::unique_ptr<report::Report> bm_gcml::boundReport(const holdings::CatalogueList& list) {
    std::unique_ptr<report::Report> drp = makeDrp_gcqd();
    // The count beside "图书种数：" counts titles: the field zs holds a value on
    // each title's first line only.
    drp->setDataSource(holdings::markTitles(list));
    // The numbered sections used here are 1 for the heading, 2 for the page heading, 3 for the
    // detail line and 5 for the totals.
    report::Section& detail = drp->sections(3);
    const struct {
        const char* box;
        const char* field;
    } fields[] = {{"Text1", "sm"}, {"Text3", "zzmc"}, {"Text4", "isbn"}, {"Text5", "zch"}, {"Text2", "jg"}, {"Text6", "sl"}};
    for (const auto& f : fields)
        detail.controls(QString::fromLatin1(f.box)).setDataField(QString::fromLatin1(f.field));
    detail.controls(QStringLiteral("Text2")).setMoney(true);
    report::Section& total = drp->sections(5);
    total.controls(QStringLiteral("Label14")).setCaption(QStringLiteral("图书种数："));
    total.controls(QStringLiteral("Label12")).setCaption(QStringLiteral("图书册数："));
    // Total controls are picked by position: index 2 is bound to the copy count sl, and index 4 to
    // the title mark field.
    total.controls(2).setDataField(QStringLiteral("sl"));
    total.controls(4).setDataField(QString::fromUtf8(holdings::kTitleMark));
    report::Section& head = drp->sections(1);
    head.controls(QStringLiteral("Label1")).setCaption(m_session.libraryName + QStringLiteral("图书馆馆藏目录"));
    head.controls(QStringLiteral("Label15")).setCaption(QStringLiteral("打印日期："));
    head.controls(QStringLiteral("Label16")).setCaption(todayText());
    head.controls(QStringLiteral("Label17")).setCaption(QStringLiteral("类别："));
    // The heading shows the class text as chosen, which can be the all-classes entry.
    head.controls(QStringLiteral("Label18")).setCaption(Combo1->currentText());
    head.controls(QStringLiteral("Label20")).setCaption(CmbCz->currentText());
    report::Section& page = drp->sections(2);
    page.controls(QStringLiteral("Label8")).setCaption(QStringLiteral("价 格"));
    page.controls(QStringLiteral("Label10")).setCaption(QStringLiteral("数 量"));
    return drp;
}

void bm_gcml::exportChosen() {
    const QString today = todayText();
    // The proposed file name joins the library name, the fixed title and today's text. The info
    // line comes from choiceLine over the same two boxes.
    exportList({.rows = m_list->rows,
                .libraryName = m_session.libraryName,
                .proposedName = m_session.libraryName + QStringLiteral("馆藏图书目录") + today,
                .title = QStringLiteral("馆藏图书目录"),
                .infoLine = choiceLine(today, Combo1, CmbCz),
                .headings = {QStringLiteral("题  名"), QStringLiteral("著  者"), QStringLiteral("ISBN"),
                             QStringLiteral("分类号"), QStringLiteral("价  格"), QStringLiteral("数  量")}});
}

}  // namespace folium::zubo
