#pragma once
// A Zebra server on 127.0.0.1 holding GBK CNMARC records it indexed itself:
// title and author words and whole phrases, Chinese through an ICU chain.
// Chinese terms need the client to negotiate the GBK character set.

#include "server_process.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace folium::zoom::test {

struct CnmarcBook {
    const char* number;  // 001
    const char* title;   // 200$a
    const char* author;  // 200$f (with "著") and 701$a
};

// One CNMARC record in ISO 2709 form, its lengths counted in GBK bytes.
QByteArray cnmarcRecord(const CnmarcBook& book);

class ZebraServer {
public:
    // Indexes the records (ISO 2709, one after the other) and serves them
    // under the record syntax named ("UNIMARC", or "USMARC" as many Chinese
    // servers name their CNMARC records).
    explicit ZebraServer(const QByteArray& records, const QByteArray& syntax = "UNIMARC");
    quint16 port() const { return port_; }
    // Why it did not start; empty when it runs.
    const QString& error() const { return error_; }

private:
    QTemporaryDir dir_;
    ServerProcess process_;
    quint16 port_ = 0;
    QString error_;
};

}  // namespace folium::zoom::test
