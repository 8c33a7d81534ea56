/*
 * Counts the copies accessioned in a period by document type, at one location or at all, on top of
 * StatsForm, which owns the date pickers, grid and buttons set up from the options passed to its
 * constructor. This class adds only the location box, the counting query in countRows and the
 * location caption in boundStats. The "全部藏址" entry is selected again after loading, on every
 * window activation and after a preview.
 */
#include "cataloguing/zubo/frm_lxtj.h"

#include "cataloguing/routines/para_lists.h"
#include "cataloguing/statistics/class_statistics.h"
#include "cataloguing/statistics/work_statistics.h"
#include "cataloguing/zubo/drp_stats.h"
#include "cataloguing/zubo/stats_window.h"
#include "common/dialogs/dialogs.h"
#include "common/report/report.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>

namespace folium::zubo {

// Four heads, split on '|', each with a width and a cell kind: the type as text, two counts and an
// amount.
frm_lxtj::frm_lxtj(cat::CatalogueSession& session, db::Database& db, QWidget* parent)
    : StatsForm(session, db, parent, "frm_lxtj", QStringLiteral("文献分类统计"),
                {.dateCaption = QStringLiteral("入库日期："),
                 .exportCaption = "导出报表(&D)",
                 .heads = QStringLiteral("文献类型|种　　数|册　　数|金　　额").split(QLatin1Char('|')),
                 .widthsTwips = {2300, 2500, 2500, 2900},
                 .cells = {stats::CellKind::Text, stats::CellKind::Count, stats::CellKind::Count,
                           stats::CellKind::Amount},
                 .workbookTitle = QStringLiteral("文献分类统计表"),
                 .messageTitle = {},
                 .exportFailure = kExportShortError,
                 .exportDone = false}) {
    Combo1 = new QComboBox(queryRow->parentWidget());
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(140);
    queryRow->addWidget(Combo1, 1);
    placeButtons();

    Form_Load();
}

void frm_lxtj::Form_Load() {
    cat::ComboItems items;
    // If the list cannot be read the box stays empty and gets no "全部藏址" entry.
    if (!ui::readAtOpening(*this, [&] { items = cat::SetCombo(m_db, QStringLiteral("gcdz")); })) return;
    if (items.filled()) {
        Combo1->clear();
        Combo1->addItems(items.items);
    }
    ui::showNotice(items.notice);
    // Second, after the first location; alone when the list holds none.
    Combo1->insertItem(qMin(1, Combo1->count()), QString::fromUtf8(kEveryLocation));
    Form_Activate();
}

bool frm_lxtj::event(QEvent* e) {
    // The activation is handled before the base class sees the event, which is always passed on.
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return StatsForm::event(e);
}

void frm_lxtj::Form_Activate() {
    const int every = Combo1->findText(QString::fromUtf8(kEveryLocation));
    // findText gives -1 when the entry is absent, and the choice is then left as it is.
    if (every >= 0) Combo1->setCurrentIndex(every);
}

void frm_lxtj::afterPreview() { Form_Activate(); }

db::ResultTable frm_lxtj::countRows() {
    // Choosing "全部藏址" is passed as the "all" flag; any other text restricts the count to that
    // location.
    const QString pattern =
        stats::choicePattern(Combo1->currentText() == QString::fromUtf8(kEveryLocation), Combo1->currentText());
    return stats::countByType(m_db, pattern, DTPk0->date(), DTPk1->date());
}

std::unique_ptr<report::Report> frm_lxtj::boundStats(const db::ResultTable& rows, StatsCaptions& captions) const {
    // Only the location is set here; the other captions arrive already filled in the reference.
    captions.location = Combo1->currentText();
    return boundDrp_lxtj(rows, captions);
}

}  // namespace folium::zubo
