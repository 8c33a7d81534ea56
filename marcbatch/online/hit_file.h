#pragma once
// "存为文件" of the online window: the hits' records written as a MARC file,
// one record a line in GBK, each line ended by CR LF, replacing what the file
// held. The file is put in place whole (platform::OutputFile); a failure throws
// platform::OutputError with the operator's text (a full disk named as such)
// and leaves the file as it was.

#include <QString>
#include <QStringList>

namespace folium::marcbatch {

void WriteHitsFile(const QString& path, const QStringList& records);

}  // namespace folium::marcbatch
