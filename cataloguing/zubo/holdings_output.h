#pragma once
// What the shelf list, the holdings catalogue and the holdings list share: their
// selection boxes and the way they export a list.
//
//   upperCaseTyping(box)        letters typed into an editable combo box appear in
//                               upper case
//   fillLocations(db, box)      "所有藏址" followed by the holding locations (para
//                               list gcdz); the first stored location is selected,
//                               "所有藏址" when there is none
//   firstEntryChosen(box)       the box shows its first entry ("所有藏址", "所有类别"):
//                               a typed text counts as the entry it spells
//   todayText()                 today's date as the lists print it ("2026-12-14")
//   objectNamed(widget, name)   the widget, given the object name `name`
//   exportList(request)         asks for the file (the save dialog proposes the
//                               name in the documents folder, ".xlsx") and writes
//                               the list through ExportRecordset, which reports
//                               success and failure; false when cancelled

#include "common/db/result_table.h"

#include <QString>
#include <QStringList>

class QComboBox;

namespace folium::db {
class Database;
}

namespace folium::zubo {

inline constexpr const char* kAnyLocation = "所有藏址";
inline constexpr const char* kNoMatchingRows = "没有符合条件的记录！";

template <typename W>
W* objectNamed(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

void upperCaseTyping(QComboBox* box);
void fillLocations(db::Database& db, QComboBox* box);
bool firstEntryChosen(const QComboBox* box);
QString todayText();

struct ListExport {
    const db::ResultTable& rows;
    QString libraryName;
    QString proposedName;  // without folder and extension
    QString title;
    QString infoLine;
    QStringList headings;
};
bool exportList(const ListExport& request);

}  // namespace folium::zubo
