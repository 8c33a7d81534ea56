/*
 * Sets up and tears down the quillset database tests. SetUp builds on DbTest, installs the
 * scripted dialogs and the test clock through scope objects, and inserts operator "wang" with id
 * 5. TearDown drops those scopes in reverse order before the database fixture goes. The file
 * helpers all work inside the temporary folder, and photograph saves a picture only when a folder
 * is named in the environment.
 */
#include "quillset_fixture.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTest>
#include <QWidget>

namespace folium::quillset::testing {

void QuillsetTest::SetUp() {
    DbTest::SetUp();
    dialogsScope = std::make_unique<ui::DialogsScope>(dialogs);
    clockScope = std::make_unique<platform::ClockScope>(clock);
    db().execute("insert into \"user\" (yhxm, dlm, yhmm, zt, id) values (?, ?, ?, ?, ?)",
                 {QStringLiteral("王编目"), "wang", "stored-pass", 0, 5});
}

void QuillsetTest::TearDown() {
    // Scopes are released in the reverse of SetUp's order, before DbTest::TearDown runs.
    clockScope.reset();
    dialogsScope.reset();
    DbTest::TearDown();
}

int QuillsetTest::count(const QString& sql, const QVariantList& binds) { return db().scalar(sql, binds).toInt(); }

void QuillsetTest::writeFile(const QString& name, const QByteArray& bytes) const {
    QFile f(file(name));
    // A file that cannot be opened is left unwritten without any report; readFile likewise gives
    // an empty array.
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

QByteArray QuillsetTest::readFile(const QString& name) const {
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void QuillsetTest::photograph(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("FOLIUM_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    window.show();
    window.raise();
    window.activateWindow();
    // The wait gives the shown window time to paint before it is grabbed.
    QTest::qWait(300);
    window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    window.hide();
}

}  // namespace folium::quillset::testing
