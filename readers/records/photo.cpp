/*
 * Turns a QImage into BMP file bytes through an in-memory QBuffer and back again. It places the
 * transfer file under folium in the user's generic data folder, making that folder on every path
 * request.
 */
#include "photo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace folium::readers {

QByteArray PhotoBytes(const QImage& picture) {
    if (picture.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return bytes;
}

QImage PhotoImage(const QByteArray& bytes) {
    QImage picture;
    if (!bytes.isEmpty()) picture.loadFromData(bytes);
    return picture;
}

QString TransferFilePath() {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/folium");
    // mkpath succeeds when the folder already exists, so calling it on each request is harmless.
    QDir().mkpath(folder);
    return folder + QStringLiteral("/sys.tmp");
}

void RemoveTransferFile() {
    QFile::remove(TransferFilePath());
}

}  // namespace folium::readers
