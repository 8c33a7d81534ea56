#pragma once
// What another user puts at the name of a file a program replaces, for a test of
// its writer: a symbolic link to a file of the operator's elsewhere, or a plain
// file of his own (both nobody's, lchown'd as root; without root rights the link
// is the test's own and his file cannot be made). The writer must refuse either,
// in the output file's words (reason()), and leave it as it was: the link a link
// to the same file, that file's bytes and his file's unchanged, nothing beside.
//
//   PlantedName planted(cronFolder + "/folium-backup");
//   for (const PlantedName::Kind kind : PlantedName::kKinds) {
//       if (!planted.plant(kind)) continue;         // his file needs root
//       ... the writer writes planted.path(), says why not ...
//       EXPECT_TRUE(said.contains(planted.reason()));
//       EXPECT_TRUE(planted.unchanged());
//   }

#include "common/platform/output_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace folium::platform::testing {

class PlantedName {
public:
    enum class Kind { Link, OthersFile };
    static constexpr Kind kKinds[] = {Kind::Link, Kind::OthersFile};
    static const char* name(Kind kind) { return kind == Kind::Link ? "a link to the operator's file" : "another user's file"; }

    // `path`: the name the writer replaces; its folder is made when missing.
    explicit PlantedName(QString path) : m_path(std::move(path)) {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        m_kept = m_elsewhere.filePath(QStringLiteral("kept"));
        QFile f(m_kept);
        if (f.open(QIODevice::WriteOnly)) f.write(kKeptBytes);
    }
    ~PlantedName() { clear(); }
    PlantedName(const PlantedName&) = delete;
    PlantedName& operator=(const PlantedName&) = delete;

    const QString& path() const { return m_path; }

    // Puts `kind` at the name in place of what stood there; false when it cannot.
    bool plant(Kind kind) {
        clear();
        const QByteArray name = QFile::encodeName(m_path);
        const bool root = ::geteuid() == 0;
        if (kind == Kind::Link) {
            if (!QFile::link(m_kept, m_path)) return false;
            if (root && ::lchown(name.constData(), 65534, 65534) != 0) return false;
        } else {
            if (!root) return false;
            QFile f(m_path);
            if (!f.open(QIODevice::WriteOnly) || f.write(kOthersBytes) != qint64(sizeof kOthersBytes - 1)) return false;
            f.close();
            if (::chown(name.constData(), 65534, 65534) != 0 || ::chmod(name.constData(), 0644) != 0) return false;
        }
        m_kind = kind;
        m_planted = true;
        m_beside = entries();
        return true;
    }

    // Why the output file refuses what stands at the name.
    QString reason() const {
        try {
            OutputFile::checkTarget(m_path);
        } catch (const OutputError& e) {
            return e.reason();
        }
        return QStringLiteral("(not refused)");
    }

    // What was planted stands as it was, with nothing new beside it.
    bool unchanged() const {
        if (!m_planted || entries() != m_beside || contents(m_kept) != QByteArray(kKeptBytes)) return false;
        if (m_kind == Kind::Link) {
            char target[4096];
            const ssize_t n = ::readlink(QFile::encodeName(m_path).constData(), target, sizeof target);
            return n > 0 && QFile::decodeName(QByteArray(target, n)) == m_kept;
        }
        struct stat st {};
        return ::lstat(QFile::encodeName(m_path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == 65534 &&
               contents(m_path) == QByteArray(kOthersBytes);
    }

    // Removes what was planted.
    void clear() {
        if (m_planted) QFile::remove(m_path);
        m_planted = false;
    }

private:
    static constexpr char kKeptBytes[] = "the operator's own\n";
    static constexpr char kOthersBytes[] = "nobody's\n";

    static QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }
    QStringList entries() const {
        return QFileInfo(m_path).absoluteDir().entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_elsewhere;
    QString m_path;
    QString m_kept;
    Kind m_kind = Kind::Link;
    bool m_planted = false;
    QStringList m_beside;
};

}  // namespace folium::platform::testing
