#pragma once
// A seeded database, scripted dialogs, a clock standing at kToday, an
// operator "wang" and a folder for the files the tests read and write.

#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/platform/clock.h"

#include <QByteArray>
#include <QDate>
#include <QTemporaryDir>

#include <memory>

#include "common/testing/qt_printers.h"

class QWidget;

namespace folium::quillset::testing {

inline const QDate kToday(2026, 3, 10);

class QuillsetTest : public db::testing::DbTest {
protected:
    db::testing::Schema schema() const override { return db::testing::Schema::Seeded; }
    void SetUp() override;
    void TearDown() override;

    int count(const QString& sql, const QVariantList& binds = {});
    QString file(const QString& name) const { return dir.filePath(name); }
    void writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readFile(const QString& name) const;
    // Saves a picture of `window` when FOLIUM_SCREENSHOT_DIR is set.
    static void photograph(QWidget& window, const QString& name);

    ui::ScriptedDialogs dialogs;
    std::unique_ptr<ui::DialogsScope> dialogsScope;
    platform::TestClock clock{kToday, QTime(9, 30)};
    std::unique_ptr<platform::ClockScope> clockScope;
    QTemporaryDir dir;
};

}  // namespace folium::quillset::testing
