#pragma once
// The value lists of table para (list layout F7): a list column holds one list,
// its k-th item in the k-th row (rows in id order), Null after the last item.
// Readers skip Null cells and cells holding empty text.
//
//   kParaListColumns                   the list columns of para (column names are
//                                      checked against it: they are identifiers)
//   kParaListMenu                      the six lists the cataloguing program edits,
//                                      with their titles ({"gcdz","馆藏地址"} ...)
//   SetCombo(db, column)               the items as stored (not trimmed); no row at
//                                      all: notice "初始化参数错误!" and no items
//                                      (the box keeps its contents); rows without
//                                      any item: empty list and a notice
//   FillUserCombo(db)                  "" then every operator name trimmed, in id order
//   ReadParaList(db, column)           the list editor's items (trimmed)
//   SaveParaList(db, column, asRead, items)
//                                      writes item k into row k, appends rows for a
//                                      longer list, sets the column Null after the
//                                      last item; all or nothing (one transaction);
//                                      refused (db::RowChangedError, nothing written)
//                                      when the list is no longer `asRead` (what
//                                      ReadParaList gave the editor)
// Database failures throw db::DbError; an unknown column throws db::DbError too.

#include "cataloguing/routines/catalogue_session.h"
#include "common/notice/notice.h"

#include <QList>
#include <QStringList>

namespace folium::db {
class Database;
}

namespace folium::cat {

extern const QStringList kParaListColumns;
extern const QList<ParaListRef> kParaListMenu;

inline constexpr const char* kParaInitError = "初始化参数错误!";

// The column as spelt in kParaListColumns; throws db::DbError for any other name.
QString checkedParaColumn(const QString& column);

struct ComboItems {
    QStringList items;
    bool refill = false;           // false (para has no row): leave the box as it is
    std::optional<Notice> notice;  // "初始化参数错误!" when para has no row;
                                   // kNoFirstItem when the list has no item to select
    bool filled() const { return refill; }
};

// Rows, but no item: the box is emptied and no first item can be selected.
inline constexpr const char* kNoFirstItem = "列表中没有可选定的项";

ComboItems SetCombo(db::Database& db, const QString& column);
QStringList FillUserCombo(db::Database& db);

QStringList ReadParaList(db::Database& db, const QString& column);
void SaveParaList(db::Database& db, const QString& column, const QStringList& asRead, const QStringList& items);

}  // namespace folium::cat
