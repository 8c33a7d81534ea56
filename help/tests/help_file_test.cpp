// The help file in the programs' folder: there, in Chinese, and with a section
// for every program and shared component built beside it.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>

#include <gtest/gtest.h>

namespace {

QString programDir() {
    return qEnvironmentVariable("FOLIUM_BIN_DIR");
}

QString helpText() {
    QFile file(QDir(programDir()).filePath(QStringLiteral("folium.html")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    auto decode = QStringDecoder(QStringDecoder::Utf8);
    const QString text = decode(bytes);
    return decode.hasError() ? QString() : text;
}

// What the help file calls each program and component of the programs' folder:
// its file name; "libquelo.so" is "quelo".
QStringList builtNames() {
    QStringList names;
    const QFileInfoList entries = QDir(programDir()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (name.startsWith(QLatin1String("lib")) && name.contains(QLatin1String(".so")))
            names << name.mid(3, name.indexOf(QLatin1String(".so")) - 3);
        else if (entry.isExecutable() && entry.suffix().isEmpty())
            names << name;
    }
    names.removeDuplicates();
    return names;
}

}  // namespace

TEST(HelpFile, IsInTheProgramsFolderInChinese) {
    ASSERT_FALSE(programDir().isEmpty());
    const QString text = helpText();
    ASSERT_FALSE(text.isEmpty()) << "folium.html missing from " << programDir().toStdString() << " or not UTF-8";
    EXPECT_TRUE(text.contains(QLatin1String("<meta charset=\"utf-8\">")));
    EXPECT_TRUE(text.contains(QLatin1String("lang=\"zh-CN\"")));
    // The chapters the programs' messages and the first start send the reader to.
    for (const char* id : {"first-start", "login", "settings", "database", "troubles"})
        EXPECT_TRUE(text.contains(QStringLiteral("id=\"%1\"").arg(QLatin1String(id)))) << id;
    EXPECT_TRUE(text.contains(QStringLiteral("常见故障及处理")));
}

TEST(HelpFile, EveryProgramBuiltHasItsSection) {
    const QString text = helpText();
    ASSERT_FALSE(text.isEmpty());
    const QStringList names = builtNames();
    EXPECT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        EXPECT_TRUE(text.contains(QStringLiteral("<section class=\"program\" id=\"%1\">").arg(name)))
            << name.toStdString() << ": add its section to help/folium.html";
        EXPECT_TRUE(text.contains(QStringLiteral("href=\"#%1\"").arg(name)))
            << name.toStdString() << ": add it to the contents of help/folium.html";
    }
}
