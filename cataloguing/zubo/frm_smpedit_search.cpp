// The simple editor's duplicate check: catalogue, pool, then the operator's
// Z39.50 server; the hit list and the hit shown in the template.

#include "cataloguing/zubo/frm_smpedit.h"

#include "cataloguing/editor/z39_client.h"
#include "cataloguing/marc/field_memo.h"
#include "cataloguing/simple/simple_search.h"
#include "common/widgets/wait_cursor.h"
#include "common/db/dates.h"
#include "common/db/row.h"
#include "common/dialogs/dialogs.h"
#include "common/isbn/isbn.h"
#include "common/platform/clock.h"
#include "common/widgets/notices.h"
#include "zoom/diagnostic_text.h"
#include "zoom/zoom_error.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace folium::zubo {

namespace {

QString shown(const QVariant& v, bool price) {
    if (v.isNull() || !v.isValid()) return {};
    if (price) {
        try {
            return db::Row({QStringLiteral("jg")}, {v}).money(0).toString();
        } catch (const db::ValueError&) {
            return v.toString();
        }
    }
    if (v.typeId() == QMetaType::QDate) return db::dateText(v.toDate());
    if (v.typeId() == QMetaType::QDateTime) return db::dateTimeText(v.toDateTime());
    return v.toString();
}

}  // namespace

bool frm_SmpEdit::hasHit() const {
    return m_hits.isOpen() && m_hits.recordCount() > 0;
}

QVariantMap frm_SmpEdit::currentHit() const {
    QVariantMap hit;
    for (int c = 0; c < m_hits.columnCount(); ++c) hit[m_hits.columnNames().at(c).toLower()] = m_hits.value(c);
    return hit;
}

void frm_SmpEdit::CmdCc_Click() {
    try {
        const QString key = CmbTj->currentText();
        if (key == u"ISBN") {
            QString text = TxtTj->text();
            const auto converted = isbn::CVTISBN(m_db, text);
            if (converted.notice) ui::showNotice(*converted.notice);
            TxtTj->setText(converted.value);
        }
        const QDate today = platform::clock().today();
        const editor::SearchSql inCatalogue =
            simple::MakeFindSql(QStringLiteral("sm"), key, TxtTj->text(), m_session.maxRnt, today);
        TxtTj->setText(inCatalogue.shownText);
        FraCc->setTitle(QString::fromUtf8(editor::kSearching));
        ui::WaitCursor busy;
        QApplication::processEvents();
        EditState.clear();
        if (FindInSm(inCatalogue.sql, inCatalogue.binds, QStringLiteral("sm"), inCatalogue.fromCatalogue) > 0) return;
        // The keys that read copies search the catalogue only: no second pass.
        const editor::SearchSql inPool =
            simple::MakeFindSql(QStringLiteral("tsm"), key, TxtTj->text(), m_session.maxRnt, today);
        if (!inPool.fromCatalogue && FindInSm(inPool.sql, inPool.binds, QStringLiteral("tsm"), false) > 0) return;
        if (OnlineSearch() > 0) return;
        CmdXs_Click();
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Find Error:") + folium::describe(e));
    }
}

int frm_SmpEdit::FindInSm(const QString& sql, const QVariantList& binds, const QString& table, bool fromCatalogue) {
    try {
        if (m_hits.isOpen()) {
            m_hits.cancelBatch();
            m_hits.close();
        }
        FromCatalogue = fromCatalogue;
        m_hits = db::Recordset::open(m_db, sql, binds, table,
                                     {table == u"sm" ? QStringLiteral("kzh") : QStringLiteral("id")});
        FraCc->setTitle(QStringLiteral("书目查重 [本地] 检中[%1]条书目").arg(m_hits.recordCount()));
        BandHits();
        return m_hits.recordCount();
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Find in SM Error:") + folium::describe(e));
        return 0;
    }
}

int frm_SmpEdit::OnlineSearch() {
    if (m_session.z39.host.isEmpty()) return 0;
    try {
        FraCc->setTitle(QString::fromUtf8(editor::kSearchingOnline));
        QApplication::processEvents();
        // Server records are pool rows.
        if (FromCatalogue && m_hits.isOpen()) m_hits.close();
        FromCatalogue = false;
        const auto result = editor::Z39Search(m_db, m_session, CmbTj->currentText(), TxtTj->text(), m_hits);
        for (const Notice& n : result.notices) ui::showNotice(n);
        FraCc->setTitle(editor::OnlineHitsCaption(m_session.z39.name, result.hits));
        BandHits();
        return result.hits;
    } catch (const zoom::ZoomError& e) {
        ui::dialogs().info(QStringLiteral("联机检索错误：您没有安装系统插件！") + zoom::ZoomErrorText(e));
        return 0;
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("联机检索错误：您没有安装系统插件！") + folium::describe(e));
        return 0;
    }
}

void frm_SmpEdit::BandHits() {
    try {
        BibGrd->clearContents();
        if (!m_hits.isOpen() || m_hits.recordCount() == 0) {
            BibGrd->setRowCount(1);
        } else {
            BibGrd->setColumnCount(m_hits.columnCount());
            BibGrd->setRowCount(m_hits.recordCount());
            const int priceColumn = m_hits.columnIndex(QStringLiteral("jg"));
            for (int r = 0; r < m_hits.recordCount(); ++r)
                for (int c = 0; c < m_hits.columnCount(); ++c)
                    BibGrd->setItem(r, c, new QTableWidgetItem(shown(m_hits.valueAt(r, c), c == priceColumn)));
            BibGrd->setCurrentCell(0, 1);
        }
        ShowBibHead();
        if (FraCc->isEnabled()) BibGrd_Click();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_SmpEdit::ShowBibHead() {
    const QStringList headings = QString::fromUtf8(editor::kHitHeadings).split(QLatin1Char('|'));
    if (BibGrd->columnCount() < headings.size()) BibGrd->setColumnCount(int(headings.size()));
    QStringList labels;
    for (int c = 0; c < BibGrd->columnCount(); ++c) labels << (c < headings.size() ? headings[c] : QString());
    BibGrd->setHorizontalHeaderLabels(labels);
    for (int c = 0; c < BibGrd->columnCount(); ++c) {
        const int width = editor::HitColumnWidth(c);
        BibGrd->setColumnHidden(c, width == 0);
        if (width) BibGrd->setColumnWidth(c, width / 15);
    }
}

void frm_SmpEdit::BibGrd_Click() {
    try {
        if (!hasHit()) {
            BibGrd->setToolTip(QString());
            return;
        }
        const int row = std::clamp(BibGrd->currentRow(), 0, m_hits.recordCount() - 1);
        m_hits.setPosition(row);
        BibGrd->setToolTip(m_hits.value(1).toString() + QStringLiteral("  ") + m_hits.value(2).toString());
        ShowHitRecord();
        SetBrowseMode();
        if (FromCatalogue) {
            m_session.curKzh = m_hits.value(0).toInt();
            ShowCopies(m_hits.value(0).toString());
        } else {
            m_session.curKzh = 0;
            ShowCopies(QStringLiteral("0"));
        }
        for (QPushButton* b : {CmdDj, CmdTl, CmdFb, CmdXs, CmdMdf, CmdDel}) b->setEnabled(true);
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("BIBGRD CLK ERROR:") + folium::describe(e));
    }
}

void frm_SmpEdit::ShowHitRecord() {
    try {
        const QVariantMap hit = currentHit();
        const QVariant marcColumn = hit.value(QStringLiteral("marc"));
        const QString record = marcColumn.isNull() ? QString() : marcColumn.toString();
        m_recordLoaded = false;
        if (!record.isEmpty() && marc::IsMarc(record)) {
            const QString error = marc::LoadMarcRecord(m_table, m_leader, record, m_defs, *m_prompts);
            m_recordLoaded = error.isEmpty();
        }
        if (!m_recordLoaded) m_table.clear();
        simple::FillFromHit(m_template, hit);
        ShowMarcGrid();
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Show SM Error:") + folium::describe(e));
    }
}

void frm_SmpEdit::moveHit(int delta) {
    if (!hasHit()) return;
    const int row = BibGrd->currentRow() + delta;
    if (row < 0 || row >= m_hits.recordCount()) return;
    BibGrd->setCurrentCell(row, 1);
    BibGrd->selectRow(row);
    BibGrd_Click();
}

}  // namespace folium::zubo
