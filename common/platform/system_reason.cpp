#include "common/platform/system_reason.h"

#include <QFileDevice>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>
#include <mutex>
#include <string.h>

namespace folium::platform {

namespace {

struct ErrnoWords {
    int error;
    const char16_t* chinese;
};

// The reasons a file, a folder or a disk gives most.
constexpr ErrnoWords kErrnoWords[] = {
    {EROFS, u"文件系统只读，不能写入"},
    {EACCES, u"没有访问权限"},
    {EPERM, u"不允许此操作"},
    {ENOSPC, u"磁盘空间不足"},
    {EDQUOT, u"超出磁盘配额"},
    {ENOENT, u"文件或文件夹不存在"},
    {EEXIST, u"文件已存在"},
    {EMFILE, u"本程序打开的文件过多"},
    {ENFILE, u"系统中打开的文件过多"},
    {EIO, u"磁盘或设备读写错误"},
    {ENOTDIR, u"路径中的某一项不是文件夹"},
    {EISDIR, u"这是一个文件夹"},
    {ENOTEMPTY, u"文件夹不是空的"},
    {ENAMETOOLONG, u"文件名太长"},
    {EFBIG, u"文件太大"},
    {EXDEV, u"不能跨文件系统移动文件"},
    {EBUSY, u"设备或资源正忙"},
    {ETXTBSY, u"文件正被执行，不能写入"},
    {ELOOP, u"符号链接的层数过多"},
    {ESTALE, u"网络文件已失效"},
    {ENOMEM, u"内存不足"},
};

struct SqliteWords {
    const char* words;
    const char16_t* chinese;
    bool vague;  // said for more than one cause
};

// SQLite's own words for what the file or the disk refused.
constexpr SqliteWords kSqliteWords[] = {
    {"attempt to write a readonly database", u"数据库文件只读，不能写入", false},
    {"database or disk is full", u"磁盘空间不足", false},
    {"unable to open database file", u"数据库引擎无法打开该文件", true},
    {"disk I/O error", u"磁盘读写错误", true},
};

// No reason given: Qt's text when the C library gave none, the C library's for
// errno 0.
constexpr const char* kNoReason[] = {"Unknown error", "Success"};
constexpr char16_t kNoReasonChinese[] = u"原因不明";

struct Phrase {
    QString words;
    QString chinese;
    bool vague = false;
};

// The English words of the C library, whatever the machine's language.
QString englishWords(int error) {
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c ? QString::fromLocal8Bit(::strerror_l(error, c)) : QString();
}

// Every wording of every reason, the longest first (one may begin another:
// "Too many open files" and "Too many open files in system"), for the C
// library's language at the time.
QList<Phrase> phrases() {
    static std::mutex mutex;
    static QByteArray madeFor;
    static QList<Phrase> made;
    const char* current = std::setlocale(LC_MESSAGES, nullptr);
    const QByteArray language = current ? QByteArray(current) : QByteArray();
    std::lock_guard lock(mutex);
    if (!made.isEmpty() && madeFor == language) return made;
    QList<Phrase> list;
    for (const ErrnoWords& e : kErrnoWords) {
        const QString chinese = QString::fromUtf16(e.chinese);
        for (const QString& words : {QString::fromLocal8Bit(std::strerror(e.error)), englishWords(e.error), chinese})
            if (!words.trimmed().isEmpty()) list.push_back({words.trimmed(), chinese, false});
    }
    for (const SqliteWords& s : kSqliteWords) {
        const QString chinese = QString::fromUtf16(s.chinese);
        list.push_back({QString::fromLatin1(s.words), chinese, s.vague});
        list.push_back({chinese, chinese, s.vague});
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const Phrase& a, const Phrase& b) { return a.words.size() > b.words.size(); });
    made = list;
    madeFor = language;
    return made;
}

bool isNoReason(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QStringView(kNoReasonChinese)) return true;
    for (const char* words : kNoReason)
        if (t == QLatin1String(words)) return true;
    return false;
}

bool startsInChinese(const QString& text) { return !text.isEmpty() && text.at(0).unicode() >= 0x2e80; }

}  // namespace

QString errnoReason(int error) {
    for (const ErrnoWords& e : kErrnoWords)
        if (e.error == error) return QString::fromUtf16(e.chinese);
    if (error == 0) return QString::fromUtf16(kNoReasonChinese);
    return QStringLiteral("%1（系统错误号%2）").arg(QString::fromLocal8Bit(std::strerror(error)).trimmed()).arg(error);
}

QString systemReason(const QString& text) {
    if (isNoReason(text)) return QString::fromUtf16(kNoReasonChinese);
    const QList<Phrase> list = phrases();
    const QString t = text.trimmed();
    QString out;
    out.reserve(t.size());
    for (qsizetype i = 0; i < t.size();) {
        const QStringView rest = QStringView(t).sliced(i);
        const auto hit = std::find_if(list.begin(), list.end(), [&](const Phrase& p) { return rest.startsWith(p.words); });
        if (hit == list.end()) {
            out += t.at(i++);
            continue;
        }
        out += hit->chinese;
        i += hit->words.size();
    }
    return out;
}

QString fileReason(const QFileDevice& file) { return systemReason(file.errorString()); }

bool knowsReason(const QString& text) {
    if (isNoReason(text)) return false;
    const QString t = systemReason(text);
    bool vague = false;
    for (const Phrase& p : phrases()) {
        if (!t.contains(p.chinese)) continue;
        if (!p.vague) return true;
        vague = true;
    }
    return !vague && startsInChinese(t) && !t.contains(QStringView(kNoReasonChinese));
}

bool isBareReason(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    for (const Phrase& p : phrases())
        if (t == p.chinese) return true;
    return false;
}

}  // namespace folium::platform
