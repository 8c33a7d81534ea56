#pragma once
// The system's reasons in Chinese. The C library (strerror), Qt's file errors
// (QFileDevice::errorString(), which are the C library's words or Qt's, in
// English or in Qt's own translation) and SQLite word a refusal in the machine's own language, which is
// English on a machine without a Chinese locale. Every reason shown to the
// operator goes through here, so that the usual ones read the same in Chinese
// on every machine:
//
//   ui::dialogs().info(QStringLiteral("无法打开文件[%1]：%2").arg(path, platform::fileReason(file)));
//   *error = QStringLiteral("…：%1").arg(platform::errnoReason(errno));
//
// A reason outside the usual ones keeps the system's words. A program's own
// lines are shown only after a label that says whose they are (programSaid).

#include <QString>

class QFileDevice;

namespace folium::platform {

// The Chinese words for the C library's error number `error` (EROFS, EACCES,
// ENOSPC, ENOENT, EEXIST, EDQUOT, EMFILE, EIO, ...); another number: the C
// library's text with the number.
QString errnoReason(int error);

// `text` with each usual reason in it (in the C library's words, in the
// machine's language or in English, in Qt's or in SQLite's) said in Chinese,
// the rest as it stands; no reason at all (an empty text, "Unknown error") is
// "原因不明".
QString systemReason(const QString& text);

// The usual reason `text` (a program's line, say) holds, in Chinese, as
// systemReason says it; one that fits many causes only when it holds no other;
// none: an empty text.
QString reasonIn(const QString& text);

// A program's own words after the label that says whose they are, as it said
// them (each line trimmed): "pg_dump的答复：pg_dump: error: …".
QString programSaid(const QString& program, const QString& text);

// A program of ours (pg_dump, pg_restore) that failed with `text`: our words
// first ("pg_dump没有完成：磁盘空间不足", or "pg_dump没有完成。" without a reason
// we know), then on a line of its own programSaid(program, text).
QString programFailure(const QString& program, const QString& text);

// systemReason(file.errorString()).
QString fileReason(const QFileDevice& file);

// Whether `text` tells why something failed: it holds one of the usual
// reasons (in any of the words above), or it is words of our own in Chinese.
// No reason, words we cannot read, and SQLite's words that fit many causes
// ("unable to open database file", "disk I/O error") do not.
bool knowsReason(const QString& text);

// Whether `text` is one of the usual reasons in Chinese and nothing more.
bool isBareReason(const QString& text);

}  // namespace folium::platform
