#pragma once
// The values the circulation program holds for its whole run: the launch
// line's fields, the operator's id, the number lengths, and the fine rates of
// the reader type the desk accepted last (the fines form prices with them).

#include "circulation/lending/lending_rules.h"

#include <QString>

namespace folium::vexa {

struct VexaSession {
    QString loginName;
    QString operatorName;
    QString password;       // the stored password of the launch line; read by nothing
    QString connectString;
    QString libraryName;
    qint16 userId = 0;
    qint16 barcodeLen = lending::kDefaultNumberLength;
    qint16 cardLen = lending::kDefaultNumberLength;
    lending::FineRates rates;  // 0 until a desk accepts a reader
    // The reader pickers' choices: the card number last selected, empty when
    // nothing was chosen (无证借书 and 预约借书).
    QString gPickedLoanCard;
    QString gPickedReserveCard;
    // The reservation book picker's choice (a barcode).
    QString gReserveBarcode;
};

}  // namespace folium::vexa
