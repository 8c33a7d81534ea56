/*
 * A DbError yields the reference-refusal text or its own message; any other exception yields
 * what() read as UTF-8.
 */
#include "common/text/describe.h"

#include "common/db/db_error.h"

namespace folium {

QString describe(const std::exception& e) {
    if (const auto* dbError = dynamic_cast<const db::DbError*>(&e))
        return dbError->refusedByReference() ? db::referenceRefusalMessage() : dbError->message();
    return QString::fromUtf8(e.what());
}

}  // namespace folium
