#pragma once
// "分割Marc文件": one MARC file cut into files of at most N records each
// (the first under the chosen name, the next ones numbered after it).
// "停止(&T)" ends a running split at the next block; a destination that
// names the source is refused.

#include "marcbatch/forms/copy_window.h"

namespace folium::quillset {

class frm_FileIncise : public marcbatch::CopyWindow {
    Q_OBJECT
public:
    explicit frm_FileIncise(QWidget* parent = nullptr);

    QLineEdit* TxtSrc;
    QPushButton* CmdSrc;  // 选择(&S)
    // The destination's 选择(&D), 分割(&G): the frame's CmdDst and CmdCf.

    void CmdSrc_Click();
    void CmdCf_Click() override;
};

}  // namespace folium::quillset
