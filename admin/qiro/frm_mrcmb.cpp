/*
 * Edits the MARC field and subfield definitions. fgrd lists every field, and clicking one reads
 * that field's subfields into sgrd. Both editor frames are built from the same parts and handled
 * through an Editor bundle. In Browsing mode, clicks select rows and show them in the editors. 新增
 * and 修改 switch to EditingField or EditingSubfield, which lock both grids, open one editor and
 * turn its 新增 button into 取消, and 保存 writes through saveField or saveSubfield and re-reads.
 * m_fieldRow, m_subfieldRow and m_active hold the selection 修改 and 删除 act on; m_subfieldsOpen says
 * whether sgrd holds the subfields of the selected field.
 */
#include "frm_mrcmb.h"

#include "qiro_grid.h"

#include "common/dialogs/dialogs.h"
#include "common/text/describe.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::qiro {

namespace {

const QString kMark = QStringLiteral("√");

// Wraps definition rows for QiroGrid::bind, with columns named just 0, 1 and so on, since the real
// headings are set after binding. Fields pass 6 columns, and subfields pass 7.
db::ResultTable tableOf(const QList<upkeep::DefinitionRow>& rows, int columns) {
    db::ResultTable t;
    for (int c = 0; c < columns; ++c) t.columns << QString::number(c);
    for (const upkeep::DefinitionRow& r : rows) t.rows << r.values;
    return t;
}

// Puts √ in column 0 of the chosen grid row, blanks it in every other row from 1 on, then makes
// column 1 of that row current. For example, choosing row 2 in a grid of 4 rows blanks rows 1 and
// 3.
void markRow(QiroGrid* grid, int row) {
    for (int r = 1; r < grid->rowCount(); ++r) grid->setText(r, 0, r == row ? kMark : QString());
    grid->setCurrentCell(row, 1);
}

}  // namespace

frm_mrcmb::frm_mrcmb(db::Database& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frm_mrcmb"));
    setWindowTitle(QStringLiteral("MARC模板管理"));
    setModal(true);
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        ui::pressOnEnter(b);
        return b;
    };
    auto line = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto flag = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(upkeep::flagItems());
        return c;
    };
    auto list = [this](const char* name) {
        auto* l = new QListWidget(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setMaximumHeight(90);
        return l;
    };
    // Lays out either editor the same way. The flags go repeatable, mandatory, shown, the order
    // editOf reads them in.
    auto editorFrame = [this](const char* caption, QLineEdit* code, QLineEdit* description, QComboBox* flags[3],
                              QLineEdit* entry, QListWidget* values, QPushButton* add, QPushButton* remove,
                              const char* codeLabel, const char* repeatLabel, const char* mandatoryLabel) {
        auto* box = new QGroupBox(QString::fromUtf8(caption), this);
        auto* form = new QGridLayout(box);
        form->addWidget(new QLabel(QString::fromUtf8(codeLabel), box), 0, 0);
        form->addWidget(code, 0, 1);
        form->addWidget(new QLabel(QStringLiteral("字段描述："), box), 1, 0);
        form->addWidget(description, 1, 1, 1, 3);
        form->addWidget(new QLabel(QString::fromUtf8(repeatLabel), box), 2, 0);
        form->addWidget(flags[0], 2, 1);
        form->addWidget(new QLabel(QString::fromUtf8(mandatoryLabel), box), 2, 2);
        form->addWidget(flags[1], 2, 3);
        form->addWidget(new QLabel(QStringLiteral("显示："), box), 3, 0);
        form->addWidget(flags[2], 3, 1);
        form->addWidget(new QLabel(QStringLiteral("字段取值："), box), 4, 0);
        form->addWidget(entry, 4, 1, 1, 2);
        form->addWidget(add, 4, 3);
        form->addWidget(values, 5, 1, 1, 2);
        form->addWidget(remove, 5, 3, Qt::AlignTop);
        return box;
    };

    fgrd = new QiroGrid(QStringLiteral("fgrd"), true, this);
    fgrd->setToolTip(QStringLiteral("双击修改字段定义"));
    sgrd = new QiroGrid(QStringLiteral("sgrd"), true, this);
    sgrd->setToolTip(QStringLiteral("双击修改子字段定义"));
    fraFields = new QGroupBox(QStringLiteral("MARC字段列表"), this);
    (new QVBoxLayout(fraFields))->addWidget(fgrd);
    fraSubfields = new QGroupBox(QStringLiteral("MARC子字段列表"), this);
    (new QVBoxLayout(fraSubfields))->addWidget(sgrd);

    fno = line("fno");
    fms = line("fms");
    fqz = line("fqz");
    fcf = flag("fcf");
    fbb = flag("fbb");
    fmr = flag("fmr");
    flst = list("flst");
    fadd = button("fadd", "添加");
    fdel = button("fdel", "删除");
    QComboBox* fieldFlags[3] = {fcf, fbb, fmr};
    fraField = editorFrame("字段定义", fno, fms, fieldFlags, fqz, flst, fadd, fdel, "字段编号：", "可 重 复：", "必备字段：");
    sno = line("sno");
    sms = line("sms");
    sqz = line("sqz");
    scf = flag("scf");
    sbb = flag("sbb");
    smr = flag("smr");
    slst = list("slst");
    sadd = button("sadd", "添加");
    sdel = button("sdel", "删除");
    QComboBox* subFlags[3] = {scf, sbb, smr};
    fraSubfield = editorFrame("子字段定义", sno, sms, subFlags, sqz, slst, sadd, sdel, "字段编号：", "可重复：", "必备：");
    // Each 删除 beside a value list stays disabled until a value in that list is clicked.
    fdel->setEnabled(false);
    sdel->setEnabled(false);

    CmdFnew = button("CmdFnew", "新增字段(&A)");
    CmdSnew = button("CmdSnew", "新增子字段(&N)");
    CmdMdf = button("CmdMdf", "修改(&M)");
    CmdDel = button("CmdDel", "删除(&D)");
    CmdSav = button("CmdSav", "保存(&S)");
    CmdCls = button("CmdCls", "关闭(&X)");
    auto* actions = new QGroupBox(QStringLiteral("操  作"), this);
    auto* act = new QHBoxLayout(actions);
    for (QPushButton* b : {CmdFnew, CmdSnew, CmdMdf, CmdDel, CmdSav, CmdCls}) act->addWidget(b);

    auto* layout = new QGridLayout(this);
    layout->addWidget(fraFields, 0, 0);
    layout->addWidget(fraField, 0, 1);
    layout->addWidget(fraSubfields, 1, 0);
    layout->addWidget(fraSubfield, 1, 1);
    layout->addWidget(actions, 2, 0, 1, 2);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);
    resize(1000, 680);

    for (QLineEdit* e : {fno, fms, fqz, sno, sms, sqz}) ui::selectAllOnEntry(e);
    // Enter walks each editor in order, ending at its 添加 button.
    const QList<QWidget*> fieldChain = {fno, fms, fcf, fbb, fmr, fqz, fadd};
    const QList<QWidget*> subChain = {sno, sms, scf, sbb, smr, sqz, sadd};
    for (const QList<QWidget*>& chain : {fieldChain, subChain})
        for (int i = 0; i + 1 < chain.size(); ++i) {
            QWidget* next = chain[i + 1];
            ui::onEnterKey(chain[i], [next] { next->setFocus(); });
        }
    connect(fgrd, &QTableWidget::cellClicked, this, [this](int r, int) { fgrd_Click(r); });
    connect(sgrd, &QTableWidget::cellClicked, this, [this](int r, int) { sgrd_Click(r); });
    // A double click selects the row, then starts changing it; both steps do nothing unless the
    // form is browsing.
    connect(fgrd, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        fgrd_Click(r);
        CmdMdf_Click();
    });
    connect(sgrd, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        sgrd_Click(r);
        CmdMdf_Click();
    });
    connect(CmdFnew, &QPushButton::clicked, this, [this] { CmdFnew_Click(); });
    connect(CmdSnew, &QPushButton::clicked, this, [this] { CmdSnew_Click(); });
    connect(CmdMdf, &QPushButton::clicked, this, [this] { CmdMdf_Click(); });
    connect(CmdDel, &QPushButton::clicked, this, [this] { CmdDel_Click(); });
    connect(CmdSav, &QPushButton::clicked, this, [this] { CmdSav_Click(); });
    connect(CmdCls, &QPushButton::clicked, this, &QDialog::reject);
    connect(flst, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { flst_Click(flst->row(it)); });
    connect(slst, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { slst_Click(slst->row(it)); });
    connect(fadd, &QPushButton::clicked, this, [this] { fadd_Click(); });
    connect(sadd, &QPushButton::clicked, this, [this] { sadd_Click(); });
    connect(fdel, &QPushButton::clicked, this, [this] { fdel_Click(); });
    connect(sdel, &QPushButton::clicked, this, [this] { sdel_Click(); });
}

// An Editor groups one frame's widgets, so the helpers below serve both frames alike.
frm_mrcmb::Editor frm_mrcmb::fieldEditor() const { return {fno, fms, fqz, {fcf, fbb, fmr}, flst, fadd, fdel}; }
frm_mrcmb::Editor frm_mrcmb::subfieldEditor() const { return {sno, sms, sqz, {scf, sbb, smr}, slst, sadd, sdel}; }

QStringList frm_mrcmb::listItems(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
}

// The flags fall back to their first choice, and the value delete is disabled again because the
// list is now empty.
void frm_mrcmb::clearEditor(const Editor& e) {
    e.code->clear();
    e.description->clear();
    e.entry->clear();
    e.list->clear();
    for (QComboBox* f : e.flags) f->setCurrentIndex(0);
    e.remove->setEnabled(false);
}

// first is the column of the row's code: 0 for fields and 1 for subfields. The description, the
// three flags and the value list follow it, so a subfield's value list is column 6 and a field's
// is column 5.
void frm_mrcmb::showRow(const Editor& e, const upkeep::DefinitionRow& row, int first) {
    e.code->setText(row.text(first));
    e.description->setText(row.text(first + 1));
    for (int i = 0; i < 3; ++i) e.flags[i]->setCurrentIndex(upkeep::flagChoice(row.values.value(first + 2 + i)));
    e.list->clear();
    e.list->addItems(upkeep::readValueList(row.text(first + 5)));
    e.remove->setEnabled(false);
}

// The flags are taken as combo indices; showRow sets the combos through flagChoice.
upkeep::DefinitionEdit frm_mrcmb::editOf(const Editor& e) {
    upkeep::DefinitionEdit edit;
    edit.code = e.code->text();
    edit.description = e.description->text();
    edit.repeatable = e.flags[0]->currentIndex();
    edit.mandatory = e.flags[1]->currentIndex();
    edit.shown = e.flags[2]->currentIndex();
    edit.values = listItems(e.list);
    return edit;
}

void frm_mrcmb::ShowFieldGridHeader() {
    fgrd->setHeadings({QStringLiteral("-"), QStringLiteral("编号"), QStringLiteral("字段描述"), QStringLiteral("可重复"),
                       QStringLiteral("必备"), QStringLiteral("显示"), QStringLiteral("字段取值")},
                      0);
    fgrd->setWidthsTwips({300, 500, 2000, 600, 500, 500, 1800});
}

void frm_mrcmb::ShowSubfieldGridHeader() {
    sgrd->setHeadings({QStringLiteral("-"), QString(), QStringLiteral("编号"), QStringLiteral("字段描述"),
                       QStringLiteral("可重复"), QStringLiteral("必备"), QStringLiteral("显示"),
                       QStringLiteral("字段取值")},
                      0);
    sgrd->setWidthsTwips({300, 0, 500, 2000, 600, 500, 500, 1800});
}

// An empty list leaves the grid cleared to two rows, and the headings are set in both cases.
void frm_mrcmb::bindFields() {
    if (m_fields.isEmpty()) fgrd->clearToTwoRows();
    else fgrd->bind(tableOf(m_fields, 6));
    ShowFieldGridHeader();
}

void frm_mrcmb::bindSubfields() {
    if (m_subfields.isEmpty()) sgrd->clearToTwoRows();
    else sgrd->bind(tableOf(m_subfields, 7));
    ShowSubfieldGridHeader();
}

void frm_mrcmb::Form_Load() {
    QList<upkeep::DefinitionRow> firstSubfields;
    // The first field's subfields are read together with the fields, so both reads share
    // readAtOpening's failure handling.
    const bool read = ui::readAtOpening(*this, [&] {
        m_fields = upkeep::marcFields(m_db);
        if (!m_fields.isEmpty()) firstSubfields = upkeep::marcSubfields(m_db, m_fields[0].text(0));
    });
    if (!read) return;
    if (m_fields.isEmpty()) {
        // Without fields, the field grid is not bound and only gets its headings below.
        ShowSubfieldGridHeader();
    } else {
        bindFields();
        // Selects the first field as a click would, but without a second subfield read.
        showField(1, std::move(firstSubfields));
    }
    ShowFieldGridHeader();
    // Both editors start disabled and 保存 off, which matches the Browsing state.
    fraField->setEnabled(false);
    fraSubfield->setEnabled(false);
    CmdSav->setEnabled(false);
}

// Clicks are ignored while editing, so the open editor keeps its contents. The subfields are read
// before anything changes; if the read fails, dropSubfields runs and the field selection stays as
// it was.
void frm_mrcmb::fgrd_Click(int row) {
    if (row < 1 || m_mode != Mode::Browsing) return;
    // With no fields, the click landed on a blank row, so the field editor is just cleared.
    if (m_fields.isEmpty()) {
        clearEditor(fieldEditor());
        return;
    }
    if (row > m_fields.size()) return;
    QList<upkeep::DefinitionRow> subfields;
    const QString tag = m_fields[row - 1].text(0);
    if (!ui::refreshList(*sgrd, [&] { subfields = upkeep::marcSubfields(m_db, tag); }, [this] { dropSubfields(); }))
        return;
    showField(row, std::move(subfields));
}

// row counts from 1, as in the grid. The first subfield is selected through sgrd_Click, which sets
// m_active to Subfields, and m_active goes back to Fields last, so 修改 and 删除 act on the field
// after a field click.
void frm_mrcmb::showField(int row, QList<upkeep::DefinitionRow> subfields) {
    m_fieldRow = row - 1;
    markRow(fgrd, row);
    m_subfields = std::move(subfields);
    m_subfieldsOpen = true;
    m_subfieldRow = -1;
    bindSubfields();
    if (m_subfields.isEmpty()) clearEditor(subfieldEditor());
    else sgrd_Click(1);
    showRow(fieldEditor(), m_fields[m_fieldRow], 0);
    m_active = List::Fields;
}

// With m_subfieldsOpen false, sgrd clicks, 修改 of a subfield and 新增子字段 are refused until a field is
// read again.
void frm_mrcmb::dropSubfields() {
    m_subfields.clear();
    m_subfieldRow = -1;
    m_subfieldsOpen = false;
    bindSubfields();
    clearEditor(subfieldEditor());
}

// Reads the fields again. On failure it clears the field selection, the field editor and the
// subfields, and returns false so the caller stops.
bool frm_mrcmb::rereadFields() {
    return ui::refreshLists({fgrd, sgrd}, [this] { m_fields = upkeep::marcFields(m_db); },
                            [this] {
                                m_fields.clear();
                                m_fieldRow = -1;
                                bindFields();
                                clearEditor(fieldEditor());
                                dropSubfields();
                            });
}

// Reads the subfields of the field at m_fieldRow, so that index must be valid.
bool frm_mrcmb::rereadSubfields() {
    const QString tag = m_fields[m_fieldRow].text(0);
    return ui::refreshList(*sgrd, [&] { m_subfields = upkeep::marcSubfields(m_db, tag); }, [this] { dropSubfields(); });
}

// The same checks as fgrd_Click, plus m_subfieldsOpen; no database read is needed because the
// subfields are already in memory.
void frm_mrcmb::sgrd_Click(int row) {
    if (row < 1 || !m_subfieldsOpen || m_mode != Mode::Browsing) return;
    if (m_subfields.isEmpty()) {
        clearEditor(subfieldEditor());
        return;
    }
    if (row > m_subfields.size()) return;
    m_subfieldRow = row - 1;
    markRow(sgrd, row);
    showRow(subfieldEditor(), m_subfields[m_subfieldRow], 1);
    m_active = List::Subfields;
}

// The editors are disabled but keep what they show.
void frm_mrcmb::setBrowsing() {
    m_mode = Mode::Browsing;
    fraFields->setEnabled(true);
    fraSubfields->setEnabled(true);
    fraField->setEnabled(false);
    fraSubfield->setEnabled(false);
    CmdFnew->setText(QStringLiteral("新增字段(&A)"));
    CmdSnew->setText(QStringLiteral("新增子字段(&N)"));
    for (QPushButton* b : {CmdFnew, CmdSnew, CmdMdf, CmdDel}) b->setEnabled(true);
    CmdSav->setEnabled(false);
}

// newRow decides at save time whether a row is added or the selected one is changed.
void frm_mrcmb::startEditing(Mode mode, bool newRow) {
    const bool field = mode == Mode::EditingField;
    m_mode = mode;
    m_newRow = newRow;
    m_active = field ? List::Fields : List::Subfields;
    fraFields->setEnabled(false);
    fraSubfields->setEnabled(false);
    fraField->setEnabled(field);
    fraSubfield->setEnabled(!field);
    // The mode's own 新增 button becomes 取消. The other one and 修改/删除 are disabled, so only 保存 or 取消
    // can end the edit.
    QPushButton* own = field ? CmdFnew : CmdSnew;
    QPushButton* other = field ? CmdSnew : CmdFnew;
    own->setText(QStringLiteral("取消(&C)"));
    own->setEnabled(true);
    for (QPushButton* b : {other, CmdMdf, CmdDel}) b->setEnabled(false);
    CmdSav->setEnabled(true);
    (field ? fno : sno)->setFocus();
}

// Discards the edit by showing the selected row again, or by clearing the editor when no row is
// selected.
void frm_mrcmb::cancelEditing() {
    const Mode was = m_mode;
    setBrowsing();
    if (was == Mode::EditingField) {
        if (hasField()) {
            showRow(fieldEditor(), m_fields[m_fieldRow], 0);
            m_active = List::Fields;
        } else {
            clearEditor(fieldEditor());
        }
    } else {
        if (m_subfieldRow >= 0 && m_subfieldRow < m_subfields.size()) {
            showRow(subfieldEditor(), m_subfields[m_subfieldRow], 1);
            m_active = List::Subfields;
        } else {
            clearEditor(subfieldEditor());
        }
    }
}

void frm_mrcmb::CmdFnew_Click() {
    // In field editing this button reads 取消.
    if (m_mode == Mode::EditingField) {
        cancelEditing();
        return;
    }
    clearEditor(fieldEditor());
    startEditing(Mode::EditingField, true);
}

void frm_mrcmb::CmdSnew_Click() {
    if (m_mode == Mode::EditingSubfield) {
        cancelEditing();
        return;
    }
    // A subfield belongs to the selected field: without one there is nothing to add to.
    if (!m_subfieldsOpen || !hasField()) return;
    clearEditor(subfieldEditor());
    startEditing(Mode::EditingSubfield, true);
}

// Edits whichever list was clicked last, as m_active records, provided its selection is valid; the
// editor already shows that row.
void frm_mrcmb::CmdMdf_Click() {
    if (m_mode != Mode::Browsing) return;
    if (m_active == List::Fields) {
        if (hasField()) startEditing(Mode::EditingField, false);
    } else if (m_subfieldsOpen && m_subfieldRow >= 0 && m_subfieldRow < m_subfields.size()) {
        startEditing(Mode::EditingSubfield, false);
    }
}

void frm_mrcmb::CmdSav_Click() {
    if (m_mode == Mode::EditingField) {
        // Only the code and the description are required; the flags and the values may stay as
        // they are.
        if (fno->text().isEmpty()) {
            ui::dialogs().info(QStringLiteral("字段编号不能为空！"));
            fno->setFocus();
            return;
        }
        if (fms->text().isEmpty()) {
            ui::dialogs().info(QStringLiteral("字段描述不能为空！"));
            fms->setFocus();
            return;
        }
        try {
            // nullopt adds a row; otherwise the row as read is passed along with the edit.
            upkeep::saveField(m_db, m_newRow ? std::nullopt : std::optional(m_fields[m_fieldRow]), editOf(fieldEditor()));
        } catch (const std::exception& e) {
            ui::showPlainFailure(e);
            return;
        }
        // Browsing is restored even when the re-read fails. After a field save the first field is
        // selected again, not the one saved.
        setBrowsing();
        if (!rereadFields()) return;
        bindFields();
        if (!m_fields.isEmpty()) fgrd_Click(1);
        return;
    }
    if (m_mode != Mode::EditingSubfield || !m_subfieldsOpen || !hasField()) return;
    if (sno->text().isEmpty()) {
        ui::dialogs().info(QStringLiteral("子字段编号不能为空！"));
        sno->setFocus();
        return;
    }
    if (sms->text().isEmpty()) {
        ui::dialogs().info(QStringLiteral("子字段描述不能为空！"));
        sms->setFocus();
        return;
    }
    const QString tag = m_fields[m_fieldRow].text(0);
    try {
        upkeep::saveSubfield(m_db, tag, m_newRow ? std::nullopt : std::optional(m_subfields[m_subfieldRow]),
                             editOf(subfieldEditor()));
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
        return;
    }
    setBrowsing();
    if (!rereadSubfields()) return;
    // No subfield is marked after the save, and the editor keeps the saved values unless the
    // re-read failed and cleared it.
    m_subfieldRow = -1;
    bindSubfields();
}

// Deletes whatever m_active names, after a yes. The question quotes column 1 of the row: a field's
// description or a subfield's code.
void frm_mrcmb::CmdDel_Click() {
    if (m_mode != Mode::Browsing) return;
    try {
        if (m_active == List::Fields) {
            if (!hasField()) return;
            const upkeep::DefinitionRow row = m_fields[m_fieldRow];
            if (!ui::dialogs().askYesNo(QStringLiteral("您确认要删除字段[") + row.text(1) + QStringLiteral("]吗？"), {},
                                        ui::Icon::Information))
                return;
            upkeep::deleteField(m_db, row);
            if (!rereadFields()) return;
            bindFields();
            if (!m_fields.isEmpty()) {
                fgrd_Click(1);
            } else {
                // Its subfields went with it.
                m_fieldRow = -1;
                m_subfields.clear();
                m_subfieldRow = -1;
                m_subfieldsOpen = false;
                bindSubfields();
                clearEditor(fieldEditor());
                clearEditor(subfieldEditor());
            }
            ShowFieldGridHeader();
            return;
        }
        if (!m_subfieldsOpen || m_subfieldRow < 0 || m_subfieldRow >= m_subfields.size()) return;
        const upkeep::DefinitionRow row = m_subfields[m_subfieldRow];
        if (!ui::dialogs().askYesNo(QStringLiteral("您确认要删除子字段[") + row.text(1) + QStringLiteral("]吗？"), {},
                                    ui::Icon::Information))
            return;
        upkeep::deleteSubfield(m_db, row);
        if (!rereadSubfields()) return;
        m_subfieldRow = -1;
        bindSubfields();
        if (!m_subfields.isEmpty()) sgrd_Click(1);
        else clearEditor(subfieldEditor());
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

// Copies the clicked value into the entry box and enables its delete button.
void frm_mrcmb::flst_Click(int row) {
    if (row < 0 || row >= flst->count()) return;
    fqz->setText(flst->item(row)->text());
    fdel->setEnabled(true);
}

void frm_mrcmb::slst_Click(int row) {
    if (row < 0 || row >= slst->count()) return;
    sqz->setText(slst->item(row)->text());
    sdel->setEnabled(true);
}

// Empty values and exact duplicates are refused. With keepEntry, as the field editor uses it, the
// text stays in the entry and the focus moves to the list; the subfield editor clears the entry
// for the next value instead.
void frm_mrcmb::addValue(const Editor& e, bool keepEntry) {
    const QString text = e.entry->text();
    if (text.isEmpty()) {
        ui::dialogs().info(QStringLiteral("添加的值不能为空!"));
        e.entry->setFocus();
        return;
    }
    if (listItems(e.list).contains(text)) {
        ui::dialogs().info(QStringLiteral("添加的值重复!"));
        e.entry->setFocus();
        return;
    }
    e.list->addItem(text);
    if (keepEntry) {
        e.list->setFocus();
    } else {
        e.entry->clear();
        e.entry->setFocus();
    }
}

void frm_mrcmb::fadd_Click() { addValue(fieldEditor(), true); }
void frm_mrcmb::sadd_Click() { addValue(subfieldEditor(), false); }

void frm_mrcmb::fdel_Click() {
    // takeItem hands the item back to the caller, hence the delete.
    if (flst->currentRow() >= 0) delete flst->takeItem(flst->currentRow());
    // Disabled again until another value is clicked.
    fdel->setEnabled(false);
}

void frm_mrcmb::sdel_Click() {
    if (slst->currentRow() >= 0) delete slst->takeItem(slst->currentRow());
    sdel->setEnabled(false);
}

}  // namespace folium::qiro
