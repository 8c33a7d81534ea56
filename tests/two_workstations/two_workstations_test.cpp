// Two workstations read one row; the first saves, then the second saves what it
// read before: the second save is refused with the shared message and the first
// save's values stay. One row of the table per form's save.

#include "acquisitions/orders/orders.h"
#include "admin/operators/operator_id.h"
#include "admin/operators/operator_rows.h"
#include "admin/operators/operator_store.h"
#include "admin/params/holiday_list.h"
#include "admin/params/lending_rule_store.h"
#include "admin/params/number_length_store.h"
#include "admin/params/status_list.h"
#include "admin/upkeep/class_table.h"
#include "admin/upkeep/marc_definitions.h"
#include "admin/z39servers/server_table.h"
#include "common/catalogue/book_search.h"
#include "circulation/queries/card_queries.h"
#include "cataloguing/catalog_save/save_command.h"
#include "cataloguing/catalog_save/tests/marc_fixture.h"
#include "cataloguing/editor/copies.h"
#include "cataloguing/labels/label_settings.h"
#include "cataloguing/routines/para_lists.h"
#include "periodicals/records/binding.h"
#include "periodicals/records/catalogue.h"
#include "periodicals/records/periodical_routines.h"
#include "periodicals/records/subscribers.h"
#include "readers/records/reader_lists.h"
#include "readers/records/reader_store.h"

#include "common/db/guard/procedures.h"
#include "common/isbn/publishers.h"
#include "common/db/guard/recordset.h"
#include "common/db/guard/row_as_read.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace folium {
namespace {

// The text each workstation's save writes.
QString typed(int workstation) { return workstation == 1 ? QStringLiteral("甲") : QStringLiteral("乙"); }

// One form's save under test. The test calls seed on the main connection, then calls readThenSave
// for each workstation before running either returned closure, so both closures hold what was read
// before any write.
struct SaveCase {
    // Passed to SCOPED_TRACE so that a failure names the case.
    const char* form;
    // Cases run in list order against one database, so a case may rely on rows an earlier case
    // left. The copy-status case has an empty seed and reads copy '0000001', which the copies-grid
    // case inserted.
    std::function<void(db::Database&)> seed;
    // Reads the row on one workstation; the save of what that workstation typed, to run later.
    std::function<std::function<void()>(db::Database&, int workstation)> readThenSave;
    // Reads the saved value back as text that compares with typed(1) or typed(2). Cases that store
    // numbers map them back to those texts.
    std::function<QString(db::Database&)> stored;
};

// The first column of the query's first row, as text.
QString cell(db::Database& db, const QString& sql) { return db.scalar(sql).toString(); }

// The label settings (one row without a key): each workstation saves its own font.
std::function<void()> readLabelSettingsThenSave(db::Database& db, int ws) {
    // The settings as this workstation reads them now. The closure keeps a copy, so the later save
    // is handed this snapshot and not the row as it stands when the save runs.
    const auto read = labels::loadLabelSettings(db);
    // db is captured by reference, so the closure must run while that Database is still open. The
    // test runs it within the same loop pass.
    return [&db, read, ws] {
        cat::LabelParams params = cat::LabelParams::defaults();
        params.frnt = typed(ws);
        // The same twelve box texts are used on both workstations, so the font is the only value
        // that differs between the two saves.
        const labels::SettingsBoxes texts = {"210", "297", "8", "3", "0", "0", "30", "5", "0", "0", "0", "0"};
        labels::saveLabelSettings(db, read, texts, true, params);
    };
}
// When bqcs does not hold exactly one row, this returns the row count instead of the font. A save
// that adds a second row instead of refusing then fails the comparison with typed(...).
QString storedLabelFont(db::Database& db) {
    const int rows = db.scalar("select count(*) from bqcs").toInt();
    return rows == 1 ? cell(db, "select frnt from bqcs") : QStringLiteral("rows: %1").arg(rows);
}

// The catalogue record (the cataloguing editors' save): each workstation puts
// its own author into the record it read and saves it.
std::function<void()> readRecordThenSave(db::Database& db, int ws) {
    // The sm row with key "1" as this workstation reads it. Its flh and zch go into the hit row,
    // and the whole map goes into asRead.
    const QVariantMap asRead = catsave::testing::rowAsRead(db, QStringLiteral("1"));
    return [&db, asRead, ws] {
        cat::CatalogueSession session;
        marc::MarcFieldTable record = catsave::testing::bookRecord();
        // The stored check reads sm.zzmc for key '1', so the test expects this field's text to end
        // up there.
        record.row(6).data = typed(ws);  // 200$f
        marc::Leader leader;
        catsave::SaveRequest request;
        request.fromCatalogue = true;
        request.editState = QStringLiteral("xg");
        request.hit = catsave::HitRow{QStringLiteral("1"), asRead.value("flh").toString(), asRead.value("zch")};
        request.asRead = asRead;
        // An empty recordset, so no copy rows are saved along with the record.
        db::Recordset noCopies;
        const catsave::SaveOutcome o = catsave::SaveCatalogue(db, session, record, leader, request, noCopies);
        // A record changed meanwhile comes back as such, read anew, for the editor to tell.
        if (o.stage == catsave::SaveOutcome::RecordChanged) throw db::RowChangedError(QStringLiteral("sm"));
        // Any other stage that is not Saved throws DbError with the first notice's text, or an
        // empty text when there is no notice. The test compares that text with rowChangedMessage,
        // so such a refusal fails the case.
        if (o.stage != catsave::SaveOutcome::Saved) throw db::DbError(o.notices.value(0).text);
    };
}

// Built once as a function-local static. The order of entries matters because the cases share one
// database; see seed.
const QList<SaveCase>& saveCases() {
    static const QList<SaveCase> cases = {
        {"图书订购管理: order head",
         [](db::Database& db) { acq::insertHead(db, acq::OrderHead{"P1", "D1", "书店", "", "", {}, {}, "op", 0, std::nullopt}); },
         [](db::Database& db, int ws) -> std::function<void()> {
             // Workstation 1 reads on the other connection and workstation 2 on the main one, and
             // both take the head the seed inserted.
             const acq::OrderHead read = acq::readHeads(db).at(0);
             // read stays unchanged and changed differs from it in one field. The update is handed
             // both.
             acq::OrderHead changed = read;
             changed.gys = typed(ws);
             return [&db, read, changed] { acq::updateHead(db, read, changed); };
         },
         [](db::Database& db) { return cell(db, "select gys from tsdd"); }},
        {"图书订购管理: order line",
         [](db::Database& db) {
             // A line of order "1", which the read below looks up by that number.
             acq::OrderLine l;
             l.ddph = QStringLiteral("1");
             l.sm = QStringLiteral("书");
             l.sl = 1;
             acq::insertLine(db, l);
         },
         [](db::Database& db, int ws) -> std::function<void()> {
             const acq::OrderLine read = acq::readLines(db, QStringLiteral("1")).at(0);
             acq::OrderLine changed = read;
             changed.zzmc = typed(ws);
             return [&db, read, changed] { acq::updateLine(db, read, changed); };
         },
         [](db::Database& db) { return cell(db, "select zzmc from yelk"); }},
        {"读者管理: reader",
         [](db::Database& db) {
             readers::ReaderRecord r;
             r.dzzh = QStringLiteral("000001");
             r.dzxm = QStringLiteral("王");
             readers::AddReader(db, r);
         },
         [](db::Database& db, int ws) -> std::function<void()> {
             // The result is dereferenced without a check, so the reader '000001' that the seed
             // added must be found.
             const readers::ReaderRecord read = *readers::ReadReader(db, QStringLiteral("000001"));
             readers::ReaderRecord changed = read;
             changed.dh = typed(ws);
             return [&db, read, changed] { readers::UpdateReader(db, read, changed); };
         },
         [](db::Database& db) { return cell(db, "select dh from reader"); }},
        {"读者证管理: reader card",
         [](db::Database& db) { db.execute("insert into reader (dzzh,dzxm,qkje) values ('000002','李',0)"); },
         [](db::Database& db, int ws) -> std::function<void()> {
             // The columns come in the order of readercard::kReaderColumns, so index 7 stays bz
             // only while that list keeps bz eighth.
             const QVariantList read =
                 db.select("select " + readercard::kReaderColumns.join(u',') + " from reader where dzzh='000002'")
                     .rows.at(0);
             QVariantList changed = read;
             changed[7] = typed(ws);  // bz
             return [&db, read, changed] { circ::saveReader(db, read, changed); };
         },
         [](db::Database& db) { return cell(db, "select bz from reader where dzzh='000002'"); }},
        {"用户管理: operator",
         [](db::Database& db) {
             admin::OperatorInput in;
             in.name = QStringLiteral("张三");
             in.login = QStringLiteral("zhang");
             admin::addOperator(db, in);
         },
         [](db::Database& db, int ws) -> std::function<void()> {
             // The operator input is rebuilt from the row's name and login, with only the unit
             // replaced by this workstation's text. stored reads it back as yhdw.
             const admin::OperatorRow read = admin::readOperators(db).at(0);
             admin::OperatorInput in;
             in.name = read.name;
             in.login = read.login;
             in.unit = typed(ws);
             return [&db, read, in] { admin::changeOperator(db, read, in); };
         },
         [](db::Database& db) { return cell(db, "select yhdw from [user]"); }},
        {"号码长度: number length",
         [](db::Database& db) { db.execute("insert into para (hmcd) values (7)"); },
         [](db::Database& db, int ws) -> std::function<void()> {
             // The length as text, as read. Workstation 1 saves "8" and workstation 2 saves "9".
             // stored maps "8" to typed(1) and any other value to typed(2), so after the first
             // save hmcd "8" reads as typed(1), and after the re-save "9" reads as typed(2).
             const QString read = admin::readLengthText(db, db::NumberLength::BookBarcode);
             return [&db, read, ws] {
                 admin::saveNumberLength(db, db::NumberLength::BookBarcode, read, ws == 1 ? "8" : "9");
             };
         },
         [](db::Database& db) { return cell(db, "select hmcd from para") == "8" ? typed(1) : typed(2); }},
        {"流通参数: lending rules",
         [](db::Database& db) { db.execute("update para set dzlx='学生',zdjs=5"); },
         [](db::Database& db, int ws) -> std::function<void()> {
             // The seed sets zdjs to 5. Workstation 1 writes "7" and workstation 2 writes "9", and
             // stored maps "7" to typed(1) and anything else to typed(2).
             const admin::TypeRules read = admin::readTypeRules(db).at(0);
             admin::RuleTexts numbers = read.numbers;
             numbers[admin::kZdjs] = ws == 1 ? QStringLiteral("7") : QStringLiteral("9");
             return [&db, read, numbers] { admin::saveTypeRules(db, read, numbers, false, false); };
         },
         [](db::Database& db) { return cell(db, "select zdjs from para") == "7" ? typed(1) : typed(2); }},
        {"馆藏状态: holding statuses",
         [](db::Database& db) { db.execute("update para set gczt=null"); },
         [](db::Database& db, int ws) -> std::function<void()> {
             // The list as read. The save gets both the list it was read from and the new
             // one-entry list.
             const QStringList read = admin::readStatusList(db);
             return [&db, read, ws] { admin::saveStatusList(db, read, {typed(ws)}); };
         },
         [](db::Database& db) { return admin::readStatusList(db).value(0); }},
        {"假期设置: holidays",
         [](db::Database& db) { db.execute("update para set jqsz=null"); },
         [](db::Database& db, int ws) -> std::function<void()> {
             const QStringList read = admin::readHolidayList(db);
             return [&db, read, ws] { admin::saveHolidayList(db, read, {typed(ws)}); };
         },
         [](db::Database& db) { return admin::readHolidayList(db).value(0); }},
        {"分类号管理: class entry",
         [](db::Database& db) {
             // The table is emptied first, so the max(id) below finds the entry this seed inserts.
             // An id of 0 with no read row makes this save an insert.
             db.execute("delete from fzfl");
             upkeep::saveClassEntry(db, 0, {"T", "工业技术", "", "", "", ""}, std::nullopt);
         },
         [](db::Database& db, int ws) -> std::function<void()> {
             // The entry the seed inserted, as the only row left.
             const qint64 id = db.scalar("select max(id) from fzfl").toLongLong();
             const auto read = upkeep::readClassEntry(db, id);
             upkeep::ClassEntry changed = *read;
             // Index 1, the second of the six values the seed passed, is the value stored reads
             // back as jbsm.
             changed[1] = typed(ws);
             return [&db, id, read, changed] { upkeep::saveClassEntry(db, id, changed, read); };
         },
         [](db::Database& db) { return cell(db, "select jbsm from fzfl"); }},
        {"MARC定义: field",
         [](db::Database& db) {
             // Any field '999' is removed first, so the save with no previous row (nullopt) starts
             // from no such field.
             db.execute("delete from mrc where fno='999'");
             upkeep::saveField(db, std::nullopt, {"999", "本地", 0, 0, 1, {}});
         },
         [](db::Database& db, int ws) -> std::function<void()> {
             // Scans every field for fno '999'. read stays default-constructed if none is found.
             upkeep::DefinitionRow read;
             for (const upkeep::DefinitionRow& r : upkeep::marcFields(db))
                 if (r.values.value(0).toString() == "999") read = r;
             // typed(ws) goes in the second position, which stored reads back as fms.
             const upkeep::DefinitionEdit edit{"999", typed(ws), 0, 0, 1, {}};
             return [&db, read, edit] { upkeep::saveField(db, read, edit); };
         },
         [](db::Database& db) { return cell(db, "select fms from mrc where fno='999'"); }},
        {"MARC定义: subfield",
         [](db::Database& db) {
             // As for the field: subfields of '999' are cleared so the save with no previous row
             // starts fresh.
             db.execute("delete from mrcsub where fno='999'");
             upkeep::saveSubfield(db, "999", std::nullopt, {"a", "本地", 0, 0, 1, {}});
         },
         [](db::Database& db, int ws) -> std::function<void()> {
             // The first subfield of '999', the one the seed added.
             const upkeep::DefinitionRow read = upkeep::marcSubfields(db, "999").at(0);
             const upkeep::DefinitionEdit edit{"a", typed(ws), 0, 0, 1, {}};
             return [&db, read, edit] { upkeep::saveSubfield(db, "999", read, edit); };
         },
         [](db::Database& db) { return cell(db, "select sms from mrcsub where fno='999'"); }},
        {"编目参数列表: holding places",
         [](db::Database& db) { db.execute("update para set gcdz=null"); },
         [](db::Database& db, int ws) -> std::function<void()> {
             // The list is kept in the para column gcdz, which the seed set to null.
             const QStringList read = cat::ReadParaList(db, "gcdz");
             return [&db, read, ws] { cat::SaveParaList(db, "gcdz", read, {typed(ws)}); };
         },
         [](db::Database& db) { return cat::ReadParaList(db, "gcdz").value(0); }},
        {"读者类型: type list",
         [](db::Database& db) { db.execute("update para set dzlx=null"); },
         [](db::Database& db, int ws) -> std::function<void()> {
             const QList<readers::ListEntry> read = readers::ReadTypeList(db);
             return [&db, read, ws] { readers::SaveTypeList(db, read, {{typed(ws), -1}}); };
         },
         [](db::Database& db) { return readers::ReadTypeList(db).value(0).text; }},
        {"读者单位: unit list",
         [](db::Database& db) { db.execute("update para set dzdw=null"); },
         [](db::Database& db, int ws) -> std::function<void()> {
             const QList<readers::ListEntry> read = readers::ReadUnitList(db);
             return [&db, read, ws] { readers::SaveUnitList(db, read, {{typed(ws), -1}}); };
         },
         [](db::Database& db) { return readers::ReadUnitList(db).value(0).text; }},
        {"出版社: publisher",
         [](db::Database& db) { isbn::AddPublisher(db, isbn::Publisher{"7-04-", "高教", "北京", "", "", "", ""}); },
         [](db::Database& db, int ws) -> std::function<void()> {
             // The first publisher, the one the seed added. Only address changes, and stored reads
             // it as cb_address.
             const isbn::Publisher read = isbn::AllPublishers(db).at(0);
             isbn::Publisher changed = read;
             changed.address = typed(ws);
             return [&db, read, changed] { isbn::ReplacePublisher(db, read, changed); };
         },
         [](db::Database& db) { return cell(db, "select cb_address from chuban"); }},
        {"Z39.50服务器: server",
         [](db::Database& db) { admin::addServer(db, {"国图", "host", "210", "db", "", ""}); },
         [](db::Database& db, int ws) -> std::function<void()> {
             const admin::ServerRow read = admin::readServers(db).at(0);
             // Index 4 of the boxes is the value stored reads back as usr.
             admin::ServerBoxes boxes = read.boxes;
             boxes[4] = typed(ws);
             return [&db, read, boxes] { admin::changeServer(db, read, boxes); };
         },
         [](db::Database& db) { return cell(db, "select usr from marc_server"); }},
        {"编目: copies grid",
         [](db::Database& db) {
             // Copy '0000001' of book '2' is used here and again by the copy-status case further
             // down.
             db.execute("insert into sm (kzh,sm) values ('2','书')");
             db.execute("insert into scxx (kzh,tmh,cz,zt) values (2,'0000001','一楼','馆藏')");
         },
         [](db::Database& db, int ws) -> std::function<void()> {
             // Each workstation opens its own recordset on the copies of book 2, keyed by tmh. The
             // shared_ptr lets the returned closure, which std::function must be able to copy,
             // keep that recordset alive.
             auto copies = std::make_shared<db::Recordset>(db::Recordset::open(
                 db, QString::fromLatin1(editor::kCopiesSelect), {2}, QStringLiteral("scxx"), {QStringLiteral("tmh")}));
             // The edit is made at read time. Only updateBatch is deferred, so the batch write is
             // the step that must be refused.
             copies->moveFirst();
             copies->setValue(QStringLiteral("cz"), typed(ws));
             return [copies] { copies->updateBatch(); };
         },
         [](db::Database& db) { return cell(db, "select cz from scxx where tmh='0000001'"); }},
        {"MARC数据池: pool record",
         [](db::Database& db) { db.execute("insert into tsm (kzh,sm) values ('1','书')"); },
         [](db::Database& db, int ws) -> std::function<void()> {
             // All pool rows, keyed by id. The seed added one row, so moveFirst lands on it.
             auto hits = std::make_shared<db::Recordset>(
                 db::Recordset::open(db, "select * from tsm", {}, QStringLiteral("tsm"), {QStringLiteral("id")}));
             hits->moveFirst();
             hits->setValue(QStringLiteral("sm"), typed(ws));
             return [hits] { hits->updateBatch(); };
         },
         [](db::Database& db) { return cell(db, "select sm from tsm"); }},
        {"图书流通: copy status",
         [](db::Database&) {},
         [](db::Database& db, int ws) -> std::function<void()> {
             // The status as read. It is handed to the save as the status the row had when it was
             // read.
             const QVariant read = db.scalar("select zt from scxx where tmh='0000001'");
             return [&db, read, ws] {
                 const catalogue::StatusChange change =
                     catalogue::changeCopyStatus(db, "0000001", read, typed(ws), {typed(1), typed(2)});
                 // Any outcome other than Saved becomes a DbError with the window's message, which
                 // the test compares with the shared message.
                 if (change.outcome != catalogue::StatusOutcome::Saved) throw db::DbError(change.message);
             };
         },
         [](db::Database& db) { return cell(db, "select zt from scxx where tmh='0000001'"); }},
        {"期刊订购: periodical",
         [](db::Database& db) {
             periodicals::Periodical p;
             p.bkmc = QStringLiteral("读者");
             periodicals::insertPeriodical(db, p);
         },
         [](db::Database& db, int ws) -> std::function<void()> {
             // The first of all periodicals, the one the seed inserted.
             const periodicals::Periodical read =
                 periodicals::readPeriodicals(db, periodicals::PeriodicalList::All).at(0);
             periodicals::Periodical changed = read;
             changed.bz = typed(ws);
             return [&db, read, changed] { periodicals::updatePeriodical(db, read, changed); };
         },
         [](db::Database& db) { return cell(db, "select bz from qkml"); }},
        {"期刊订购: subscriber",
         [](db::Database& db) {
             // The subscriber is tied to the periodical just inserted through max(id). Its date is
             // bound as a parameter.
             db.execute("insert into qkml (bkmc,fxlb) values ('订户刊','月　刊')");
             db.execute("insert into qkdh (dhhm,dhxm,qkbh,dysj,dyqs,dysl,je) "
                        "values ('001','一室',(select max(id) from qkml),?,12,1,100)",
                        {QDate(2026, 1, 5)});
         },
         [](db::Database& db, int ws) -> std::function<void()> {
             // qkid is used both to read the subscribers and in the key {qkid, 2026, 12} handed to
             // the save.
             const int qkid = db.scalar("select max(id) from qkml").toInt();
             const periodicals::Subscriber read = periodicals::readSubscribers(db, qkid).at(0);
             periodicals::Subscriber changed = read;
             changed.dhxm = typed(ws);
             // mutable makes the closure's copy of changed non-const inside the call.
             return [&db, read, changed, qkid]() mutable {
                 periodicals::saveSubscriber(db, changed, {qkid, 2026, 12}, read);
             };
         },
         [](db::Database& db) { return cell(db, "select dhxm from qkdh"); }},
        {"编目: catalogue record",
         [](db::Database& db) { db.execute("insert into sm (kzh,sm,flh,zch) values ('1','书','TP311','1')"); },
         readRecordThenSave, [](db::Database& db) { return cell(db, "select zzmc from sm where kzh='1'"); }},
        {"标签设置: label settings, first row", [](db::Database& db) { db.execute("delete from bqcs"); },
         readLabelSettingsThenSave, storedLabelFont},
        {"标签设置: label settings, the only row",
         [](db::Database& db) {
             // bqcs holds exactly one row, so both workstations read that same row.
             db.execute("delete from bqcs");
             db.execute("insert into bqcs (dyfx,zzkd,zzcd,hs,ls,frnt) values (?,210,297,8,3,'宋体')", {true});
         },
         readLabelSettingsThenSave, storedLabelFont},
    };
    return cases;
}

using TwoWorkstationsTest = db::testing::DbTest;

// For each case, workstation 1 reads on a second connection and workstation 2 on the main one.
// Both read before either saves, and the test then checks that the second save is refused, the
// first value stays, and a fresh read lets workstation 2 save.
TEST_P(TwoWorkstationsTest, TheSecondSaveOfARowReadBeforeTheFirstIsRefused) {
    // The saves of the operator and periodical cases call routines found through this registry.
    admin::registerOperatorRoutines(db::ProcedureRegistry::instance());
    periodicals::registerPeriodicalRoutines(db::ProcedureRegistry::instance());
    // A second connection to the same test database, playing workstation 1.
    auto other = testDatabase().openAnother();
    for (const SaveCase& c : saveCases()) {
        SCOPED_TRACE(c.form);
        c.seed(db());
        // Both reads happen before either save runs. This order is what makes workstation 2's read
        // stale.
        const std::function<void()> first = c.readThenSave(*other, 1);
        const std::function<void()> second = c.readThenSave(db(), 2);
        EXPECT_NO_THROW(first());
        try {
            // Exceptions that are not DbError are not caught here, so they escape and fail the
            // test.
            second();
            ADD_FAILURE() << "the second save went through";
        } catch (const db::DbError& e) {  // RowChangedError, or a form's refusal in its words
            // Only the shared message passes, so a form that refuses in its own words fails.
            EXPECT_EQ(e.message(), db::rowChangedMessage());
        }
        // The refused save must have written nothing over workstation 1's value.
        EXPECT_EQ(c.stored(db()), typed(1));
        // Read again, the second workstation's save goes through.
        EXPECT_NO_THROW(c.readThenSave(db(), 2)());
        // After the fresh read, workstation 2's value replaces workstation 1's.
        EXPECT_EQ(c.stored(db()), typed(2));
    }
}

// Binding marks: each desk writes only the issues whose mark it changes, each while
// it still holds the mark the desk's list holds, so neither a binding nor the taking
// back of one undoes another desk's marks.
TEST_P(TwoWorkstationsTest, BindingMarksOfAnotherDeskStay) {
    // The other connection is desk A and the main connection is desk B.
    auto other = testDatabase().openAnother();
    db().execute("insert into qkml (bkmc,fxlb) values ('装订刊','月　刊')");
    const int qkid = db().scalar("select max(id) from qkml").toInt();
    // Four issues, 1 to 4, all starting with zdbj 0.
    for (int qs = 1; qs <= 4; ++qs)
        db().execute("insert into ddgl (qkbh,nf,qs,ydsl,sdsl,zdbj) values (?,2026,?,10,10,0)", {qkid, qs});
    // Lists the issues marked zdbj=1, in issue order.
    auto bound = [&] {
        QList<int> issues;
        for (const QVariantList& r : db().select("select qs from ddgl where zdbj=1 order by qs").rows)
            issues << r.value(0).toInt();
        return issues;
    };
    // Both desks read the four unbound issues before either stores any marks.
    QList<periodicals::BindableIssue> deskA = periodicals::readBindableIssues(*other, qkid);
    QList<periodicals::BindableIssue> deskB = periodicals::readBindableIssues(db(), qkid);
    ASSERT_EQ(deskA.size(), 4);

    // Disjoint issues: both bindings stay, and A taking its own back leaves B's.
    periodicals::storeBindingMarks(*other, deskA, {true, true, false, false});
    // Desk B's list was read before A stored. B's marks on 3 and 4 are still accepted because it
    // changes only those issues.
    periodicals::storeBindingMarks(db(), deskB, {false, false, true, true});
    EXPECT_EQ(bound(), (QList<int>{1, 2, 3, 4}));
    // Desk A clears 1 and 2. Issues 3 and 4 stay bound because A's list leaves them unchanged.
    periodicals::storeBindingMarks(*other, deskA, {false, false, false, false});
    EXPECT_EQ(bound(), (QList<int>{3, 4}));

    // An issue the other desk bound meanwhile: refused, nothing of the save written.
    deskA = periodicals::readBindableIssues(*other, qkid);
    QList<periodicals::BindableIssue> deskBAgain = periodicals::readBindableIssues(db(), qkid);
    // With 3 and 4 bound, only issues 1 and 2 are listed now.
    ASSERT_EQ(deskA.size(), 2);
    // Desk A binds issues 1 and 2.
    periodicals::storeBindingMarks(*other, deskA, {true, true});
    try {
        // Desk B, working from its list read before A's save, changes only the second entry, issue
        // 2, which A has just bound, so the save is refused.
        periodicals::storeBindingMarks(db(), deskBAgain, {false, true});
        ADD_FAILURE() << "the second binding went through";
    } catch (const db::RowChangedError& e) {
        EXPECT_EQ(e.message(), db::rowChangedMessage());
    }
    // None of B's refused save was written: A's 1 and 2 and the earlier 3 and 4 are all still
    // bound.
    EXPECT_EQ(bound(), (QList<int>{1, 2, 3, 4}));
    // Desk B's taking back of its own marks leaves A's.
    periodicals::storeBindingMarks(db(), deskB, {false, false, false, false});
    // Only issues 3 and 4 change from what desk B last stored, so only they are cleared and A's 1
    // and 2 stay.
    EXPECT_EQ(bound(), (QList<int>{1, 2}));
}

FOLIUM_DB_TEST_BACKENDS(TwoWorkstationsTest);

}  // namespace
}  // namespace folium
