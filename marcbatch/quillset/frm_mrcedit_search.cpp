// frm_MrcEdit: the search on the chosen server, the hit list and the hit
// shown in the field grid.

#include "frm_mrcedit.h"

#include "marcbatch/online/online_fetch.h"
#include "marcbatch/pool/marc_to_row.h"

#include "cataloguing/editor/duplicate_search.h"
#include "cataloguing/editor/hit_record.h"
#include "cataloguing/forms/duplicate_search_panel.h"
#include "cataloguing/marc/field_memo.h"
#include "common/dialogs/dialogs.h"
#include "common/text/describe.h"
#include "common/widgets/notices.h"
#include "common/widgets/wait_cursor.h"
#include "zoom/diagnostic_text.h"
#include "zoom/quelo.h"
#include "zoom/zoom_error.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>

namespace folium::quillset {

// This does nothing while a fetch runs. It then checks for a search term, a checked server and a
// term accepted as an ISBN-13 form, clears the old hits and fetches anew.
void frm_MrcEdit::CmdCc_Click() {
    if (m_fetching) return;
    try {
        if (TxtTj->text().trimmed().isEmpty()) {
            ui::dialogs().info(QStringLiteral("检索关键字不能为空！"));
            TxtTj->setFocus();
            return;
        }
        const QListWidgetItem* current = Lst->currentItem();
        // A server that is only highlighted is refused. The current list item must also be
        // checked.
        if (!current || current->checkState() != Qt::Checked) {
            ui::dialogs().info(QString::fromUtf8(kNoServerChosen));
            return;
        }
        if (!m_search->termReady(m_db, catforms::IsbnTerm::Ean13)) return;
        Frame1->setTitle(QStringLiteral("正在检索，请稍候...."));
        // The new title is painted before the slower work that follows.
        QApplication::processEvents();
        // Hits not stored in the pool are dropped without a question.
        if (m_hits.isOpen()) {
            // cancelBatch before close discards rows that were never stored. BandGrd with flag 0
            // then empties the hit list without selecting anything.
            m_hits.cancelBatch();
            m_hits.close();
            BandGrd(m_hits, 0);
        }
        OnlineSearch();
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Find Error:") + folium::describe(e));
    }
}

// CmdClose is not in this list, so the window can still be closed during a fetch. OnlineSearch
// carries out that close once the fetch ends.
void frm_MrcEdit::setFetching(bool on) {
    m_fetching = on;
    for (QWidget* w : std::initializer_list<QWidget*>{CmdCc, CmbTj, TxtTj, Frame2, CmdAdd, CmdMdf, CmdDel, CmdMout,
                                                      CmdSave, CmdCancel, CmdMin, MrcGrd})
        w->setEnabled(!on);
    if (!on) {
        // Back to what browsing a hit allows.
        CmdMout->setEnabled(true);
        CmdMin->setEnabled(true);
        MrcGrd->setEnabled(true);
        // The edit commands stay off until a hit is clicked. BibGrd_Click turns CmdMdf and CmdDel
        // back on.
        for (QPushButton* b : {CmdAdd, CmdMdf, CmdDel, CmdSave, CmdCancel}) b->setEnabled(false);
    }
    BibGrd->setEnabled(!on);
    pgb->setVisible(on);
    CmdStop->setVisible(on);
    CmdStop->setEnabled(on);
}

void frm_MrcEdit::CmdStop_Click() {
    if (!m_fetching) return;
    // OnlineFetch reads this atomic flag from the worker thread. Disabling the button makes
    // further clicks do nothing until the fetch ends.
    m_stop = true;
    CmdStop->setEnabled(false);
}

int frm_MrcEdit::OnlineSearch() {
    if (server.host.isEmpty()) {
        ui::dialogs().info(QStringLiteral("未选择联机检索服务器或服务器参数错误！"));
        return -1;
    }
    try {
        // Component failure returns 0, so callers can tell it apart from -1, which means no
        // server.
        zoom::Factory();  // the component, made here so its failure is this window's to report
    } catch (const std::exception& e) {
        const auto* z = dynamic_cast<const zoom::ZoomError*>(&e);
        ui::dialogs().info(QStringLiteral("联机检索错误：您没有安装系统插件！") +
                           (z ? zoom::ZoomErrorText(*z) : folium::describe(e)));
        return 0;
    }
    Frame1->setTitle(QStringLiteral("正在联机检索，请稍候...."));
    marcbatch::FetchRequest request;
    request.server = server;
    request.key = CmbTj->currentText();
    request.term = TxtTj->text();
    request.count = zRnt;
    queryType = 0;  // the query is a prefix query whatever the match mode

    m_stop = false;
    // A 0..0 range shows a busy bar until the first record gives the real range.
    pgb->setRange(0, 0);
    pgb->setValue(0);
    setFetching(true);
    ui::WaitCursor busy;
    // The records come over to this thread one by one and join the hit
    // list here, where the database and the windows are.
    marcbatch::FetchResult result;
    // The worker runs only the network fetch. Each record is posted as a queued call back to this
    // thread. result is captured by reference, which is valid because this function waits for the
    // thread before reading it.
    QThread* worker = QThread::create([this, request, &result] {
        result = marcbatch::OnlineFetch(
            request,
            [this](int i, int n, const QString& record) {
                QMetaObject::invokeMethod(
                    this,
                    [this, i, n, record] {
                        try {
                            // The first record opens an empty tsm recordset ("top 0", keyed on id)
                            // that gives the columns; later records are appended to it.
                            if (!m_hits.isOpen())
                                m_hits = db::Recordset::open(m_db, QStringLiteral("select top 0 * from tsm"), {},
                                                             QStringLiteral("tsm"), {QStringLiteral("id")});
                            progress = QStringLiteral("%1/%2").arg(i).arg(n);
                            // The bar is capped at the download count. For example, with n=120
                            // hits and zRnt=5, the range is 0..5.
                            pgb->setRange(0, std::min(n, int(zRnt)));
                            pgb->setValue(i);
                            m_hits.addNew();
                            // While MarcToRow fills the new row, m_appending tells BandGrd to draw
                            // only the rows added.
                            m_appending = true;
                            for (const Notice& notice : marcbatch::MarcToRow(record, m_hits, m_session.operatorName))
                                ui::showNotice(notice);
                            m_appending = false;
                        } catch (const std::exception& e) {
                            m_appending = false;
                            // A failed record ends the fetch before its next record, and the hits
                            // already added are kept.
                            m_stop = true;
                            ui::dialogs().info(QString::fromUtf8(marcbatch::kOnlineSearchError) + folium::describe(e));
                        }
                    },
                    Qt::QueuedConnection);
            },
            &m_stop);
    });
    // The local loop keeps the window live and delivers the queued record calls until the worker
    // finishes.
    QEventLoop loop;
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    delete worker;
    // Record calls still queued when the thread finished are delivered now, so the last hits join
    // before the list is bound.
    QCoreApplication::sendPostedEvents(this);
    progress.clear();
    setFetching(false);

    if (result.notice) ui::showNotice(*result.notice);
    const QString entry = Lst->currentItem() ? Lst->currentItem()->text() : QString();
    // The title counts result.hits as reported by the fetch.
    Frame1->setTitle(entry + QStringLiteral(" 检中[%1]条书目").arg(result.hits));
    // Flag 1 selects and shows the first hit.
    BandGrd(m_hits, 1);
    // A close asked for during the fetch is carried out now that the fetch state is cleared.
    if (m_closeAfterFetch) {
        m_closeAfterFetch = false;
        close();
    }
    return result.hits;
}

// The hit list shows the recordset's columns; while a fetch appends rows
// only the new rows are drawn.
void frm_MrcEdit::BandGrd(db::Recordset& rs, int flag) {
    if (&rs != &m_hits) return;  // the file editor's records are not this window's hits
    try {
        if (!rs.isOpen() || rs.recordCount() == 0) {
            m_search->clearHits();
        } else {
            // An incremental draw needs all of these: a fetch appending rows, fewer grid rows than
            // records, the same columns, and a grid already bound. Otherwise it redraws from row
            // 0. For example, 3 grid rows and 4 records give fillHits(3).
            const bool appended = m_appending && BibGrd->rowCount() < rs.recordCount() &&
                                  BibGrd->columnCount() == rs.columnCount() && BibGrd->property("bound").toBool();
            m_search->fillHits(appended ? BibGrd->rowCount() : 0);
            BibGrd->setProperty("bound", true);
            // While a fetch runs, the title shows its "i/n" progress.
            if (!progress.isEmpty()) Frame1->setTitle(QStringLiteral("联机检索\u3000[") + progress + QLatin1Char(']'));
            if (flag == 1) {
                BibGrd->setCurrentCell(0, 1);
                BibGrd_Click();
            }
        }
        // An empty or closed recordset clears the bound mark, so the next fill redraws every row.
        if (!rs.isOpen() || rs.recordCount() == 0) BibGrd->setProperty("bound", false);
        ShowBibHead();
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("BandGrid Error:") + folium::describe(e));
    }
}

void frm_MrcEdit::ShowBibHead() {
    m_search->showHeadings();
}

void frm_MrcEdit::BibGrd_Click() {
    try {
        // A click that yields no hit changes nothing.
        if (!m_search->takeClickedHit()) return;
        ShowHitRecord();
        SetBrowseMode();
        CmdMdf->setEnabled(true);
        CmdDel->setEnabled(true);
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("BIBGRD CLK ERROR:") + folium::describe(e));
    }
}

void frm_MrcEdit::ShowHitRecord() {
    try {
        const int marcColumn = m_hits.columnIndex(QStringLiteral("marc"));
        // A null marc column is set to an empty string so that it reads as text.
        if (m_hits.value(marcColumn).isNull()) m_hits.setValue(marcColumn, QString());
        const QString record = m_hits.value(marcColumn).toString();
        // Valid MARC text loads the whole record. Otherwise the hit's columns are mapped into
        // fields, and a load error is raised to be shown below.
        if (!record.isEmpty() && marc::IsMarc(record)) {
            const QString error = marc::LoadMarcRecord(m_table, m_leader, record, m_defs, *m_prompts);
            if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
        } else {
            editor::MapHitColumns(m_table, m_search->currentHit());
        }
        ShowMarcGrid();
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Show SM Error:") + folium::describe(e));
    }
}

}  // namespace folium::quillset
