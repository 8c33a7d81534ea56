#pragma once
// The failure of a record routine that ends it: the text is the one the
// window puts in its message box ("MakeContent Error:" + the reason ...).

#include <QByteArray>
#include <QString>
#include <exception>

namespace folium::marc {

class MarcError : public std::exception {
public:
    explicit MarcError(QString message, QString reason = {})
        : message_(std::move(message)), reason_(std::move(reason)), utf8_(message_.toUtf8()) {}
    const QString& message() const { return message_; }
    // The reason alone, in the staff's words, without the routine's name before it.
    const QString& reason() const { return reason_.isEmpty() ? message_ : reason_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_, reason_;
    QByteArray utf8_;
};

}  // namespace folium::marc
