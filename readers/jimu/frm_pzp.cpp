/*
 * Shows the camera picture through the capture control. On 确定(&O), the control writes its crop
 * rectangle to the photo transfer file, the file is loaded as an image, and the form closes
 * accepted with that image. Any failure keeps the form open with a notice.
 */
#include "frm_pzp.h"

#include "capture/camlet_ctrl.h"
#include "common/dialogs/dialogs.h"
#include "readers/records/photo.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::jimu {

frmpzp::frmpzp(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmpzp"));
    setWindowTitle(QStringLiteral("拍摄读者照片"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* frame = new QGroupBox(this);
    cp = new capture::CCamletCtrl(frame);
    cp->setObjectName(QStringLiteral("cp"));
    cp->setFixedSize(320, 249);
    (new QVBoxLayout(frame))->addWidget(cp);
    cmdOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(cmdOk, &QPushButton::clicked, this, &frmpzp::cmdOk_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

frmpzp::~frmpzp() = default;

void frmpzp::cmdOk_Click() {
    const QString file = readers::TransferFilePath();
    bool written = false;
    // The control's method is called by name through Qt's meta-object system; when the call cannot
    // be made, written keeps its false.
    QMetaObject::invokeMethod(cp, "CopyTrackRectToFile", Q_RETURN_ARG(bool, written), Q_ARG(QString, file));
    // The file is read only when the control reports a write; a missing or unreadable file also
    // gives a null image.
    const QImage picture = written ? QImage(file) : QImage();
    if (picture.isNull()) {
        ui::dialogs().info(QStringLiteral("拍照错误，请重试！"), QStringLiteral("系统提示"));
        return;
    }
    // picture() returns this after exec() accepts; a form closed through 关闭(&C) leaves it null.
    m_picture = picture;
    accept();
}

}  // namespace folium::jimu
