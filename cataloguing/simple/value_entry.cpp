/*
 * Derives values when an entry is committed in the simple editor. CommitIsbn hyphenates the typed
 * ISBN through CVTISBN and checks it, then looks up its publisher prefix through
 * PublisherOfPrefix. ApplyPublisher copies a found publisher into the template's 210 rows. GetZtc
 * reads a subject word by class level. DeriveFromClass pairs that word with get_zch's sequence
 * number. Failures come back as notices, not exceptions.
 */
#include "cataloguing/simple/value_entry.h"

#include "cataloguing/catalog_save/catalog_routines.h"
#include "common/db/database.h"
#include "common/isbn/isbn.h"

namespace folium::simple {

namespace {

// An empty string is not digits, even though no character fails.
bool isDigits(const QString& s) {
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return !s.isEmpty();
}

}  // namespace

IsbnEntry CommitIsbn(db::Database& db, const QString& typed) {
    IsbnEntry out;
    const QString trimmed = typed.trimmed();
    QString text = trimmed;
    const auto converted = isbn::CVTISBN(db, text);
    out.text = converted.value;
    // A 13-digit ISBN that no prefix converts stays as it was typed: its nine
    // inner digits alone would lose the number the book carries.
    if (trimmed.size() == 13 && isDigits(trimmed) && !out.text.contains(QLatin1Char('-'))) {
        out.text = trimmed;
        out.notices.append(converted.notice ? *converted.notice : info(QString::fromUtf8(isbn::kIsbnUnknownPrefix)));
        return out;
    }
    // The conversion's notice comes first, before any check or publisher notice.
    if (converted.notice) out.notices.append(*converted.notice);
    // out.text keeps the converted text. The check and the prefix lookup work on `checked`.
    QString checked = out.text;
    if (!editor::isbn_check(checked)) {
        out.notices.append(info(QString::fromUtf8(editor::kIsbnWrong)));
        return out;
    }
    const QString prefix = editor::PublisherPrefix(checked);
    const auto found = PublisherOfPrefix(db, prefix);
    // A lookup failure returns its notice. Neither publisher nor missingPrefix is set, so no entry
    // form is offered.
    if (found.notice) {
        out.notices.append(*found.notice);
        return out;
    }
    out.publisher = found.value;
    // No publisher row: missingPrefix tells the caller which prefix to add, for example "7-5000-".
    if (!out.publisher) {
        out.notices.append(info(QString::fromUtf8(editor::kPublisherUnknown)));
        out.missingPrefix = prefix;
    }
    return out;
}

Outcome<std::optional<editor::PublisherPlace>> PublisherOfPrefix(db::Database& db, const QString& prefix) {
    try {
        // Only db::DbError is turned into a notice; other exceptions propagate.
        return {editor::FindPublisher(db, prefix), std::nullopt};
    } catch (const db::DbError& e) {
        return {std::nullopt, info(QStringLiteral("Get Publish Error:") + e.message())};
    }
}

// Scans every row and changes only 210$c (publisher) and 210$a (place). Other 210 subfields are
// skipped and are not reported as changed.
QList<int> ApplyPublisher(FieldTemplate& t, const editor::PublisherPlace& found) {
    QList<int> changed;
    for (int i = 0; i < kTemplateRows; ++i) {
        if (t[i].tag != QLatin1String("210")) continue;
        if (t[i].code == QLatin1String("c")) t[i].value = found.publisher;
        else if (t[i].code == QLatin1String("a")) t[i].value = found.place;
        else continue;
        changed << i;
    }
    return changed;
}

Outcome<QString> GetZtc(db::Database& db, const QString& classNo) {
    QString no = classNo.trimmed();
    // An empty class number gives an empty value and no notice, without any query.
    if (no.isEmpty()) return {};
    QString sql;
    // The length picks the level. One character reads jbsm, two or three read ejsm, and longer
    // reads mxsm. "like" gets no wildcards added, so it matches the text as given. "order by id"
    // takes the first row.
    if (no.size() == 1) {
        sql = QStringLiteral("select top 1 jbsm from fzfl where jb like ? order by id");
    } else if (no.size() <= 3) {
        sql = QStringLiteral("select top 1 ejsm from fzfl where ej like ? order by id");
    } else {
        const qsizetype dash = no.indexOf(QLatin1Char('-'));
        // Only the detailed level is cut: "I247.5-44" is looked up as "I247.5".
        if (dash >= 0) no = no.left(dash);
        sql = QStringLiteral("select top 1 mxsm from fzfl where mx like ? order by id");
    }
    try {
        const db::ResultTable t = db.select(sql, {no});
        // No row, or a null word, gives an empty subject without a notice.
        if (t.rowCount() == 0 || t.value(0, 0).isNull()) return {};
        return {t.value(0, 0).toString(), std::nullopt};
    } catch (const db::DbError& e) {
        return {QString(), info(QStringLiteral("Get ZTC Error:") + e.message())};
    }
}

// Runs get_zch and GetZtc on the same class number and keeps both results. A notice from one does
// not stop the other.
ClassDerived DeriveFromClass(db::Database& db, const QString& classNo) {
    ClassDerived out;
    const auto zch = catsave::get_zch(db, classNo);
    if (zch.notice) out.notices.append(*zch.notice);
    out.sequence = QString::number(zch.value);
    const auto ztc = GetZtc(db, classNo);
    if (ztc.notice) out.notices.append(*ztc.notice);
    out.subject = ztc.value;
    return out;
}

// Only the class-number row names a column, sm.flh; every other row gets the empty pair.
db::TextColumn ValueEntryColumn(int row) {
    if (row == kRowClass) return {QStringLiteral("sm"), QStringLiteral("flh")};
    return {};
}

}  // namespace folium::simple
