#pragma once
// The hits of one search, made by Zoomconnection::Search. It keeps its
// connection alive; the records it hands out keep their own copy of the YAZ
// record and outlive it.

#include "zoom/yaz_handles.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace folium::zoom {

class Zoomconnection;
class ZoomRecord;

class ZoomResultSet {
public:
    ~ZoomResultSet();
    ZoomResultSet(const ZoomResultSet&) = delete;
    ZoomResultSet& operator=(const ZoomResultSet&) = delete;

    // The connection's error state.
    QString AdditionalInfo() const;
    QString Class() const { return QStringLiteral("ZoomResultSet"); }
    qint32 ErrorCode() const;
    QString ErrorMessage() const;

    // A new record object for position `which` (from 0); error 104 when YAZ
    // has no record there, 102 on a connection error.
    std::shared_ptr<ZoomRecord> GetRecord(qint32 which);
    // The number of records the server found.
    qint32 GetSize();
    QString SetOption(const QString& name, const QVariant& value);
    QString GetOption(const QString& name);

private:
    friend class Zoomconnection;

    ZoomResultSet() = default;
    void SetParentConnection(std::shared_ptr<Zoomconnection> parent);
    void AttachResultSet(ZOOM_resultset_p* handle);

    ZOOM_resultset_p* zoom_ = nullptr;
    // Declared after the handle on purpose: it is dropped after the handle is destroyed.
    std::shared_ptr<Zoomconnection> parent_;
};

}  // namespace folium::zoom
