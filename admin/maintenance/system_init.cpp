#include "admin/maintenance/system_init.h"

#include "admin/maintenance/backup_name.h"

#include "common/db/database.h"
#include "common/db/dialect.h"
#include "common/db/guard/row_as_read.h"
#include "common/db/guard/whole_catalogue_lock.h"
#include "common/db/schema/table.h"
#include "common/oplog/operation_log.h"

#include <stdexcept>

namespace folium::admin {

namespace {

struct InitStep {
    const char* progress;   // empty: the caption stays
    const char* statement;  // step 17 chooses its own
};

// In this order: the copies before the catalogue, the log emptied before the
// run's own row is written.
constexpr InitStep kSteps[kInitSteps] = {
    {"正在初始化图书数据，请耐心等待……", "delete from scxx"},
    {"正在初始化读者数据，请耐心等待……", "delete from reader"},
    {"正在初始化罚款记录，请耐心等待……", "delete from fk"},
    {"正在初始化流通数据，请耐心等待……", "delete from lt"},
    {"正在初始化流通数据，请耐心等待……", "delete from ltjl"},
    {"正在初始化系统日志，请耐心等待……", "delete from log"},
    {"正在初始化期刊数据，请耐心等待……", "delete from qkml"},
    {"正在初始化订户信息，请耐心等待……", "delete from qkdh"},
    {"正在初始化订购信息，请耐心等待……", "delete from ddgl"},
    {"正在初始化系统数据，请耐心等待……", "delete from tsdd"},
    {"正在初始化系统数据，请耐心等待……", "delete from tsdy"},
    {"正在初始化系统数据，请耐心等待……", "delete from tscc"},
    {"正在初始化系统数据，请耐心等待……", "delete from yelk"},
    {"正在初始化系统数据，请耐心等待……", "delete from tsxj"},
    {"正在初始化系统数据，请耐心等待……", "delete from tsyj"},
    {"", "update para set dzdw=null"},
    {"正在初始化编目数据，请耐心等待……", ""},
};

// The rows that cannot outlive what a step deletes (the database refuses to delete a
// row they name): they go first, in the step's transaction, each reference to the
// step's table that the schema declares (schema/table.h) in its order. A copy's loans,
// renewal counters and reservations go with the copies, a reader's with the readers,
// a periodical's subscribers and issues with the periodicals, an order's lines with
// the orders; rows naming nothing stay for their own steps, and rows that go with
// their parent row (a cascade) need nothing.
void deleteNamingRows(db::Database& db, const QString& table) {
    for (const db::NamingReference& r : db::referencesTo(table)) {
        const db::ForeignKey& k = *r.key;
        if (k.onDelete == db::ReferenceAction::Cascade) continue;
        const QString child = db::quotedPlainName(r.table->name);
        if (k.idAsText) {
            db.execute(QStringLiteral("delete from %1 where %2 in (select cast(%3 as varchar(20)) from %4)")
                           .arg(child, db::quotedPlainName(k.columns[0]), db::quotedPlainName(k.parentColumns[0]),
                                db::quotedPlainName(table)));
            continue;
        }
        QStringList named;
        for (const QString& c : k.columns) named << db::quotedPlainName(c) + QStringLiteral(" is not null");
        db.execute(QStringLiteral("delete from %1 where %2").arg(child, named.join(QStringLiteral(" and "))));
    }
}

// The table a step empties ("delete from scxx"); empty for any other statement.
QString emptiedTable(const char* statement) {
    const QStringList words = QString::fromLatin1(statement).split(QLatin1Char(' '));
    return words.size() == 3 && words[0] == QLatin1String("delete") && words[1] == QLatin1String("from") ? words[2]
                                                                                                      : QString();
}

// A desk that lends, renews or reserves meanwhile may name a copy or reader again
// between the step's first statements and its last, which the database then refuses:
// the step runs again, taking the new rows with it.
constexpr int kStepAttempts = 3;

const InitStep& step(int number) {
    if (number < 1 || number > kInitSteps) throw std::out_of_range("no such initialisation step");
    return kSteps[number - 1];
}

QString stamp(const QDateTime& now) {
    return QLatin1Char('[') + shortDateText(now.date()) + QStringLiteral("][") + timeText(now.time()) +
           QLatin1Char(']');
}

}  // namespace

QString initProgressText(int number) { return QString::fromUtf8(step(number).progress); }

void runInitStep(db::Database& db, const db::WholeCatalogueLock& lock, int number, CatalogueChoice choice) {
    step(number);  // out of range: refused before anything runs
    for (int attempt = 1;; ++attempt) {
        try {
            db::Transaction tx(db);
            if (number == kInitSteps) {
                if (choice == CatalogueChoice::Empty) {
                    // Copies a workstation added since the first step go with their
                    // records, and what names those copies with them.
                    for (const db::NamingReference& r : db::referencesTo(QStringLiteral("scxx"))) {
                        if (r.key->onDelete == db::ReferenceAction::Cascade) continue;
                        db.execute(QStringLiteral("delete from %1 where %2 in (select %3 from scxx where kzh is not null)")
                                       .arg(db::quotedPlainName(r.table->name), db::quotedPlainName(r.key->columns[0]),
                                            db::quotedPlainName(r.key->parentColumns[0])));
                    }
                    db.execute(QStringLiteral("delete from scxx where kzh is not null"));
                    db.execute(QStringLiteral("delete from sm"));
                } else {
                    // zch is a text column: the reset sequence number is the text "0".
                    db.execute(QStringLiteral("update sm set zch='0'"));
                }
            } else {
                const QString emptied = emptiedTable(step(number).statement);
                if (!emptied.isEmpty()) deleteNamingRows(db, emptied);
                db.execute(QString::fromLatin1(step(number).statement));
            }
            lock.commit(tx);
            return;
        } catch (const db::DbError& e) {
            if (attempt >= kStepAttempts || !db::isReferenceRefusal(e)) throw;
        }
    }
}

QString initDoneRemark(const QDateTime& now) { return stamp(now) + QStringLiteral("系统初始化!"); }

QString initCancelRemark(const QDateTime& now) {
    return stamp(now) + QStringLiteral("系统初始化操作于[") + timeText(now.time()) + QStringLiteral("]取消!");
}

void writeInitLog(db::Database& db, const QString& operatorName, const QString& remark) {
    oplog::WriteLog(db, oplog::LogProgram::Administration, operatorName, oplog::LogAction::Operation, remark);
}

}  // namespace folium::admin
