#include "admin/maintenance/system_init.h"

#include "admin/maintenance/backup_name.h"

#include "common/db/database.h"
#include "common/oplog/operation_log.h"

#include <array>

#include <stdexcept>

namespace folium::admin {

namespace {

struct InitStep {
    const char* progress;   // empty: the caption stays
    const char* statement;  // step 17 chooses its own
    // The rows that name the step's rows, deleted before them in the step's transaction.
    std::array<const char*, 3> namingRows{};
};

// In this order: the copies before the catalogue, the log emptied before the
// run's own row is written.
constexpr InitStep kSteps[kInitSteps] = {
    {"正在初始化图书数据，请耐心等待……", "delete from scxx", {"delete from lt", "delete from tsxj", "delete from tsyj"}},
    {"正在初始化读者数据，请耐心等待……", "delete from reader"},
    {"正在初始化罚款记录，请耐心等待……", "delete from fk"},
    {"正在初始化流通数据，请耐心等待……", "delete from lt"},
    {"正在初始化流通数据，请耐心等待……", "delete from ltjl"},
    {"正在初始化系统日志，请耐心等待……", "delete from log"},
    {"正在初始化期刊数据，请耐心等待……", "delete from qkml", {"delete from qkdh", "delete from ddgl"}},
    {"正在初始化订户信息，请耐心等待……", "delete from qkdh"},
    {"正在初始化订购信息，请耐心等待……", "delete from ddgl"},
    {"正在初始化系统数据，请耐心等待……", "delete from tsdd", {"delete from yelk"}},
    {"正在初始化系统数据，请耐心等待……", "delete from tsdy"},
    {"正在初始化系统数据，请耐心等待……", "delete from tscc"},
    {"正在初始化系统数据，请耐心等待……", "delete from yelk"},
    {"正在初始化系统数据，请耐心等待……", "delete from tsxj"},
    {"正在初始化系统数据，请耐心等待……", "delete from tsyj"},
    {"", "update para set dzdw=null"},
    {"正在初始化编目数据，请耐心等待……", ""},
};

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

void runInitStep(db::Database& db, int number, CatalogueChoice choice) {
    if (number == kInitSteps) {
        // zch is a text column: the reset sequence number is the text "0". The book
        // types go with their records.
        db.execute(choice == CatalogueChoice::Empty ? QStringLiteral("delete from sm")
                                                    : QStringLiteral("update sm set zch='0'"));
        return;
    }
    const InitStep& s = step(number);
    db::Transaction tx(db);
    for (const char* naming : s.namingRows)
        if (naming) db.execute(QString::fromLatin1(naming));
    db.execute(QString::fromLatin1(s.statement));
    tx.commit();
}

QString initDoneRemark(const QDateTime& now) { return stamp(now) + QStringLiteral("系统初始化!"); }

QString initCancelRemark(const QDateTime& now) {
    return stamp(now) + QStringLiteral("系统初始化操作于[") + timeText(now.time()) + QStringLiteral("]取消!");
}

void writeInitLog(db::Database& db, const QString& operatorName, const QString& remark) {
    oplog::WriteLog(db, oplog::LogProgram::Administration, operatorName, oplog::LogAction::Operation, remark);
}

}  // namespace folium::admin
