/*
 * Builds the book-type window on CopyListForm. Copies are gathered into the list prs and saved
 * under the type typed or chosen in Combo2; they can also be shown by type, removed from their
 * type one at a time, and printed. Gathering enables 保存 and disables 删除. 显示 replaces the list with
 * the copies stored under the type and records that type in m_shownType; 删除 uses that type both to
 * delete and to read the list again. Choosing an entry in Combo2 clears the list.
 */
#include "frm_tsdy.h"

#include "cataloguing/forms/form_button.h"
#include "cataloguing/holdings/book_types.h"
#include "cataloguing/labels/barcode_labels.h"
#include "cataloguing/routines/catalogue_session.h"
#include "cataloguing/routines/grid_stripe.h"
#include "cataloguing/zubo/drp_tsdy.h"
#include "cataloguing/zubo/holdings_output.h"
#include "cataloguing/zubo/program_printer.h"
#include "common/dialogs/dialogs.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"
#include "common/widgets/wait_cursor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace folium::zubo {

namespace {

// At most this many barcodes are named when a save leaves copies their type.
constexpr int kKeptNamed = 20;

// Rows are passed to StripeColour numbered from 1. A row it gives no colour keeps its default
// background. Column 0 is never coloured.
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
    // With 25 copies kept under another type, the text gives the count 25, names the first 20 as
    // barcode[type], and ends with a line holding an ellipsis.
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
    : CopyListForm(session, db, parent, "frm_tsdy", QStringLiteral("图书定义工具")) {
    addChoiceFrame();
    addCopyChoices(QDate(2004, 3, 20), QStringLiteral("按图书条码号"));
    addRangeBoxes();
    addCount(QStringLiteral("共有[0]本图书被定义为："));
    Combo2 = objectNamed(new QComboBox(Frame1), "Combo2");
    // Editable so a type that is not listed can be typed. NoInsert keeps typed names out of the
    // item list.
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo2->setToolTip(QStringLiteral("您可以在此处输入需要定义的类型"));
    Combo2->setStyleSheet(QStringLiteral("QComboBox { color: red; }"));
    Combo2->addItems(holdings::kDesignedTypes);
    Combo2->setCurrentIndex(0);
    addListButtons();
    auto* choose = new QGridLayout(Frame1);
    placeCopyChoices(choose, 0);
    choose->addWidget(Option2, 6, 0, 1, 2);
    placeRange(choose, 7);
    choose->addWidget(Label2, 9, 0, 1, 2);
    choose->addWidget(new QLabel(QStringLiteral("类型："), Frame1), 10, 0);
    choose->addWidget(Combo2, 10, 1);
    placeListButtons(choose, 11);

    addListFrame(QStringLiteral("自定义图书列表"));
    Command2 = catforms::commandButton(Frame3, "Command2", "保存(&S)");
    Command2->setToolTip(QStringLiteral("将列表中的图书保存为定义的类型"));
    Command2->setEnabled(false);
    Command5 = catforms::commandButton(Frame3, "Command5", "显示(&V)");
    Command5->setToolTip(QStringLiteral("显示被定义为选中类型的所有图书"));
    Command7 = catforms::commandButton(Frame3, "Command7", "删除(&D)");
    Command7->setToolTip(QStringLiteral("从数据库中删除选中的数据"));
    Command7->setEnabled(false);
    addPrintButton();
    addCloseButton();
    auto* operate = new QGridLayout(Frame3);
    operate->addWidget(Command2, 0, 0);
    operate->addWidget(Command5, 0, 1);
    operate->addWidget(Command7, 0, 2);
    operate->addWidget(Command6, 1, 0);
    operate->addWidget(Command3, 1, 2);
    placeFrames(6300);

    // When focus moves, surrounding spaces are trimmed from a typed type, so they do not reach a
    // save, a heading or a question.
    ui::onFocusChange(Combo2->lineEdit(), {}, [this] { Combo2->setEditText(Combo2->currentText().trimmed()); });
    connect(Combo2, &QComboBox::activated, this, [this] { clearList(); });
    connect(Command2, &QPushButton::clicked, this, &frm_tsdy::Command2_Click);
    connect(Command5, &QPushButton::clicked, this, &frm_tsdy::Command5_Click);
    connect(Command7, &QPushButton::clicked, this, &frm_tsdy::Command7_Click);

    Form_Load();
}

void frm_tsdy::Form_Load() {
    showListHead(*mfg, listHead());
    ui::readAtOpening(*this, [this] {
        // Stored types replace the built-in kDesignedTypes only when there are any. An empty
        // result keeps the defaults.
        const QStringList types = holdings::storedTypes(m_db);
        if (!types.isEmpty()) {
            Combo2->clear();
            Combo2->addItems(types);
            Combo2->setCurrentIndex(0);
        }
        loadStatuses(false);
    });
}

QString frm_tsdy::typeText() const { return Combo2->currentText(); }

void frm_tsdy::clearList() {
    // prs becomes nullopt, so the next addition starts a new list.
    prs.reset();
    showListHead(*mfg, listHead());
}

void frm_tsdy::showList(const QString& countText) {
    bindGrid(*mfg, *prs, listHead());
    stripeTsdy(*mfg);
    // countText completes the sentence after the bracketed count, for example 共有[3] followed by
    // 本图书被定义为：.
    Label2->setText(QStringLiteral("共有[%1]").arg(prs->rowCount()) + countText);
}

std::optional<db::ResultTable> frm_tsdy::rangeRows(ui::WaitCursor& busy) {
    // Only emptiness is checked here. Either end left blank lets badRange decide the result.
    if (Text1->text().isEmpty() || Text2->text().isEmpty()) return badRange(busy);
    return labels::copiesInRange(m_db, Text1->text(), Text2->text());
}

void frm_tsdy::addRows(const db::ResultTable& rows) {
    Frame2->setTitle(QStringLiteral("自定义图书列表>>>") + typeText() + QStringLiteral(" 类"));
    // definedList({}) gives the list's empty shape on the first addition. Added rows pass through
    // definedList so they join in the same columns.
    if (!prs) prs = holdings::definedList({});
    prs->rows += holdings::definedList(rows).rows;
    showList(QStringLiteral("本图书被定义为："));
    Command2->setEnabled(true);
    // 删除 stays off because it is enabled only by 显示, whose list matches m_shownType.
    Command7->setEnabled(false);
}

void frm_tsdy::showCount() { Label2->setText(QStringLiteral("共有[%1]本图书定义为：").arg(prs->rowCount())); }

void frm_tsdy::Command2_Click() {
    // 保存 is disabled first. Only a save that throws enables it again, so an empty list, a declined
    // question or a finished save each leave it off.
    Command2->setEnabled(false);
    if (!prs || prs->rowCount() == 0) {
        ui::dialogs().info(QString::fromUtf8(kNothingFound));
        return;
    }
    const QString type = typeText();
    if (!ui::dialogs().askYesNo(QStringLiteral("您确定要将表中所列的图书定义为[") + type + QStringLiteral("]吗？"), {},
                                ui::Icon::Information))
        return;
    try {
        QStringList barcodes;
        for (const QVariantList& row : prs->rows) barcodes << row.value(2).toString();
        // Copies that already have another type keep it; they come back in keptOther and are named
        // in the message.
        const holdings::TypeSave saved = holdings::saveType(m_db, barcodes, type, m_session.operatorName);
        ui::dialogs().info(tsdySavedText(type, saved));
    } catch (const std::exception& e) {
        ui::showFailure(e);
        Command2->setEnabled(true);
    }
}

void frm_tsdy::Command5_Click() {
    ui::WaitCursor busy;
    // The list about to be shown is stored definitions, not candidates, so 保存 stays off.
    Command2->setEnabled(false);
    try {
        const QString type = typeText();
        prs = holdings::copiesOfType(m_db, type);
        m_shownType = type;
        busy.release();
        // An empty result leaves prs as an empty table, not nullopt, and the grid shows only its
        // heading.
        if (prs->rowCount() == 0) {
            ui::dialogs().info(QString::fromUtf8(kNothingFound));
            showListHead(*mfg, listHead());
            return;
        }
        Frame2->setTitle(QStringLiteral("自定义图书列表>>>") + type + QStringLiteral(" 类"));
        showList(QStringLiteral("本图书定义为："));
        Command6->setEnabled(true);
        Command7->setEnabled(true);
    } catch (const std::exception& e) {
        busy.release();
        ui::showPlainFailure(e);
        dropList();
    }
}

void frm_tsdy::dropList() {
    clearList();
    Label2->clear();
    Command6->setEnabled(false);
    Command7->setEnabled(false);
    ui::markNotRead(*mfg);
}

void frm_tsdy::Command7_Click() {
    if (!prs || prs->rowCount() == 0) {
        Command7->setEnabled(false);
        return;
    }
    try {
        // qBound keeps the index inside the list. With no current row (-1), the first row is used.
        const int row = qBound(0, mfg->currentRow(), prs->rowCount() - 1);
        const QString barcode = prs->rows[row].value(2).toString();
        if (!ui::dialogs().askYesNo(QStringLiteral("您确定要删除图书条码号[") + barcode + QStringLiteral("]定义为[") +
                                        typeText() + QStringLiteral("]的记录吗？"),
                                    {}, ui::Icon::Information))
            return;
        // The deletion uses m_shownType, the type the list was read for.
        holdings::removeType(m_db, barcode, m_shownType);
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
        return;
    }
    // The list is reread in its own try. A failed reread drops the list instead of leaving a row
    // whose definition has already been deleted.
    try {
        prs = holdings::copiesOfType(m_db, m_shownType);
        // An emptied type leaves only the grid heading before the count is shown.
        if (prs->rowCount() == 0) showListHead(*mfg, listHead());
        showList(QStringLiteral("本图书定义为："));
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
        dropList();
    }
}

std::unique_ptr<report::Report> frm_tsdy::boundReport(const db::ResultTable& rows) {
    std::unique_ptr<report::Report> drp = makeDrp_tsdy();
    drp->setCaption(QStringLiteral("打印图书列表"));
    drp->setDataSource(rows);
    drp->sections(1).controls(1).setCaption(m_session.libraryName + typeText() + QStringLiteral("清单"));
    drp->sections(1).controls(3).setCaption(todayText());
    report::Section& detail = drp->sections(3);
    // Text1 to Text5 take columns 0, 1, 2, 4 and 3. In the order sm, zzmc, tmh, jg, rkrq, that
    // gives Text4 rkrq and Text5 jg, and Text5 is shown as money.
    const int fields[] = {0, 1, 2, 4, 3};
    for (int i = 0; i < 5; ++i)
        detail.controls(QStringLiteral("Text%1").arg(i + 1)).setDataField(rows.columns.value(fields[i]));
    detail.controls(QStringLiteral("Text5")).setMoney(true);
    report::Section& total = drp->sections(5);
    // Both totals are bound to column 3, jg; Function2 shows it as money.
    total.controls(QStringLiteral("Function1")).setDataField(rows.columns.value(3));
    total.controls(QStringLiteral("Function2")).setDataField(rows.columns.value(3)).setMoney(true);
    return drp;
}

void frm_tsdy::printList() { boundReport(*prs)->show(&programPrinter()); }

}  // namespace folium::zubo
