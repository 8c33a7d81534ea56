#include "common/db/connection/refused_access.h"

#include <QRegularExpression>

namespace folium::db {

namespace {

// The server's names of the things a privilege is on, in Chinese.
QString kindName(const QString& kind) {
    static const struct {
        const char* kind;
        const char16_t* name;
    } kinds[] = {
        {"table", u"数据表"},       {"relation", u"数据表"},        {"view", u"视图"},
        {"materialized view", u"物化视图"}, {"foreign table", u"外部表"}, {"sequence", u"序列"},
        {"column", u"列"},          {"function", u"函数"},          {"procedure", u"存储过程"},
        {"routine", u"例程"},       {"schema", u"模式"},            {"database", u"数据库"},
        {"large object", u"大对象"}, {"type", u"类型"},              {"language", u"语言"},
        {"tablespace", u"表空间"},
    };
    for (const auto& k : kinds)
        if (kind == QLatin1String(k.kind)) return QString::fromUtf16(k.name);
    return QStringLiteral("对象");
}

}  // namespace

bool isRefusedAccess(const QString& code) { return code == QLatin1String("42501"); }

QString refusedAccessMessage(const QString& serverText, const QString& login) {
    static const QRegularExpression what(QStringLiteral(
        "(permission denied for|must be owner of) (materialized view|large object|foreign table|[a-z]+) (\"(?:[^\"]|\"\")*\"|\\S+)"));
    const QString who = login.isEmpty() ? QStringLiteral("本程序的账号") : QStringLiteral("账号[%1]").arg(login);
    const QRegularExpressionMatch found = what.match(serverText);
    if (!found.hasMatch())
        return QStringLiteral("数据库服务器拒绝了%1的这项操作：这个账号没有所需的权限，请数据库管理员为它授权。").arg(who);
    QString name = found.captured(3);
    if (name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')) && name.size() >= 2)
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    const QString object = kindName(found.captured(2)) + QLatin1Char(' ') + name;
    if (found.captured(1) == QLatin1String("must be owner of"))
        return QStringLiteral("数据库服务器拒绝了%1的这项操作：只有%2 的所有者才能这样做。").arg(who, object);
    return QStringLiteral("数据库服务器拒绝了%1对%2 的访问：这个账号没有这项权限，请数据库管理员为它授权。").arg(who, object);
}

}  // namespace folium::db
