/*
 * Builds the two modal list dialogs over a FrameSource. runListDialog fills a list, preselects the
 * current row and offers OK and Cancel; a double-click also accepts. On acceptance it passes the
 * chosen row to an apply callback and returns that callback's result. The source and format
 * dialogs differ only in their rows, texts, object names and which FrameSource selection call they
 * make.
 */
#include "capture/capture_dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace folium::capture {

namespace {

bool runListDialog(QWidget* parent, const QString& objectName, const QString& title, const QString& prompt,
                   const QString& listName, const QStringList& rows, int current,
                   const std::function<bool(int)>& apply)
{
    QDialog dialog(parent);
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(title);
    // All the widgets are parented to the dialog, so they are destroyed with it when the stack
    // dialog goes out of scope.
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(prompt, &dialog));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(listName);
    list->addItems(rows);
    // An out-of-range current row preselects nothing; for example, -1 when no camera runs.
    if (current >= 0 && current < rows.size())
        list->setCurrentRow(current);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A double-click makes the clicked row current and then accepts, so it works like selecting a
    // row and pressing OK.
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    dialog.resize(360, 240);
    // Cancel, or OK with no row selected (such as on an empty list), returns false without calling
    // apply.
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0)
        return false;
    return apply(list->currentRow());
}

}  // namespace

bool runSourceDialog(FrameSource& source, QWidget* parent)
{
    return runListDialog(parent, QStringLiteral("videoSourceDialog"), QStringLiteral("视频源"),
                         QStringLiteral("视频输入设备："), QStringLiteral("inputList"), source.devices(),
                         source.currentDevice(), [&source](int row) { return source.selectDevice(row); });
}

bool runFormatDialog(FrameSource& source, QWidget* parent)
{
    QStringList rows;
    // Rows are listed in formats() order, so the chosen row is also the index that selectFormat
    // expects.
    for (const VideoFormat& f : source.formats())
        rows << f.description;
    return runListDialog(parent, QStringLiteral("videoFormatDialog"), QStringLiteral("视频格式"),
                         QStringLiteral("图像大小和格式："), QStringLiteral("formatList"), rows,
                         source.currentFormat(), [&source](int row) { return source.selectFormat(row); });
}

}  // namespace folium::capture
