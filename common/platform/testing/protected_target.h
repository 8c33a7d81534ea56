#pragma once
// A file the operator may not change, in a folder he may write: root's file
// (0644) in a folder open to everyone. A piece of a test runs as that operator
// (another user, since root may write everything, with a temporary folder he
// may not write) and hands back what he was told, beside the words a file saved
// whole (the backup) gets for the same file.
//
//   ProtectedTarget target(QStringLiteral("out.iso"), "root's\r\n");
//   const auto told = target.tryAsOperator([&] { form.exportTo(target.path()); return dialogs.messages().last(); });
//   if (!told) GTEST_SKIP() << "switching users needs root";
//   EXPECT_TRUE(told->said.contains(told->backupReason));
//   EXPECT_TRUE(target.unchanged());

#include "common/platform/output_file.h"
#include "common/settings/tests/other_user.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <optional>

#include <sys/stat.h>

namespace folium::platform::testing {

class ProtectedTarget {
public:
    // `bytes`: the file's contents; with none the test writes the file itself
    // (through path()) and calls protect().
    explicit ProtectedTarget(const QString& name, const QByteArray& bytes = {}) {
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
        m_folder = m_dir.filePath(QStringLiteral("shared"));
        QDir().mkpath(m_folder);
        ::chmod(QFile::encodeName(m_folder).constData(), 0777);
        m_path = QDir(m_folder).filePath(name);
        if (bytes.isEmpty()) return;
        QFile f(m_path);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
        f.close();
        protect();
    }

    const QString& path() const { return m_path; }
    const QString& folder() const { return m_folder; }

    // Takes the file as it stands now as the one to keep, readable by all and
    // writable by its owner alone.
    void protect() {
        ::chmod(QFile::encodeName(m_path).constData(), 0644);
        m_kept = contents();
    }

    struct Told {
        QString said;          // what `probe` returned
        QString backupReason;  // why a file saved whole may not replace it, as the backup says it
    };
    // Runs `probe` as another user; nothing without root rights.
    std::optional<Told> tryAsOperator(const std::function<QString()>& probe) const {
        const auto answer = folium::testing::runAsOtherUser({}, [&] {
            // His temporary folder is one he may not write (root's): what an
            // export makes on its way belongs beside its target, not there.
            qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
            const QString said = probe();
            // As the backup tells it (it is written through an output file too).
            QString reason = QStringLiteral("opened");
            try {
                platform::OutputFile::checkTarget(m_path);
            } catch (const platform::OutputError& e) {
                reason = e.reason();
            }
            return said + QChar(0x1f) + reason;
        });
        if (!answer) return std::nullopt;
        const qsizetype cut = answer->lastIndexOf(QChar(0x1f));
        if (cut < 0) return Told{*answer, QString()};
        return Told{answer->left(cut), answer->mid(cut + 1)};
    }

    QByteArray contents() const {
        QFile f(m_path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }
    // The file as it was protected, and nothing beside it in its folder.
    bool unchanged() const {
        return contents() == m_kept && QDir(m_folder).entryList(QDir::Files | QDir::Hidden) == QStringList{QFileInfo(m_path).fileName()};
    }

private:
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_path;
    QByteArray m_kept;
};

}  // namespace folium::platform::testing
