// The cataloguing dialogs other programs carry, in the every-window test (the
// MARC editor itself is driven as the cataloguing program opens it, in zubo's
// list): the publisher entry in both its modes, the leader, indicator and
// record-view dialogs and the auxiliary-table picker.

#include "cataloguing/forms/cbs_tj.h"
#include "cataloguing/forms/frm_fzfl.h"
#include "cataloguing/forms/frm_mrchead.h"
#include "cataloguing/forms/frm_recflg.h"

#include "cataloguing/marc/field_table.h"
#include "cataloguing/routines/catalogue_session.h"
#include "common/forms/testing/window_registry.h"
#include "common/db/guard/procedures.h"
#include "common/isbn/isbn.h"
#include "common/isbn/publishers.h"

namespace folium::catforms {
namespace {

using ui::testing::WindowContext;

cat::CatalogueSession& session(WindowContext& c, const char* publisherMode = cat::kPublisherAdd) {
    cat::CatalogueSession s;
    s.loginName = c.op.login;
    s.operatorName = c.op.name;
    s.connectString = c.connection.toString();
    s.userId = qint16(c.op.id);
    s.libraryName = c.libraryName;
    s.barcodeStep = 1;
    s.publisherMode = QString::fromLatin1(publisherMode);
    return c.keep(std::move(s));
}

// A record of the fixture's first title, as the record view shows it.
QString recordText() {
    marc::MarcFieldTable record;
    marc::MarcRow control;
    control.tag = QStringLiteral("001");
    control.data = QStringLiteral("1");
    control.fieldStart = true;
    marc::MarcRow title;
    title.tag = QStringLiteral("200");
    title.code = QStringLiteral("a");
    title.indicators = QStringLiteral("1 ");
    title.data = QStringLiteral("红楼梦");
    title.fieldStart = true;
    record.setRows({control, title});
    marc::Leader leader;
    return record.MakeMarcRecord(leader);
}

[[maybe_unused]] const bool registered = ui::testing::addWindows({
    .program = QStringLiteral("cataloguing-forms"),
    .helpSection = QStringLiteral("zubo"),
    .setUp = [] { isbn::registerIsbnRoutines(db::ProcedureRegistry::instance()); },
    .fixture = {},
    .windows = {
        {"cbs_tj", [](WindowContext& c) -> QWidget* { return new cbs_tj(session(c)); }},
        {"cbs_tj_modify",
         [](WindowContext& c) -> QWidget* {
             isbn::Publisher line;
             line.sbookno = QStringLiteral("7-02-");
             line.publish = QStringLiteral("人民文学出版社");
             line.pplace = QStringLiteral("北京");
             return new cbs_tj(session(c, cat::kPublisherModify), line);
         }},
        {"frm_MrcHead",
         [](WindowContext& c) -> QWidget* { return new frm_MrcHead(c.keep(marc::Leader())); }},
        {"frm_recflg", [](WindowContext&) -> QWidget* { return new frm_recflg(QStringLiteral("200 题名与责任说明"), QStringLiteral("1 ")); }},
        {"frm_view", [](WindowContext&) -> QWidget* { return new frm_view(recordText()); }},
        {"frm_ffb", [](WindowContext& c) -> QWidget* { return new frm_ffb(session(c), c.db); }},
    },
});

}  // namespace
}  // namespace folium::catforms
