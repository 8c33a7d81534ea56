#pragma once
// The simple editor's duplicate check: its eight keys and their statements.
//
//   SimpleSearchKeys()                     "ISBN", "题名", "著者", "丛书名", "分类号",
//                                          "入库日期", "条码号", "价格"
//   MakeFindSql("sm", "价格", "12.5", 5, today)
//     -> titles having a copy priced at least 12.50; a text that is no amount
//        searches copies priced 0 and shows "0"
// The other keys are the MARC editor's (editor/duplicate_search.h); the keys
// 条码号, 入库日期 and 价格 read the catalogue whatever the table.

#include "cataloguing/editor/duplicate_search.h"

namespace folium::simple {

QStringList SimpleSearchKeys();

editor::SearchSql MakeFindSql(const QString& table, const QString& key, const QString& text, int maxRnt,
                              const QDate& today);

}  // namespace folium::simple
