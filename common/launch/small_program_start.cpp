/*
 * Sets up the start of the form-B programs, whose read step stores the book barcode length from
 * the database in the session after the operator check.
 */
#include "common/launch/small_program_start.h"

#include "common/db/database.h"

namespace folium::launch {

namespace {

SessionStartOptions<SmallProgramSession> smallProgramOptions(const QString& program) {
    // The other options keep their defaults: one instance and a titled failure.
    SessionStartOptions<SmallProgramSession> options{program, Form::B};
    options.readValues = [](SmallProgramSession& session, db::Database& db) {
        session.barcodeLen = GetNumberLength(db);
    };
    return options;
}

}  // namespace

SmallProgramStart::SmallProgramStart(const QString& program) : SessionStart(smallProgramOptions(program)) {}

SmallProgramStart::~SmallProgramStart() = default;

qint16 GetNumberLength(db::Database& db) {
    return db::numberLength(db, db::NumberLength::BookBarcode);
}

}  // namespace folium::launch
