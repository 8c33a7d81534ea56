#pragma once
// "合并Marc文件": the files of a list joined, in list order, into files of at
// most N records each (N at most 32767). A record cut short at the end of
// one file is reported, never joined to the next file's first record; a
// destination that names one of the listed files is refused; "停止(&T)" ends
// a running merge at the next block.

#include "marcbatch/forms/copy_window.h"

class QListWidget;

namespace folium::quillset {

class frm_MrcUnite : public marcbatch::CopyWindow {
    Q_OBJECT
public:
    explicit frm_MrcUnite(QWidget* parent = nullptr);

    QListWidget* Lst;
    QPushButton* CmdSrc;  // 添加(&A)
    QPushButton* CmdDel;  // 删除(&D)
    // The destination's 选择(&B), 合并(&H): the frame's CmdDst and CmdCf.

    void CmdSrc_Click();
    void CmdDel_Click();
    void CmdCf_Click() override;
};

}  // namespace folium::quillset
