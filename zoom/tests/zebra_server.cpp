/*
 * Sets up a Zebra server for the tests in a temporary folder and starts it. It writes the
 * configuration and ICU chain files and the ISO 2709 records there, then runs zebraidx twice
 * (init, then update of the records folder), then starts zebrasrv on a free local port.
 * cnmarcRecord builds each record from one CnmarcBook, with every length and offset counted in GBK
 * bytes. If indexing fails, error_ names the log and the server is never started, so port_ stays
 * 0.
 */
#include "zebra_server.h"

#include "common/text/gbk.h"

#include <QDir>
#include <QFile>

namespace folium::zoom::test {

namespace {

// Creates or truncates the file and writes the content. The file is closed when the QFile goes out
// of scope.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

// Zebra reads the GBK records as UNIMARC through MARCXML and indexes title
// and author words and whole phrases with an ICU chain for Chinese.
void writeZebraConfiguration(const QDir& dir, const QByteArray& syntax) {
    // Both tools run with the temporary folder as their working folder, so "." in profilePath,
    // lockDir and the temporary-file settings all mean that folder. storeData keeps the records,
    // so the server can return them as well as index them.
    writeFile(dir.filePath("zebra.cfg"),
              "profilePath: .:/usr/share/idzebra-2.0/tab\n"
              "attset: bib1.att\n"
              "recordType: grs.marcxml.unimarc\n"
              "index: icu.idx\n"
              "register: register:20M\n"
              "lockDir: .\nkeyTmpDir: .\nsetTmpDir: .\n"
              "storeData: 1\nstoreKeys: 1\n");
    // The :p entries put each field in the phrase index as well as the word index. Author is fed
    // from both 200$f and 701$a.
    writeFile(dir.filePath("unimarc.abs"),
              "name unimarc\nattset bib1.att\nencoding gbk\nmarc unimarc.mar\n"
              "esetname F @\nesetname B @\nxpath disable\nall any\n"
              "melm 200$a title,title:p\n"
              "melm 200$f author,author:p\n"
              "melm 701$a author,author:p\n");
    // The syntax argument becomes the reference name, so the same records are served as UNIMARC or
    // USMARC, as the caller asked.
    writeFile(dir.filePath("unimarc.mar"),
              "name unimarc\nreference " + syntax + "\nlength-data-entry 4\nlength-starting 5\n");
    // Index w holds single words through the words chain. Index p has completeness 1 and no
    // tokenizer, so a whole field is one term.
    writeFile(dir.filePath("icu.idx"),
              "index w\ncompleteness 0\nposition 1\nalwaysmatches 1\nfirstinfield 1\n"
              "icuchain words-zh.xml\n"
              "index p\ncompleteness 1\nicuchain phrases-zh.xml\n"
              "sort s\ncompleteness 1\ncharmap string.chr\n");
    // Tokenizes into words, then removes whitespace and punctuation tokens and lower-cases them.
    writeFile(dir.filePath("words-zh.xml"),
              "<icu_chain locale=\"zh\">\n"
              "  <transform rule=\"[:Control:] Any-Remove\"/>\n"
              "  <tokenize rule=\"w\"/>\n"
              "  <transform rule=\"[[:WhiteSpace:][:Punctuation:]] Remove\"/>\n"
              "  <casemap rule=\"l\"/>\n"
              "</icu_chain>\n");
    // With no tokenize step the whole field stays one term. Only control characters and
    // punctuation are removed.
    writeFile(dir.filePath("phrases-zh.xml"),
              "<icu_chain locale=\"zh\">\n"
              "  <transform rule=\"[:Control:] Any-Remove\"/>\n"
              "  <transform rule=\"[:Punctuation:] Remove\"/>\n"
              "  <casemap rule=\"l\"/>\n"
              "</icu_chain>\n");
}

}  // namespace

// Fields are a tag and its data. 0x1f opens a subfield and 0x1e ends each field. 200 gets
// indicators "1 " and 701 gets " 0".
QByteArray cnmarcRecord(const CnmarcBook& book) {
    const QString fields[][2] = {
        {"001", QString::fromUtf8(book.number)},
        {"200", QStringLiteral("1 \x1f" "a") + QString::fromUtf8(book.title) +
                    QStringLiteral("\x1f" "f") + QString::fromUtf8(book.author) + QStringLiteral("著")},
        {"701", QStringLiteral(" 0\x1f" "a") + QString::fromUtf8(book.author)},
    };
    QByteArray directory;
    QByteArray data;
    for (const auto& field : fields) {
        // Example: book number "0001" gives 5 bytes with its terminator, so its directory entry is
        // "001" "0005" "00000". A Chinese character counts 2 bytes.
        const QByteArray bytes = gbk::encode(field[1]) + '\x1e';
        directory += field[0].toLatin1() + QByteArray::number(bytes.size()).rightJustified(4, '0') +
                     QByteArray::number(data.size()).rightJustified(5, '0');
        data += bytes;
    }
    directory += '\x1e';
    // The base address is the 24-byte leader plus the directory and its terminator. Three entries
    // of 12 bytes plus 1 give 61.
    const int base = 24 + int(directory.size());
    // The extra 1 is the record terminator 0x1d appended at the end.
    const int total = base + int(data.size()) + 1;
    // 5 + 7 + 5 + 7 characters make the 24-character leader. "22" gives the indicator and subfield
    // code lengths. "450" gives the directory's length and offset widths (4 and 5), which match
    // the entries built above.
    const QByteArray leader = QByteArray::number(total).rightJustified(5, '0') + "nam0 22" +
                              QByteArray::number(base).rightJustified(5, '0') + "   450 ";
    return leader + directory + data + '\x1d';
}

ZebraServer::ZebraServer(const QByteArray& records, const QByteArray& syntax) {
    const QDir dir(dir_.path());
    writeZebraConfiguration(dir, syntax);
    dir.mkdir("register");
    dir.mkdir("records");
    writeFile(dir.filePath("records/books.iso"), records);
    const QString log = dir.filePath("zebra.log");
    // The init must finish before the update indexes the records. A non-zero exit from either
    // stops here, before anything is served.
    if (runToEnd("zebraidx", {"-c", "zebra.cfg", "init"}, dir.path(), log) != 0 ||
        runToEnd("zebraidx", {"-c", "zebra.cfg", "update", "records"}, dir.path(), log) != 0) {
        error_ = "zebraidx failed; see " + log;
        return;
    }
    // process_.start receives &error_, so a failure to start is reported through error() like an
    // indexing failure.
    port_ = freePort();
    process_.start("zebrasrv",
                   {"-T", "-c", "zebra.cfg", "-l", dir.filePath("zebrasrv.log"),
                    QStringLiteral("tcp:127.0.0.1:%1").arg(port_)},
                   dir.path(), log, port_, &error_);
}

}  // namespace folium::zoom::test
