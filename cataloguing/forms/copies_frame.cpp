// The copies frame: its controls, the binding of the copies to the grid, the
// adding of new copies and the deletion of the current one.

#include "cataloguing/forms/copies_frame.h"

#include "cataloguing/catalog_save/save_command.h"
#include "cataloguing/forms/copies_display.h"
#include "cataloguing/routines/operator_settings.h"
#include "cataloguing/routines/para_lists.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/text/describe.h"
#include "common/widgets/column_fit.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

namespace folium::catforms {

namespace {

// Widths in twips, one per grid column. ShowCopyHead divides each by 15 for pixels (1200 → 80) and
// hides a column whose width is 0, here only column 0.
constexpr int kCopyWidths[kCopyColumns] = {0, 1200, 600, 1000, 700, 700, 1000, 1000, 1000};

}  // namespace

// The prefix is UTF-8 text placed before the exception's description. A plain box has no icon and
// only OK; otherwise the information box is used, e.g. cellClick shows "TsGrd Click Error:" and
// the description.
void FailureBox::show(const std::exception& e) const {
    const QString text = QString::fromUtf8(prefix) + folium::describe(e);
    if (plain) ui::dialogs().messageBox(text, {}, ui::Icon::None, ui::Buttons::Ok);
    else ui::dialogs().info(text);
}

// Parented to the form, so Qt deletes the frame with it. The controls are built at once, but the
// command buttons come later through setCommandButtons. That call must precede any cell click or
// Enter, because those handlers use the buttons without a null check.
CopiesFrame::CopiesFrame(QDialog& form, cat::CatalogueSession& session, db::Database& db, CopiesState state,
                         CopiesFrameOptions options)
    : QObject(&form), m_form(form), m_session(session), m_db(db), m_state(state), m_options(std::move(options)) {
    build();
}

void CopiesFrame::build() {
    QFont small(QStringLiteral("宋体"));
    small.setPointSize(9);
    FraBook = new QGroupBox(QStringLiteral("书册信息"), &m_form);
    FraBook->setObjectName(QStringLiteral("FraBook"));
    FraBook->setFont(small);
    FraBook->setGeometry(6780 / 15, 3375 / 15, 4695 / 15, 2895 / 15);
    auto label = [this](const char* text, int left) {
        auto* l = new QLabel(QString::fromUtf8(text), FraBook);
        l->setGeometry(left / 15, 300 / 15, 600 / 15, 330 / 15);
    };
    label("卷次：", 120);
    Txtjc = new QLineEdit(FraBook);
    Txtjc->setObjectName(QStringLiteral("Txtjc"));
    Txtjc->setGeometry(720 / 15, 300 / 15, 800 / 15, 330 / 15);
    label("数量：", 1600);
    Txtsl = new QLineEdit(QStringLiteral("1"), FraBook);
    Txtsl->setObjectName(QStringLiteral("Txtsl"));
    Txtsl->setGeometry(2200 / 15, 300 / 15, 500 / 15, 330 / 15);
    label("藏址：", 2780);
    CmbCz = new QComboBox(FraBook);
    CmbCz->setObjectName(QStringLiteral("CmbCz"));
    CmbCz->setEditable(true);
    CmbCz->setGeometry(3380 / 15, 300 / 15, 1200 / 15, 330 / 15);
    TsGrd = new QTableWidget(FraBook);
    TsGrd->setObjectName(QStringLiteral("TsGrd"));
    TsGrd->setGeometry(120 / 15, 720 / 15, 4455 / 15, 2175 / 15 - 8);
    TsGrd->setColumnCount(kCopyColumns);
    TsGrd->verticalHeader()->hide();
    TsGrd->horizontalHeader()->setStretchLastSection(true);  // a grown grid is filled
    TsGrd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TsGrd->setSelectionMode(QAbstractItemView::SingleSelection);
    // Both cell editors live in the grid's viewport, the coordinate space of visualRect, so
    // TsGrd_Click can lay them straight over a cell.
    TxtEd = new QLineEdit(TsGrd->viewport());
    TxtEd->setObjectName(QStringLiteral("TxtEd"));
    TxtEd->setAlignment(Qt::AlignCenter);
    TxtEd->setFrame(false);
    TxtEd->hide();
    CmbEd = new QComboBox(TsGrd->viewport());
    CmbEd->setObjectName(QStringLiteral("CmbEd"));
    CmbEd->setEditable(true);
    CmbEd->hide();

    for (QLineEdit* box : {Txtjc, Txtsl}) ui::selectAllOnEntry(box, ui::LateSelect::Always);
    // An editable combo's keys and focus reach its line edit, so those line edits are filtered
    // too, and eventFilter maps them back to the combo.
    for (QObject* o : {static_cast<QObject*>(Txtjc), static_cast<QObject*>(Txtsl), static_cast<QObject*>(CmbCz),
                       static_cast<QObject*>(CmbCz->lineEdit()), static_cast<QObject*>(TxtEd),
                       static_cast<QObject*>(CmbEd), static_cast<QObject*>(CmbEd->lineEdit())})
        o->installEventFilter(this);
    connect(TsGrd, &QTableWidget::cellClicked, this, [this](int row, int column) { TsGrd_Click(row + 1, column); });
    // Scrolling moves the cells out from under an open editor, so the editors are committed and
    // hidden. This is skipped while a commit is already running.
    connect(TsGrd->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_state.busy) commitCopyEditors();
    });
}

void CopiesFrame::setCommandButtons(QPushButton* add, QPushButton* del, QPushButton* save) {
    m_add = add;
    m_del = del;
    m_save = save;
}

bool CopiesFrame::visible(const QWidget* w) const {
    return w->isVisibleTo(&m_form);
}

// Control number "0" opens a copies recordset with no copies, so later calls find it open and
// empty. The location list replaces CmbCz's items only when the reading filled it; otherwise the
// old items stay.
void CopiesFrame::Load() {
    m_state.copies = editor::OpenCopies(m_db, QStringLiteral("0"));
    m_state.kzh = QStringLiteral("0");
    const cat::ComboItems locations = cat::SetCombo(m_db, QStringLiteral("gcdz"));
    if (locations.notice) ui::showNotice(*locations.notice);
    if (locations.filled()) {
        CmbCz->clear();
        CmbCz->addItems(locations.items);
    }
    m_state.chkbk.init();
}

QString CopiesFrame::copyCell(int gridRow, int column) const {
    const QTableWidgetItem* item = TsGrd->item(gridRow - 1, column);
    return item ? item->text() : QString();
}

void CopiesFrame::setCopyCell(int gridRow, int column, const QString& text) {
    auto* item = TsGrd->item(gridRow - 1, column);
    // fillGrid leaves the blank row of an empty grid without items, so a missing item is created
    // here.
    if (!item) {
        item = new QTableWidgetItem;
        TsGrd->setItem(gridRow - 1, column, item);
    }
    item->setText(text);
}

void CopiesFrame::ShowCopies(const QString& kzh) {
    try {
        // The old copies are closed first. kzh changes only once the new ones have opened, so
        // after a failure it still names the copies last read.
        if (m_state.copies.isOpen()) m_state.copies.close();
        m_state.copies = editor::OpenCopies(m_db, kzh);
        m_state.kzh = kzh;
        BandCopies();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
        // Not the copies of the record shown before, nor none as if it had none.
        fillGrid();
        ShowCopyHead();
        ui::markNotRead(*TsGrd);
    }
}

// The copies into the grid, without opening a cell editor.
void CopiesFrame::fillGrid() {
    const db::Recordset& copies = m_state.copies;
    TsGrd->clearContents();
    // A closed or empty recordset still leaves one blank row, so the grid never has zero rows.
    if (!copies.isOpen() || copies.recordCount() == 0) {
        TsGrd->setRowCount(1);
        return;
    }
    TsGrd->setRowCount(copies.recordCount());
    // Only the first kCopyColumns fields show; a recordset with fewer fields leaves the trailing
    // cells without items.
    for (int r = 0; r < copies.recordCount(); ++r)
        for (int c = 0; c < kCopyColumns && c < copies.columnCount(); ++c) {
            auto* item = new QTableWidgetItem(copyDisplayValue(copies.valueAt(r, c), c));
            // Cells are not editable themselves. Every change goes through TxtEd or CmbEd, which
            // write the recordset and then the cell.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (c == 1) item->setTextAlignment(Qt::AlignCenter);
            else if (c == 7) item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            TsGrd->setItem(r, c, item);
        }
}

void CopiesFrame::BandCopies() {
    try {
        fillGrid();
        ShowCopyHead();
        // With no current cell, currentRow() is -1, which gives grid row 0; TsGrd_Click rejects
        // that, so no editor opens.
        if (m_options.openCellAfterBand) TsGrd_Click(TsGrd->currentRow() + 1, TsGrd->currentColumn());
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void CopiesFrame::ShowCopyHead() {
    TsGrd->setHorizontalHeaderLabels(
        QStringLiteral("|条码号|卷次|藏址|单价|套价|操作员|入库日期|状态").split(QLatin1Char('|')));
    for (int c = 0; c < kCopyColumns; ++c) {
        TsGrd->setColumnHidden(c, kCopyWidths[c] == 0);
        if (kCopyWidths[c]) TsGrd->setColumnWidth(c, kCopyWidths[c] / 15);
    }
    ui::fitColumnsToHeadings(*TsGrd);
    if (m_state.copies.isOpen())
        FraBook->setTitle(QStringLiteral("书册信息 共有[") + QString::number(m_state.copies.recordCount()) +
                          QStringLiteral("]册图书"));
}

void CopiesFrame::AddBook(int count) {
    db::Recordset& copies = m_state.copies;
    try {
        // Numbers another workstation of the operator stored meanwhile are not issued again,
        // and a range set anew there is this desk's new start.
        if (m_session.autoBarcode)
            if (auto notice = cat::CatchUpBarcodeCounter(m_db, m_session)) ui::showNotice(*notice);
        // A range used up is told once however many copies are added.
        QString told;
        for (int i = 0; i < count; ++i) {
            const auto barcode = cat::GetTmh(m_session);
            if (barcode.notice && barcode.notice->text != told) {
                ui::showNotice(*barcode.notice);
                told = barcode.notice->text;
            }
            const QVariantList values =
                editor::NewCopyValues(m_session.curKzh, barcode.value, Txtjc->text(), CmbCz->currentText(),
                                      m_options.newCopyPrice(), m_session.operatorName, platform::clock().today());
            QVariantMap row;
            // The values from NewCopyValues are matched by position to the recordset's first
            // kCopyColumns column names, so their order must follow the copies' column order.
            for (int c = 0; c < kCopyColumns; ++c) row[copies.columnNames().at(c)] = values.at(c);
            copies.addNew(row);
            // The new barcode is recorded under the record count after the add, e.g. 3 for the
            // first copy added to two stored ones.
            m_state.chkbk.add(copies.recordCount(), barcode.value);
        }
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("AddBook Error:") + folium::describe(e));
    }
    // The grid is refilled after a failure too, so copies added before it still show.
    fillGrid();
    ShowCopyHead();
}

void CopiesFrame::CmbCz_KeyPress() {
    try {
        bool numeric = false;
        // A blank, non-numeric or non-positive quantity, e.g. "0", is refused before anything is
        // read.
        const int quantity = Txtsl->text().trimmed().toInt(&numeric);
        if (!numeric || quantity <= 0) {
            ui::dialogs().info(QStringLiteral("图书数量错误，请重新输入!"));
            Txtsl->setFocus();
            return;
        }
        // Only the stored copies, then the new ones from the stored range.
        m_state.copies = editor::OpenCopies(m_db, m_state.kzh);
        // Reopening the copies drops new copies not yet saved, so their recorded barcodes are
        // reset with them.
        m_state.chkbk.init();
        if (auto notice = cat::LoadBarcodeRange(m_db, m_session)) ui::showNotice(*notice);
        AddBook(quantity);
        if (m_session.autoBarcode) {
            if (m_save->isEnabled()) m_save->setFocus();
        } else {
            // The text editor opens on the barcode of the first copy added: 3 stored plus 2 new
            // give 5 - 2 + 1 = 4. When AddBook stopped early, the row can fall below 1 and nothing
            // opens.
            const int first = m_state.copies.recordCount() - quantity + 1;
            if (first >= 1) TsGrd_Click(first, 1);
        }
    } catch (const std::exception& e) {
        m_options.locationEnter.show(e);
    }
}

void CopiesFrame::CmdAdd_Click() {
    try {
        if (!m_state.copies.isOpen()) return;
        // Text in an open cell editor is discarded, not committed, before the copy is added.
        hideCopyEditors();
        AddBook(1);
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

bool CopiesFrame::DeleteCurrentCopy() {
    db::Recordset& copies = m_state.copies;
    const ui::Icon icon = m_options.deleteIcon;
    // Column 1 holds the current copy's barcode and column 8 its status.
    const QString barcode = copies.value(1).toString();
    // A copy a reader reserved stays (the save looks again, under the copy's lock).
    if (copies.rowState(copies.position()) != db::RowState::New && catsave::CopyIsReserved(m_db, barcode)) {
        ui::dialogs().info(catsave::ReservedCopyMessage(barcode));
        return false;
    }
    if (!ui::dialogs().askYesNo(QStringLiteral("您确认要删除图书[") + barcode + QStringLiteral("]吗？"), {}, icon,
                                ui::Button::Yes))
        return false;
    const QString status = copies.value(8).toString();
    if (status != QString::fromUtf8(editor::kStatusOnShelf) &&
        !ui::dialogs().askYesNo(QStringLiteral("图书[") + barcode + QStringLiteral("]状态为[") + status +
                                    QStringLiteral("]您确认要删除吗？"),
                                {}, icon, ui::Button::Yes))
        return false;
    // The new-barcode entry is cleared by grid row before the delete moves the recordset's
    // position.
    m_state.chkbk.clear(copies.position() + 1);
    copies.deleteCurrent();
    BandCopies();
    m_del->setEnabled(false);
    return true;
}

// Grid row 0 stands for a refused copy no longer in the grid; then the grid is only rebound.
void CopiesFrame::ShowRefusedCopy(int gridRow, int column) {
    BandCopies();
    if (gridRow > 0) TsGrd_Click(gridRow, column);
}

}  // namespace folium::catforms
