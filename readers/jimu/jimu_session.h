#pragma once
// The reader program's values for its whole run: the login data of the launch
// line, the operator's id and reader input template, and the card length.
// The forms get it from the main window.

#include "common/barcode/font_choice.h"
#include "readers/records/card_number.h"
#include "readers/records/reader_template.h"

#include <QString>

namespace folium::db {
class Database;
}

namespace folium::jimu {

struct JimuSession {
    QString loginName;      // gLoginName
    QString operatorName;   // gOperatorName: log rows and the status bar
    QString password;       // gPassword, the stored password of the launch line
    QString connectString;  // gConnectString
    QString libraryName;    // gLibraryName: title of printed lists
    qint16 userId = 0;      // gUserId
    qint16 cardLen = readers::kDefaultCardLength;  // gCardLen
    readers::ReaderTemplate readerTemplate;          // gReaderTemplate
    // The barcode font chooser keeps its choice here (gBarcodeFont, gBarcodeFontSize).
    barcode::BarcodeFontChoice fontChoice;
};

}  // namespace folium::jimu
