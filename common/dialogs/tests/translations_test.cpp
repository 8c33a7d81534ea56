// Qt's translations: loaded from Qt's folder, harmless when missing.
#include "common/dialogs/translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

using folium::ui::installMissingTranslations;
using folium::ui::installTranslations;

namespace {

// The QPrintDialog context is used so that the result shows whether Qt's own catalogue is
// installed.
QString printButton()
{
    return QCoreApplication::translate("QPrintDialog", "Print");
}

}  // namespace

TEST(Translations, MissingFileLeavesQtInEnglish)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // A folder without the catalogue gives null, and nothing is installed.
    EXPECT_EQ(installTranslations(*QCoreApplication::instance(), empty.path()), nullptr);
    EXPECT_EQ(printButton(), QStringLiteral("Print"));
}

TEST(Translations, QtDialogTextsReadInChinese)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(folder + QStringLiteral("/qtbase_zh_CN.qm")))
        GTEST_SKIP() << "Qt's Chinese translation is not installed in " << folder.toStdString();

    QTranslator* translator = installTranslations(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr);
    // The translator is parented to the application, so the application owns it. Here it is
    // removed and deleted by hand instead.
    EXPECT_EQ(translator->parent(), QCoreApplication::instance());
    const QString translated = printButton();
    // Put English back before checking, so the other tests see Qt as it was.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_EQ(translated, QStringLiteral("打印"));
}

TEST(Translations, TheFileKindsQtsCatalogueLacksAreFilledIn)
{
    // installMissingTranslations only supplies the file-kind texts. "%1 File" keeps its
    // placeholder, so arg("bak") yields the translated form with the suffix filled in.
    QTranslator* translator = installMissingTranslations(*QCoreApplication::instance());
    const QString folder = QCoreApplication::translate("QAbstractFileIconProvider", "Folder");
    const QString file = QCoreApplication::translate("QAbstractFileIconProvider", "%1 File").arg(QStringLiteral("bak"));
    const QString other = QCoreApplication::translate("QFileDialog", "Folder-less");
    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_EQ(folder, QStringLiteral("文件夹"));
    EXPECT_EQ(file, QStringLiteral("bak 文件"));
    EXPECT_EQ(other, QStringLiteral("Folder-less"));  // other texts are left to Qt's catalogue
}
