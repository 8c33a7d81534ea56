#pragma once
// The failure of a record routine that ends it: the text is the one the
// window puts in its message box ("MakeContent Error:" + the reason ...).

#include <QByteArray>
#include <QString>
#include <exception>

namespace folium::marc {

class MarcError : public std::exception {
public:
    explicit MarcError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

}  // namespace folium::marc
