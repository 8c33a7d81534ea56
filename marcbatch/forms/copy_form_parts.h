#pragma once
// Parts the MARC tools' file windows share: a box selected whole on entry, the
// records-per-file box, a read-only file-name box, and the MARC file filter of
// their dialogs.

#include <QString>

class QLineEdit;
class QWidget;

namespace folium::marcbatch {

inline constexpr char kMarcFileFilter[] = "MARC文件|*.ISO|文本文件|*.TXT|所有文件|*.*";

// A box whose text is all selected when it gets the focus.
QLineEdit* makeSelectingBox(const QString& text, QWidget* parent);
// "1000", digits only, all selected when it gets the focus.
QLineEdit* makeRecordsPerFileBox(QWidget* parent);
// Read-only, without border, on the button face.
QLineEdit* makeFileNameBox(const QString& name, QWidget* parent);

}  // namespace folium::marcbatch
