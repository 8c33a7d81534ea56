// frm_MrcTools: reading a MARC file or a spreadsheet of record texts into
// the record list.

#include "frm_mrctools.h"

#include "marcbatch/marcfile/quick_check.h"
#include "marcbatch/marcfile/record_list_file.h"
#include "marcbatch/marcfile/record_scanner.h"

#include "common/dialogs/dialogs.h"
#include "common/platform/system_reason.h"
#include "common/text/describe.h"
#include "common/text/gbk.h"
#include "readers/import/excel_source.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

namespace folium::quillset {

namespace {

// Each 64 KiB block is followed by one yieldRead turn. The block size therefore sets how often the
// window is served and the progress is updated.
constexpr qint64 kBlock = 64 * 1024;
const char kNotMarc[] = "非法的MARC文件，请确认后再导入!";

// The titles the list shows; records whose title cannot be taken out are
// counted and the first reason kept, for one message after the read.
struct ListTexts {
    int failed = 0;
    QString firstError;

    // The list title is taken from 200$a. Because failed++ compares the old count, only the first
    // failing record's message is kept; later failures are just counted. For example, three
    // failures give failed 3 and the first one's message.
    QString operator()(QByteArrayView record) {
        QString error;
        const QString title = marc::MarcGetField(record, u"200", u"a", &error);
        if (!error.isEmpty() && failed++ == 0) firstError = error;
        return title;
    }
    QString report() const {
        return failed == 0 ? QString() : QStringLiteral("[%1]条记录无法取出题名，第一条：%2").arg(failed).arg(firstError);
    }
};

// Joins two reports on a newline and drops an empty side. For example, ("a", "") gives "a", and
// ("a", "b") gives "a", a newline, then "b".
QString joined(const QString& a, const QString& b) { return a.isEmpty() ? b : b.isEmpty() ? a : a + u'\n' + b; }

}  // namespace

void frm_MrcTools::CmdAdd_Click() {
    const auto name = ui::dialogs().openFileName({QStringLiteral("打开CNMARC数据文件"),
                                                  QStringLiteral("MARC文件|*.ISO|文本文件|*.TXT|Excel文件|*.xls|所有文件|*.*"),
                                                  QString(), QString()});
    // A cancelled dialog or a blank name reads nothing, so the current list stays as it is.
    if (!name || name->trimmed().isEmpty()) return;
    readFile(*name);
}

void frm_MrcTools::readFile(const QString& path) {
    // The match is case-sensitive on the ending ".xls". So "x.XLS" or "x.xlsx" is read as a MARC
    // text, not as a spreadsheet.
    if (path.endsWith(QStringLiteral(".xls"), Qt::CaseSensitive))
        readSheet(path);
    else
        readText(path);
}

void frm_MrcTools::CmdDel_Click() {
    // The button's caption is the pause state. CmdAdd is enabled while paused so another file can
    // be chosen; the new read's id then stops the paused one.
    if (CmdDel->text() == u"暂停(&P)") {
        ReadPaused = true;
        CmdDel->setText(QStringLiteral("继续(&G)"));
        CmdAdd->setEnabled(true);
    } else if (CmdDel->text() == u"继续(&G)") {
        CmdDel->setText(QStringLiteral("暂停(&P)"));
        CmdAdd->setEnabled(false);
        ReadPaused = false;
    }
}

// The window's turn between blocks: waits while paused; false when this read
// is to stop (the window closes, or a newer read began).
bool frm_MrcTools::yieldRead(int readId) {
    // While paused, this blocks in the event loop waiting for events rather than spinning. It
    // leaves the wait when resumed, when a newer read has taken m_readId, or when the window
    // closes. The processEvents after it serves clicks even when the read is not paused.
    while (ReadPaused && readId == m_readId && !m_closing)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    return readId == m_readId && !m_closing;
}

void frm_MrcTools::readText(const QString& path) {
    // A paused read stops at its next turn.
    const int readId = ++m_readId;
    ReadPaused = false;
    QFile file(path);
    try {
        if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(platform::fileReason(file).toStdString());
        pgb->setRange(0, 100);
        pgb->setValue(0);
        const qint64 size = file.size();
        // An empty file is reported as not MARC before any button is changed.
        if (size == 0) {
            ui::dialogs().info(QString::fromUtf8(kNotMarc));
            return;
        }

        // Pass 1: how many records, for the list and the progress of pass 2.
        pgb->setRange(0, 1000);
        CmdDel->setText(QStringLiteral("暂停(&P)"));
        CmdDel->setEnabled(true);
        CmdAdd->setEnabled(false);
        Label1->setText(QStringLiteral("预处理进度："));
        Label2->setText(QStringLiteral("正在检测文件..."));
        qint64 n = 0;
        {
            marcbatch::RecordScanner count;
            count.onRecord = [&](const QByteArray&, qint64) { ++n; };
            while (!file.atEnd()) {
                const QByteArray block = file.read(kBlock);
                if (block.isEmpty()) throw std::runtime_error(platform::fileReason(file).toStdString());
                count.feed(block);
                // Progress is in thousandths of the file size. For example, position 32768 of a
                // 65536-byte file gives 500.
                pgb->setValue(int(count.position() * 1000 / size));
                Label2->setText(QString::number(n));
                // A read stopped in pass 1 returns before the list is touched, so the previous
                // read's records remain.
                if (!yieldRead(readId)) return;
            }
        }
        Label2->setText(QStringLiteral("0/%1").arg(n));
        if (n == 0) {
            CmdAdd->setEnabled(true);
            CmdDel->setEnabled(false);
            CmdDel->setText(QStringLiteral("暂停(&P)"));
            ui::dialogs().info(QString::fromUtf8(kNotMarc));
            return;
        }

        // Pass 2: the records into the list.
        if (!file.seek(0)) throw std::runtime_error(platform::fileReason(file).toStdString());
        // One slot more than counted. The record callback grows the list further if pass 2 meets
        // more records than pass 1 counted. ShownRecordIndex -1 means no record counts as shown.
        RecordTexts = QList<QByteArray>(n + 1);
        ShownRecordIndex = -1;
        pgb->setRange(0, int(n));
        pgb->setValue(0);
        // Signals are blocked so that clearing and filling the list does not fire its selection
        // handling for each item.
        biblst->blockSignals(true);
        biblst->clear();
        biblst->blockSignals(false);
        Label1->setText(QStringLiteral("读取进度："));
        Label2->setText(QStringLiteral("开始读入Marc记录......"));
        int i = 0;
        ListTexts listText;
        QList<marcbatch::SkippedBytes> skipped;
        marcbatch::RecordScanner scan;
        scan.onRecord = [&](QByteArray record, qint64) {
            // For example, with n = 3 the size is 4. At i = 3 the test 3 >= 3 holds, so the list
            // grows to 5 slots and the bar's maximum becomes 3.
            if (i >= RecordTexts.size() - 1) {
                RecordTexts.resize(i + 2);
                pgb->setMaximum(i);
            }
            biblst->blockSignals(true);
            biblst->insertItem(i, listText(record));
            biblst->blockSignals(false);
            RecordTexts[i] = std::move(record);
            pgb->setValue(i);
            Label2->setText(QStringLiteral("%1/%2").arg(i).arg(n));
            ++i;
        };
        // Skipped byte ranges are only collected here; they are reported once, together with the
        // title failures, after the read.
        scan.onSkipped = [&](qint64 offset, qint64 length) { skipped.append({offset, length}); };
        while (!file.atEnd()) {
            const QByteArray block = file.read(kBlock);
            if (block.isEmpty()) throw std::runtime_error(platform::fileReason(file).toStdString());
            scan.feed(block);
            if (!yieldRead(readId)) return;
        }
        // Lets the scanner settle whatever it still holds after the last block, before the report
        // is built.
        scan.finish();
        file.close();
        ReadPaused = false;
        // The bar is set to full because i can stop short of the maximum set from the count.
        pgb->setValue(pgb->maximum());
        endRead(i, joined(marcbatch::SkippedReport(skipped), listText.report()));
    } catch (const std::exception& e) {
        CmdDel->setText(QStringLiteral("暂停(&P)"));
        CmdDel->setEnabled(false);
        CmdAdd->setEnabled(true);
        ui::dialogs().info(QStringLiteral("Marc文件结构错误：") + folium::describe(e));
    }
}

void frm_MrcTools::readSheet(const QString& path) {
    try {
        pgb->setRange(0, 100);
        pgb->setValue(0);
        biblst->blockSignals(true);
        biblst->clear();
        biblst->blockSignals(false);
        Label1->setText(QStringLiteral("读取进度："));
        Label2->setText(QStringLiteral("开始读入Marc记录(Excel)......"));
        // The list is emptied: a sheet that gives nothing leaves nothing, so
        // an export cannot write the records of an earlier file.
        RecordTexts = {QByteArray()};
        ShownRecordIndex = -1;
        import::ExcelSource source(path, {});
        // Only the sheet named Sheet1$ is read, and of each row only the first cell.
        const import::SourceTable sheet = source.read(QStringLiteral("Sheet1$"));
        if (sheet.rows.isEmpty()) {
            ui::dialogs().info(QStringLiteral("此文件无MARC数据！"));
            return;
        }
        pgb->setRange(0, int(sheet.rows.size()));
        int n = 0;
        ListTexts listText;
        for (const QVariantList& row : sheet.rows) {
            const QVariant first = row.value(0);
            // Only a non-empty first cell that passes QuickCheckRecord becomes a record, encoded
            // as GBK. Other rows are skipped without a report.
            if (!first.isNull() && !first.toString().isEmpty()) {
                const QString text = first.toString();
                if (marcbatch::QuickCheckRecord(QStringView(text))) {
                    QByteArray bytes = gbk::encode(text);
                    RecordTexts.resize(n + 1);
                    biblst->blockSignals(true);
                    biblst->insertItem(n, listText(bytes));
                    biblst->blockSignals(false);
                    RecordTexts[n] = std::move(bytes);
                    ++n;
                    pgb->setValue(n);
                }
            }
            // The window is served after every row; there is no pause here. A closing window ends
            // the read without endRead.
            QCoreApplication::processEvents();
            if (m_closing) return;
        }
        endRead(n, listText.report());
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Marc文件结构错误：") + folium::describe(e));
    }
}

// Puts the buttons back to idle after a read.
void frm_MrcTools::endRead(int n, const QString& report) {
    Label2->setText(QStringLiteral("读取完成,共[%1]条记录").arg(n));
    CmdDel->setText(QStringLiteral("暂停(&P)"));
    CmdDel->setEnabled(false);
    CmdAdd->setEnabled(true);
    // RecordModified is cleared first, so moving to record 0 does not ask to store anything.
    // Setting the row to -1 and then 0 makes the current row change even if row 0 was already
    // current, so the selection handling runs for the new first record.
    if (n > 0) {
        RecordModified = false;
        biblst->setCurrentRow(-1);
        biblst->setCurrentRow(0);
    }
    if (!report.isEmpty()) ui::dialogs().info(report);
}

}  // namespace folium::quillset
