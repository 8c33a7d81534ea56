#pragma once
// The web catalogue's logo: shows the current picture, lets the operator choose
// another and writes it where the pages take it from (whole, and only at that
// name: a symbolic link or another user's file there is refused in Chinese).

#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;

namespace folium::launcher {

class SetPic : public QDialog {
    Q_OBJECT
public:
    explicit SetPic(QWidget* parent = nullptr);

    QLabel* ptr;            // the picture
    QPushButton* CmdSel;    // 选择(&O)
    QPushButton* CmdSav;    // 保存(&S)
    QPushButton* CmdClose;  // 关闭(&C)

    const QImage& picture() const { return m_picture; }

public slots:
    void CmdSel_Click();
    void CmdSav_Click();

private:
    void showPicture(const QImage& image);
    QImage m_picture;
};

}  // namespace folium::launcher
