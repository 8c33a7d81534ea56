#pragma once
// Test harness: a window's reading made to fail for real, on either database, and
// the windows shown meanwhile.
//
//   {
//       ui::testing::TableAway away(db(), "user");  // every read of [user] fails
//       ui::testing::ShownWindows shown;
//       main.runEntry("yhgl");
//       EXPECT_FALSE(shown.saw("frm_yhgl"));
//   }                                                // [user] is back
//
// The table is renamed, as a table lost or out of the login's reach would leave
// the statements that read it; its rows, indexes and references go with it and
// come back with its name.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace folium::db {
class Database;
}

namespace folium::ui::testing {

class TableAway {
public:
    TableAway(db::Database& db, const QString& table);
    ~TableAway();  // the table back under its name
    TableAway(const TableAway&) = delete;
    TableAway& operator=(const TableAway&) = delete;

    // Puts the table back before the scope ends.
    void bringBack();

private:
    db::Database& m_db;
    QString m_table;
    bool m_away = false;
};

// The first line of what `read` fails with (describe()), empty when it does not fail.
// The first line says why; PostgreSQL's text goes on with the statement as prepared,
// under a name of the moment.
QString failureOf(const std::function<void()>& read);
QString firstLine(const QString& told);

// The object names of the windows shown (a top-level widget's Show event) while it lives.
class ShownWindows : public QObject {
public:
    ShownWindows();
    ~ShownWindows() override;

    bool saw(const QString& objectName) const { return m_names.contains(objectName); }
    const QStringList& names() const { return m_names; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList m_names;
};

}  // namespace folium::ui::testing
