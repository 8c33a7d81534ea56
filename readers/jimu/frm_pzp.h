#pragma once
// The photo form "拍摄读者照片": the camera picture through the capture control
// `cp`; 确定(&O) has the control write its crop rectangle into the photo
// transfer file and takes that picture as the reader's new photo.

#include <QDialog>
#include <QImage>

class QPushButton;

namespace folium::capture {
class CCamletCtrl;
}

namespace folium::jimu {

class frmpzp : public QDialog {
    Q_OBJECT
public:
    explicit frmpzp(QWidget* parent = nullptr);
    ~frmpzp() override;

    capture::CCamletCtrl* cp;
    QPushButton* cmdOk;     // 确定(&O)
    QPushButton* cmdClose;  // 关闭(&C)

    void cmdOk_Click();
    // The picture taken; null when the form was closed without one.
    const QImage& picture() const { return m_picture; }

private:
    QImage m_picture;
};

}  // namespace folium::jimu
