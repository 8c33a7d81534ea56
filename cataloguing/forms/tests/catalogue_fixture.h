#pragma once
// The forms' database fixture (common/forms/tests) with the session values the
// cataloguing program would hold for the operator.

#include "cataloguing/routines/catalogue_session.h"
#include "common/forms/tests/forms_fixture.h"

namespace folium::catforms::testing {

using forms::testing::OperatorSpec;

class CatalogueDbTest : public forms::testing::FormsDbTest {
protected:
    // The session of the operator as the start would fill it.
    cat::CatalogueSession sessionFor(const OperatorSpec& op = {}) {
        cat::CatalogueSession s;
        s.loginName = op.login;
        s.operatorName = op.name;
        s.password = op.stored;
        s.connectString = testDatabase().connectionString().toString();
        s.userId = qint16(op.id);
        s.libraryName = QStringLiteral("测试图书馆");
        s.barcodeStep = 1;
        return s;
    }
};

}  // namespace folium::catforms::testing
