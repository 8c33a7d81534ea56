#pragma once
// The terms of one scan, made by Zoomconnection::Scan. It keeps its
// connection alive.

#include "zoom/yaz_handles.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace folium::zoom {

class Zoomconnection;

class ZoomScanSet {
public:
    ~ZoomScanSet();
    ZoomScanSet(const ZoomScanSet&) = delete;
    ZoomScanSet& operator=(const ZoomScanSet&) = delete;

    // The number of terms.
    qint32 GetSize();
    QString Class() const { return QStringLiteral("ZoomScanSet"); }
    // The term at `which` (from 0); "" where YAZ has none.
    QString GetTerm(qint32 which);
    // "freq": the occurrence count (qint32); "display": the term; "attrs",
    // "alt", "other": ""; any other name raises error 106.
    QVariant GetField(qint32 which, const QString& FIELD);
    QString GetOption(const QString& name);
    QString SetOption(const QString& name, const QVariant& value);

    // The connection's error state.
    qint32 ErrorCode() const;
    QString ErrorMessage() const;
    QString AdditionalInfo() const;

private:
    friend class Zoomconnection;

    ZoomScanSet() = default;
    void SetParentConnection(std::shared_ptr<Zoomconnection> parent);
    void AttachScanSet(ZOOM_scanset_p* handle);
    QString term(qint32 which, qint32* occurrences);

    ZOOM_scanset_p* zoom_ = nullptr;
    std::shared_ptr<Zoomconnection> parent_;
};

}  // namespace folium::zoom
