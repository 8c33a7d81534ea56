/*
 * Writes one row to the operation log table and holds the code tables that turn action and system
 * codes into the stored Chinese texts. The LogProgram overload looks up the program's variant and
 * system code, then calls the raw-code overload. That overload reads the clock once, binds six
 * values into the insert, and rethrows a database error unless the variant is Readers. For Readers
 * it returns an information notice instead.
 */
#include "common/oplog/operation_log.h"

#include "common/db/database.h"
#include "common/platform/clock.h"

namespace folium::oplog {

// Administration and MarcTools share a variant. The default covers Cataloguing, Acquisitions,
// Periodicals and Circulation.
LogVariant variantOf(LogProgram program) {
    switch (program) {
    case LogProgram::Administration:
    // MarcTools shares Administration's texts, so its action 3 is written as "操作".
    case LogProgram::MarcTools: return LogVariant::Administration;
    case LogProgram::Readers: return LogVariant::Readers;
    case LogProgram::ReportCentre: return LogVariant::ReportCentre;
    default: return LogVariant::Standard;
    }
}

// The switch has no default, so the compiler can flag a new LogProgram. A value outside the
// enumerators falls through to -1, which LogSystemText turns into empty text.
qint16 systemCodeOf(LogProgram program) {
    switch (program) {
    case LogProgram::Cataloguing: return LogSystem::Cataloguing;
    case LogProgram::Acquisitions: return LogSystem::Acquisitions;
    case LogProgram::Periodicals: return LogSystem::Periodicals;
    case LogProgram::Readers: return LogSystem::Readers;
    case LogProgram::Circulation: return LogSystem::Circulation;
    case LogProgram::Administration:
    case LogProgram::MarcTools: return LogSystem::Administration;
    // Code 6 is written as "报表中心" only because the report centre's variant also renames it.
    case LogProgram::ReportCentre: return LogSystem::Reserved;
    }
    return -1;
}

// Enter and Leave have the same text in every variant. After that, Readers maps every other code
// to "错误", even -1. Other variants give "错误" only for code 2, and "操作" for code 3 only in
// Administration.
QString LogActionText(LogVariant variant, qint16 action) {
    switch (action) {
    case LogAction::Enter: return QStringLiteral("进入");
    case LogAction::Leave: return QStringLiteral("退出");
    default: break;
    }
    if (variant == LogVariant::Readers) return QStringLiteral("错误");
    if (action == LogAction::Error) return QStringLiteral("错误");
    if (action == LogAction::Operation && variant == LogVariant::Administration) return QStringLiteral("操作");
    return {};
}

// The variant changes only code 6: Standard gives "系统保留" and ReportCentre gives "报表中心".
QString LogSystemText(LogVariant variant, qint16 system) {
    switch (system) {
    case 0: return QStringLiteral("图书采购");
    case 1: return QStringLiteral("图书编目");
    case 2: return QStringLiteral("期刊管理");
    case 3: return QStringLiteral("读者管理");
    case 4: return QStringLiteral("图书流通");
    case 5: return QStringLiteral("系统管理");
    case 6: return variant == LogVariant::ReportCentre ? QStringLiteral("报表中心") : QStringLiteral("系统保留");
    default: return {};
    }
}

namespace {
// A text with nothing in it is stored as the empty text, never as Null, so
// that "where bz=''" finds the rows that carry no remark.
QString stored(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }
}  // namespace

std::optional<Notice> WriteLog(db::Database& db, LogVariant variant, const QString& operatorName,
                               qint16 action, qint16 system, const QString& remark) {
    // The clock is read once so that the date and the time come from the same instant.
    const QDateTime now = platform::clock().now();
    try {
        db.execute(QStringLiteral("insert into log (czy,rq,sj,cz,xt,bz) values(?,?,?,?,?,?)"),
                   {stored(operatorName), now.date(), now.time().toString(QStringLiteral("HH:mm:ss")),
                    stored(LogActionText(variant, action)), stored(LogSystemText(variant, system)), stored(remark)});
    } catch (const db::DbError& e) {
        // Only the Readers variant catches the error. Every other variant passes the db::DbError
        // on to its caller.
        if (variant != LogVariant::Readers) throw;
        // The notice has the Information icon and an empty title.
        return info(QStringLiteral("写日志错误：") + e.message());
    }
    return std::nullopt;
}

std::optional<Notice> WriteLog(db::Database& db, LogProgram program, const QString& operatorName,
                               qint16 action, const QString& remark) {
    // For example, Cataloguing gives the Standard variant with system code 1, so Enter is written
    // as "进入" / "图书编目".
    return WriteLog(db, variantOf(program), operatorName, action, systemCodeOf(program), remark);
}

}  // namespace folium::oplog
