/*
 * Searches one of two databases by a chosen key, lists the hits in a grid, shows one hit's MARC
 * text, and appends the whole list to a MARC file. A search starts a PagedRows read: the first
 * screen is shown at once and later rows are appended as they arrive. m_rows points at those rows
 * while the list is open and is null after closeList. The export pulls record keys in batches,
 * waiting for rows not yet read, so a list still arriving is written as it comes. While m_running
 * is set, the close button, the close box and Esc only ask the export to stop.
 */
#include "frm_out.h"

#include "marcbatch/catexport/record_append.h"
#include "marcbatch/catexport/record_search.h"
#include "marcbatch/forms/copy_form_parts.h"
#include "marcbatch/forms/form_resize.h"
#include "marcbatch/records/record_stamp.h"

#include "cataloguing/forms/frm_recflg.h"
#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/db/search/paged_rows.h"
#include "common/db/row.h"
#include "common/dialogs/dialogs.h"
#include "common/text/describe.h"
#include "common/widgets/column_fit.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/rows_grid.h"
#include "common/widgets/typed_search.h"
#include "common/widgets/wait_cursor.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace folium::quillset {

using marcbatch::MarcSearch;
using marcbatch::MarcSearchInput;
using marcbatch::MarcSearchKey;

namespace {

// The same button closes the window or, during an export, stops it; the caption is swapped between
// the two.
const QString kOutClose = QStringLiteral("关闭(&C)");
const QString kOutStop = QStringLiteral("停止(&S)");

// Twips of the grid's design, in pixels.
constexpr int twipsToPx(int twips) { return twips / 15; }

// Returned by Hits when no list is open, so callers can ask for rowCount without a null check.
const db::ResultTable kNoList;

template <typename W>
W* outPlace(W* w, const char* name, QRect at) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(at);
    return w;
}

QPushButton* outButton(QWidget* parent, const char* name, const QString& caption, const char* tip, QRect at) {
    auto* b = outPlace(new QPushButton(caption, parent), name, at);
    if (tip) b->setToolTip(QString::fromUtf8(tip));
    return b;
}

// A field of the result as the grid shows it: prices with two places, dates
// in the short-date form.
QString outCellText(const QString& column, const QVariant& value) {
    // A null value gives an empty cell. Column jg is formatted as money and bmrq as a date; a date
    // that cannot be read is shown as its stored text.
    if (value.isNull()) return {};
    if (column == u"jg") return db::moneyValue(value).toString();
    if (column == u"bmrq") {
        const QDate d = db::readDate(value);
        return d.isValid() ? marcbatch::DateText(d) : value.toString();
    }
    return value.toString();
}

}  // namespace

frm_out::frm_out(db::Database& db, QWidget* parent)
    : QDialog(parent), m_db(db), m_all(new db::PagedRows(db, this)) {
    setObjectName(QStringLiteral("frm_out"));
    setWindowTitle(QStringLiteral("导出MARC数据"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Frame1 = outPlace(new QGroupBox(QStringLiteral("检索书目"), this), "Frame1", {4, 2, 622, 62});
    Option1 = outPlace(new QRadioButton(QStringLiteral("套录库"), Frame1), "Option1", {10, 26, 66, 22});
    Option1->setChecked(true);
    Option2 = outPlace(new QRadioButton(QStringLiteral("总书库"), Frame1), "Option2", {78, 26, 66, 22});
    Combo1 = outPlace(new QComboBox(Frame1), "Combo1", {150, 24, 96, 26});
    Combo1->addItems(marcbatch::MarcSearchKeyNames());
    Text1 = outPlace(new QLineEdit(Frame1), "Text1", {252, 24, 150, 26});
    Command1 = outButton(Frame1, "Command1", QStringLiteral("检索(&F)"), nullptr, {408, 22, 72, 30});
    Label3_0 = outPlace(new QLabel(QStringLiteral("最大记录数"), Frame1), "Label3_0", {488, 28, 64, 20});
    Text2 = outPlace(marcbatch::makeSelectingBox(QStringLiteral("1000"), Frame1), "Text2", {554, 24, 58, 26});

    Frame2 = outPlace(new QGroupBox(QStringLiteral("检中书目 [0]条记录"), this), "Frame2", {4, 68, 622, 282});
    Frame2->setStyleSheet(QStringLiteral("QGroupBox::title { color: red; }"));
    mfg = new ui::RowsGrid(QStringLiteral("mfg"), Frame2,
                           {.headingsInHeader = true, .rowHeightTwips = 350, .columnPixels = twipsToPx});
    mfg->setGeometry(8, 22, 606, 252);
    mfg->setToolTip(QStringLiteral("双击鼠标左键查看MARC记录"));
    // Prices with two places, dates in the short-date form.
    mfg->setCellText([columns = marcbatch::MarcListColumns(true)](int column, const QVariant& value) {
        // The column names are captured once. An index outside that list gives an empty name and
        // falls through to plain text.
        return outCellText(columns.value(column), value);
    });

    Frame3 = outPlace(new QGroupBox(QStringLiteral("操  作"), this), "Frame3", {4, 354, 622, 66});
    Label2 = outPlace(new QLabel(QStringLiteral("导出进度："), Frame3), "Label2", {10, 30, 64, 20});
    pgb = outPlace(new QProgressBar(Frame3), "pgb", {76, 30, 290, 18});
    pgb->setTextVisible(false);
    pgb->setRange(0, 1);
    pgb->setValue(0);
    Command4 = outButton(Frame3, "Command4", QStringLiteral("查看(&V)"), "查看MARC记录", {376, 24, 76, 30});
    Command2 = outButton(Frame3, "Command2", QStringLiteral("导出(&D)"), "导出为MARC文件", {456, 24, 76, 30});
    Command3 = outButton(Frame3, "Command3", kOutClose, nullptr, {536, 24, 76, 30});

    // The box takes no more than the chosen key's column holds.
    ui::fitToChosenColumn(Text1, {Combo1, Option1}, [this] {
        // std::max keeps a combo with no current item (index -1) at key 0.
        return marcbatch::MarcSearchColumn(Option1->isChecked(), MarcSearchKey(std::max(0, Combo1->currentIndex())));
    });

    connect(Command1, &QPushButton::clicked, this, &frm_out::Command1_Click);
    connect(Text1, &QLineEdit::returnPressed, this, &frm_out::Command1_Click);
    connect(Combo1, &QComboBox::activated, this, [this] { Text1->setFocus(); });
    // The grid's rows start at 0, while mfg_Click takes rows starting at 1.
    connect(mfg, &QAbstractItemView::clicked, this, [this](const QModelIndex& at) { mfg_Click(at.row() + 1); });
    connect(mfg, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& at) {
        mfg_Click(at.row() + 1);
        Command4_Click();
    });
    // The rest of a list comes in behind its first screen; the count as soon as it is known.
    connect(m_all, &db::PagedRows::rowsAdded, this, [this](int first, int count) {
        // The first screen comes from showRows in Command1_Click. Only later additions (first > 0)
        // are appended, and only while the paged list is the one shown.
        if (first > 0 && m_rows == &m_all->rows()) mfg->append(first, count);
    });
    connect(m_all, &db::PagedRows::counted, this, [this](int total) {
        if (m_rows != &m_all->rows()) return;
        ShowCount();
        // During an export, the bar's maximum follows the total once it is counted.
        if (m_running) pgb->setMaximum(total);
    });
    connect(m_all, &db::PagedRows::failed, this, [this](const QString& message) {
        // The message is kept so a running export's key fetch can throw it.
        m_listFailure = message;
        if (m_running) return;  // a running export reports it itself
        ui::dialogs().messageBox(message);
        // The rest could not be read: not a part of the list as if it were all of it.
        if (m_rows != &m_all->rows()) return;
        // The partial list is dropped, export is disabled, and the grid is marked as not read.
        m_all->clear();
        m_current = -1;
        mfg->clearToTwoRows();
        ShowResultHead();
        ShowCount();
        Command2->setEnabled(false);
        ui::markNotRead(*mfg);
    });
    connect(Command4, &QPushButton::clicked, this, &frm_out::Command4_Click);
    connect(Command2, &QPushButton::clicked, this, &frm_out::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frm_out::Command3_Click);

    ShowResultHead();
    resize(630, 426);
    Combo1->setCurrentIndex(0);
}

frm_out::~frm_out() = default;

const db::ResultTable& frm_out::Hits() const { return m_rows ? *m_rows : kNoList; }

// A list other than the paged one counts as complete; the paged one counts as complete only once
// PagedRows reports it.
bool frm_out::HitsComplete() const { return m_rows != &m_all->rows() || m_all->complete(); }

void frm_out::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The first resize event records the layout as built; later events rescale from it.
    if (!m_laidOut) {
        marcbatch::SaveLayout(*this);
        m_laidOut = true;
        return;
    }
    marcbatch::ResizeLayout(*this);
}

void frm_out::ShowResultHead() {
    try {
        const QStringList headings = QStringLiteral("|题　　名|著　　者|ISBN|出版时间|版  次|规　格|丛书名|丛书著者|分类号|页码|价格|语种|附注|编目日期|")
                                         .split(u'|');
        // Widths in twips; column 4 keeps the grid's own width, 0 and 15 are hidden.
        mfg->setHeads(headings, {0, 3500, 1200, 1300, -1, 1000, 1000, 1500, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 0});
        ui::fitColumnsToHeadings(*mfg);
        mfg->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
        mfg->setColumnAlignment(14, Qt::AlignLeft | Qt::AlignTop);
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(folium::describe(e));
    }
}

void frm_out::ShowCount() {
    // Until the list's count is known the caption is empty.
    const int count = m_rows == &m_all->rows() ? m_all->count() : Hits().rowCount();
    Frame2->setTitle(count >= 0 ? QStringLiteral("检中书目 共[%1]条记录").arg(count) : QString());
}

void frm_out::closeList() {
    // Only detaches the list and clears the selection and failure. m_all itself is restarted by
    // the next search.
    m_rows = nullptr;
    m_current = -1;
    m_listFailure.clear();
}

void frm_out::Command1_Click() {
    if (m_running) return;  // the list being exported is not replaced
    const QString text = Text1->text().trimmed();
    // The trimmed text is written back, so the box shows what was searched.
    Text1->setText(text);
    const MarcSearch search{Option1->isChecked(), MarcSearchKey(std::max(0, Combo1->currentIndex())), text,
                            Text2->text()};
    if (const auto refused = marcbatch::CheckMarcSearch(search)) {
        ui::dialogs().info(refused->message);
        (refused->input == MarcSearchInput::Text ? Text1 : Text2)->setFocus();
        return;
    }
    ui::WaitCursor wait;
    try {
        // The old list is detached before starting, so a failing start leaves no list open.
        closeList();
        // The first screen now, the rest behind it; at most the count asked for,
        // every record for "全部数据".
        const int limit = marcbatch::MarcSearchLimit(search);
        m_all->start(marcbatch::MarcKeySearch(m_db.kind(), search), limit);
        m_rows = &m_all->rows();
        m_pool = search.pool;
        mfg->showRows(*m_rows);
        ShowCount();
        ShowResultHead();
        Command2->setEnabled(true);
        // The wait cursor is released before any message box, so the box does not appear under a
        // busy cursor.
        wait.release();
        if (m_rows->rowCount() == 0)
            ui::dialogs().info(QStringLiteral("未检中与[") + text + QStringLiteral("]相关的书目!"));
    } catch (const std::exception& e) {
        // No list is open: the grid shows none, marked as not read.
        mfg->clearToTwoRows();
        ShowResultHead();
        wait.release();
        ui::dialogs().info(folium::describe(e) + QString::fromUtf8(marcbatch::kSearchParameterHint));
        ui::markNotRead(*mfg);
    }
}

void frm_out::mfg_Click(int row) {
    // Rows outside the list are ignored; m_current is kept 0-based.
    if (!m_rows || row < 1 || row > m_rows->rowCount()) return;
    m_current = row - 1;
}

void frm_out::Command4_Click() {
    if (!m_rows || m_current < 0 || m_current >= m_rows->rowCount()) return;
    try {
        // The key column depends on the database searched. A key with no text in the returned map
        // shows an empty string.
        const QVariant key = m_rows->value(m_current, marcbatch::MarcRecordKey(m_pool));
        const QString text = marcbatch::MarcTexts(m_db, m_pool, {key}).value(key.toString());
        catforms::frm_view view(text, this);
        view.exec();
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(folium::describe(e));
    }
}

void frm_out::waitForRows(int rows) {
    // Loops until more than `rows` rows are read, the list is complete, or a stop is asked. Each
    // round runs a local event loop that quits at the next added rows, completion, failure, or
    // after 50 ms. For example, with rows = 200 and 150 rows read, it keeps waiting.
    while (!m_stop && !HitsComplete() && Hits().rowCount() <= rows) {
        QEventLoop wait;
        connect(m_all, &db::PagedRows::rowsAdded, &wait, &QEventLoop::quit);
        connect(m_all, &db::PagedRows::completed, &wait, &QEventLoop::quit);
        connect(m_all, &db::PagedRows::failed, &wait, &QEventLoop::quit);
        QTimer::singleShot(50, &wait, &QEventLoop::quit);  // a stop is seen within this
        wait.exec();
    }
}

void frm_out::Command2_Click() {
    if (m_running || !m_rows || m_rows->rowCount() == 0) return;
    const auto name = ui::dialogs().saveFileName(
        {QStringLiteral("导出为MARC文件"), QStringLiteral("MARC文件|*.iso"), QStringLiteral("Folium"), QString()});
    if (!name || name->isEmpty()) return;
    // The whole list, as far as it is known: a list still coming in is written as it comes.
    const int count = m_rows == &m_all->rows() && m_all->count() >= 0 ? m_all->count() : m_rows->rowCount();
    pgb->setRange(0, count);
    pgb->setValue(0);
    // Search and export are disabled so the list being written cannot be replaced mid-export.
    Command3->setText(kOutStop);
    Command2->setEnabled(false);
    Command1->setEnabled(false);
    m_running = true;
    m_stop = false;
    try {
        const int keyColumn = m_rows->columnIndex(marcbatch::MarcRecordKey(m_pool));
        // Returns `count` keys from row `from`, after waiting for that row to exist. A list
        // failure ends the export by throwing; a stop returns an empty batch. end clamps to the
        // rows read. For example, from 100 with count 50 and 120 rows read gives rows 100 to 119.
        auto keys = [this, keyColumn](int from, int count) {
            waitForRows(from);
            if (!m_listFailure.isEmpty()) throw std::runtime_error(m_listFailure.toStdString());
            QVariantList out;
            if (m_stop) return out;
            const int end = std::min(from + count, m_rows->rowCount());
            for (int r = from; r < end; ++r) out << m_rows->rows[r].value(keyColumn);
            return out;
        };
        // The progress callback's false return stops the append. processEvents lets a click on the
        // stop button through between records.
        const qint64 written = marcbatch::AppendRecords(*name, marcbatch::MarcBatches(m_db, m_pool, keys), [this](qint64 n) {
            pgb->setValue(int(n));
            QCoreApplication::processEvents();
            return !m_stop;
        });
        m_running = false;
        m_current = -1;  // the list stands past its end: viewing waits for a click
        ui::dialogs().info(QStringLiteral("[%1]条MARC数据成功导出!").arg(written));
    } catch (const std::exception& e) {
        m_running = false;
        ui::dialogs().messageBox(folium::describe(e));
    }
    // Runs after both success and failure, putting the buttons back.
    Command3->setText(kOutClose);
    Command1->setEnabled(true);
}

void frm_out::Command3_Click() {
    // During an export the button only asks for a stop; the window closes only on a later click.
    if (m_running) {
        m_stop = true;
        return;
    }
    close();
}

void frm_out::closeEvent(QCloseEvent* event) {
    if (m_running) {  // the running export stops first
        m_stop = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frm_out::reject() {
    // Esc ends the dialog through reject, so a running export is asked to stop instead of the
    // window closing.
    if (m_running) {
        m_stop = true;
        return;
    }
    QDialog::reject();
}

}  // namespace folium::quillset
