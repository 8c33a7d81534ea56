#pragma once
// Code 39 barcodes for labels. Where the font "3 of 9 Barcode" is installed the
// barcode can be printed as text in that font; where it is not, the bars are
// drawn with zint, so labels still scan.
//
//   barcodeFontInstalled(family)        the family is among the installed fonts
//   code39Modules(text, &error)          the bar pattern: true = dark module (start
//                                        and stop characters included); empty and
//                                        *error on text Code 39 cannot hold
//   drawCode39(painter, rect, text)      draws the bars filling rect (no text line);
//                                        false when the text cannot be encoded
//   renderCode39(text, moduleWidth, height)  the bars as an image with a quiet zone
//                                        of 10 modules each side; null image on error
//   drawBarcode(painter, rect, text, family, pointSize)
//                                        the font when it is installed ("*text*"),
//                                        otherwise drawCode39

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace folium::barcode {

bool barcodeFontInstalled(const QString& family);
QList<bool> code39Modules(const QString& text, QString* error = nullptr);
bool drawCode39(QPainter& painter, const QRectF& rect, const QString& text);
QImage renderCode39(const QString& text, int moduleWidth = 2, int height = 60);
bool drawBarcode(QPainter& painter, const QRectF& rect, const QString& text, const QString& family,
                 int pointSize);

}  // namespace folium::barcode
