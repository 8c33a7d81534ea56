#pragma once
// The duplicate check of the cataloguing editors (the MARC editor and the
// simple editor), run from their duplicate-search panel: the catalogue sm,
// then the pool tsm, then the operator's Z39.50 server; the first source with
// a hit fills the hit grid and its first hit is shown; no hit anywhere starts
// a new record. A table of the library that cannot be searched is told and ends
// the check: the hit grid is emptied and marked as not read, and no new record is
// started as if the library held none (a server that fails counts as no hit). A hit click shows the hit with its copies (catalogue hits) or
// none (pool and server hits).
//
// What the two editors do differently comes in `CheckSteps`; `carryDuplicateCheck`
// builds the panel and the check into an editor.

#include "cataloguing/editor/duplicate_search.h"
#include "cataloguing/forms/duplicate_search_panel.h"

#include <QDate>
#include <QPushButton>

#include <functional>
#include <memory>

namespace folium::cat {
struct CatalogueSession;
}

namespace folium::catforms {

struct CheckSteps {
    IsbnTerm isbn = IsbnTerm::Ean13;
    // The statement of one local pass on `table` ("sm" or "tsm").
    std::function<editor::SearchSql(const QString& table, const QString& key, const QString& text, int maxRnt,
                                    const QDate& today)>
        statement;
    std::function<QString(int hits)> localCaption;   // the frame's caption after a local pass
    std::function<void()> started;                   // a search begins (the edit state is cleared)
    std::function<void()> noHit;                     // no source has a hit: a new record
    std::function<void()> showHit;                   // the current hit into the record, browse mode
    std::function<void(const QString& kzh)> showCopies;
    std::function<void()> hitCommands;               // a hit click enables the editor's commands on it
};

class CatalogueDuplicateCheck {
public:
    CatalogueDuplicateCheck(DuplicateSearchPanel& panel, db::Database& db, cat::CatalogueSession& session,
                            db::Recordset& hits, bool& fromCatalogue, CheckSteps steps);

    DuplicateSearchPanel& panel() { return m_panel; }
    void run();         // 查重
    void hitClicked();  // a click on a hit

private:
    // Opens the hits on one local statement; the number of hits, 0 after an error.
    // The hits of a table; -1 when it could not be searched (told, the grid marked).
    int localPass(const editor::SearchSql& statement, const QString& table);
    // The operator's server; its hit count, 0 without a server or after an error.
    int onlinePass();
    int notSearched();

    DuplicateSearchPanel& m_panel;
    db::Database& m_db;
    cat::CatalogueSession& m_session;
    db::Recordset& m_hits;
    bool& m_fromCatalogue;
    CheckSteps m_steps;
};

// The panel and the check of a cataloguing editor whose controls, state and
// handlers carry the frame's names (FraCc … CmdXs, EditState, FromCatalogue,
// CmdCc_Click, BibGrd_Click, the hit commands' handlers, ShowHitRecord,
// SetBrowseMode, ShowCopies, CmdMdf and CmdDel). `steps` brings the
// statement, the ISBN conversion and the local caption.
template <class Editor>
std::unique_ptr<CatalogueDuplicateCheck> carryDuplicateCheck(Editor& e, db::Database& db,
                                                             cat::CatalogueSession& session, db::Recordset& hits,
                                                             const PanelLayout& layout, CheckSteps steps) {
    auto* panel = new DuplicateSearchPanel(&e, hits, layout);
    e.FraCc = panel->FraCc;
    e.CmbTj = panel->CmbTj;
    e.TxtTj = panel->TxtTj;
    e.CmdCc = panel->CmdCc;
    e.BibGrd = panel->BibGrd;
    e.CmdDj = panel->CmdDj;
    e.CmdTl = panel->CmdTl;
    e.CmdFb = panel->CmdFb;
    e.CmdXs = panel->CmdXs;
    panel->search = [&e] { e.CmdCc_Click(); };
    panel->hitClicked = [&e] { e.BibGrd_Click(); };
    QObject::connect(e.CmdDj, &QPushButton::clicked, &e, [&e] { e.CmdDj_Click(); });
    QObject::connect(e.CmdTl, &QPushButton::clicked, &e, [&e] { e.CmdTl_Click(); });
    QObject::connect(e.CmdFb, &QPushButton::clicked, &e, [&e] { e.CmdFb_Click(); });
    QObject::connect(e.CmdXs, &QPushButton::clicked, &e, [&e] { e.CmdXs_Click(); });
    steps.started = [&e] { e.EditState.clear(); };
    steps.noHit = [&e] { e.CmdXs_Click(); };
    steps.showHit = [&e] {
        e.ShowHitRecord();
        e.SetBrowseMode();
    };
    steps.showCopies = [&e](const QString& kzh) { e.ShowCopies(kzh); };
    steps.hitCommands = [&e] {
        e.CmdMdf->setEnabled(true);
        e.CmdDel->setEnabled(true);
    };
    return std::make_unique<CatalogueDuplicateCheck>(*panel, db, session, hits, e.FromCatalogue, std::move(steps));
}

}  // namespace folium::catforms
