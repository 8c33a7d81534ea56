#pragma once
// The forms' database fixture (common/forms/tests) with the session values the
// cataloguing program would hold for the operator.

#include "cataloguing/routines/catalogue_session.h"
#include "common/db/testing/program_fixture.h"
#include "common/forms/tests/forms_fixture.h"

namespace folium::catforms::testing {

using forms::testing::OperatorSpec;

class CatalogueDbTest : public forms::testing::FormsDbTest {
protected:
    // The session of the operator as the start would fill it.
    cat::CatalogueSession sessionFor(const OperatorSpec& op = {}) {
        auto s = db::testing::programSession<cat::CatalogueSession>({qint16(op.id), op.login, op.name, op.stored},
                                                                    testDatabase());
        s.barcodeStep = 1;
        return s;
    }
};

}  // namespace folium::catforms::testing
