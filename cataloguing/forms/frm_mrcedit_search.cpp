// The duplicate check of the MARC editor: catalogue, pool, then the
// operator's Z39.50 server; the hit list and the hit shown in the grid.

#include "frm_mrcedit.h"

#include "common/widgets/wait_cursor.h"
#include "common/widgets/notices.h"

#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/db/row.h"
#include "common/dialogs/dialogs.h"
#include "cataloguing/editor/duplicate_search.h"
#include "cataloguing/editor/hit_record.h"
#include "cataloguing/editor/z39_client.h"
#include "common/isbn/isbn.h"
#include "cataloguing/marc/field_memo.h"
#include "common/platform/clock.h"
#include "zoom/diagnostic_text.h"
#include "zoom/zoom_error.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace folium::catforms {

namespace {

QString cellText(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QDate) return db::dateText(v.toDate());
    if (v.typeId() == QMetaType::QDateTime) return db::dateTimeText(v.toDateTime());
    return v.toString();
}

// The stored price (whole cents) as an amount.
QString priceText(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    const QStringList names{QStringLiteral("jg")};
    const QVariantList values{v};
    try {
        return db::Row(names, values).money(0).toString();
    } catch (const db::ValueError&) {
        return v.toString();
    }
}

}  // namespace

bool frm_MrcEdit::hasHit() const {
    return m_hits.isOpen() && m_hits.recordCount() > 0;
}

QVariantMap frm_MrcEdit::currentHit() const {
    QVariantMap hit;
    for (int c = 0; c < m_hits.columnCount(); ++c) hit[m_hits.columnNames().at(c).toLower()] = m_hits.value(c);
    return hit;
}

void frm_MrcEdit::CmdCc_Click() {
    try {
        const QString key = CmbTj->currentText();
        if (key == u"ISBN" && TxtTj->text().size() == 13) {
            QString text = TxtTj->text();
            const auto converted = isbn::CVT_ISBN(m_db, text);
            if (converted.notice) ui::showNotice(*converted.notice);
            TxtTj->setText(converted.value);
            if (TxtTj->text().isEmpty()) {
                TxtTj->setFocus();
                return;
            }
        }
        const QDate today = platform::clock().today();
        const editor::SearchSql inCatalogue =
            editor::BuildSearchSql(QStringLiteral("sm"), key, TxtTj->text(), m_session.maxRnt, today,
                                   m_db.kind());
        TxtTj->setText(inCatalogue.shownText);
        FraCc->setTitle(QString::fromUtf8(editor::kSearching));
        ui::WaitCursor busy;
        QApplication::processEvents();
        EditState.clear();
        if (LocalSearch(inCatalogue.sql, inCatalogue.binds, QStringLiteral("sm"), inCatalogue.fromCatalogue) > 0)
            return;
        const editor::SearchSql inPool =
            editor::BuildSearchSql(QStringLiteral("tsm"), key, TxtTj->text(), m_session.maxRnt, today,
                                   m_db.kind());
        const QString poolTable = inPool.fromCatalogue ? QStringLiteral("sm") : QStringLiteral("tsm");
        if (LocalSearch(inPool.sql, inPool.binds, poolTable, inPool.fromCatalogue) > 0) return;
        if (OnlineSearch() > 0) return;
        CmdXs_Click();
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Find Error:") + folium::describe(e));
    }
}

int frm_MrcEdit::LocalSearch(const QString& sql, const QVariantList& binds, const QString& table,
                             bool fromCatalogue) {
    try {
        if (m_hits.isOpen()) {
            m_hits.cancelBatch();
            m_hits.close();
        }
        FromCatalogue = fromCatalogue;
        m_hits = db::Recordset::open(m_db, sql, binds, table,
                                     {table == u"sm" ? QStringLiteral("kzh") : QStringLiteral("id")});
        BandHits();
        FraCc->setTitle(editor::LocalHitsCaption(m_hits.recordCount()));
        return m_hits.recordCount();
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Find in SM Error:") + folium::describe(e));
        return 0;
    }
}

int frm_MrcEdit::OnlineSearch() {
    if (m_session.z39.host.isEmpty()) return 0;
    try {
        FraCc->setTitle(QString::fromUtf8(editor::kSearchingOnline));
        QApplication::processEvents();
        // Server records are pool rows: a hit list read from the catalogue
        // (barcode and accession-date keys) is not where they go.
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

void frm_MrcEdit::BandHits() {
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
                    BibGrd->setItem(r, c, new QTableWidgetItem(c == priceColumn ? priceText(m_hits.valueAt(r, c))
                                                                                : cellText(m_hits.valueAt(r, c))));
            BibGrd->setCurrentCell(0, 1);
        }
        if (FraCc->isEnabled()) BibGrd_Click();
        ShowBibHead();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_MrcEdit::ShowBibHead() {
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

void frm_MrcEdit::BibGrd_Click() {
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

void frm_MrcEdit::ShowHitRecord() {
    try {
        const QVariantMap hit = currentHit();
        const QString record = hit.value(QStringLiteral("marc")).isNull() ? QString()
                                                                          : hit.value(QStringLiteral("marc")).toString();
        if (!record.isEmpty() && marc::IsMarc(record)) {
            const QString error = marc::LoadMarcRecord(m_table, m_leader, record, m_defs, *m_prompts);
            if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
        } else {
            editor::MapHitColumns(m_table, hit);
        }
        ShowMarcGrid();
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Show SM Error:") + folium::describe(e));
    }
}

void frm_MrcEdit::moveHit(int delta) {
    if (!hasHit()) return;
    const int row = BibGrd->currentRow() + delta;
    if (row < 0 || row >= m_hits.recordCount()) return;
    BibGrd->setCurrentCell(row, 1);
    BibGrd->selectRow(row);
    BibGrd_Click();
}

}  // namespace folium::catforms
