/*
 * Keeps the program's stored-procedure routines in one registry and turns a caller's loose
 * parameter list into the typed arguments a routine reads. Routine and parameter names both pass
 * through key, so lookups ignore case, surrounding spaces and one leading "@". call first gives
 * every declared parameter a typed null. It then overwrites each parameter the caller passed,
 * after converting it to its declared type, and hands the set to the routine.
 */
#include "common/db/guard/procedures.h"

#include <algorithm>

namespace folium::db {

namespace {

QString key(const QString& name) {
    // "GET_ZCH", " get_zch " and "@get_zch" all give "get_zch"; only one leading "@" is removed.
    QString k = name.trimmed().toLower();
    if (k.startsWith(QLatin1Char('@'))) k.remove(0, 1);
    return k;
}

}  // namespace

QVariant ProcedureArgs::value(const QString& name) const {
    const auto it = m_values.find(key(name));
    // Only declared names are ever inserted, so a misspelt name fails here instead of reading as
    // null.
    if (it == m_values.end()) throw DbError(QStringLiteral("存储过程没有参数 @%1").arg(key(name)));
    return *it;
}

ProcedureRegistry& ProcedureRegistry::instance() {
    static ProcedureRegistry registry;
    return registry;
}

void ProcedureRegistry::add(const QString& name, const QList<ParamSpec>& params, Routine routine) {
    // The trimmed original spelling is kept for messages. A second add whose key matches replaces
    // the entry.
    m_entries.insert(key(name), Entry{name.trimmed(), params, std::move(routine)});
}

bool ProcedureRegistry::contains(const QString& name) const { return m_entries.contains(key(name)); }

QStringList ProcedureRegistry::names() const {
    QStringList n = m_entries.keys();
    std::sort(n.begin(), n.end());
    return n;
}

ResultTable ProcedureRegistry::call(Database& db, const QString& name, const Params& params) const {
    const auto it = m_entries.find(key(name));
    if (it == m_entries.end()) throw DbError(QStringLiteral("找不到存储过程 %1").arg(name.trimmed()));
    const Entry& e = *it;
    ProcedureArgs args;
    // A QVariant built from a QMetaType is a null of that type, so a parameter the caller leaves
    // out still carries its declared type.
    for (const ParamSpec& declared : e.params) args.m_values.insert(key(declared.name), QVariant(QMetaType(declared.type)));
    for (const Param& p : params) {
        const QString k = key(p.name);
        const auto declared = std::find_if(e.params.begin(), e.params.end(),
                                       [&](const ParamSpec& s) { return key(s.name) == k; });
        if (declared == e.params.end())
            throw DbError(QStringLiteral("存储过程 %1 没有参数 @%2").arg(e.name, k));
        QVariant v = p.value;
        if (v.isNull()) {
            v = QVariant(QMetaType(declared->type));
        } else if (v.metaType().id() != declared->type) {
            const QVariant original = v;
            bool ok = v.convert(QMetaType(declared->type));
            // A blank string is refused for any non-string type even when convert reports success,
            // so "" cannot become a zero argument.
            if (ok && declared->type != QMetaType::QString && original.metaType().id() == QMetaType::QString &&
                original.toString().trimmed().isEmpty())
                ok = false;
            if (!ok)
                throw DbError(QStringLiteral("存储过程 %1 的参数 @%2 类型不符：%3")
                                  .arg(e.name, k, original.toString().left(64)));
        }
        // A parameter passed twice under names with the same key keeps the later value.
        args.m_values.insert(k, v);
    }
    return e.routine(db, args);
}

}  // namespace folium::db
