#pragma once
// Reader photographs: reader.zp holds the bytes of a whole picture file. Photos
// are stored as Windows bitmap (BMP) files, as the capture control writes them;
// bytes that do not load as a picture are no photo.
//
// The photo transfer file "sys.tmp", through which the capture control hands
// over its picture, is the user's own (the program folder is not his to
// write): <user data folder>/folium/sys.tmp, shared by the reader and the
// circulation programs; the reader program removes it when it ends.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace folium::readers {

// The picture as BMP file bytes; empty bytes for a null picture.
QByteArray PhotoBytes(const QImage& picture);
// The picture the bytes hold; a null image for none or for bytes that are no picture.
QImage PhotoImage(const QByteArray& bytes);

// Full path of the transfer file (its folder is made when missing).
QString TransferFilePath();
// Removes the transfer file; a missing file is no error.
void RemoveTransferFile();

}  // namespace folium::readers
