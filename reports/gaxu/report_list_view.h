#pragma once
// The report list `lv` of the report centre's main form: one item per report
// (its key the routine's name, its text the report's name), shown in four
// views (large icons 0, small icons 1, list 2, details 3 with the one column
// "报表名称"); a double-click on an item runs `activated`.

#include <QStackedWidget>

#include <functional>

class QListView;
class QStandardItemModel;
class QTreeView;

namespace folium::gaxu {

class ReportListView : public QStackedWidget {
public:
    explicit ReportListView(QWidget* parent = nullptr);

    void addItem(const QString& key, const QString& text);
    void clear();
    // A list that could not be read: emptied, every view marked as not read until
    // reports come into it again (common/widgets/list_reading.h).
    void markNotRead();
    bool markedNotRead() const;
    int count() const;
    QString key(int row) const;
    QString text(int row) const;

    // The selected item's row; -1 when none is selected.
    int currentRow() const;
    void setCurrentRow(int row);

    enum View { LargeIcons = 0, SmallIcons = 1, List = 2, Details = 3 };
    void setView(int view);
    int view() const { return m_view; }

    std::function<void()> activated;  // a double-click on an item

    // Gives the views the list's whole area now (the window scales them from
    // there, before the list is first shown).
    void placeViews();

    QListView* iconView() const { return m_icons; }
    QTreeView* detailsView() const { return m_details; }

private:
    QStandardItemModel* m_model;
    QListView* m_icons;
    QTreeView* m_details;
    int m_view = LargeIcons;
};

}  // namespace folium::gaxu
