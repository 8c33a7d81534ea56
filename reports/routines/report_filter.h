#pragma once
// What the report routines share: the five parameters read once, the
// conditions they give a statement, and the texts of joined values.

#include "common/db/guard/procedures.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace folium::reports {

struct ReportFilter {
    QDate start, end;     // invalid: no bound on that side
    QString unitPattern;  // "%" when none was given
    QString from, to;     // empty: no bound on that side
};

ReportFilter readFilter(const db::ProcedureArgs& args);

// The conditions of one statement, joined by "and", with their values in order.
class Conditions {
public:
    void add(const QString& condition, const QVariantList& values = {});
    // column >= start and column < the day after end (the end day whole).
    void period(const QString& column, const ReportFilter& f);
    // column between from and to as text, each end only when given.
    void numbers(const QString& column, const ReportFilter& f);
    // coalesce(column,'') like pattern; nothing for "%" (every reader, on file or not).
    void unit(const QString& column, const ReportFilter& f);

    QString where() const;  // " where a and b" or ""
    const QVariantList& values() const { return m_values; }

private:
    QStringList m_parts;
    QVariantList m_values;
};

// "a|b": the two values as they print (a date as yyyy-MM-dd, an amount as "20.50").
QString joined(const QVariant& first, const QVariant& second);
// A date read from either database, Null kept.
QVariant dateOrNull(const QVariant& value);
// An amount in cents as folium::Money, Null kept.
QVariant moneyOrNull(const QVariant& value);
// The call number flh/zch ("I247/3"; the class number alone without a sequence number).
QString callNumber(const QVariant& flh, const QVariant& zch);

// The declared parameters every report routine takes.
QList<db::ParamSpec> reportParams();

}  // namespace folium::reports
