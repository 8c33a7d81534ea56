#pragma once
// The two small dialogs of the capture window: the video source dialog lists
// the inputs ("视频源"), the video format dialog the formats of the current
// input ("视频格式"). Each shows the current choice selected; OK applies the
// selected row to the source.
//
// Object names for driving them: the dialogs "videoSourceDialog" and
// "videoFormatDialog", their lists "inputList" and "formatList".

#include "capture/frame_source.h"

class QWidget;

namespace folium::capture {

// True when the operator confirmed and the source took the choice.
bool runSourceDialog(FrameSource& source, QWidget* parent);
bool runFormatDialog(FrameSource& source, QWidget* parent);

}  // namespace folium::capture
