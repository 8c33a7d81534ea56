#pragma once
// The circulation statistics' day summary: what the statistics count, kept per day
// so that a year is read from a few thousand rows instead of a year of loan history.
//
//   lttj_day    one row per day rq, kind k (0 loans, 1 returns), class letter lb (the
//               first non-blank character of the title's class number, upper-cased;
//               null without a title or class) and reader type dzlx (the reader's
//               type, '' for none or a card no longer on file), with
//                 jcs  the loan or history rows of that day and group (copies)
//                 rs   the distinct card numbers among them (readers that day)
//               A loan counts on its loan date from lt (rows of a renewal, those with
//               a renewal count in tsxj, not) and from ltjl; a return on ltjl's
//               return date. A reader has one type, so summing rs over days and over
//               the types a pattern matches counts each reader and day once.
//   lttj_dirty  days whose summary rows may be stale. Triggers on lt, ltjl, tsxj,
//               scxx, sm and reader put the days a write may change there (whoever
//               writes: another program too); recountLoanDays() makes them right.
//               No unique key: desks marking the same day at once never wait for
//               each other; the same day may stand there many times.
//
// Only the statistics change lttj_day, one run at a time (kLoanDayLock), in a
// transaction: take the dirty days of the period (takeDirtyLoanDays), recount them,
// then read.

#include "common/db/database.h"

#include <QDate>
#include <QString>
#include <QVariantList>

namespace folium::db {

// The name the statistics lock (named_lock.h) while they bring the summary up to date.
inline const QString kLoanDayLock = QStringLiteral("lttj_day");

// The tables, their indexes and the triggers, and lttj_day filled from the rows there.
void createLoanDaySummary(Database& db);

// Removes the days in [from, before) from lttj_dirty and returns them, each once.
// Only the rows this statement sees go: a day a desk marks meanwhile stays marked.
QVariantList takeDirtyLoanDays(Database& db, const QDate& from, const QDate& before);

// lttj_day rows of `days` made anew from lt, ltjl, tsxj, scxx, sm and reader.
void recountLoanDays(Database& db, const QVariantList& days);

// Every lttj_day row made anew and lttj_dirty emptied (after a bulk load without
// the triggers).
void recountAllLoanDays(Database& db);

// The triggers alone, for loading many rows without marking each one's days.
void dropLoanDayTriggers(Database& db);
void createLoanDayTriggers(Database& db);

}  // namespace folium::db
