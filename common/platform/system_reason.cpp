#include "common/platform/system_reason.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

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

struct QtWords {
    const char* words;     // Qt's English, the source of its translations ("QIODevice")
    const char16_t* zh;    // what Qt's own Chinese translation says for it
    int error;             // the C library's number of the same reason
};

// Qt's words for a file's reasons, where they are not the C library's: in
// English, in Qt's Chinese, and in whatever translation of Qt is loaded.
constexpr QtWords kQtWords[] = {
    {"file to open is a directory", u"要打开的文件是一个目录", EISDIR},
    {"Permission denied", u"权限被拒绝", EACCES},
    {"Too many open files", u"打开的文件太多", EMFILE},
    {"No such file or directory", u"此文件或目录不存在", ENOENT},
    {"No space left on device", u"设备中已没有剩余空间", ENOSPC},
};

// Qt's sentences with a file's name in them (%1), said as the reason alone: the
// operator's text names the file itself.
struct QtSentence {
    const char* context;
    const char* words;
    const char16_t* zh;
    int error;
};

constexpr QtSentence kQtSentences[] = {
    {"QSaveFile", "Existing file %1 is not writable", u"已有文件 %1 不可写入", EACCES},
};

// No reason given: Qt's text when the C library gave none (in English and in
// Qt's Chinese), the C library's for errno 0.
constexpr const char* kNoReason[] = {"Unknown error", "Success"};
constexpr char16_t kQtNoReasonZh[] = u"未知错误";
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

QString chineseOf(int error) {
    for (const ErrnoWords& e : kErrnoWords)
        if (e.error == error) return QString::fromUtf16(e.chinese);
    return {};
}

// What the translation of Qt loaded now says for `words`.
QString qtTranslated(const char* words) {
    return QCoreApplication::translate("QIODevice", words).trimmed();
}

// Every wording of every reason, the longest first (one may begin another:
// "Too many open files" and "Too many open files in system"), for the C
// library's language and Qt's translation at the time.
QList<Phrase> phrases() {
    static std::mutex mutex;
    static QByteArray madeFor;
    static QList<Phrase> made;
    const char* current = std::setlocale(LC_MESSAGES, nullptr);
    QByteArray language = current ? QByteArray(current) : QByteArray();
    QStringList qtNow;
    for (const QtWords& q : kQtWords) qtNow << qtTranslated(q.words);
    language += '|' + qtNow.join(QLatin1Char('|')).toUtf8();
    std::lock_guard lock(mutex);
    if (!made.isEmpty() && madeFor == language) return made;
    QList<Phrase> list;
    for (const ErrnoWords& e : kErrnoWords) {
        const QString chinese = QString::fromUtf16(e.chinese);
        for (const QString& words : {QString::fromLocal8Bit(std::strerror(e.error)), englishWords(e.error), chinese})
            if (!words.trimmed().isEmpty()) list.push_back({words.trimmed(), chinese, false});
    }
    for (qsizetype i = 0; i < qsizetype(std::size(kQtWords)); ++i) {
        const QtWords& q = kQtWords[i];
        const QString chinese = chineseOf(q.error);
        for (const QString& words : {QString::fromLatin1(q.words), QString::fromUtf16(q.zh), qtNow[i]})
            if (!words.isEmpty()) list.push_back({words, chinese, false});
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
    if (t.isEmpty() || t == QStringView(kNoReasonChinese) || t == QStringView(kQtNoReasonZh) ||
        t == qtTranslated(kNoReason[0]))
        return true;
    for (const char* words : kNoReason)
        if (t == QLatin1String(words)) return true;
    return false;
}

bool startsInChinese(const QString& text) { return !text.isEmpty() && text.at(0).unicode() >= 0x2e80; }

// `text` with Qt's sentences about a file (in English, in Qt's Chinese, in the
// translation loaded now) replaced by the reason they give.
QString withoutQtSentences(QString text) {
    for (const QtSentence& q : kQtSentences) {
        const QString translated = QCoreApplication::translate(q.context, q.words);
        for (const QString& words : {QString::fromLatin1(q.words), QString::fromUtf16(q.zh), translated}) {
            const qsizetype at = words.indexOf(QLatin1String("%1"));
            if (at < 0) continue;
            const QRegularExpression sentence(QRegularExpression::escape(words.left(at)) + QStringLiteral(".+") +
                                              QRegularExpression::escape(words.mid(at + 2)));
            text.replace(sentence, chineseOf(q.error));
        }
    }
    return text;
}

}  // namespace

QString errnoReason(int error) {
    if (const QString chinese = chineseOf(error); !chinese.isEmpty()) return chinese;
    if (error == 0) return QString::fromUtf16(kNoReasonChinese);
    return QStringLiteral("%1（系统错误号%2）").arg(QString::fromLocal8Bit(std::strerror(error)).trimmed()).arg(error);
}

QString systemReason(const QString& text) {
    if (isNoReason(text)) return QString::fromUtf16(kNoReasonChinese);
    const QList<Phrase> list = phrases();
    const QString t = withoutQtSentences(text.trimmed());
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

QString reasonIn(const QString& said) {
    const QList<Phrase> list = phrases();
    const QString text = withoutQtSentences(said);
    QString vague;
    for (qsizetype i = 0; i < text.size();) {
        const QStringView rest = QStringView(text).sliced(i);
        const auto hit = std::find_if(list.begin(), list.end(), [&](const Phrase& p) { return rest.startsWith(p.words); });
        if (hit == list.end()) {
            ++i;
            continue;
        }
        if (!hit->vague) return hit->chinese;
        if (vague.isEmpty()) vague = hit->chinese;
        i += hit->words.size();
    }
    return vague;
}

QString programSaid(const QString& program, const QString& text) {
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) lines << trimmed;
    }
    return QStringLiteral("%1的答复：").arg(program) + lines.join(QLatin1Char('\n'));
}

QString programFailure(const QString& program, const QString& text) {
    const QString reason = reasonIn(text);
    const QString first = reason.isEmpty() ? QStringLiteral("%1没有完成。").arg(program)
                                           : QStringLiteral("%1没有完成：%2").arg(program, reason);
    if (text.trimmed().isEmpty()) return first;
    return first + QLatin1Char('\n') + programSaid(program, text);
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
