// Where the file dialogs open: the last folder of the same kind of file, else
// the user's documents folder; never the root folder.
#include "common/dialogs/start_folder.h"
#include "common/platform/testing/planted_name.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using folium::platform::testing::PlantedName;
using folium::ui::FolderMemory;

namespace {

// A user of our own: home, configuration and documents under one folder.
class StartFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
            saved.append({name, qgetenv(name)});
        qputenv("HOME", root.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral(".config")).toUtf8());
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved)
            qputenv(name, value);
    }
    QString made(const QString& relative)
    {
        QDir(root.path()).mkpath(relative);
        return root.filePath(relative);
    }

    QTemporaryDir root;
    QList<QPair<const char*, QByteArray>> saved;
};

TEST_F(StartFolderTest, KindIsTheFirstEntrysPatterns)
{
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("数据文件|*.bak|全部文件|*.*"), QStringLiteral("*.bak")},
        {QStringLiteral("MARC文件|*.ISO;*.txt"), QStringLiteral("*.iso *.txt")},
        {QStringLiteral("Excel文件 (*.xlsx *.xls);;全部文件 (*)"), QStringLiteral("*.xlsx *.xls")},
        {QString(), QStringLiteral("*")},
    };
    for (const auto& [filter, kind] : cases)
        EXPECT_EQ(FolderMemory::kindOf(filter), kind) << filter.toStdString();
}

TEST_F(StartFolderTest, DocumentsFirstThenTheLastFolderOfThatKind)
{
    const FolderMemory memory;
    const QString bak = FolderMemory::kindOf(QStringLiteral("数据文件|*.bak"));
    const QString iso = FolderMemory::kindOf(QStringLiteral("MARC文件|*.iso"));

    // No documents folder: the home folder; a bare proposed name goes into it.
    EXPECT_EQ(memory.startPath(bak, {}), root.path());
    EXPECT_EQ(memory.startPath(bak, QStringLiteral("folium_20261214.bak")), root.filePath("folium_20261214.bak"));
    const QString documents = made(QStringLiteral("Documents"));
    EXPECT_EQ(memory.startPath(bak, {}), documents);

    // A folder the caller names is kept.
    EXPECT_EQ(memory.startPath(bak, QStringLiteral("/srv/backups/a.bak")), QStringLiteral("/srv/backups/a.bak"));

    const QString backups = made(QStringLiteral("backups"));
    memory.remember(bak, QDir(backups).filePath(QStringLiteral("folium.bak")));
    EXPECT_EQ(FolderMemory().startPath(bak, QStringLiteral("b.bak")), QDir(backups).filePath("b.bak"));
    EXPECT_EQ(FolderMemory().startPath(iso, {}), documents);  // each kind its own

    const QString chosen = made(QStringLiteral("exports/marc"));
    memory.remember(FolderMemory::folderKind(), chosen);
    EXPECT_EQ(memory.startPath(FolderMemory::folderKind(), {}), chosen);

    // A remembered folder that is gone: documents again.
    QDir(backups).removeRecursively();
    EXPECT_EQ(memory.startPath(bak, {}), documents);
}

// The file of remembered folders is replaced only at its name: a symbolic link
// another user put there, or his file, is left as it was with the file the link
// points to, and nothing is remembered.
TEST_F(StartFolderTest, WhatAnotherUserPutAtTheFilesNameIsLeftAsItWas)
{
    const FolderMemory memory;
    const QString bak = FolderMemory::kindOf(QStringLiteral("数据文件|*.bak"));
    const QString backups = made(QStringLiteral("backups"));
    PlantedName planted(root.filePath(QStringLiteral(".config/folium/folders.conf")));
    for (const PlantedName::Kind kind : PlantedName::kKinds) {
        SCOPED_TRACE(PlantedName::name(kind));
        if (!planted.plant(kind)) {
            ASSERT_EQ(kind, PlantedName::Kind::OthersFile) << "no link made";
            continue;  // another user's file needs root
        }
        memory.remember(bak, QDir(backups).filePath(QStringLiteral("folium.bak")));
        EXPECT_TRUE(planted.unchanged());
    }
    // His own name: remembered, nothing left beside.
    planted.clear();
    memory.remember(bak, QDir(backups).filePath(QStringLiteral("folium.bak")));
    EXPECT_EQ(FolderMemory().startPath(bak, {}), backups);
    EXPECT_EQ(QDir(root.filePath(QStringLiteral(".config/folium"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("folders.conf")});
}

}  // namespace
