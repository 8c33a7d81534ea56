#pragma once
// A database with the tables of the suite, an operator row, and the session
// values the program would hold for him: the cataloguing forms' fixture.

#include "cataloguing/forms/tests/catalogue_fixture.h"
#include "cataloguing/forms/tests/modal_helper.h"

namespace folium::zubo::testing {

using catforms::testing::OperatorSpec;
using catforms::testing::whenModalOpens;
using ZuboDbTest = catforms::testing::CatalogueDbTest;

}  // namespace folium::zubo::testing
