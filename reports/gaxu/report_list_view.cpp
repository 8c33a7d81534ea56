/*
 * Shows one item model in two views stacked in one widget: a QListView for large icons, small
 * icons and list, and a QTreeView for details. Both share the list view's selection model, so
 * currentRow and setCurrentRow read and set the same selection whichever view is showing. Both
 * forward a double-click on an item to activated. Each item carries its routine key under a
 * private role beside its display text.
 */
#include "report_list_view.h"

#include "common/artwork/tile.h"
#include "common/widgets/list_reading.h"

#include <QHeaderView>
#include <QListView>
#include <QStandardItemModel>
#include <QTreeView>

namespace folium::gaxu {

namespace {

// key(row) reads this role; a row out of range gives an invalid index and so an empty key.
constexpr int kKeyRole = Qt::UserRole + 1;

const QIcon& reportIcon() {
    // Built once on first use and shared by every item.
    static const QIcon icon = ui::tileIcon(QColor(0x8a, 0x4b, 0x2a), QStringLiteral("表"), {16, 48});
    return icon;
}

}  // namespace

ReportListView::ReportListView(QWidget* parent)
    : QStackedWidget(parent), m_model(new QStandardItemModel(this)), m_icons(new QListView(this)),
      m_details(new QTreeView(this)) {
    setObjectName(QStringLiteral("lv"));
    setToolTip(QStringLiteral("鼠标双击打开选定的报表"));
    m_model->setHorizontalHeaderLabels({QStringLiteral("报表名称")});
    m_icons->setObjectName(QStringLiteral("lv_icons"));
    m_icons->setModel(m_model);
    m_icons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_icons->setMovement(QListView::Static);
    m_icons->setResizeMode(QListView::Adjust);
    m_icons->setWordWrap(true);
    m_icons->setStyleSheet(QStringLiteral("QListView { background: #f4f1e8; }"));
    m_details->setObjectName(QStringLiteral("lv_details"));
    m_details->setModel(m_model);
    m_details->setRootIsDecorated(false);
    m_details->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_details->setIconSize(QSize(16, 16));
    // Shared, so a selection made in the details view is the one currentRow reads from m_icons.
    m_details->setSelectionModel(m_icons->selectionModel());
    addWidget(m_icons);
    addWidget(m_details);
    auto onDouble = [this](const QModelIndex& index) {
        // A double-click on empty space gives an invalid index and runs nothing.
        if (index.isValid() && activated) activated();
    };
    connect(m_icons, &QListView::doubleClicked, this, onDouble);
    connect(m_details, &QTreeView::doubleClicked, this, onDouble);
    setView(LargeIcons);
}

void ReportListView::placeViews() {
    m_icons->setGeometry(rect());
    m_details->setGeometry(rect());
}

void ReportListView::addItem(const QString& key, const QString& text) {
    auto* item = new QStandardItem(reportIcon(), text);
    item->setData(key, kKeyRole);
    item->setToolTip(text);
    m_model->appendRow(item);
}

// Removes rows only; the model's "报表名称" header stays.
void ReportListView::clear() { m_model->removeRows(0, m_model->rowCount()); }

void ReportListView::markNotRead() {
    clear();
    ui::markNotRead(*m_icons);
    ui::markNotRead(*m_details);
}

bool ReportListView::markedNotRead() const { return ui::markedNotRead(*m_icons); }

int ReportListView::count() const { return m_model->rowCount(); }

QString ReportListView::key(int row) const { return m_model->index(row, 0).data(kKeyRole).toString(); }

QString ReportListView::text(int row) const { return m_model->index(row, 0).data(Qt::DisplayRole).toString(); }

int ReportListView::currentRow() const {
    const QModelIndexList selected = m_icons->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ReportListView::setCurrentRow(int row) {
    m_icons->selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

// Details only switches to the tree and leaves the list view's settings alone; the other three
// reconfigure the list. Large icons are 48 pixels in a 120 by 90 grid. Small icons and list are 16
// pixels in rows of 24, flowing left to right at 160 wide or top to bottom at 200.
void ReportListView::setView(int view) {
    m_view = view;
    if (view == Details) {
        setCurrentWidget(m_details);
        return;
    }
    setCurrentWidget(m_icons);
    if (view == LargeIcons) {
        m_icons->setViewMode(QListView::IconMode);
        m_icons->setIconSize(QSize(48, 48));
        m_icons->setGridSize(QSize(120, 90));
        m_icons->setFlow(QListView::LeftToRight);
    } else {
        m_icons->setViewMode(QListView::ListMode);
        m_icons->setIconSize(QSize(16, 16));
        m_icons->setGridSize(QSize(view == SmallIcons ? 160 : 200, 24));
        m_icons->setFlow(view == SmallIcons ? QListView::LeftToRight : QListView::TopToBottom);
        m_icons->setWrapping(true);
    }
}

}  // namespace folium::gaxu
