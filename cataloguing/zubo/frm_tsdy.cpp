#include "frm_tsdy.h"

#include "cataloguing/forms/form_button.h"
#include "cataloguing/holdings/book_types.h"
#include "cataloguing/labels/barcode_labels.h"
#include "cataloguing/routines/catalogue_session.h"
#include "cataloguing/routines/grid_stripe.h"
#include "cataloguing/routines/para_lists.h"
#include "cataloguing/zubo/drp_tsdy.h"
#include "cataloguing/zubo/holdings_output.h"
#include "cataloguing/zubo/pending_grid.h"
#include "cataloguing/zubo/program_printer.h"
#include "cataloguing/zubo/stats_window.h"
#include "common/db/dates.h"
#include "common/db/row.h"
#include "common/dialogs/dialogs.h"
#include "common/text/describe.h"
#include "common/widgets/notices.h"
#include "common/widgets/wait_cursor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace folium::zubo {

namespace {

const QString kTsdyNothingFound = QStringLiteral("没有符合条件的记录!");
// At most this many barcodes are named when a save leaves copies their type.
constexpr int kKeptNamed = 20;

QString tsdyCellText(const QVariant& v, int field) {
    if (v.isNull()) return {};
    if (field == 3) return db::moneyValue(v).toString();
    if (field == 4) return db::dateText(db::readDate(v));
    return v.toString();
}

const GridLayout kTsdyHead{200,
                       {{QStringLiteral("题    名"), 1800},
                        {QStringLiteral("著者姓名"), 850},
                        {QStringLiteral("条码号"), 1000},
                        {QStringLiteral("价 格"), 600},
                        {QStringLiteral("入库日期"), 1000}},
                       tsdyCellText};

void stripeTsdy(QTableWidget& grid) {
    for (int r = 0; r < grid.rowCount(); ++r) {
        const std::optional<QColor> colour = cat::StripeColour(r + 1);
        if (!colour) continue;
        for (int c = 1; c < grid.columnCount(); ++c)
            if (QTableWidgetItem* item = grid.item(r, c)) item->setBackground(*colour);
    }
}

// "[新书]定义完成!", and the copies that kept another type.
QString tsdySavedText(const QString& type, const holdings::TypeSave& saved) {
    QString text = QStringLiteral("[") + type + QStringLiteral("]定义完成!");
    if (saved.keptOther.isEmpty()) return text;
    text += QStringLiteral("\n\n下列%1本图书已被定义为其他类型，保持原类型（如需改变，请先删除原定义）：")
                .arg(saved.keptOther.size());
    for (int i = 0; i < saved.keptOther.size() && i < kKeptNamed; ++i)
        text += QStringLiteral("\n") + saved.keptOther[i].barcode + QStringLiteral("[") + saved.keptOther[i].type +
                QStringLiteral("]");
    if (saved.keptOther.size() > kKeptNamed) text += QStringLiteral("\n……");
    return text;
}

}  // namespace

frm_tsdy::frm_tsdy(cat::CatalogueSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_session(session),
      m_db(db) {
    setObjectName(QStringLiteral("frm_tsdy"));
    setWindowTitle(QStringLiteral("图书定义工具"));

    Frame1 = objectNamed(new QGroupBox(QStringLiteral("选择数据"), this), "Frame1");
    Option1 = objectNamed(new QRadioButton(QStringLiteral("此日期后入库图书"), Frame1), "Option1");
    dtpk = statsDatePicker(Frame1, "dtpk", QDate(2004, 3, 20));
    Option4 = objectNamed(new QRadioButton(QStringLiteral("图书分类号"), Frame1), "Option4");
    Text3 = objectNamed(new QLineEdit(Frame1), "Text3");
    Option3 = objectNamed(new QRadioButton(QStringLiteral("按图书状态"), Frame1), "Option3");
    Combo1 = objectNamed(new QComboBox(Frame1), "Combo1");
    Option2 = objectNamed(new QRadioButton(QStringLiteral("按图书条码号"), Frame1), "Option2");
    Option2->setChecked(true);
    Text1 = objectNamed(new QLineEdit(Frame1), "Text1");
    Text2 = objectNamed(new QLineEdit(Frame1), "Text2");
    Label2 = objectNamed(new QLabel(QStringLiteral("共有[0]本图书被定义为："), Frame1), "Label2");
    Combo2 = objectNamed(new QComboBox(Frame1), "Combo2");
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo2->setToolTip(QStringLiteral("您可以在此处输入需要定义的类型"));
    Combo2->setStyleSheet(QStringLiteral("QComboBox { color: red; }"));
    Combo2->addItems(holdings::kDesignedTypes);
    Combo2->setCurrentIndex(0);
    Command1 = catforms::commandButton(Frame1, "Command1", "加入(&A)");
    Command4 = catforms::commandButton(Frame1, "Command4", "清除(&C)");
    Command4->setToolTip(QStringLiteral("从打印列表中清除选中的数据"));
    auto* choose = new QGridLayout(Frame1);
    choose->addWidget(Option1, 0, 0, 1, 2);
    choose->addWidget(dtpk, 1, 0, 1, 2);
    choose->addWidget(Option4, 2, 0, 1, 2);
    choose->addWidget(Text3, 3, 0, 1, 2);
    choose->addWidget(Option3, 4, 0, 1, 2);
    choose->addWidget(Combo1, 5, 0, 1, 2);
    choose->addWidget(Option2, 6, 0, 1, 2);
    choose->addWidget(new QLabel(QStringLiteral("起："), Frame1), 7, 0);
    choose->addWidget(Text1, 7, 1);
    choose->addWidget(new QLabel(QStringLiteral("止："), Frame1), 8, 0);
    choose->addWidget(Text2, 8, 1);
    choose->addWidget(Label2, 9, 0, 1, 2);
    choose->addWidget(new QLabel(QStringLiteral("类型："), Frame1), 10, 0);
    choose->addWidget(Combo2, 10, 1);
    choose->addWidget(Command1, 11, 0);
    choose->addWidget(Command4, 11, 1);

    Frame2 = objectNamed(new QGroupBox(QStringLiteral("自定义图书列表"), this), "Frame2");
    mfg = pendingGrid(Frame2);
    (new QVBoxLayout(Frame2))->addWidget(mfg);

    Frame3 = objectNamed(new QGroupBox(QStringLiteral("操作"), this), "Frame3");
    Command2 = catforms::commandButton(Frame3, "Command2", "保存(&S)");
    Command2->setToolTip(QStringLiteral("将列表中的图书保存为定义的类型"));
    Command2->setEnabled(false);
    Command5 = catforms::commandButton(Frame3, "Command5", "显示(&V)");
    Command5->setToolTip(QStringLiteral("显示被定义为选中类型的所有图书"));
    Command7 = catforms::commandButton(Frame3, "Command7", "删除(&D)");
    Command7->setToolTip(QStringLiteral("从数据库中删除选中的数据"));
    Command7->setEnabled(false);
    Command6 = catforms::commandButton(Frame3, "Command6", "打印(&P)");
    Command6->setToolTip(QStringLiteral("打印图书列表"));
    Command3 = catforms::commandButton(Frame3, "Command3", "关闭(&X)");
    auto* operate = new QGridLayout(Frame3);
    operate->addWidget(Command2, 0, 0);
    operate->addWidget(Command5, 0, 1);
    operate->addWidget(Command7, 0, 2);
    operate->addWidget(Command6, 1, 0);
    operate->addWidget(Command3, 1, 2);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Frame1, 0, 0);
    layout->addWidget(Frame3, 1, 0);
    layout->addWidget(Frame2, 0, 1, 2, 1);
    layout->setColumnStretch(1, 1);
    resize(8250 / 15, 6300 / 15);

    Text1->installEventFilter(this);
    Text2->installEventFilter(this);
    Combo2->lineEdit()->installEventFilter(this);
    connect(Option1, &QRadioButton::clicked, dtpk, [this] { dtpk->setFocus(); });
    connect(Option2, &QRadioButton::clicked, Text1, [this] { Text1->setFocus(); });
    connect(Option3, &QRadioButton::clicked, Combo1, [this] { Combo1->setFocus(); });
    connect(Option4, &QRadioButton::clicked, Text3, [this] { Text3->setFocus(); });
    connect(Combo2, &QComboBox::activated, this, [this] { clearList(); });
    connect(Command1, &QPushButton::clicked, this, &frm_tsdy::Command1_Click);
    connect(Command4, &QPushButton::clicked, this, &frm_tsdy::Command4_Click);
    connect(Command2, &QPushButton::clicked, this, &frm_tsdy::Command2_Click);
    connect(Command5, &QPushButton::clicked, this, &frm_tsdy::Command5_Click);
    connect(Command7, &QPushButton::clicked, this, &frm_tsdy::Command7_Click);
    connect(Command6, &QPushButton::clicked, this, &frm_tsdy::Command6_Click);
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);

    Form_Load();
}

void frm_tsdy::Form_Load() {
    showListHead(*mfg, kTsdyHead);
    try {
        const QStringList types = holdings::storedTypes(m_db);
        if (!types.isEmpty()) {
            Combo2->clear();
            Combo2->addItems(types);
            Combo2->setCurrentIndex(0);
        }
        const cat::ComboItems statuses = cat::SetCombo(m_db, QStringLiteral("gczt"));
        if (!statuses.filled()) {
            ui::showNotice(statuses.notice);
            return;
        }
        Combo1->clear();
        Combo1->addItems(statuses.items);
        if (statuses.notice) {
            ui::dialogs().info(QString::fromUtf8(kStatusListMissing));
            return;
        }
        Combo1->setCurrentIndex(0);
    } catch (const std::exception&) {
        ui::dialogs().info(QString::fromUtf8(kStatusListMissing));
    }
}

QString frm_tsdy::typeText() const { return Combo2->currentText(); }

void frm_tsdy::clearList() {
    prs.reset();
    showListHead(*mfg, kTsdyHead);
}

void frm_tsdy::showList(const QString& countText) {
    bindGrid(*mfg, *prs, kTsdyHead);
    stripeTsdy(*mfg);
    Label2->setText(QStringLiteral("共有[%1]").arg(prs->rowCount()) + countText);
}

std::optional<db::ResultTable> frm_tsdy::chosenRows(ui::WaitCursor& busy) {
    if (Option1->isChecked()) return labels::copiesAccessionedSince(m_db, dtpk->date());
    if (Option4->isChecked()) {
        if (Text3->text().isEmpty()) {
            busy.release();
            ui::dialogs().info(QStringLiteral("图书分类号错误!"));
            Text3->setFocus();
            return std::nullopt;
        }
        return labels::copiesOfClass(m_db, Text3->text());
    }
    if (Option3->isChecked()) return labels::copiesInStatus(m_db, Combo1->currentText());
    if (Text1->text().isEmpty() || Text2->text().isEmpty()) {
        busy.release();
        ui::dialogs().info(QStringLiteral("图书条码号错误!"));
        Text1->setFocus();
        return std::nullopt;
    }
    return labels::copiesInRange(m_db, Text1->text(), Text2->text());
}

void frm_tsdy::Command1_Click() {
    ui::WaitCursor busy;
    try {
        const std::optional<db::ResultTable> rows = chosenRows(busy);
        busy.release();
        if (!rows) return;
        if (rows->rowCount() == 0) {
            ui::dialogs().info(kTsdyNothingFound);
            return;
        }
        Frame2->setTitle(QStringLiteral("自定义图书列表>>>") + typeText() + QStringLiteral(" 类"));
        if (!prs) prs = holdings::definedList({});
        prs->rows += holdings::definedList(*rows).rows;
        showList(QStringLiteral("本图书被定义为："));
        Text1->clear();
        Text2->clear();
        Text1->setFocus();
        Command2->setEnabled(true);
        Command7->setEnabled(false);
    } catch (const std::exception& e) {
        busy.release();
        ui::showPlainFailure(e);
    }
}

void frm_tsdy::Command4_Click() {
    try {
        if (!prs || prs->rowCount() == 0) return;
        const int row = mfg->currentRow();
        if (row < 0 || row >= prs->rowCount()) return;
        prs->rows.removeAt(row);
        if (mfg->rowCount() == 1) {
            showListHead(*mfg, kTsdyHead);
        } else {
            mfg->removeRow(row);
            mfg->setCurrentCell(qMin(row, mfg->rowCount() - 1), 1);
        }
        Label2->setText(QStringLiteral("共有[%1]本图书定义为：").arg(prs->rowCount()));
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frm_tsdy::Command2_Click() {
    Command2->setEnabled(false);
    if (!prs || prs->rowCount() == 0) {
        ui::dialogs().info(kTsdyNothingFound);
        return;
    }
    const QString type = typeText();
    if (!ui::dialogs().askYesNo(QStringLiteral("您确定要将表中所列的图书定义为[") + type + QStringLiteral("]吗？"), {},
                                ui::Icon::Information))
        return;
    try {
        QStringList barcodes;
        for (const QVariantList& row : prs->rows) barcodes << row.value(2).toString();
        const holdings::TypeSave saved = holdings::saveType(m_db, barcodes, type, m_session.operatorName);
        ui::dialogs().info(tsdySavedText(type, saved));
    } catch (const std::exception& e) {
        ui::showFailure(e);
        Command2->setEnabled(true);
    }
}

void frm_tsdy::Command5_Click() {
    ui::WaitCursor busy;
    Command2->setEnabled(false);
    try {
        const QString type = typeText();
        prs = holdings::copiesOfType(m_db, type);
        m_shownType = type;
        busy.release();
        if (prs->rowCount() == 0) {
            ui::dialogs().info(kTsdyNothingFound);
            showListHead(*mfg, kTsdyHead);
            return;
        }
        Frame2->setTitle(QStringLiteral("自定义图书列表>>>") + type + QStringLiteral(" 类"));
        showList(QStringLiteral("本图书定义为："));
        Command6->setEnabled(true);
        Command7->setEnabled(true);
    } catch (const std::exception& e) {
        busy.release();
        ui::showPlainFailure(e);
    }
}

void frm_tsdy::Command7_Click() {
    if (!prs || prs->rowCount() == 0) {
        Command7->setEnabled(false);
        return;
    }
    try {
        const int row = qBound(0, mfg->currentRow(), prs->rowCount() - 1);
        const QString barcode = prs->rows[row].value(2).toString();
        if (!ui::dialogs().askYesNo(QStringLiteral("您确定要删除图书条码号[") + barcode + QStringLiteral("]定义为[") +
                                        typeText() + QStringLiteral("]的记录吗？"),
                                    {}, ui::Icon::Information))
            return;
        holdings::removeType(m_db, barcode);
        prs = holdings::copiesOfType(m_db, m_shownType);
        if (prs->rowCount() == 0) showListHead(*mfg, kTsdyHead);
        showList(QStringLiteral("本图书定义为："));
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

std::unique_ptr<report::Report> frm_tsdy::boundReport(const db::ResultTable& rows) {
    std::unique_ptr<report::Report> drp = makeDrp_tsdy();
    drp->setCaption(QStringLiteral("打印图书列表"));
    drp->setDataSource(rows);
    drp->sections(1).controls(1).setCaption(m_session.libraryName + typeText() + QStringLiteral("清单"));
    drp->sections(1).controls(3).setCaption(todayText());
    report::Section& detail = drp->sections(3);
    const int fields[] = {0, 1, 2, 4, 3};
    for (int i = 0; i < 5; ++i)
        detail.controls(QStringLiteral("Text%1").arg(i + 1)).setDataField(rows.columns.value(fields[i]));
    detail.controls(QStringLiteral("Text5")).setMoney(true);
    report::Section& total = drp->sections(5);
    total.controls(QStringLiteral("Function1")).setDataField(rows.columns.value(3));
    total.controls(QStringLiteral("Function2")).setDataField(rows.columns.value(3)).setMoney(true);
    return drp;
}

void frm_tsdy::Command6_Click() {
    if (!prs) return;
    if (prs->rowCount() == 0) {
        ui::dialogs().info(kTsdyNothingFound);
        return;
    }
    try {
        boundReport(*prs)->show(&programPrinter());
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

bool frm_tsdy::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Combo2->lineEdit()) {
        if (event->type() == QEvent::FocusOut) Combo2->setEditText(Combo2->currentText().trimmed());
        return false;
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box) return false;
    if (event->type() == QEvent::FocusIn) {
        QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (box == Text1) {
        Text2->setText(Text1->text());
        Text2->setFocus();
    } else {
        Command1_Click();
    }
    return true;
}

}  // namespace folium::zubo
