#include "frm_out.h"

#include "marcbatch/catexport/record_append.h"
#include "marcbatch/catexport/record_search.h"
#include "marcbatch/forms/copy_form_parts.h"
#include "marcbatch/forms/form_resize.h"
#include "marcbatch/records/record_stamp.h"

#include "cataloguing/forms/frm_recflg.h"
#include "common/db/dates.h"
#include "common/db/row.h"
#include "common/dialogs/dialogs.h"
#include "common/text/describe.h"
#include "common/widgets/column_fit.h"
#include "common/widgets/typed_search.h"
#include "common/widgets/wait_cursor.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace folium::quillset {

using marcbatch::MarcSearch;
using marcbatch::MarcSearchInput;
using marcbatch::MarcSearchKey;

namespace {

const QString kOutClose = QStringLiteral("关闭(&C)");
const QString kOutStop = QStringLiteral("停止(&S)");

// Twips of the grid's design, in pixels.
constexpr int twipsToPx(int twips) { return twips / 15; }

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
    if (value.isNull()) return {};
    if (column == u"jg") return db::moneyValue(value).toString();
    if (column == u"bmrq") {
        const QDate d = db::readDate(value);
        return d.isValid() ? marcbatch::DateText(d) : value.toString();
    }
    return value.toString();
}

}  // namespace

frm_out::frm_out(db::Database& db, QWidget* parent) : QDialog(parent), m_db(db) {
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
    mfg = outPlace(new QTableWidget(Frame2), "mfg", {8, 22, 606, 252});
    mfg->setToolTip(QStringLiteral("双击鼠标左键查看MARC记录"));
    mfg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mfg->setSelectionBehavior(QAbstractItemView::SelectRows);
    mfg->setSelectionMode(QAbstractItemView::SingleSelection);
    mfg->verticalHeader()->setVisible(false);
    mfg->setColumnCount(16);
    mfg->setRowCount(1);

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
        return marcbatch::MarcSearchColumn(Option1->isChecked(), MarcSearchKey(std::max(0, Combo1->currentIndex())));
    });

    connect(Command1, &QPushButton::clicked, this, &frm_out::Command1_Click);
    connect(Text1, &QLineEdit::returnPressed, this, &frm_out::Command1_Click);
    connect(Combo1, &QComboBox::activated, this, [this] { Text1->setFocus(); });
    connect(mfg, &QTableWidget::cellClicked, this, [this](int row, int) { mfg_Click(row + 1); });
    connect(mfg, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        mfg_Click(row + 1);
        Command4_Click();
    });
    connect(Command4, &QPushButton::clicked, this, &frm_out::Command4_Click);
    connect(Command2, &QPushButton::clicked, this, &frm_out::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frm_out::Command3_Click);

    ShowResultHead();
    resize(630, 426);
    Combo1->setCurrentIndex(0);
}

frm_out::~frm_out() { m_hits.close(); }

void frm_out::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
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
        mfg->setHorizontalHeaderLabels(headings);
        const int widths[16] = {0, 3500, 1200, 1300, -1, 1000, 1000, 1500, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 0};
        for (int c = 0; c < 16; ++c) {
            if (widths[c] == 0) mfg->setColumnHidden(c, true);
            else if (widths[c] > 0) mfg->setColumnWidth(c, twipsToPx(widths[c]));
        }
        ui::fitColumnsToHeadings(*mfg);
        mfg->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
        mfg->verticalHeader()->setMinimumSectionSize(twipsToPx(350));
        mfg->verticalHeader()->setDefaultSectionSize(twipsToPx(350));
        for (int r = 0; r < mfg->rowCount(); ++r)
            if (QTableWidgetItem* item = mfg->item(r, 14)) item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(folium::describe(e));
    }
}

void frm_out::fillGrid() {
    mfg->clearContents();
    if (!m_hits.isOpen() || m_hits.recordCount() == 0) {
        mfg->setRowCount(1);
        return;
    }
    const int rows = m_hits.recordCount();
    const int columns = std::min(m_hits.columnCount(), 16);
    mfg->setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            mfg->setItem(r, c, new QTableWidgetItem(outCellText(m_hits.columnNames().at(c), m_hits.valueAt(r, c))));
}

void frm_out::Command1_Click() {
    if (m_running) return;  // the list being exported is not replaced
    const QString text = Text1->text().trimmed();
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
        m_hits.close();
        m_hits = marcbatch::RunMarcSearch(m_db, search);
        fillGrid();
        Frame2->setTitle(QStringLiteral("检中书目 共[%1]条记录").arg(m_hits.recordCount()));
        ShowResultHead();
        Command2->setEnabled(true);
        wait.release();
        if (m_hits.recordCount() == 0)
            ui::dialogs().info(QStringLiteral("未检中与[") + text + QStringLiteral("]相关的书目!"));
    } catch (const std::exception& e) {
        wait.release();
        ui::dialogs().info(folium::describe(e) + QString::fromUtf8(marcbatch::kSearchParameterHint));
    }
}

void frm_out::mfg_Click(int row) {
    if (!m_hits.isOpen() || m_hits.recordCount() == 0 || row < 1 || row > m_hits.recordCount()) return;
    m_hits.setPosition(row - 1);
}

void frm_out::Command4_Click() {
    if (!m_hits.isOpen() || m_hits.recordCount() == 0 || m_hits.bof() || m_hits.eof()) return;
    try {
        catforms::frm_view view(m_hits.value(QStringLiteral("marc")).toString(), this);
        view.exec();
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(folium::describe(e));
    }
}

void frm_out::Command2_Click() {
    if (m_running || !m_hits.isOpen() || m_hits.recordCount() == 0) return;
    const auto name = ui::dialogs().saveFileName(
        {QStringLiteral("导出为MARC文件"), QStringLiteral("MARC文件|*.iso"), QStringLiteral("Folium"), QString()});
    if (!name || name->isEmpty()) return;
    pgb->setRange(0, m_hits.recordCount());
    pgb->setValue(0);
    Command3->setText(kOutStop);
    Command2->setEnabled(false);
    Command1->setEnabled(false);
    m_running = true;
    m_stop = false;
    try {
        const qint64 written = marcbatch::AppendRecords(*name, m_hits, [this](qint64 n) {
            pgb->setValue(int(n));
            QCoreApplication::processEvents();
            return !m_stop;
        });
        m_running = false;
        ui::dialogs().info(QStringLiteral("[%1]条MARC数据成功导出!").arg(written));
    } catch (const std::exception& e) {
        m_running = false;
        ui::dialogs().messageBox(folium::describe(e));
    }
    Command3->setText(kOutClose);
    Command1->setEnabled(true);
}

void frm_out::Command3_Click() {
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
    if (m_running) {
        m_stop = true;
        return;
    }
    QDialog::reject();
}

}  // namespace folium::quillset
