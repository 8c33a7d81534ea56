// The application every program makes, on a machine whose locale is English:
// Qt's texts, and the sizes, dates and kinds its file dialogs list, read in
// Chinese; the programs it starts still see the machine's own locale.
#include "common/dialogs/translations.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ChineseApplication, QtSpeaksChineseWhateverTheMachinesLocale)
{
    EXPECT_EQ(qgetenv("LC_ALL"), QByteArray("C"));  // as the machine had it
    EXPECT_EQ(QLocale().name(), QStringLiteral("zh_CN"));
    EXPECT_EQ(QLocale::system().name(), QStringLiteral("zh_CN"));
    if (QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm"))) {
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
    }

    // What a file dialog lists: a folder and a file of one byte.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir(QStringLiteral("备份"));
    QFile file(dir.filePath(QStringLiteral("a.bak")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    QFileSystemModel model;
    const QModelIndex root = model.setRootPath(dir.path());
    QElapsedTimer waited;
    waited.start();
    while (model.rowCount(root) < 2 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(model.rowCount(root), 2);
    const QModelIndex folder = model.index(dir.filePath(QStringLiteral("备份")));
    const QModelIndex bak = model.index(dir.filePath(QStringLiteral("a.bak")));
    EXPECT_EQ(model.data(folder.siblingAtColumn(2)).toString(), QStringLiteral("文件夹"));
    EXPECT_EQ(model.data(bak.siblingAtColumn(1)).toString(), QStringLiteral("1 字节"));
    EXPECT_EQ(model.data(bak.siblingAtColumn(3)).toString(),
              QLocale(QLocale::Chinese, QLocale::China).toString(QFileInfo(file).lastModified(), QLocale::ShortFormat));
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("LC_ALL", "C");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    folium::ui::ChineseApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
