/*
 * Runs the editors' duplicate check over three sources in order: a local pass on the catalogue sm,
 * a local pass on the pool tsm, then the operator's Z39.50 server, stopping at the first source
 * with a hit or at a local pass that could not be searched. Each local pass reopens the shared hit
 * recordset `m_hits` and sets the shared flag `m_fromCatalogue` from its statement; onlinePass and
 * hitClicked read that flag to decide where server hits go and which copies a clicked hit shows.
 * Editor differences arrive as `CheckSteps` callbacks: `statement` and `showCopies` are called
 * unchecked, the others only when set.
 */
#include "cataloguing/forms/catalogue_duplicate_check.h"

#include "cataloguing/editor/z39_client.h"
#include "cataloguing/routines/catalogue_session.h"
#include "common/db/guard/recordset.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/text/describe.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"
#include "common/widgets/wait_cursor.h"
#include "zoom/diagnostic_text.h"
#include "zoom/zoom_error.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace folium::catforms {

CatalogueDuplicateCheck::CatalogueDuplicateCheck(DuplicateSearchPanel& panel, db::Database& db,
                                                 cat::CatalogueSession& session, db::Recordset& hits,
                                                 bool& fromCatalogue, CheckSteps steps)
    : m_panel(panel), m_db(db), m_session(session), m_hits(hits), m_fromCatalogue(fromCatalogue),
      m_steps(std::move(steps)) {}

void CatalogueDuplicateCheck::run() {
    try {
        // A term that termReady rejects ends the check before anything is searched or cleared.
        if (!m_panel.termReady(m_db, m_steps.isbn)) return;
        const QString key = m_panel.CmbTj->currentText();
        // Today's date is taken once, so both local statements are built for the same day.
        const QDate today = platform::clock().today();
        const editor::SearchSql inCatalogue =
            m_steps.statement(QStringLiteral("sm"), key, m_panel.TxtTj->text(), m_session.maxRnt, today);
        // The box now holds the statement's shownText, so the pool statement below is built from
        // that text, not from what was typed.
        m_panel.TxtTj->setText(inCatalogue.shownText);
        m_panel.FraCc->setTitle(QString::fromUtf8(editor::kSearching));
        ui::WaitCursor busy;
        // Lets the caption and the wait cursor paint before the query blocks.
        QApplication::processEvents();
        if (m_steps.started) m_steps.started();
        // A positive count means hits are shown; -1 means the table could not be searched and the
        // grid is already emptied and marked. Either way the check ends here, and only 0 goes on
        // to the pool.
        if (localPass(inCatalogue, QStringLiteral("sm")) != 0) return;
        // The keys that read copies search the catalogue whatever the table:
        // their second pass would repeat the first.
        const editor::SearchSql inPool =
            m_steps.statement(QStringLiteral("tsm"), key, m_panel.TxtTj->text(), m_session.maxRnt, today);
        if (!inPool.fromCatalogue && localPass(inPool, QStringLiteral("tsm")) != 0) return;
        // Only a positive server count ends here; an unset or failing server returns 0 and falls
        // through to noHit, which starts a new record.
        if (onlinePass() > 0) return;
        if (m_steps.noHit) m_steps.noHit();
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Find Error:") + folium::describe(e));
    }
}

// cancelBatch is called before close so the previous hits are released before the recordset is
// reassigned to the new statement.
int CatalogueDuplicateCheck::localPass(const editor::SearchSql& statement, const QString& table) {
    try {
        if (m_hits.isOpen()) {
            m_hits.cancelBatch();
            m_hits.close();
        }
        m_fromCatalogue = statement.fromCatalogue;
        // The key column depends on the table name: kzh for "sm", id for any other name.
        m_hits = db::Recordset::open(m_db, statement.sql, statement.binds, table,
                                     {table == u"sm" ? QStringLiteral("kzh") : QStringLiteral("id")});
        m_panel.bandHits();
        // A caption callback from the editor replaces the default LocalHitsCaption.
        m_panel.FraCc->setTitle(m_steps.localCaption ? m_steps.localCaption(m_hits.recordCount())
                                                     : editor::LocalHitsCaption(m_hits.recordCount()));
        return m_hits.recordCount();
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Find in SM Error:") + folium::describe(e));
        // Returns -1 through notSearched, so run stops instead of treating the failure as zero
        // hits and starting a new record.
        return notSearched();
    }
}

// Empties the grid down to its headings and marks it as not read, so no earlier hit list is left
// looking like the result; -1 is the value run checks for.
int CatalogueDuplicateCheck::notSearched() {
    if (m_hits.isOpen()) m_hits.close();
    m_panel.clearHits();
    m_panel.showHeadings();
    ui::markNotRead(*m_panel.BibGrd);
    return -1;
}

int CatalogueDuplicateCheck::onlinePass() {
    // An empty host means no server is configured, which counts as zero hits.
    if (m_session.z39.host.isEmpty()) return 0;
    try {
        m_panel.FraCc->setTitle(QString::fromUtf8(editor::kSearchingOnline));
        QApplication::processEvents();
        // Server records are pool rows: a hit list read from the catalogue
        // (barcode and accession-date keys) is not where they go.
        if (m_fromCatalogue && m_hits.isOpen()) m_hits.close();
        // Cleared even when nothing was closed, so hitClicked treats every server hit as a pool
        // row.
        m_fromCatalogue = false;
        const auto result =
            editor::Z39Search(m_db, m_session, m_panel.CmbTj->currentText(), m_panel.TxtTj->text(), m_hits);
        for (const Notice& n : result.notices) ui::showNotice(n);
        m_panel.FraCc->setTitle(editor::OnlineHitsCaption(m_session.z39.name, result.hits));
        m_panel.bandHits();
        return result.hits;
    } catch (const zoom::ZoomError& e) {
        ui::dialogs().info(QStringLiteral("联机检索错误：您没有安装系统插件！") + zoom::ZoomErrorText(e));
        return 0;
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("联机检索错误：您没有安装系统插件！") + folium::describe(e));
        return 0;
    }
}

void CatalogueDuplicateCheck::hitClicked() {
    try {
        if (!m_panel.takeClickedHit()) return;
        if (m_steps.showHit) m_steps.showHit();
        // Catalogue hits use field 0 of the current hit both as curKzh (as an int) and as the
        // copies key; pool and server hits set curKzh to 0 and show copies for "0".
        if (m_fromCatalogue) {
            m_session.curKzh = m_hits.value(0).toInt();
            m_steps.showCopies(m_hits.value(0).toString());
        } else {
            m_session.curKzh = 0;
            m_steps.showCopies(QStringLiteral("0"));
        }
        // These four commands are enabled only once a hit has been shown; the editor's own
        // commands follow through hitCommands.
        for (QPushButton* b : {m_panel.CmdDj, m_panel.CmdTl, m_panel.CmdFb, m_panel.CmdXs}) b->setEnabled(true);
        if (m_steps.hitCommands) m_steps.hitCommands();
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("BIBGRD CLK ERROR:") + folium::describe(e));
    }
}

}  // namespace folium::catforms
