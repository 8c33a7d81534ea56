/*
 * Turns an operator's reader input template into its "$"-separated text and back, and moves that
 * text in and out of "user".dzmb. ParseTemplate splits the text, reads the first four pieces as
 * list positions and the next two as dates, and falls back to 0 or today one piece at a time.
 * FormatTemplate writes the same six pieces back, each followed by "$". LoadReaderTemplate also
 * hands back the raw column text, and SaveReaderTemplate writes only while the column still holds
 * that text.
 */
#include "reader_template.h"

#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/db/guard/row_as_read.h"

#include <QStringList>

namespace folium::readers {

namespace {

// A piece that does not read as an integer gives 0; an empty or missing piece counts here. "-1"
// reads as -1.
qint16 position(const QString& piece) {
    bool ok = false;
    const int value = piece.trimmed().toInt(&ok);
    return ok ? qint16(value) : qint16(0);
}

// Reads the same db::kDateFormat that FormatTemplate writes, so a saved date reads back unchanged.
// An unreadable or empty piece, such as "notadate", gives today.
QDate dateOr(const QString& piece, const QDate& today) {
    const QDate date = QDate::fromString(piece.trimmed(), QString::fromLatin1(db::kDateFormat));
    return date.isValid() ? date : today;
}

}  // namespace

ReaderTemplate DefaultTemplate(const QDate& today) {
    ReaderTemplate t;
    t.StartDate = today;
    t.EndDate = today;
    return t;
}

std::optional<ReaderTemplate> ParseTemplate(const QString& stored, const QDate& today) {
    const QString text = stored.trimmed();
    // A null column reaches this point as empty text, so an operator with no template yet gets the
    // default.
    if (text.isEmpty()) return DefaultTemplate(today);
    const QStringList pieces = text.split(QLatin1Char('$'));
    // The stored form ends with "$", so six pieces split into seven with the last one empty.
    // "1$1$1$1$a$b$c$d$" splits into nine and is refused. Fewer pieces are accepted.
    if (pieces.size() > 7) return std::nullopt;
    auto piece = [&](int i) { return i < pieces.size() ? pieces[i] : QString(); };
    ReaderTemplate t;
    t.SexIndex = position(piece(0));
    t.StatusIndex = position(piece(1));
    t.UnitIndex = position(piece(2));
    t.TypeIndex = position(piece(3));
    t.StartDate = dateOr(piece(4), today);
    t.EndDate = dateOr(piece(5), today);
    return t;
}

QString FormatTemplate(const ReaderTemplate& t) {
    const QString format = QString::fromLatin1(db::kDateFormat);
    // The trailing "$" keeps the seven-way split that ParseTemplate allows.
    return QStringLiteral("%1$%2$%3$%4$%5$%6$")
        .arg(t.SexIndex)
        .arg(t.StatusIndex)
        .arg(t.UnitIndex)
        .arg(t.TypeIndex)
        .arg(t.StartDate.toString(format), t.EndDate.toString(format));
}

bool LoadReaderTemplate(db::Database& db, int userId, const QDate& today, ReaderTemplate* t, QString* storedText) {
    const QVariant stored = db.scalar(QStringLiteral("select dzmb from \"user\" where id=?"), {userId});
    // The text is handed back before it is parsed, so even unreadable text can serve as asRead
    // when the template is saved over it.
    if (storedText) *storedText = stored.toString();
    const std::optional<ReaderTemplate> read = ParseTemplate(stored.toString(), today);
    if (!read) return false;
    *t = *read;
    return true;
}

void SaveReaderTemplate(db::Database& db, int userId, const QString& asRead, const ReaderTemplate& t) {
    // The update compares dzmb with asRead. A template saved elsewhere since the load is therefore
    // not overwritten.
    db::UpdateAsRead(QStringLiteral("user"), {QStringLiteral("id")}, {userId})
        .set(QStringLiteral("dzmb"), asRead, FormatTemplate(t))
        .run(db);
}

}  // namespace folium::readers
