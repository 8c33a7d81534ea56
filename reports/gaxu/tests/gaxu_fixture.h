#pragma once
// The report library of the routine tests with an operator, scripted dialogs,
// and the main form made as the program makes it.

#include "reports/gaxu/frm_main.h"
#include "reports/gaxu/gaxu_session.h"
#include "reports/routines/tests/report_fixture.h"

#include "common/dialogs/scripted_dialogs.h"

#include <memory>

namespace folium::gaxu::testing {

using reports::testing::kToday;

class GaxuTest : public reports::testing::ReportTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void addOperator();
    GaxuSession& session();
    // The main form, loaded; the dialogs it asked while loading are cleared.
    frm_main& mainForm();
    // Selects the list item of `key` and double-clicks it.
    void runReport(const QString& key);
    int count(const QString& sql, const QVariantList& binds = {});
    // Saves a picture of `window` (and the last report as a PDF) into
    // FOLIUM_SCREENSHOT_DIR when it names a folder.
    void photograph(QWidget& window, const QString& name);

    ui::ScriptedDialogs dialogs;
    std::unique_ptr<ui::DialogsScope> dialogsScope;

private:
    std::unique_ptr<GaxuSession> m_session;
    std::unique_ptr<frm_main> m_main;
};

}  // namespace folium::gaxu::testing
