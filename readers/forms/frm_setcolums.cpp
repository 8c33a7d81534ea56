/*
 * Runs step 3, where each target column of the import gets a source field and a default value.
 * Form_Load builds the column map for the chosen target, fills one grid row per map entry, and
 * reads the chosen table, pairing fields with rows by position. A click on a source or default
 * cell lays the matching editor, a combo box or a line edit, over that cell and records its row.
 * The commit methods write the editor's text back to both the grid and the wizard's map, then hide
 * the editor. Commits happen when the editor loses the focus, when the grid scrolls or a heading
 * is clicked, and before Next.
 */
#include "frm_setcolums.h"

#include "import_wizard.h"

#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/widgets/column_fit.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace folium::import_forms {

namespace {

constexpr int kSourceColumn = 0;
constexpr int kTargetColumn = 1;
// These are grid column indexes; the map and the grid share one row index.
constexpr int kDefaultColumn = 2;

// Twips to pixels at the usual 15 twips a pixel.
int px(int twips) { return twips / 15; }

QTableWidgetItem* cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    // With only the enabled flag, no cell can be selected or edited in place; all edits go through
    // the overlay editors.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

}  // namespace

Frm_SetColums::Frm_SetColums(ImportWizard& wizard, QWidget* parent)
    : WizardPage(wizard, "Frm_SetColums", QStringLiteral("设置要导入数据的对应字段"), parent) {
    grdMap = new QTableWidget(this);
    grdMap->setObjectName(QStringLiteral("grdMap"));
    grdMap->setColumnCount(3);
    const bool catalogue = wizard.variant == WizardVariant::Catalogue;
    grdMap->setHorizontalHeaderLabels({QStringLiteral("源列(可选择)"), QStringLiteral("目的列"),
                                       catalogue ? QStringLiteral("默认值") : QStringLiteral("默认值(可编辑)")});
    // Worked widths: px(1500) is 100 pixels, and px(2300) is 153 after integer division.
    grdMap->setColumnWidth(kSourceColumn, px(1500));
    grdMap->setColumnWidth(kTargetColumn, px(1500));
    grdMap->setColumnWidth(kDefaultColumn, px(2300));
    ui::fitColumnsToHeadings(*grdMap);
    grdMap->verticalHeader()->setVisible(false);
    grdMap->verticalHeader()->setMinimumSectionSize(px(300));
    grdMap->verticalHeader()->setDefaultSectionSize(px(300) + 2);
    grdMap->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMap->setSelectionMode(QAbstractItemView::NoSelection);
    // Minimum size traced: px(5300) is 353, plus 24 gives the width. px(300) is 20, so 13 rows
    // give 260, plus 30 gives the height.
    grdMap->setMinimumSize(px(1500 + 1500 + 2300) + 24, px(300) * 13 + 30);
    body()->addWidget(grdMap);

    const QString editorStyle = QStringLiteral("background-color: rgb(173, 216, 230); color: yellow;");
    // The editors are children of the viewport. The viewport-relative rectangles from visualRect
    // therefore place them directly over a cell.
    cboSource = new QComboBox(grdMap->viewport());
    cboSource->setObjectName(QStringLiteral("cboSource"));
    cboSource->setEditable(true);
    cboSource->setInsertPolicy(QComboBox::NoInsert);
    cboSource->setStyleSheet(editorStyle);
    cboSource->hide();
    // Both the combo and its line edit are watched, because while typing the focus sits in the
    // line edit.
    cboSource->installEventFilter(this);
    cboSource->lineEdit()->installEventFilter(this);
    txtDefault = new QLineEdit(grdMap->viewport());
    txtDefault->setObjectName(QStringLiteral("txtDefault"));
    txtDefault->setStyleSheet(editorStyle);
    txtDefault->hide();
    txtDefault->installEventFilter(this);

    cmdBack = addButton("cmdBack", QStringLiteral("上一步(&B)"));
    cmdNext = addButton("cmdNext", QStringLiteral("下一步(&N)"));
    cmdNext->setDefault(true);
    cmdCancel = addButton("cmdCancel", QStringLiteral("取消(&C)"));

    connect(grdMap, &QTableWidget::cellClicked, this, [this](int row, int column) { editCell(row, column); });
    connect(grdMap->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] { commitEditors(); });
    // An open editor does not move with the cells, so scrolling commits and hides it first.
    connect(grdMap->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { commitEditors(); });
    connect(grdMap->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { commitEditors(); });
    connect(cmdBack, &QPushButton::clicked, this, [this] { goBack(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] {
        commitEditors();
        goNext();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });

    Form_Load();
}

void Frm_SetColums::Form_Load() {
    // An unknown target name falls back to the reader map, the same fallback step 4 uses.
    const auto target = import::targetFromName(m_wizard.target).value_or(import::ImportTarget::Reader);
    m_wizard.map = import::InitColumnMap(target, platform::clock().today(), m_wizard.operatorName);
    grdMap->setRowCount(int(m_wizard.map.size()));
    for (int r = 0; r < m_wizard.map.size(); ++r) {
        grdMap->setItem(r, kSourceColumn, cell({}));
        grdMap->setItem(r, kTargetColumn, cell(m_wizard.map[r].caption));
        grdMap->setItem(r, kDefaultColumn, cell(m_wizard.map[r].defaultValue));
        grdMap->item(r, kDefaultColumn)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    // rs and the field list are cleared first, so after a failed read step 4 sees no rows.
    m_wizard.rs.reset();
    m_fields.clear();
    try {
        if (!m_wizard.conn)
            throw import::ImportError(QStringLiteral("源数据文件未打开！"));
        m_wizard.rs = m_wizard.conn->read(m_wizard.table);
    } catch (const import::ImportError& e) {
        ui::dialogs().info(e.message());
        return;
    }
    // With no rows, the source column stays blank and the combo gets no choices.
    if (m_wizard.rs->rows.isEmpty()) {
        ui::dialogs().info(QStringLiteral("源表[") + m_wizard.table + QStringLiteral("]中无数据，请确认后再导入！"));
        return;
    }
    m_fields = m_wizard.rs->fields;
    import::pairByPosition(m_wizard.map, int(m_fields.size()));
    // Only rows that both lists have get a name. For example, four fields against a longer map
    // fill rows 0 to 3.
    for (int i = 0; i < m_fields.size() && i < m_wizard.map.size(); ++i)
        grdMap->item(i, kSourceColumn)->setText(m_fields[i]);
    // Form_Load runs once per page, and each pass through step 3 builds a new page, so the choices
    // are not added twice.
    cboSource->addItems(import::sourceChoices(m_fields));
}

void Frm_SetColums::place(QWidget* editor, int row, int column, int extraHeight) {
    const QRect r = grdMap->visualRect(grdMap->model()->index(row, column));
    // extraHeight lets the line edit stand one pixel taller than its cell.
    editor->setGeometry(r.x(), r.y(), r.width(), r.height() + extraHeight);
}

void Frm_SetColums::editCell(int row, int column) {
    // Clicks on the target column, or outside the map, open nothing.
    if (row < 0 || row >= m_wizard.map.size())
        return;
    if (column == kSourceColumn) {
        // A click elsewhere takes the focus from a visible editor first.
        commitEditors();
        place(cboSource, row, column, 0);
        cboSource->setEditText(grdMap->item(row, column)->text());
        m_sourceRow = row;
        cboSource->show();
        cboSource->setFocus();
    } else if (column == kDefaultColumn) {
        commitEditors();
        // The first two rows' defaults are fixed, and the cataloguing program's all.
        if (row < import::kFixedDefaultRows || m_wizard.variant == WizardVariant::Catalogue)
            return;
        place(txtDefault, row, column, 1);
        txtDefault->setText(grdMap->item(row, column)->text());
        m_defaultRow = row;
        txtDefault->show();
        txtDefault->setFocus();
        txtDefault->selectAll();
    }
}

void Frm_SetColums::commitSource() {
    // This returns early only when no editor is shown and no row is waiting.
    if (!cboSource->isVisible() && m_sourceRow < 0)
        return;
    const QString text = cboSource->currentText();
    const int row = m_sourceRow;
    // The row is cleared before hide, because hiding moves the focus and calls this again through
    // eventFilter. That second call then finds no row and stops, so the text is applied once.
    m_sourceRow = -1;
    cboSource->hide();
    cboSource->setEditText({});
    // Blank text leaves the row's source as it was, so a source cannot be cleared here.
    if (text.trimmed().isEmpty() || row < 0)
        return;
    const auto source = import::sourceForText(text, m_fields);
    if (!source) {
        // A name that matches no field is refused; the row keeps its source.
        ui::dialogs().info(import::unknownSourceMessage(text));
        return;
    }
    grdMap->item(row, kSourceColumn)->setText(text);
    m_wizard.map[row].source = *source;
}

void Frm_SetColums::commitDefault() {
    if (!txtDefault->isVisible() && m_defaultRow < 0)
        return;
    const QString text = txtDefault->text();
    const int row = m_defaultRow;
    m_defaultRow = -1;
    txtDefault->hide();
    txtDefault->clear();
    // In the same way, a blank default is ignored and the old default stays.
    if (text.trimmed().isEmpty() || row < 0)
        return;
    grdMap->item(row, kDefaultColumn)->setText(text);
    m_wizard.map[row].defaultValue = text;
}

void Frm_SetColums::commitEditors() {
    commitSource();
    commitDefault();
}

bool Frm_SetColums::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Opening the combo's drop-down takes the focus with PopupFocusReason. Committing then
        // would close the editor while a choice is being made.
        if (reason != Qt::PopupFocusReason) {
            // Focus moving between the combo and its own line edit is not treated as the editor
            // losing the focus.
            if ((watched == cboSource || watched == cboSource->lineEdit()) && !cboSource->hasFocus() &&
                !cboSource->lineEdit()->hasFocus())
                commitSource();
            else if (watched == txtDefault)
                commitDefault();
        }
    }
    // The event is passed on, never consumed here.
    return WizardPage::eventFilter(watched, event);
}

}  // namespace folium::import_forms
