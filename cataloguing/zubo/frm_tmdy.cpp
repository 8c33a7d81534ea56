#include "frm_tmdy.h"

#include "cataloguing/forms/form_button.h"
#include "cataloguing/labels/barcode_labels.h"
#include "cataloguing/labels/reprint_list.h"
#include "cataloguing/routines/catalogue_session.h"
#include "cataloguing/routines/para_lists.h"
#include "cataloguing/zubo/drp_tm.h"
#include "cataloguing/zubo/pending_grid.h"
#include "cataloguing/zubo/program_printer.h"
#include "common/widgets/wait_cursor.h"
#include "common/db/dates.h"
#include "common/db/row.h"
#include "common/dialogs/dialogs.h"
#include "common/forms/select_barcode_font.h"
#include "common/platform/clock.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/notices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace folium::zubo {

namespace {

const QString kNothingFound = QStringLiteral("没有符合条件的记录!");

QString cellText(const QVariant& v, int field) {
    if (v.isNull()) return {};
    if (field == 3) return db::moneyValue(v).toString();
    if (field == 4) return db::dateText(db::readDate(v));
    return v.toString();
}

const GridLayout kHead{200,
                       {{QStringLiteral("题    名"), 1800},
                        {QStringLiteral("著者姓名"), 850},
                        {QStringLiteral("条码号"), 1000},
                        {QStringLiteral("价 格"), 600},
                        {QStringLiteral("入库日期"), 1000}},
                       cellText};

template <typename W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace

frm_tmdy::frm_tmdy(cat::CatalogueSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_session(session),
      m_db(db) {
    setObjectName(QStringLiteral("frm_tmdy"));
    setWindowTitle(QStringLiteral("图书条码打印"));

    Frame1 = named(new QGroupBox(QStringLiteral("选择数据"), this), "Frame1");
    chck = named(new QCheckBox(QStringLiteral("打印未入库图书条码"), Frame1), "chck");
    Option1 = named(new QRadioButton(QStringLiteral("此日期后入库图书"), Frame1), "Option1");
    dtpk = named(new QDateEdit(Frame1), "dtpk");
    dtpk->setCalendarPopup(true);
    dtpk->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpk->setDate(platform::clock().today());
    Option4 = named(new QRadioButton(QStringLiteral("图书分类号"), Frame1), "Option4");
    Text3 = named(new QLineEdit(Frame1), "Text3");
    Option3 = named(new QRadioButton(QStringLiteral("按图书状态"), Frame1), "Option3");
    Combo1 = named(new QComboBox(Frame1), "Combo1");
    Combo1->addItems({QStringLiteral("丢失"), QStringLiteral("损坏"), QStringLiteral("不外借")});
    Option2 = named(new QRadioButton(QStringLiteral("按条码号"), Frame1), "Option2");
    Option2->setChecked(true);
    chkcq = named(new QCheckBox(QStringLiteral("查缺"), Frame1), "chkcq");
    Text1 = named(new QLineEdit(Frame1), "Text1");
    Text2 = named(new QLineEdit(Frame1), "Text2");
    Label2 = named(new QLabel(QStringLiteral("共有[0]张条码待打印"), Frame1), "Label2");
    Command1 = catforms::commandButton(Frame1, "Command1", "加入(&A)");
    Command4 = catforms::commandButton(Frame1, "Command4", "清除(&C)");
    Command4->setToolTip(QStringLiteral("从打印列表中清除选中的数据"));
    auto* choose = new QGridLayout(Frame1);
    choose->addWidget(chck, 0, 0, 1, 2);
    choose->addWidget(Option1, 1, 0, 1, 2);
    choose->addWidget(dtpk, 2, 0, 1, 2);
    choose->addWidget(Option4, 3, 0, 1, 2);
    choose->addWidget(Text3, 4, 0, 1, 2);
    choose->addWidget(Option3, 5, 0, 1, 2);
    choose->addWidget(Combo1, 6, 0, 1, 2);
    choose->addWidget(Option2, 7, 0);
    choose->addWidget(chkcq, 7, 1);
    choose->addWidget(new QLabel(QStringLiteral("起："), Frame1), 8, 0);
    choose->addWidget(Text1, 8, 1);
    choose->addWidget(new QLabel(QStringLiteral("止："), Frame1), 9, 0);
    choose->addWidget(Text2, 9, 1);
    choose->addWidget(Label2, 10, 0, 1, 2);
    choose->addWidget(Command1, 11, 0);
    choose->addWidget(Command4, 11, 1);

    Frame2 = named(new QGroupBox(QStringLiteral("打印条码列表"), this), "Frame2");
    mfg = pendingGrid(Frame2);
    (new QVBoxLayout(Frame2))->addWidget(mfg);

    Frame3 = named(new QGroupBox(QStringLiteral("操作"), this), "Frame3");
    Command6 = catforms::commandButton(Frame3, "Command6", "打印(&P)");
    Command6->setToolTip(QStringLiteral("打印图书列表"));
    Command3 = catforms::commandButton(Frame3, "Command3", "关闭(&X)");
    auto* operate = new QHBoxLayout(Frame3);
    operate->addWidget(Command6);
    operate->addWidget(Command3);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Frame1, 0, 0);
    layout->addWidget(Frame3, 1, 0);
    layout->addWidget(Frame2, 0, 1, 2, 1);
    layout->setColumnStretch(1, 1);
    resize(8250 / 15, 5940 / 15);

    for (QLineEdit* box : {Text1, Text2}) ui::selectAllOnEntry(box, ui::LateSelect::Always);
    ui::onEnterKey(Text1, [this] {
        Text2->setText(Text1->text());
        Text2->setFocus();
    });
    ui::onEnterKey(Text2, [this] { Command1_Click(); });
    Command6->installEventFilter(this);
    connect(Option1, &QRadioButton::clicked, dtpk, [this] { dtpk->setFocus(); });
    connect(Option2, &QRadioButton::clicked, Text1, [this] { Text1->setFocus(); });
    connect(Option3, &QRadioButton::clicked, Combo1, [this] { Combo1->setFocus(); });
    connect(Option4, &QRadioButton::clicked, Text3, [this] { Text3->setFocus(); });
    connect(chck, &QCheckBox::clicked, this, &frm_tmdy::chck_Click);
    connect(Command1, &QPushButton::clicked, this, &frm_tmdy::Command1_Click);
    connect(Command4, &QPushButton::clicked, this, &frm_tmdy::Command4_Click);
    connect(Command6, &QPushButton::clicked, this, &frm_tmdy::Command6_Click);
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);

    Form_Load();
}

void frm_tmdy::Form_Load() {
    showListHead(*mfg, kHead);
    try {
        const cat::ComboItems statuses = cat::SetCombo(m_db, QStringLiteral("gczt"));
        if (!statuses.filled()) {
            ui::showNotice(statuses.notice);  // para has no row: the designed items stay
            return;
        }
        Combo1->clear();
        Combo1->addItems(statuses.items);
        if (statuses.notice) {
            ui::showNotice(*statuses.notice);
            ui::dialogs().info(QString::fromUtf8(kNoStatusList));
            return;
        }
        Combo1->setCurrentIndex(0);
    } catch (const std::exception&) {
        ui::dialogs().info(QString::fromUtf8(kNoStatusList));
    }
}

void frm_tmdy::chck_Click() {
    const bool every = chck->isChecked();
    Option1->setEnabled(!every);
    Option3->setEnabled(!every);
    Option4->setEnabled(!every);
    chkcq->setEnabled(!every);
    if (every) {
        chkcq->setChecked(false);
        Option2->setChecked(true);
        Text1->setFocus();
    }
}

std::optional<db::ResultTable> frm_tmdy::chosenRows(ui::WaitCursor& busy) {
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
    const int length = m_session.barcodeLen;
    if (!labels::isBarcodeText(Text1->text(), length) || !labels::isBarcodeText(Text2->text(), length)) {
        busy.release();
        ui::dialogs().info(QStringLiteral("图书条码号错误!"));
        Text1->setFocus();
        return std::nullopt;
    }
    if (chck->isChecked()) return labels::everyNumber(Text1->text(), Text2->text(), length);
    if (chkcq->isChecked()) {
        db::ResultTable missing = labels::missingNumbers(m_db, Text1->text(), Text2->text(), length);
        if (missing.rowCount() == 0) {
            busy.release();
            ui::dialogs().info(QString::fromUtf8(labels::kNoMissingBarcode));
            return std::nullopt;
        }
        return missing;
    }
    return labels::copiesInRange(m_db, Text1->text(), Text2->text());
}

void frm_tmdy::Command1_Click() {
    ui::WaitCursor busy;
    try {
        const std::optional<db::ResultTable> rows = chosenRows(busy);
        busy.release();
        if (!rows) return;
        if (rows->rowCount() == 0) {
            ui::dialogs().info(kNothingFound);
            return;
        }
        if (!prs) prs = labels::barcodeListShape();
        prs->rows += rows->rows;
        bindGrid(*mfg, *prs, kHead);
        Text1->clear();
        Text2->clear();
        Text1->setFocus();
        showCount();
    } catch (const std::exception& e) {
        busy.release();
        ui::showPlainFailure(e);
    }
}

void frm_tmdy::showCount() {
    Label2->setText(QStringLiteral("共有[%1]张条码待打印").arg(prs ? prs->rowCount() : 0));
}

void frm_tmdy::Command4_Click() {
    try {
        if (!prs || prs->rowCount() == 0) return;
        const int row = mfg->currentRow();
        if (row < 0 || row >= prs->rowCount()) return;
        prs->rows.removeAt(row);
        if (mfg->rowCount() == 1) {
            showListHead(*mfg, kHead);
        } else {
            mfg->removeRow(row);
            mfg->setCurrentCell(qMin(row, mfg->rowCount() - 1), 1);
        }
        showCount();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frm_tmdy::Command6_Click() {
    if (!prs) return;
    if (prs->rowCount() == 0) {
        ui::dialogs().info(kNothingFound);
        return;
    }
    set_report(*prs);
}

void frm_tmdy::set_report(const db::ResultTable& rspt) {
    try {
        QStringList barcodes;
        for (const QVariantList& row : rspt.rows) barcodes << row.value(2).toString();
        barcodeSheetReport(barcodes, m_session, m_session.libraryName)->show(&programPrinter());
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

bool frm_tmdy::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Command6 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        forms::SelectBarcodeFont(m_session);
    return false;
}

}  // namespace folium::zubo
