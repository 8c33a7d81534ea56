/*
 * Turns the five run parameters into a ReportFilter and builds a report statement's where clause
 * from it. Each Conditions call appends one placeholder condition and its values in the same
 * order, so where() and values() stay matched and should be read after the last add. The free
 * helpers convert database values into the types and texts the result tables carry.
 */
#include "report_filter.h"

#include "common/db/dates.h"
#include "common/db/row.h"
#include "common/money/money.h"

namespace folium::reports {

ReportFilter readFilter(const db::ProcedureArgs& args) {
    ReportFilter f;
    f.start = args.value(QStringLiteral("rq1")).toDate();
    f.end = args.value(QStringLiteral("rq2")).toDate();
    f.unitPattern = args.text(QStringLiteral("czy"));
    // An empty unit text becomes "%", which unit() then treats as no condition at all.
    if (f.unitPattern.isEmpty()) f.unitPattern = QStringLiteral("%");
    f.from = args.text(QStringLiteral("hm1"));
    f.to = args.text(QStringLiteral("hm2"));
    return f;
}

void Conditions::add(const QString& condition, const QVariantList& values) {
    m_parts << condition;
    m_values += values;
}

void Conditions::period(const QString& column, const ReportFilter& f) {
    if (f.start.isValid()) add(column + QStringLiteral(">=?"), {f.start});
    // The end bound is the day after end, exclusive, so any time on the end day still counts: end
    // 2026-03-10 gives column < 2026-03-11.
    if (f.end.isValid()) add(column + QStringLiteral("<?"), {f.end.addDays(1)});
}

void Conditions::numbers(const QString& column, const ReportFilter& f) {
    if (!f.from.isEmpty()) add(column + QStringLiteral(">=?"), {f.from});
    if (!f.to.isEmpty()) add(column + QStringLiteral("<=?"), {f.to});
}

void Conditions::unit(const QString& column, const ReportFilter& f) {
    // Only the exact "%" skips the condition. A pattern such as "%二系%" goes through coalesce, so a
    // reader missing from the join compares as the empty unit and fails any pattern needing text.
    if (f.unitPattern == QStringLiteral("%")) return;
    add(QStringLiteral("coalesce(") + column + QStringLiteral(",'') like ?"), {f.unitPattern});
}

QString Conditions::where() const {
    if (m_parts.isEmpty()) return {};
    return QStringLiteral(" where ") + m_parts.join(QStringLiteral(" and "));
}

namespace {

QString printed(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().toString();
    if (v.typeId() == QMetaType::QDate) return db::dateText(v.toDate());
    return v.toString();
}

}  // namespace

QString joined(const QVariant& first, const QVariant& second) {
    return printed(first) + QLatin1Char('|') + printed(second);
}

QVariant dateOrNull(const QVariant& value) {
    if (value.isNull()) return {};
    const QDate d = db::readDate(value);
    // A value that readDate cannot turn into a valid date becomes Null rather than an invalid
    // QDate.
    return d.isValid() ? QVariant(d) : QVariant();
}

QVariant moneyOrNull(const QVariant& value) {
    if (value.isNull()) return {};
    return QVariant::fromValue(db::moneyValue(value));
}

QString callNumber(const QVariant& flh, const QVariant& zch) {
    const QString cls = flh.toString().trimmed();
    const QString seq = zch.toString().trimmed();
    // With flh "I242", a zch of "" gives "I242" and a zch of " 3 " gives "I242/3" after trimming.
    if (seq.isEmpty()) return cls;
    return cls + QLatin1Char('/') + seq;
}

QList<db::ParamSpec> reportParams() {
    return {{QStringLiteral("rq1"), QMetaType::QDate},
            {QStringLiteral("rq2"), QMetaType::QDate},
            {QStringLiteral("czy"), QMetaType::QString},
            {QStringLiteral("hm1"), QMetaType::QString},
            {QStringLiteral("hm2"), QMetaType::QString}};
}

}  // namespace folium::reports
