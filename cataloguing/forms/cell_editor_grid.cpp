/*
 * Creates the grid from a CellEditorLook and lays a hidden line edit and a hidden editable combo
 * box on its viewport. Opening an editor moves it over the value cell of a row, fills it, shows
 * it, focuses it and records the row. Events of both editors are filtered by `keys`. A vertical
 * scroll while either editor is visible calls onScroll.
 */
#include "cataloguing/forms/cell_editor_grid.h"

#include "cataloguing/editor/value_list.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>

namespace folium::catforms {

CellEditorGrid::CellEditorGrid(QWidget* host, const CellEditorLook& look, QObject* keys)
    : QObject(host), m_host(host), m_look(look) {
    m_grid = new QTableWidget(host);
    m_grid->setObjectName(QStringLiteral("MrcGrd"));
    m_grid->setGeometry(look.geometry);
    m_grid->setColumnCount(look.columns);
    m_grid->verticalHeader()->hide();
    // The grid's own editing is switched off, so only Vtxt and Vlst edit cells.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);

    m_text = new QLineEdit(m_grid->viewport());
    m_text->setObjectName(QStringLiteral("Vtxt"));
    if (!look.textStyle.isEmpty()) m_text->setStyleSheet(look.textStyle);
    m_text->hide();
    m_text->installEventFilter(keys);
    m_list = new QComboBox(m_grid->viewport());
    m_list->setObjectName(QStringLiteral("Vlst"));
    m_list->setEditable(true);
    if (!look.listStyle.isEmpty()) m_list->setStyleSheet(look.listStyle);
    m_list->hide();
    m_list->installEventFilter(keys);
    // The combo's inner line edit receives the typed keys, so it needs the filter as well when the
    // look asks for it.
    if (look.listLineEditEvents) m_list->lineEdit()->installEventFilter(keys);

    // Choosing an entry rewrites the typing box with ValueListChoice of that entry's text.
    connect(m_list, &QComboBox::activated, this, [this](int index) { chooseListEntry(index); });
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if ((textOpen() || listOpen()) && onScroll) onScroll();
    });
}

QRect CellEditorGrid::editorPlace(int gridRow) const {
    // Rows are 1-based, so grid row 1 is model row 0. The rect is in viewport coordinates, where
    // both editors live, and is shifted right by indent pixels.
    const QRect cell = m_grid->visualRect(m_grid->model()->index(gridRow - 1, m_look.valueColumn));
    return cell.translated(m_look.indent, 0);
}

void CellEditorGrid::openText(int gridRow, const QString& text) {
    m_text->setGeometry(editorPlace(gridRow));
    m_textRow = gridRow;
    m_text->setText(text);
    m_text->selectAll();
    m_text->show();
    m_text->raise();
    m_text->setFocus();
}

void CellEditorGrid::openList(int gridRow, const QStringList& values, const QString& text, bool firstWhenEmpty) {
    m_list->clear();
    m_list->addItems(values);
    m_list->setGeometry(editorPlace(gridRow));
    m_listRow = gridRow;
    // With firstWhenEmpty and no text, the first value is selected; otherwise the text shows as
    // typed even if it matches no entry.
    if (text.isEmpty() && firstWhenEmpty) m_list->setCurrentIndex(0);
    else m_list->setEditText(text);
    m_list->show();
    m_list->raise();
    m_list->setFocus();
}

void CellEditorGrid::chooseListEntry(int index) {
    // An index of -1 means no entry, so the typing box is left as it is.
    if (index < 0) return;
    m_list->setEditText(editor::ValueListChoice(m_list->itemText(index)));
}

// isVisibleTo the host counts an editor as open even while the host window itself is hidden.
bool CellEditorGrid::textOpen() const { return m_text->isVisibleTo(m_host); }
bool CellEditorGrid::listOpen() const { return m_list->isVisibleTo(m_host); }

}  // namespace folium::catforms
