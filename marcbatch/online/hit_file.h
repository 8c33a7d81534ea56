#pragma once
// "存为文件" of the online window: the hits' records written as a MARC file,
// one record a line in GBK, each line ended by CR LF, replacing what the file
// held. Throws std::runtime_error with the file's error text; a file opened
// before the error may keep part of the records.

#include <QString>
#include <QStringList>

namespace folium::marcbatch {

void WriteHitsFile(const QString& path, const QStringList& records);

}  // namespace folium::marcbatch
