// The simple editor's copies: the copies grid with its two cell editors,
// Ctrl+T fill-down and barcode numbering, and new copies from the
// operator's barcode range.

#include "cataloguing/zubo/frm_smpedit.h"

#include "cataloguing/routines/operator_settings.h"
#include "cataloguing/routines/para_lists.h"
#include "common/db/dates.h"
#include "common/db/row.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/notices.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

namespace folium::zubo {

namespace {

constexpr int kCopyColumns = 9;  // kzh, tmh, jc, cz, jg, tj, czy, rkrq, zt
constexpr int kCopyWidths[kCopyColumns] = {0, 1200, 600, 1000, 700, 700, 1000, 1000, 1000};

bool isPriceColumn(int column) { return column == 4 || column == 5; }

QString displayValue(const QVariant& v, int column) {
    if (v.isNull() || !v.isValid()) return {};
    if (isPriceColumn(column)) {
        try {
            return db::Row({QStringLiteral("jg")}, {v}).money(0).toString();
        } catch (const db::ValueError&) {
            return v.toString();
        }
    }
    if (column == 7) return db::dateText(db::readDate(v));
    return v.toString();
}

}  // namespace

void frm_SmpEdit::buildCopiesFrame() {
    QFont small(QStringLiteral("宋体"));
    small.setPointSize(9);
    FraBook = new QGroupBox(QStringLiteral("书册信息"), this);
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
    TsGrd->horizontalHeader()->setStretchLastSection(true);
    TsGrd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TsGrd->setSelectionMode(QAbstractItemView::SingleSelection);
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
    for (QObject* o : {static_cast<QObject*>(Txtjc), static_cast<QObject*>(Txtsl), static_cast<QObject*>(CmbCz),
                       static_cast<QObject*>(CmbCz->lineEdit()), static_cast<QObject*>(TxtEd),
                       static_cast<QObject*>(CmbEd), static_cast<QObject*>(CmbEd->lineEdit())})
        o->installEventFilter(this);
    connect(TsGrd, &QTableWidget::cellClicked, this, [this](int row, int column) { TsGrd_Click(row + 1, column); });
    connect(TsGrd->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_busy) commitCopyEditors();
    });
}

QString frm_SmpEdit::copyCell(int gridRow, int column) const {
    const QTableWidgetItem* item = TsGrd->item(gridRow - 1, column);
    return item ? item->text() : QString();
}

void frm_SmpEdit::setCopyCell(int gridRow, int column, const QString& text) {
    auto* item = TsGrd->item(gridRow - 1, column);
    if (!item) {
        item = new QTableWidgetItem;
        TsGrd->setItem(gridRow - 1, column, item);
    }
    item->setText(text);
}

void frm_SmpEdit::hideCopyEditors() {
    if (TxtEd->isVisibleTo(this)) {
        TxtEd->clear();
        TxtEd->hide();
    }
    if (CmbEd->isVisibleTo(this)) CmbEd->hide();
}

void frm_SmpEdit::ShowCopies(const QString& kzh) {
    try {
        if (m_copies.isOpen()) m_copies.close();
        m_copies = editor::OpenCopies(m_db, kzh);
        m_copiesKzh = kzh;
        BandCopies();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_SmpEdit::BandCopies() {
    try {
        TsGrd->clearContents();
        if (!m_copies.isOpen() || m_copies.recordCount() == 0) {
            TsGrd->setRowCount(1);
        } else {
            TsGrd->setRowCount(m_copies.recordCount());
            for (int r = 0; r < m_copies.recordCount(); ++r)
                for (int c = 0; c < kCopyColumns && c < m_copies.columnCount(); ++c) {
                    auto* item = new QTableWidgetItem(displayValue(m_copies.valueAt(r, c), c));
                    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                    if (c == 1) item->setTextAlignment(Qt::AlignCenter);
                    TsGrd->setItem(r, c, item);
                }
        }
        ShowCopyHead();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_SmpEdit::ShowCopyHead() {
    TsGrd->setHorizontalHeaderLabels(
        QStringLiteral("|条码号|卷次|藏址|单价|套价|操作员|入库日期|状态").split(QLatin1Char('|')));
    for (int c = 0; c < kCopyColumns; ++c) {
        TsGrd->setColumnHidden(c, kCopyWidths[c] == 0);
        if (kCopyWidths[c]) TsGrd->setColumnWidth(c, kCopyWidths[c] / 15);
    }
    if (m_copies.isOpen())
        FraBook->setTitle(QStringLiteral("书册信息 共有[") + QString::number(m_copies.recordCount()) +
                          QStringLiteral("]册图书"));
}

void frm_SmpEdit::AddBook(int count) {
    try {
        for (int i = 0; i < count; ++i) {
            const auto barcode = cat::GetTmh(m_session);
            if (barcode.notice) ui::showNotice(*barcode.notice);
            const QVariantList values =
                editor::NewCopyValues(m_session.curKzh, barcode.value, Txtjc->text(), CmbCz->currentText(), GetJg(),
                                      m_session.operatorName, platform::clock().today());
            QVariantMap row;
            for (int c = 0; c < kCopyColumns; ++c) row[m_copies.columnNames().at(c)] = values.at(c);
            m_copies.addNew(row);
            chkbk.add(m_copies.recordCount(), barcode.value);
        }
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("AddBook Error:") + folium::describe(e));
    }
    BandCopies();
}

void frm_SmpEdit::CmbCz_KeyPress() {
    try {
        bool numeric = false;
        const int quantity = Txtsl->text().trimmed().toInt(&numeric);
        if (!numeric || quantity <= 0) {
            ui::dialogs().info(QStringLiteral("图书数量错误，请重新输入!"));
            Txtsl->setFocus();
            return;
        }
        // The stored copies again, then the new ones from the stored range.
        m_copies = editor::OpenCopies(m_db, m_copiesKzh);
        chkbk.init();
        if (auto notice = cat::LoadBarcodeRange(m_db, m_session)) ui::showNotice(*notice);
        AddBook(quantity);
        if (m_session.autoBarcode) {
            if (CmdSave->isEnabled()) CmdSave->setFocus();
        } else {
            const int first = m_copies.recordCount() - quantity + 1;
            if (first >= 1) TsGrd_Click(first, 1);
        }
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("CMBCZ ERROR:") + folium::describe(e));
    }
}

void frm_SmpEdit::CmdAdd_Click() {
    try {
        if (!m_copies.isOpen()) return;
        hideCopyEditors();
        AddBook(1);
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

// ---- cell editors -------------------------------------------------------------

void frm_SmpEdit::commitCopyEditors() {
    if (TxtEd->isVisibleTo(this)) TxtEd_LostFocus();
    if (CmbEd->isVisibleTo(this)) CmbEd_LostFocus();
}

void frm_SmpEdit::TsGrd_Click(int gridRow, int column) {
    try {
        if (Browsing || !m_copies.isOpen() || m_copies.recordCount() == 0) return;
        if (gridRow < 1 || gridRow > m_copies.recordCount()) return;
        m_copies.setPosition(gridRow - 1);
        TsGrd->setCurrentCell(gridRow - 1, column);
        const QRect cell = TsGrd->visualRect(TsGrd->model()->index(gridRow - 1, column));
        if (column == 1 || column == 2 || isPriceColumn(column)) {
            commitCopyEditors();
            TxtEd->setGeometry(cell);
            TxtEd->setToolTip(column == 1 ? QStringLiteral("录入第一个号码后按组合键 Ctrl + T 自动生成条码号!")
                                          : QStringLiteral("录入资料后按组合键 Ctrl + T 自动填充相同内容!"));
            m_edRow = gridRow;
            m_edColumn = column;
            TxtEd->setText(copyCell(gridRow, column));
            TxtEd->show();
            TxtEd->setFocus();
            TxtEd->selectAll();
            CmdAdd->setEnabled(true);
            CmdDel->setEnabled(true);
        } else if (column == 3 || column == 8) {
            const cat::ComboItems items =
                cat::SetCombo(m_db, column == 3 ? QStringLiteral("gcdz") : QStringLiteral("gczt"));
            if (items.notice) ui::dialogs().info(QStringLiteral("CMBCZ ERROR:") + items.notice->text);
            commitCopyEditors();
            if (items.filled()) {
                CmbEd->clear();
                CmbEd->addItems(items.items);
            }
            CmbEd->setGeometry(cell);
            m_cmbRow = gridRow;
            m_cmbColumn = column;
            CmbEd->setEditText(copyCell(gridRow, column));
            CmbEd->show();
            CmbEd->setFocus();
        }
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("TXTED:") + folium::describe(e));
    }
}

void frm_SmpEdit::TxtEd_LostFocus() {
    if (m_busy) return;
    m_busy = true;
    try {
        const QString text = TxtEd->text().trimmed();
        if (TxtEd->isVisibleTo(this) && m_edRow >= 1 && m_edRow <= m_copies.recordCount()) {
            m_copies.setPosition(m_edRow - 1);
            const QString stored = displayValue(m_copies.value(m_edColumn), m_edColumn);
            const bool emptyPrice = text.isEmpty() && isPriceColumn(m_edColumn);
            if (text != stored && !emptyPrice) {
                QVariant value = text;
                bool ok = true;
                if (isPriceColumn(m_edColumn)) {
                    const auto money = Money::parse(text);
                    ok = money.has_value();
                    if (money) value = money->toDbValue();
                    else ui::dialogs().info(QStringLiteral("TXTED LOST:类型不匹配"));
                }
                if (ok) {
                    m_copies.setValue(m_edColumn, value);
                    setCopyCell(m_edRow, m_edColumn, displayValue(value, m_edColumn));
                    if (m_edColumn == 1) chkbk.add(m_edRow, text);
                }
            }
        }
        TxtEd->clear();
        TxtEd->hide();
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("TXTED LOST:") + folium::describe(e));
    }
    m_busy = false;
}

void frm_SmpEdit::CmbEd_LostFocus() {
    if (m_busy) return;
    m_busy = true;
    try {
        const QString text = CmbEd->currentText().trimmed();
        if (CmbEd->isVisibleTo(this) && m_cmbRow >= 1 && m_cmbRow <= m_copies.recordCount()) {
            m_copies.setPosition(m_cmbRow - 1);
            if (text != displayValue(m_copies.value(m_cmbColumn), m_cmbColumn)) {
                m_copies.setValue(m_cmbColumn, text);
                setCopyCell(m_cmbRow, m_cmbColumn, text);
            }
        }
        CmbEd->clearEditText();
        CmbEd->hide();
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("CMBCZ ERROR:") + folium::describe(e));
    }
    m_busy = false;
}

void frm_SmpEdit::CmbEd_Enter() {
    const int row = m_cmbRow, column = m_cmbColumn;
    CmbEd_LostFocus();
    if (row < m_copies.recordCount()) TsGrd_Click(row + 1, column);
    else if (CmdSave->isEnabled()) CmdSave->setFocus();
}

void frm_SmpEdit::TxtEd_FillDown() {
    const QString typed = TxtEd->text().trimmed();
    if (typed.isEmpty()) return;
    try {
        const int below = m_copies.recordCount() - m_edRow;
        if (below <= 0) return;
        if (m_edColumn == 1) {
            const QStringList barcodes = editor::NumberBarcodes(typed, below, m_session.barcodeStep);
            for (int k = 0; k < below; ++k) {
                const int row = m_edRow + 1 + k;
                setCopyCell(row, 1, barcodes[k]);
                m_copies.setPosition(row - 1);
                m_copies.setValue(1, barcodes[k]);
                chkbk.add(row, barcodes[k]);
            }
        } else if (m_edColumn == 2 || isPriceColumn(m_edColumn)) {
            QVariant value = typed;
            if (isPriceColumn(m_edColumn)) {
                const auto money = Money::parse(typed);
                if (!money) throw std::invalid_argument("类型不匹配");
                value = money->toDbValue();
            }
            for (int row = m_edRow + 1; row <= m_copies.recordCount(); ++row) {
                setCopyCell(row, m_edColumn, displayValue(value, m_edColumn));
                m_copies.setPosition(row - 1);
                m_copies.setValue(m_edColumn, value);
            }
        }
        m_copies.setPosition(m_edRow - 1);
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("录入数据错误：") + folium::describe(e));
    }
}

void frm_SmpEdit::TxtEd_Enter() {
    const int row = m_edRow, column = m_edColumn;
    TxtEd_LostFocus();
    if (row >= m_copies.recordCount()) {
        if (CmdSave->isEnabled()) CmdSave->setFocus();
    } else {
        TsGrd_Click(row + 1, column);
    }
}

bool frm_SmpEdit::txtEdKey(QKeyEvent* key) {
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        TxtEd_Enter();
        return true;
    }
    if (key->key() == Qt::Key_Up) {
        if (m_edRow >= 2) {
            const int row = m_edRow - 1;
            TxtEd_LostFocus();
            TsGrd_Click(row, m_edColumn);
        }
        return true;
    }
    if (key->key() == Qt::Key_Down) {
        if (m_edRow < m_copies.recordCount()) {
            const int row = m_edRow + 1;
            TxtEd_LostFocus();
            TsGrd_Click(row, m_edColumn);
        }
        return true;
    }
    if (key->key() == Qt::Key_T && (key->modifiers() & Qt::ControlModifier)) {
        TxtEd_FillDown();
        return true;
    }
    const QString t = key->text();
    if (t.isEmpty() || key->key() == Qt::Key_Backspace || (key->modifiers() & Qt::ControlModifier)) return false;
    const QChar c = t.at(0);
    if (m_edColumn == 1) return !c.isDigit();
    if (isPriceColumn(m_edColumn)) return !(c.isDigit() || c == QLatin1Char('.'));
    return false;
}

}  // namespace folium::zubo
