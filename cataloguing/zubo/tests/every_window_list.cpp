// The cataloguing program's windows in the every-window test: the main window
// and the forms it opens, made as the program makes them (its form factories,
// the MARC editor with its small dialogs).

#include "cataloguing/zubo/bm_cs.h"
#include "cataloguing/zubo/cbs_gl.h"
#include "cataloguing/zubo/form_registry.h"
#include "cataloguing/zubo/frm_setpara.h"
#include "cataloguing/zubo/mdi_main.h"
#include "cataloguing/zubo/program_forms.h"

#include "cataloguing/marc/field_table.h"
#include "cataloguing/routines/catalogue_session.h"
#include "common/db/database.h"
#include "common/forms/testing/window_registry.h"

#include <QDialog>

namespace folium::zubo {
namespace {

using ui::testing::WindowContext;

// Builds a session from the fixture's operator, connection and library, and hands it to the
// context's keep. The returned reference is the kept copy, so it outlives this call, and each call
// makes a new session.
cat::CatalogueSession& session(WindowContext& c) {
    cat::CatalogueSession s;
    s.loginName = c.op.login;
    s.operatorName = c.op.name;
    s.connectString = c.connection.toString();
    s.userId = qint16(c.op.id);
    s.libraryName = c.libraryName;
    s.barcodeStep = 1;
    // LoadUserParams is given the session as filled so far, so the fields above are set before it.
    s.barcodeLen = cat::LoadUserParams(c.db, s).value;
    return c.keep(std::move(s));
}

// Builds a form the way the main window does, through the factory registered under the name, with
// no parent. Returns nullptr when no factory is registered.
QWidget* programForm(WindowContext& c, const char* name) {
    const FormFactory factory = formFactory(QString::fromLatin1(name));
    if (!factory) return nullptr;
    FormContext context{nullptr, session(c), c.db};
    return factory(context);
}

// The fixture's two titles with their records as the editor saved them.
void addRecords(db::Database& db) {
    // Each title gets eight subfields: field 001 with the title number, ISBN and price in 010,
    // title and author in 200, place and publisher in 210, and a class number in 690.
    const struct {
        const char* kzh;
        const char* title;
        const char* author;
        const char* isbn;
    } titles[] = {{"1", "红楼梦", "曹雪芹", "7-02-000220-X"}, {"2", "围城", "钱钟书", "7-02-002365-7"}};
    for (const auto& t : titles) {
        auto row = [](const char* tag, const char* code, const QString& data, bool start) {
            marc::MarcRow r;
            r.tag = QString::fromLatin1(tag);
            r.code = QString::fromLatin1(code);
            r.data = data;
            // Control tags carry no indicators; every other field gets two blank ones. fieldStart
            // marks the first subfield of each field.
            r.indicators = marc::isControlTag(r.tag) ? QString() : QStringLiteral("  ");
            r.fieldStart = start;
            return r;
        };
        marc::MarcFieldTable record;
        record.setRows({row("001", "", QString::fromLatin1(t.kzh), true),
                        row("010", "a", QString::fromLatin1(t.isbn), true), row("010", "d", QStringLiteral("CNY45.00"), false),
                        row("200", "a", QString::fromUtf8(t.title), true), row("200", "f", QString::fromUtf8(t.author), false),
                        row("210", "a", QStringLiteral("北京"), true), row("210", "c", QStringLiteral("人民文学出版社"), false),
                        row("690", "a", QStringLiteral("I24"), true)});
        marc::Leader leader;
        // Only the marc column is updated, so the sm rows with these kzh values must already
        // exist. An update that matches no row changes nothing.
        db.execute(QStringLiteral("update sm set marc = ? where kzh = ?"),
                   {record.MakeMarcRecord(leader), QString::fromLatin1(t.kzh)});
    }
}

// Runs during static initialisation; the constant only gives the call a place to happen.
[[maybe_unused]] const bool registered = ui::testing::addWindows({
    .program = QStringLiteral("zubo"),
    .setUp = [] { registerProgramForms(); },
    .fixture = addRecords,
    .windows = {
        {"MDI_main",
         [](WindowContext& c) -> QWidget* {
             // The main window is loaded as at start-up, with its end-process hook pointing at the
             // harness's endProgram.
             auto* w = new MDI_main(session(c), c.db);
             w->setEndProcess(WindowContext::endProgram);
             w->Form_Load();
             return w;
         }},
        {"frm_MrcEdit", [](WindowContext& c) { return programForm(c, "frm_MrcEdit"); }},
        {"frm_SmpEdit", [](WindowContext& c) { return programForm(c, "frm_SmpEdit"); }},
        {"bm_cs", [](WindowContext& c) { return programForm(c, "bm_cs"); }},
        {"frm_fzfl", [](WindowContext& c) { return programForm(c, "frm_fzfl"); }},
        {"Frm_import", [](WindowContext& c) { return programForm(c, "Frm_import"); }},
        {"frm_prtset", [](WindowContext& c) { return programForm(c, "frm_prtset"); }},
        {"frm_bmdy", [](WindowContext& c) { return programForm(c, "frm_bmdy"); }},
        {"frm_sbbd", [](WindowContext& c) { return programForm(c, "frm_sbbd"); }},
        {"frm_tmdy", [](WindowContext& c) { return programForm(c, "frm_tmdy"); }},
        {"Frm_Tsm", [](WindowContext& c) { return programForm(c, "Frm_Tsm"); }},
        {"frm_fltj", [](WindowContext& c) { return programForm(c, "frm_fltj"); }},
        {"frm_lxtj", [](WindowContext& c) { return programForm(c, "frm_lxtj"); }},
        {"frm_bmtj", [](WindowContext& c) { return programForm(c, "frm_bmtj"); }},
        {"bm_pjqd", [](WindowContext& c) { return programForm(c, "bm_pjqd"); }},
        {"bm_gcml", [](WindowContext& c) { return programForm(c, "bm_gcml"); }},
        {"bm_gcqd", [](WindowContext& c) { return programForm(c, "bm_gcqd"); }},
        {"frm_tsdy", [](WindowContext& c) { return programForm(c, "frm_tsdy"); }},
        {"cbs_gl", [](WindowContext& c) -> QWidget* { return new cbs_gl(session(c)); }},
        {"frm_SetPara",
         [](WindowContext& c) -> QWidget* {
             // frm_SetPara is given a paraList of a parameter code and its caption.
             cat::CatalogueSession& s = session(c);
             s.paraList = {QStringLiteral("gcdz"), QStringLiteral("定义馆藏地址")};
             return new frm_SetPara(s, c.db);
         }},
    },
    .mainWindow = QStringLiteral("MDI_main"),
});

}  // namespace
}  // namespace folium::zubo
