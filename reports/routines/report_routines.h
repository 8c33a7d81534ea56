#pragma once
// The report centre's fourteen report routines, registered by name in the
// routine registry. Each takes the five parameters of a run, in this order:
//
//   rq1, rq2  start and end date (dates; the end day counts whole)
//   czy       the reader-unit pattern: "%" for every reader, "%unit%" for one unit
//   hm1, hm2  start and end number (text; empty: no bound on that side)
//
// and returns at least five columns, in the order of its report's headings
// (report_layouts.h); a two-value heading ("条码号|单价") is one column holding
// both texts joined by "|". A report with nothing to show returns no rows.
//
// What each report reads:
//   sel_jsqd   current loans lent in the period                       by card
//   sel_hsqd   finished loans returned in the period                  by card
//   sel_jylb   current loans                                          by card
//   sel_dzchd  current loans overdue today (due before today)         by card
//   sel_dzbz   re-issued cards (the re-issue date: the card's start)  by card
//   sel_dzphb  readers by their number of loans, current and finished by card
//   sel_dzls   finished loans of the readers                          by card
//   sel_wxls   finished loans of the copies                           by barcode
//   sel_wxphb  copies by their number of loans, current and finished  by barcode
//   sel_ccqd   weeded copies                                          by barcode
//   sel_fktj   fines charged                                          by card
//   sel_qktj   fines still owed                                       by card
//   sel_dssh   copies lost or damaged                                 by barcode
//   sel_dzgs   readers whose card is reported lost (挂失)              by card
// Only the two reports that print their period (sel_jsqd, sel_hsqd) read the
// dates. The number range bounds the card number ("by card") or the barcode,
// as text, both ends included. The unit pattern is matched by LIKE against the
// reader's unit wherever a report has a reader (a reader no longer on file has
// the empty unit); reports of copies alone take no unit. Amounts come as
// folium::Money, dates as dates.
//
//   registerReportRoutines(db::ProcedureRegistry::instance());   once at start

namespace folium::db {
class ProcedureRegistry;
}

namespace folium::reports {

void registerReportRoutines(db::ProcedureRegistry& registry);

}  // namespace folium::reports
