// The search boxes of the periodicals windows take no more than the column
// their search field looks in can hold.

#include "wopa_fixture.h"

#include "periodicals/wopa/frm_bkdd.h"
#include "periodicals/wopa/frm_bkdg.h"
#include "periodicals/wopa/frm_qkzd.h"
#include "common/widgets/typed_search.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace folium::wopa {
namespace {

class SearchBoxesTest : public testing::WopaTest {};

TEST_P(SearchBoxesTest, EachSearchBoxTakesNoMoreThanItsFieldsColumnHolds) {
    addPeriodical(QStringLiteral("读者"), QStringLiteral("2-1"));
    frm_bkdg subscriptions(db());
    frm_bkdd checkIn(db());
    frm_qkzd binding(db());
    subscriptions.Form_Load();
    checkIn.Form_Load();
    binding.Form_Load();
    // 邮发代号 ISSN编号 报刊名称: qkml.yfdh, issn, bkmc.
    const QList<int> catalogue = {50, 50, 200};
    // 姓　　名 订户编号: qkdh.dhxm, dhhm.
    const QList<int> subscribers = {100, 50};
    const struct {
        const char* window;
        QComboBox* field;
        QLineEdit* box;
        QList<int> widths;
    } boxes[] = {
        {"frm_bkdg Text2", subscriptions.cmb1, subscriptions.Text2, catalogue},
        {"frm_bkdg Text3", subscriptions.cmb2, subscriptions.Text3, subscribers},
        {"frm_bkdd Text2", checkIn.cmb1, checkIn.Text2, catalogue},
        {"frm_qkzd Text2", binding.cmb1, binding.Text2, catalogue},
    };
    for (const auto& b : boxes) {
        ASSERT_EQ(b.field->count(), b.widths.size()) << b.window;
        EXPECT_EQ(folium::ui::characterLimit(b.box), b.widths[b.field->currentIndex()]) << b.window << " as loaded";
        for (int i = int(b.widths.size()) - 1; i >= 0; --i) {
            b.field->setCurrentIndex(i);
            EXPECT_EQ(folium::ui::characterLimit(b.box), b.widths[i]) << b.window << " " << i;
        }
    }
}

FOLIUM_DB_TEST_BACKENDS(SearchBoxesTest);

}  // namespace
}  // namespace folium::wopa
