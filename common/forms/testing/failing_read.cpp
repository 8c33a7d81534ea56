/*
 * Takes a table out of reach by renaming it and renames it back when the TableAway ends or
 * bringBack is called. failureOf runs a call and returns the first line of what it threw, and
 * ShownWindows records the object names of top-level widgets shown while it exists.
 */
#include "common/forms/testing/failing_read.h"

#include "common/db/database.h"
#include "common/db/dialect.h"
#include "common/text/describe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace folium::ui::testing {

namespace {

// "user" is renamed to "user_away".
QString awayName(const QString& table) { return table + QStringLiteral("_away"); }

}  // namespace

TableAway::TableAway(db::Database& db, const QString& table) : m_db(db), m_table(table) {
    m_db.execute(QStringLiteral("alter table %1 rename to %2")
                     .arg(db::quotedPlainName(m_table), db::quotedPlainName(awayName(m_table))));
    m_away = true;
}

TableAway::~TableAway() { bringBack(); }

void TableAway::bringBack() {
    if (!m_away) return;
    // Cleared before renaming back, so a later call or the destructor after bringBack does
    // nothing.
    m_away = false;
    m_db.execute(QStringLiteral("alter table %1 rename to %2")
                     .arg(db::quotedPlainName(awayName(m_table)), db::quotedPlainName(m_table)));
}

QString failureOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const std::exception& e) {
        // Only std::exception is caught; anything else leaves failureOf.
        return firstLine(describe(e));
    }
    return {};
}

// Text before the first line break, or the whole text when it has none.
QString firstLine(const QString& told) { return told.section(QLatin1Char('\n'), 0, 0); }

// A filter on the application sees events sent to every object.
ShownWindows::ShownWindows() { QCoreApplication::instance()->installEventFilter(this); }

ShownWindows::~ShownWindows() { QCoreApplication::instance()->removeEventFilter(this); }

bool ShownWindows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
        m_names << watched->objectName();
    // Returning false lets every event reach its widget as usual.
    return false;
}

}  // namespace folium::ui::testing
