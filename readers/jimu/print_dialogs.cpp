/*
 * Holds the three print forms of the reader program. frmdzqd prints a reader list by unit or type.
 * frmdzz prints reader cards by unit, type or card range. frmbz gathers readers into a reissue
 * batch and prints their cards. Each form turns its choices into rows, from a stored procedure
 * called through the registry or from reader routines, puts them into a report object with the
 * library name and shows it. A right click on the print button of frmdzz or frmbz opens the
 * barcode font chooser, and its choice in the session is the font of the next print.
 */
#include "print_dialogs.h"

#include "jimu_session.h"
#include "common/widgets/column_fit.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"
#include "reader_card_print.h"
#include "reader_list_print.h"
#include "readers/records/reader_routines.h"
#include "common/forms/select_barcode_font.h"
#include "set_combo.h"

#include "common/db/guard/procedures.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/report/report.h"
#include "common/text/describe.h"
#include "common/widgets/entry_keys.h"

#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace folium::jimu {

namespace {

// Fixed-size dialog with only a title and a close button, used by frmdzqd and frmdzz; frmbz keeps
// the default flags and can be resized.
constexpr Qt::WindowFlags kFixedDialog =
    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

QPushButton* makeButton(QWidget* parent, const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Not auto-default, so only a button given setDefault takes Enter.
    b->setAutoDefault(false);
    return b;
}

QRadioButton* makeOption(QWidget* parent, const char* caption, const char* name) {
    auto* o = new QRadioButton(QString::fromUtf8(caption), parent);
    o->setObjectName(QString::fromLatin1(name));
    return o;
}

bool isRightClick(QEvent* event) {
    // Only a right-button press counts; releases and other buttons pass on.
    return event->type() == QEvent::MouseButtonPress &&
           static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
}

}  // namespace

// ---- frmdzqd ----

frmdzqd::frmdzqd(JimuSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent, kFixedDialog), m_session(session), m_db(db) {
    setObjectName(QStringLiteral("frmdzqd"));
    setWindowTitle(QStringLiteral("打印读者清单"));
    // The report action defaults to the preview; as a field, it can be replaced before cmdOk_Click
    // runs.
    showReport = [](const ReaderListReport& r) { previewReaderList(r); };
    optUnit = makeOption(this, "按读者单位", "optUnit");
    optType = makeOption(this, "按读者类型", "optType");
    lblBox = new QLabel(QStringLiteral("读者单位："), this);
    cmbUnit = new QComboBox(this);
    cmbUnit->setObjectName(QStringLiteral("cmbUnit"));
    cmbType = new QComboBox(this);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    cmdOk = makeButton(this, "确定(&O)", "cmdOk");
    cmdOk->setDefault(true);
    cmdCancel = makeButton(this, "取消(&C)", "cmdCancel");
    auto* grid = new QGridLayout(this);
    grid->addWidget(optUnit, 0, 0);
    grid->addWidget(optType, 0, 1);
    grid->addWidget(lblBox, 1, 0);
    // cmbUnit and cmbType share one grid cell; the toggled handler below keeps only the one for
    // the chosen option visible.
    grid->addWidget(cmbUnit, 1, 1);
    grid->addWidget(cmbType, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 2, 0, 1, 2);
    // toggled fires when optUnit turns on and when it turns off, so this one connection also
    // handles a click on optType.
    connect(optUnit, &QRadioButton::toggled, this, [this](bool unit) {
        lblBox->setText(unit ? QStringLiteral("读者单位：") : QStringLiteral("读者类型："));
        cmbUnit->setVisible(unit);
        cmbType->setVisible(!unit);
    });
    connect(cmdOk, &QPushButton::clicked, this, &frmdzqd::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmdzqd::Form_Load() {
    const bool read = ui::readAtOpening(*this, [this] {
        SetCombo(cmbUnit, m_db, QStringLiteral("dzdw"));
        SetCombo(cmbType, m_db, QStringLiteral("dzlx"));
    });
    if (!read) return;
    cmbType->hide();
    // Checking optUnit runs the toggled handler, which sets the label to the unit text and shows
    // cmbUnit.
    optUnit->setChecked(true);
}

void frmdzqd::cmdOk_Click() {
    ReaderListReport report;
    report.libraryName = m_session.libraryName;
    report.byType = optType->isChecked();
    // The criterion is the visible box's current text, which is empty when that list has no
    // entries.
    report.criterion = report.byType ? cmbType->currentText() : cmbUnit->currentText();
    try {
        // @flag 1 selects readers by type and 0 by unit; @name carries the chosen type or unit.
        report.rows = db::ProcedureRegistry::instance().call(
            m_db, QStringLiteral("sel_dzqd"),
            {{QStringLiteral("@name"), report.criterion}, {QStringLiteral("@flag"), report.byType ? 1 : 0}});
    } catch (const std::exception& e) {
        ui::showFailure(e);
        return;
    }
    // An empty result shows a notice and no report, and the form stays open for another choice.
    if (report.rows.rowCount() == 0) {
        ui::dialogs().info(QStringLiteral("没有符合条件的记录，请重新选择！"), QStringLiteral("系统提示"));
        return;
    }
    showReport(report);
}

// ---- frmdzz ----

frmdzz::frmdzz(JimuSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent, kFixedDialog), m_session(session), m_db(db) {
    setObjectName(QStringLiteral("frmdzz"));
    setWindowTitle(QStringLiteral("打印读者证"));
    // optUnit, optType and optCard share the dialog as parent and so form one exclusive group;
    // optNoPhoto and optPhoto, parented to the options box, form a second group.
    optUnit = makeOption(this, "按读者单位", "optUnit");
    optType = makeOption(this, "按读者类型", "optType");
    optCard = makeOption(this, "按证号", "optCard");
    fraRange = new QGroupBox(QStringLiteral("数据范围"), this);
    lblBox = new QLabel(QStringLiteral("读者单位："), fraRange);
    cmbUnit = new QComboBox(fraRange);
    cmbUnit->setObjectName(QStringLiteral("cmbUnit"));
    cmbType = new QComboBox(fraRange);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    auto* range = new QHBoxLayout(fraRange);
    range->addWidget(lblBox);
    range->addWidget(cmbUnit, 1);
    range->addWidget(cmbType, 1);
    fraCard = new QGroupBox(QStringLiteral("读者证号"), this);
    txtFrom = new QLineEdit(fraCard);
    txtFrom->setObjectName(QStringLiteral("txtFrom"));
    txtTo = new QLineEdit(fraCard);
    txtTo->setObjectName(QStringLiteral("txtTo"));
    auto* cards = new QHBoxLayout(fraCard);
    cards->addWidget(txtFrom);
    cards->addWidget(new QLabel(QStringLiteral("－"), fraCard));
    cards->addWidget(txtTo);
    auto* options = new QGroupBox(QStringLiteral("选\u3000项"), this);
    optNoPhoto = makeOption(options, "无照片", "optNoPhoto");
    optPhoto = makeOption(options, "贴照片", "optPhoto");
    auto* opts = new QHBoxLayout(options);
    opts->addWidget(optNoPhoto);
    opts->addWidget(optPhoto);
    optNoPhoto->setChecked(true);
    cmdPrint = makeButton(this, "打印(&P)", "cmdPrint");
    cmdPrint->setDefault(true);
    // The dialog filters the print button's events so that a right click can open the barcode font
    // chooser.
    cmdPrint->installEventFilter(this);
    cmdCancel = makeButton(this, "取消(&C)", "cmdCancel");
    auto* choose = new QHBoxLayout;
    for (QRadioButton* o : {optUnit, optType, optCard}) choose->addWidget(o);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choose);
    layout->addWidget(fraRange);
    layout->addWidget(fraCard);
    layout->addWidget(options);
    layout->addLayout(buttons);
    for (QRadioButton* o : {optUnit, optType, optCard})
        connect(o, &QRadioButton::toggled, this, [this](bool on) { if (on) switchOption(); });
    connect(cmdPrint, &QPushButton::clicked, this, &frmdzz::cmdPrint_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmdzz::Form_Load() {
    if (!ui::readAtOpening(*this, [this] {
            SetCombo(cmbUnit, m_db, QStringLiteral("dzdw"));
            SetCombo(cmbType, m_db, QStringLiteral("dzlx"));
        }))
        return;
    // The unit box keeps its entries sorted, in pinyin order as the unit list is;
    // it shows the first of them.
    QStringList units;
    // The texts are copied out, sorted and put back, because the box is filled from the list in
    // its stored order.
    for (int i = 0; i < cmbUnit->count(); ++i) units << cmbUnit->itemText(i);
    // A collator for Chinese (China) compares by pinyin; stable_sort keeps entries that compare
    // equal in their read order.
    const QCollator pinyin(QLocale(QLocale::Chinese, QLocale::China));
    std::stable_sort(units.begin(), units.end(),
                     [&pinyin](const QString& a, const QString& b) { return pinyin.compare(a, b) < 0; });
    cmbUnit->clear();
    cmbUnit->addItems(units);
    // Index -1 leaves an empty box with no current text.
    cmbUnit->setCurrentIndex(cmbUnit->count() > 0 ? 0 : -1);
    cmbType->hide();
    fraCard->hide();
    optUnit->setChecked(true);
    // Called directly as well, so the frames match the unit option even when optUnit was already
    // checked and toggled does not fire.
    switchOption();
}

void frmdzz::switchOption() {
    const bool card = optCard->isChecked();
    fraRange->setVisible(!card);
    fraCard->setVisible(card);
    // The card option shows only the range boxes and skips the label; the unit or type box keeps
    // its last visibility inside the hidden frame.
    if (card) {
        txtFrom->setFocus();
        return;
    }
    const bool unit = optUnit->isChecked();
    lblBox->setText(unit ? QStringLiteral("读者单位：") : QStringLiteral("读者类型："));
    cmbUnit->setVisible(unit);
    cmbType->setVisible(!unit);
}

void frmdzz::cmdPrint_Click() {
    // Unit and type choices need no checks; their box's text goes straight to printCards.
    if (!optCard->isChecked()) {
        printCards();
        return;
    }
    const QString title = QStringLiteral("系统提示");
    const QString from = txtFrom->text().trimmed();
    const QString to = txtTo->text().trimmed();
    for (QLineEdit* box : {txtFrom, txtTo}) {
        // Each box, trimmed, must have exactly cardLen characters, and the first that fails gets
        // the focus; with cardLen 6, "12345" is refused.
        if (box->text().trimmed().size() != m_session.cardLen) {
            ui::dialogs().info(QStringLiteral("读者证号应为%1位，请重新输入!").arg(m_session.cardLen), title);
            box->setFocus();
            return;
        }
    }
    // Both numbers have the same length here, so for digit-only numbers string order is numeric
    // order: "000120" > "000099", so that range is refused.
    if (from > to) {
        ui::dialogs().info(QStringLiteral("起始号码应小于或等于终止号码，请重新输入!"), title);
        txtFrom->setFocus();
        return;
    }
    printCards();
}

void frmdzz::printCards() {
    ReaderCards cards;
    cards.libraryName = m_session.libraryName;
    cards.photo = optPhoto->isChecked();
    cards.font = m_session.fontChoice;
    // flag 0 prints by unit, 1 by type and 2 by card range; the same value picks what goes into
    // @name.
    const int flag = optUnit->isChecked() ? 0 : optType->isChecked() ? 1 : 2;
    const QString name = flag == 0 ? cmbUnit->currentText() : flag == 1 ? cmbType->currentText() : txtFrom->text().trimmed();
    try {
        // @endno carries the end card only for a range and is an empty string otherwise.
        cards.rows = db::ProcedureRegistry::instance().call(
            m_db, QStringLiteral("sel_dzz"),
            {{QStringLiteral("@flag"), flag}, {QStringLiteral("@name"), name},
             {QStringLiteral("@endno"), flag == 2 ? txtTo->text().trimmed() : QString()}});
        // An empty result shows a notice and no report.
        if (cards.rows.rowCount() == 0) {
            ui::dialogs().info(QStringLiteral("没有符合条件的记录，请重新选择！"), QStringLiteral("系统提示"));
            return;
        }
        readerCardReport(cards)->show();
    } catch (const std::exception& e) {
        // Failures here show the error description followed by a hint to restart the computer,
        // unlike the other forms' failure notices.
        ui::dialogs().info(describe(e) + QStringLiteral("您可能需要重新启动电脑！"));
    }
}

bool frmdzz::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cmdPrint && isRightClick(event)) {
        forms::SelectBarcodeFont(m_session.fontChoice);
        // Returning true consumes the press, so the button does not get it; printCards reads the
        // stored font choice into cards.font.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- frmbz ----

frmbz::frmbz(JimuSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent), m_session(session), m_db(db) {
    setObjectName(QStringLiteral("frmbz"));
    setWindowTitle(QStringLiteral("补办读者证"));
    auto* choose = new QGroupBox(QStringLiteral("选择数据"), this);
    optDate = makeOption(choose, "按办证日期", "optDate");
    optCard = makeOption(choose, "按读者证号", "optCard");
    optStatus = makeOption(choose, "按读者证状态", "optStatus");
    // The date box starts at today's date as given by the platform clock.
    dtpDate = new QDateEdit(platform::clock().now().date(), choose);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpDate->setCalendarPopup(true);
    txtFrom = new QLineEdit(choose);
    txtFrom->setObjectName(QStringLiteral("txtFrom"));
    txtTo = new QLineEdit(choose);
    txtTo->setObjectName(QStringLiteral("txtTo"));
    ui::selectAllOnEntry(txtFrom);
    ui::selectAllOnEntry(txtTo);
    cmbStatus = new QComboBox(choose);
    cmbStatus->setObjectName(QStringLiteral("cmbStatus"));
    // Only these two card statuses can be chosen.
    cmbStatus->addItems({QStringLiteral("挂失"), QStringLiteral("停用")});
    cmbStatus->setCurrentIndex(0);
    cmdAdd = makeButton(choose, "加入(&A)", "cmdAdd");
    cmdClear = makeButton(choose, "清除(&D)", "cmdClear");
    cmdClear->setEnabled(false);
    lblCount = new QLabel(QStringLiteral("共有[0]个读者证待打印"), choose);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    auto* grid = new QGridLayout(choose);
    grid->addWidget(optDate, 0, 0);
    grid->addWidget(dtpDate, 0, 1, 1, 3);
    grid->addWidget(optCard, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("起："), choose), 1, 1);
    grid->addWidget(txtFrom, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("止："), choose), 1, 3);
    grid->addWidget(txtTo, 1, 4);
    grid->addWidget(optStatus, 2, 0);
    grid->addWidget(cmbStatus, 2, 1, 1, 3);
    grid->addWidget(cmdAdd, 3, 0);
    grid->addWidget(cmdClear, 3, 1);
    grid->addWidget(lblCount, 3, 2, 1, 3);

    auto* list = new QGroupBox(QStringLiteral("打印列表"), this);
    mfg = new QTableWidget(list);
    mfg->setObjectName(QStringLiteral("mfg"));
    mfg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui::keepColumnsFitted(*mfg);
    mfg->setSelectionBehavior(QAbstractItemView::SelectRows);
    mfg->verticalHeader()->hide();
    // Both headers are hidden; showGrid puts the headings into grid row 0, so readers start at row
    // 1.
    mfg->horizontalHeader()->hide();
    (new QVBoxLayout(list))->addWidget(mfg);

    auto* ops = new QGroupBox(QStringLiteral("操作"), this);
    optNoPhoto = makeOption(ops, "无照片", "optNoPhoto");
    optPhoto = makeOption(ops, "贴照片", "optPhoto");
    optNoPhoto->setChecked(true);
    cmdPrint = makeButton(ops, "打印(&P)", "cmdPrint");
    cmdPrint->installEventFilter(this);
    cmdClose = makeButton(ops, "关闭(&C)", "cmdClose");
    auto* opsRow = new QHBoxLayout(ops);
    for (QWidget* w : std::initializer_list<QWidget*>{optNoPhoto, optPhoto, cmdPrint, cmdClose}) opsRow->addWidget(w);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(choose);
    layout->addWidget(list, 1);
    layout->addWidget(ops);
    resize(560, 480);
    // Card range is the default choice, and an empty grid with its heading row is drawn before the
    // form shows.
    optCard->setChecked(true);
    showGrid();
    txtFrom->setFocus();

    connect(optDate, &QRadioButton::clicked, dtpDate, [this] { dtpDate->setFocus(); });
    connect(optCard, &QRadioButton::clicked, txtFrom, [this] { txtFrom->setFocus(); });
    connect(optStatus, &QRadioButton::clicked, cmbStatus, [this] { cmbStatus->setFocus(); });
    connect(optNoPhoto, &QRadioButton::clicked, cmdPrint, [this] { cmdPrint->setFocus(); });
    connect(optPhoto, &QRadioButton::clicked, cmdPrint, [this] { cmdPrint->setFocus(); });
    // Enter in the start box copies it to the end box, so a single card needs its number once and
    // then a second Enter.
    ui::onEnterKey(txtFrom, [this] {
        txtTo->setText(txtFrom->text());
        txtTo->setFocus();
    });
    // Enter in the end box adds the range, as 加入(&A) does.
    ui::onEnterKey(txtTo, [this] { cmdAdd_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, &frmbz::cmdAdd_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmbz::cmdClear_Click);
    connect(mfg, &QTableWidget::cellClicked, this, [this](int row, int) { mfg_Click(row); });
    connect(cmdPrint, &QPushButton::clicked, this, &frmbz::cmdPrint_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmbz::cmdPrint_Click() {
    if (m_batch.isEmpty()) {
        ui::dialogs().info(QStringLiteral("没有符合条件的记录!"));
        return;
    }
    ReaderCards cards;
    cards.libraryName = m_session.libraryName;
    cards.reissue = true;
    cards.photo = optPhoto->isChecked();
    cards.font = m_session.fontChoice;
    try {
        // Card rows are built for every reader in the batch, including those already stored.
        cards.rows = readers::CardRows(m_db, m_batch);
        readerCardReport(cards)->show();
        // The rows not stored yet go into dzbz on Yes; the list stays for printing again.
        if (m_stored < m_batch.size() &&
            ui::dialogs().askYesNo(QStringLiteral("您需要将本次补办读者证的所有资料都保存以备查询吗？"), {},
                                   ui::Icon::Question)) {
            readers::StoreReissued(m_db, m_batch.mid(m_stored));
            // Set only after StoreReissued returns, so a failed store leaves the count as it was.
            m_stored = m_batch.size();
        }
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frmbz::showGrid() {
    mfg->clearContents();
    mfg->setColumnCount(6);
    // Row 0 holds the headings, and there are at least 2 rows so a blank row shows under the
    // headings when the batch is empty; 3 readers give 4 rows.
    mfg->setRowCount(std::max<qsizetype>(2, m_batch.size() + 1));
    const QStringList headings = {QString(), QStringLiteral("读者证号"), QStringLiteral("读者姓名"),
                                  QStringLiteral("性别"), QStringLiteral("读者类型"), QStringLiteral("有效期")};
    for (int c = 0; c < 6; ++c) mfg->setItem(0, c, new QTableWidgetItem(headings[c]));
    // Minimum column widths in twips; dividing by 15 gives pixels, so 1000 becomes 66.
    const int widths[6] = {400, 1000, 1000, 450, 800, 1000};
    // 300 twips gives a minimum row height of 20 pixels.
    mfg->verticalHeader()->setMinimumSectionSize(300 / 15);
    for (int r = 0; r < m_batch.size(); ++r) {
        const readers::ReissueRow& x = m_batch[r];
        const QStringList cells = {QString(), x.dzzh, x.dzxm, x.sex, x.dzlx,
                                   x.yxq.isValid() ? x.yxq.toString(QStringLiteral("yyyy-MM-dd")) : QString()};
        for (int c = 0; c < 6; ++c) mfg->setItem(r + 1, c, new QTableWidgetItem(cells[c]));
    }
    // The widths of the list (twips), widened where the text needs more.
    for (int c = 0; c < 6; ++c) {
        mfg->resizeColumnToContents(c);
        mfg->setColumnWidth(c, std::max(widths[c] / 15, mfg->columnWidth(c)));
    }
    ui::fitColumnsToHeadings(*mfg);
    // The count is the number of batch rows.
    lblCount->setText(QStringLiteral("共有[%1]个读者证待打印").arg(m_batch.size()));
}

void frmbz::cmdAdd_Click() {
    QList<readers::ReissueRow> rows;
    // The wait cursor is taken off on each path before a notice or return: on a wrong card number,
    // on a failure and after the read.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (optDate->isChecked()) {
            rows = readers::SelectByStartDate(m_db, dtpDate->date());
        } else if (optCard->isChecked()) {
            const QString from = txtFrom->text();
            const QString to = txtTo->text();
            // Here the untrimmed text must be exactly cardLen long, so a leading or trailing space
            // makes the number wrong.
            if (from.size() != m_session.cardLen || to.size() != m_session.cardLen) {
                QApplication::restoreOverrideCursor();
                ui::dialogs().info(QStringLiteral("读者证号错误!"));
                txtFrom->setFocus();
                return;
            }
            rows = readers::SelectByCardRange(m_db, from, to);
        } else {
            rows = readers::SelectByStatus(m_db, cmbStatus->currentText());
        }
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ui::showPlainFailure(e);
        return;
    }
    QApplication::restoreOverrideCursor();
    // An empty result adds nothing and leaves the boxes' text for correction.
    if (rows.isEmpty()) {
        ui::dialogs().info(QStringLiteral("没有符合条件的记录!"));
        return;
    }
    // Rows are appended as returned, so a reader picked by two additions appears twice.
    m_batch << rows;
    showGrid();
    txtFrom->clear();
    txtTo->clear();
    txtFrom->setFocus();
}

void frmbz::mfg_Click(int row) {
    // Row 0 and the trailing blank row are not readers; grid row r is batch row r-1.
    if (row < 1 || row > m_batch.size()) return;
    m_current = row - 1;
    cmdClear->setEnabled(true);
}

void frmbz::cmdClear_Click() {
    if (m_current >= 0 && m_current < m_batch.size()) {
        m_batch.removeAt(m_current);
        // Removing a stored row shortens the stored front part: with 3 stored, removing index 1
        // leaves 2 stored at the front, while removing index 4 leaves 3.
        if (m_current < m_stored) --m_stored;
    }
    // The pick is cleared after each removal, so the next 清除 needs a new row pick.
    m_current = -1;
    showGrid();
    cmdClear->setEnabled(false);
}

bool frmbz::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cmdPrint && isRightClick(event)) {
        forms::SelectBarcodeFont(m_session.fontChoice);
        // As in frmdzz, the right press is consumed and the chosen font is used by the next
        // cmdPrint_Click through cards.font.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace folium::jimu
