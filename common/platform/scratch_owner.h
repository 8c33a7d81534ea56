#pragma once
// Whose a scratch file is: the machine and the process that write it, as they
// go into its name, so that a later run can tell a file that an ended run
// (killed, or its machine switched off) left behind from one still being
// written by another program, here or on another machine sharing the folder.
//
// A machine goes into a name as its tag: 32 hex digits keyed from its machine
// id (the id itself stays off the shared folder) and its host name, so that
// machines whose host names look alike, and a cloned image renamed without a
// new id, still differ. Earlier versions named it by its host name with every
// character outside ASCII letters and digits made "_", which two machines can
// share ("pc-1" and "pc_1"); such a name is taken as this machine's only when
// nothing else can have written it lately (see writerGone).

#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace folium::platform {

// The tag of a machine with `machineId` and `hostName`. Without an id the
// machine's `bootId` stands in (what this boot left is still told apart);
// without either, a tag of this process alone, which names nothing left
// behind as ours.
QString machineTag(const QByteArray& machineId, const QString& hostName, const QByteArray& bootId);
// This machine's tag.
QString machineTag();
// A host name as earlier versions put it into a file name.
QString hostNameTag(const QString& hostName);
// "<machine tag>-<pid>" of this process.
QString ownerTag();

// Whether the writer that a name's machine `tag` and `pid` give is surely
// gone, so that the file, last changed at `lastModified`, may be removed: it
// ran on this machine (the tag is this machine's), and that process no longer
// runs. A process that was killed and that no parent has reaped yet (a zombie)
// runs no more and holds no file. A tag of the earlier kind that matches this
// machine's host name might be another machine's as well: it counts as ours
// only when its process no longer runs here and the file lay untouched for an
// hour.
bool writerGone(const QString& tag, qint64 pid, const QDateTime& lastModified);

// Whether this user may remove `info` as a leftover: its own, and no link.
bool removableLeftover(const QFileInfo& info);

// What a database writes beside its file: "-journal", "-wal", "-shm".
const QStringList& databaseSideSuffixes();
// The name a side file belongs to (its suffix taken off); any other name as it is.
QString sideFileOwner(QString name);

}  // namespace folium::platform
