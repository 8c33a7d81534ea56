/*
 * Shows the web catalogue's current logo, loads a picture the operator chooses and saves it as
 * JPEG to the logo file. m_picture holds both what the label shows and what Save writes, and
 * showPicture is the one place that sets them, so Save writes what is on screen. Save checks for a
 * picture and an existing folder, then writes through an output file committed only after the
 * write succeeds.
 */
#include "set_pic.h"

#include "launcher/session/web_catalogue.h"

#include "common/dialogs/dialogs.h"
#include "common/platform/output_file.h"
#include "common/platform/system_reason.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::launcher {

// CustomizeWindowHint keeps only the listed hints: a title and a close button, with no minimise or
// maximise.
SetPic::SetPic(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("SetPic"));
    setWindowTitle(QStringLiteral("设置网站图片"));

    ptr = new QLabel(this);
    ptr->setObjectName(QStringLiteral("ptr"));
    // Fixed at 780×100, the size the frame's caption asks for; a larger picture shows only its
    // top-left part.
    ptr->setFixedSize(780, 100);
    ptr->setFrameShape(QFrame::Panel);
    ptr->setFrameShadow(QFrame::Sunken);
    ptr->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* frame = new QGroupBox(QStringLiteral("操作 请选择大小为 780*100 像素的图片文件,按保存即可"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    CmdSel = new QPushButton(QStringLiteral("选择(&O)"), frame);
    CmdSel->setObjectName(QStringLiteral("CmdSel"));
    CmdSav = new QPushButton(QStringLiteral("保存(&S)"), frame);
    CmdSav->setObjectName(QStringLiteral("CmdSav"));
    CmdClose = new QPushButton(QStringLiteral("关闭(&C)"), frame);
    CmdClose->setObjectName(QStringLiteral("CmdClose"));
    auto* row = new QHBoxLayout(frame);
    row->addStretch();
    for (QPushButton* b : {CmdSel, CmdSav, CmdClose}) row->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ptr);
    layout->addWidget(frame);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(CmdSel, &QPushButton::clicked, this, &SetPic::CmdSel_Click);
    connect(CmdSav, &QPushButton::clicked, this, &SetPic::CmdSav_Click);
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::reject);

    // A missing or unreadable logo gives a null image, so the label stays blank and Save refuses
    // until a picture is chosen.
    showPicture(QImage(logoFile()));
}

void SetPic::showPicture(const QImage& image) {
    m_picture = image;
    ptr->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

void SetPic::CmdSel_Click() {
    const auto chosen = ui::dialogs().openFileName(
        {QStringLiteral("选择图片文件"), QStringLiteral("图片文件|*.jpg;*.gif;*.bmp;*.ico"), QString(), {}});
    if (!chosen) return;
    QImageReader reader(*chosen);
    const QImage image = reader.read();
    // An unreadable choice leaves the previous picture in place.
    if (image.isNull()) {
        ui::dialogs().error(QStringLiteral("无法读取图片文件[%1]：%2").arg(*chosen, platform::systemReason(reader.errorString())));
        return;
    }
    showPicture(image);
}

void SetPic::CmdSav_Click() {
    const QString target = logoFile();
    QString why;
    if (m_picture.isNull()) {
        why = QStringLiteral("没有可保存的图片。");
    } else if (!QFileInfo(QFileInfo(target).absolutePath()).isDir()) {
        why = QStringLiteral("文件夹[%1]不存在。").arg(QFileInfo(target).absolutePath());
    } else {
        // Only at its name: a link or another user's file there is refused.
        const QString cannot = QStringLiteral("无法保存图片文件[%1]：%2");
        try {
            platform::OutputFile file(target);
            // The file is always JPEG at quality 95, whatever format was chosen; the conversion to
            // RGB32 drops any alpha, which JPEG cannot hold.
            QImageWriter writer(&file.device(), "jpg");
            writer.setQuality(95);
            if (!writer.write(m_picture.convertToFormat(QImage::Format_RGB32)))
                why = cannot.arg(target, platform::systemReason(writer.errorString()));
            else
                file.commit();
        } catch (const platform::OutputError& e) {
            // An OutputError raised anywhere in the block gives the same message, with the error's
            // own reason.
            why = cannot.arg(target, e.reason());
        }
    }
    // Any failure keeps the dialog open for another try; only a saved picture accepts it.
    if (!why.isEmpty()) {
        ui::dialogs().error(why);
        return;
    }
    accept();
}

}  // namespace folium::launcher
