#pragma once
// Many circulation desks at once on one database, each on its own connection
// and thread, lending and returning through the lending core as the desk does:
// the reader check, the copy look-up and the loan, or the return of a copy the
// desk finds on loan. Each desk has copies of its own and shares others (and
// its readers) with every desk, so two desks often want the same copy.
//
//   DeskRun run = runDesks(cs, size, {.desks = 32, .stepsPerDesk = 50}, today);
//   run.doubleLoans == 0 && run.lostRows == 0

#include "generator.h"

#include "common/db/connection/connection_string.h"

#include <QDate>
#include <QStringList>

#include <vector>

namespace folium::bigdb {

struct DeskPlan {
    int desks = 32;
    int stepsPerDesk = 100;  // each a loan or a return
    int sharedCopies = 64;   // copies every desk may scan
};

struct DeskRun {
    int steps = 0;           // loans and returns done
    int lent = 0, returned = 0, refused = 0;
    int errors = 0;          // steps that failed with a database error
    QStringList errorTexts;  // the first few
    double seconds = 0;
    std::vector<double> latenciesMs;  // one per step, sorted
    // The same without each desk's first step: the first statements of a new
    // connection (its server process reads the tables' definitions, the statements
    // are prepared), which all desks make at the same moment here.
    std::vector<double> laterLatenciesMs;
    int doubleLoans = 0;     // copies with more than one loan row afterwards
    int lostRows = 0;        // loans or history rows the desks wrote that are not there (or more than they wrote)
    int inconsistentCopies = 0;  // copies whose status disagrees with their loan rows
    double percentileMs(double p) const;
    double laterPercentileMs(double p) const;
};

// The copies a desk works on: ones on the shelf of the generated library.
DeskRun runDesks(const db::ConnectionString& cs, const Size& size, const DeskPlan& plan, const QDate& today);

}  // namespace folium::bigdb
