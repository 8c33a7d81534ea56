/*
 * Drives CCamletCtrl and CCaptureWindow end to end with a TestSource in place of a camera. A test
 * writes a crop rectangle to the profile if it needs one, makes and shows a control, and waits for
 * the grab timer to bring a frame. It then checks the written .BMP files, the clipboard, the
 * dialogs and the tracker state against knownPixel. Other tests cover the recording stamp and its
 * clock, running without a camera or before the control is shown, single ownership of the camera,
 * the format dialog, and frame reuse within kReuseFrameMs.
 */
#include "bmp_reader.h"
#include "capture/camera_source.h"
#include "capture/camlet_ctrl.h"
#include "capture/profile_file.h"
#include "capture/recording_stamp.h"
#include "capture/test_source.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/platform/clock.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace folium::capture;
using folium::capture::testing::BmpFile;

namespace {

// Every control of a test gets a test source (or none) and a profile of its own.
class Control : public ::testing::Test {
protected:
    // Holds the per-test config folder and every file the tests write.
    QTemporaryDir dir;
    // Saved before SetUp changes it, so TearDown can put it back.
    QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    TestSource* source = nullptr;  // the source of the last control made
    // Read by the factory each time a source is made, so a test sets it before makeControl.
    bool cameraAvailable = true;
    std::unique_ptr<FrameSourceScope> sources;

    void SetUp() override
    {
        // Pointing XDG_CONFIG_HOME into the temporary folder makes settings found through it start
        // empty in every test.
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        // The scope's factory makes a TestSource with the current cameraAvailable and records it
        // in source.
        sources = std::make_unique<FrameSourceScope>([this] {
            auto s = std::make_unique<TestSource>(cameraAvailable);
            source = s.get();
            return s;
        });
    }
    void TearDown() override
    {
        // The scope ends before the environment is restored, the reverse of SetUp.
        sources.reset();
        qputenv("XDG_CONFIG_HOME", savedConfig);
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    std::unique_ptr<CCamletCtrl> makeControl(QSize size = QSize(320, 240))
    {
        auto c = std::make_unique<CCamletCtrl>();
        c->resize(size);
        // An unshown control reports isCreated false, so every fixture control is shown.
        c->show();
        return c;
    }

    // Lets the control run until the condition holds (false after 30 s).
    template <typename Condition>
    static bool waitUntil(Condition condition)
    {
        QElapsedTimer t;
        t.start();
        while (!condition() && t.elapsed() < 30000)
            QTest::qWait(10);
        // The condition is checked once more, so one met right at the deadline still counts.
        return condition();
    }
    static bool waitForFrame(CCamletCtrl& c)
    {
        return waitUntil([&] { return !c.frameBitmap().isEmpty(); });
    }
    // Lets the grab timer run once more.
    static void nextTick() { QTest::qWait(CCamletCtrl::kTimerMs + 60); }
};

TEST_F(Control, TheCroppedFrameIsWrittenAsABmpOfTheRectangle)
{
    // TrackRect{10, 20, 110, 100} is 100 by 80 from (10, 20).
    ASSERT_TRUE(writeCropRect(TrackRect{10, 20, 110, 100}));
    auto c = makeControl();
    ASSERT_TRUE(c->hasCaptureWindow());
    ASSERT_TRUE(waitForFrame(*c));
    EXPECT_EQ(c->trackRect(), (TrackRect{10, 20, 110, 100}));

    // Late-bound, as the host calls it.
    bool ok = false;
    // invokeMethod by name finds only methods in the meta-object, so this also checks that
    // CopyTrackRectToFile is invokable; ok receives its return value.
    ASSERT_TRUE(QMetaObject::invokeMethod(c.get(), "CopyTrackRectToFile", Q_RETURN_ARG(bool, ok),
                                          Q_ARG(QString, path(QStringLiteral("sys.tmp")))));
    EXPECT_TRUE(ok);

    const BmpFile f = BmpFile::read(path(QStringLiteral("sys.tmp")));
    // 54 header bytes plus 4 bytes for each of the 8000 pixels.
    ASSERT_EQ(f.bytes.size(), 54 + 4 * 100 * 80);
    EXPECT_EQ(f.type(), 19778);
    EXPECT_EQ(f.fileSize(), 54u + 4 * 100 * 80);
    EXPECT_EQ(f.dataOffset(), 54u);
    EXPECT_EQ(f.width(), 100);
    EXPECT_EQ(f.height(), 80);
    EXPECT_EQ(f.bitCount(), 32);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(f.pixel32(x, y), TestSource::knownPixel(10 + x, 20 + y, 0)) << x << "," << y;
}

TEST_F(Control, AnEmptyStoredRectangleBecomesTheWholeControl)
{
    // Equal left and right, or equal top and bottom, counts as empty.
    for (const TrackRect stored : {TrackRect{5, 5, 5, 100}, TrackRect{0, 40, 300, 40}}) {
        ASSERT_TRUE(writeCropRect(stored));
        auto c = makeControl(QSize(200, 150));
        EXPECT_EQ(c->trackRect(), (TrackRect{0, 0, 200, 150}));
    }
}

TEST_F(Control, WithoutAProfileTheRectangleIsTheWholeControl)
{
    ASSERT_FALSE(QFileInfo::exists(profilePath()));
    auto c = makeControl();
    EXPECT_EQ(c->trackRect(), (TrackRect{0, 0, 320, 240}));
    // A fresh tracker has handles of 8, a dotted rather than solid line, is visible, and the
    // update mode is 1.
    EXPECT_EQ(c->tracker().m_nHandleSize, 8);
    EXPECT_TRUE(c->tracker().m_nStyle & CropTracker::DottedLine);
    EXPECT_FALSE(c->tracker().m_nStyle & CropTracker::SolidLine);
    EXPECT_TRUE(c->trackerVisible());
    EXPECT_EQ(c->updateMode(), 1);
    ASSERT_TRUE(waitForFrame(*c));
    ASSERT_TRUE(c->CopyTrackRectToFile(path(QStringLiteral("whole.bmp"))));
    const QImage whole(path(QStringLiteral("whole.bmp")));
    // With the whole control as the rectangle, the crop is the full 320 by 240 frame 0.
    EXPECT_EQ(whole.convertToFormat(QImage::Format_RGB32), TestSource::knownFrame(QSize(320, 240), 0));
}

TEST_F(Control, ARectangleLargerThanTheFrameGivesAFullSizeBitmap)
{
    // Width 400 - (-20) is 420 and height 300 - (-10) is 310; frame (0, 0) sits at (20, 10), frame
    // (319, 239) at (339, 249), and the rest is white.
    ASSERT_TRUE(writeCropRect(TrackRect{-20, -10, 400, 300}));
    auto c = makeControl();
    ASSERT_TRUE(waitForFrame(*c));
    ASSERT_TRUE(c->CopyTrackRectToFile(path(QStringLiteral("big.bmp"))));
    const BmpFile f = BmpFile::read(path(QStringLiteral("big.bmp")));
    EXPECT_EQ(f.width(), 420);
    EXPECT_EQ(f.height(), 310);
    EXPECT_EQ(f.bytes.size(), 54 + 4 * 420 * 310);
    EXPECT_EQ(f.pixel32(20, 10), TestSource::knownPixel(0, 0, 0));
    EXPECT_EQ(f.pixel32(339, 249), TestSource::knownPixel(319, 239, 0));
    EXPECT_EQ(f.pixel32(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(f.pixel32(419, 309), qRgb(255, 255, 255));
}

TEST_F(Control, AHiddenRectangleStillCrops)
{
    ASSERT_TRUE(writeCropRect(TrackRect{50, 60, 90, 70}));
    auto c = makeControl();
    ASSERT_TRUE(waitForFrame(*c));
    c->HideTrack();
    EXPECT_FALSE(c->trackerVisible());
    ASSERT_TRUE(c->CopyTrackRectToFile(path(QStringLiteral("hidden.bmp"))));
    const BmpFile f = BmpFile::read(path(QStringLiteral("hidden.bmp")));
    // {50, 60, 90, 70} crops 40 by 10.
    EXPECT_EQ(f.width(), 40);
    EXPECT_EQ(f.height(), 10);
    EXPECT_EQ(f.pixel32(0, 0), TestSource::knownPixel(50, 60, 0));
    c->ShowTrack();
    EXPECT_TRUE(c->trackerVisible());
}

TEST_F(Control, CopyToFilesStampsTheRecordingTextAtTheBottomLeft)
{
    auto c = makeControl();
    ASSERT_TRUE(waitForFrame(*c));
    ASSERT_TRUE(c->CopyToFiles(path(QStringLiteral("rec.bmp"))));
    EXPECT_EQ(c->updateMode(), 1);

    const BmpFile f = BmpFile::read(path(QStringLiteral("rec.bmp")));
    ASSERT_EQ(f.width(), 320);
    ASSERT_EQ(f.height(), 240);
    const QPoint origin = stampOrigin(240);
    EXPECT_EQ(origin, QPoint(16, 224));
    int stamped = 0;
    int leftmost = 320;
    // Every stamp-coloured pixel must lie right of and below the origin, and every other pixel
    // must still equal frame 0, so the stamp draws nothing but its own colour.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const QRgb p = f.pixel32(x, y);
            if (p == qRgb(196, 0, 0)) {
                ++stamped;
                leftmost = std::min(leftmost, x);
                ASSERT_GE(x, origin.x()) << x << "," << y;
                ASSERT_GE(y, origin.y()) << x << "," << y;
            } else {
                ASSERT_EQ(p, TestSource::knownPixel(x, y, 0)) << x << "," << y;
            }
        }
    EXPECT_GT(stamped, 50);
    EXPECT_LT(leftmost, origin.x() + 4);  // "R" starts at the stamp's left edge

    // The stamp stays on the picture until the next frame replaces it.
    EXPECT_EQ(c->frameBitmap().image().pixel(leftmost, 235 - 4), f.pixel32(leftmost, 235 - 4));
    bool onScreen = false;
    for (int y = origin.y(); y < 240 && !onScreen; ++y)
        for (int x = origin.x(); x < 200 && !onScreen; ++x)
            onScreen = c->frameBitmap().image().pixel(x, y) == qRgb(196, 0, 0);
    EXPECT_TRUE(onScreen);
    // The next grab replaces the stamped bitmap with an unstamped frame 0.
    EXPECT_TRUE(waitUntil([&] { return c->frameBitmap().image() == TestSource::knownFrame(QSize(320, 240), 0); }));
}

TEST(RecordingStamp, TheTextCarriesTimeThenDateWithATwoDigitYear)
{
    EXPECT_EQ(recordingText(QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9))), QStringLiteral("REC 14:05:09 03/07/26"));
    EXPECT_EQ(recordingText(QDateTime(QDate(2031, 12, 31), QTime(0, 0, 0))), QStringLiteral("REC 00:00:00 12/31/31"));
}

TEST_F(Control, TheStampTakesTheTimeFromTheClock)
{
    // A fixed clock makes the stamp text known in advance.
    folium::platform::TestClock clock(QDate(2026, 3, 7), QTime(14, 5, 9));
    folium::platform::ClockScope scope(clock);
    auto c = makeControl();
    ASSERT_TRUE(waitForFrame(*c));
    ASSERT_TRUE(c->CopyToFiles(path(QStringLiteral("a.bmp"))));
    // The same stamp drawn on the known frame gives the same file.
    QImage expected = TestSource::knownFrame(QSize(320, 240), 0);
    {
        QPainter p(&expected);
        stampRecording(p, 240, QStringLiteral("REC 14:05:09 03/07/26"));
    }
    // Matching whole images shows that position, font and colour all come from stampRecording.
    EXPECT_EQ(QImage(path(QStringLiteral("a.bmp"))).convertToFormat(QImage::Format_RGB32), expected);
}

TEST_F(Control, ARubberBandOverTheRectangleMovesItsHandlesInAndOut)
{
    ASSERT_TRUE(writeCropRect(TrackRect{100, 80, 200, 160}));
    auto c = makeControl();
    ASSERT_TRUE(waitForFrame(*c));
    // The style while the handles sit inside the rectangle, which must be restored at the end.
    const int inside = c->tracker().m_nStyle;
    ASSERT_TRUE(inside & CropTracker::ResizeInside);

    auto band = [&](QPoint from, QPoint to) {
        QTest::mousePress(c.get(), Qt::LeftButton, {}, from);
        QTest::mouseMove(c.get(), to);
        QTest::mouseRelease(c.get(), Qt::LeftButton, {}, to);
    };
    // A band from (20, 20) to (150, 120) overlaps the rectangle between (100, 80) and (150, 120).
    band({20, 20}, {150, 120});  // over the rectangle
    EXPECT_TRUE(c->tracker().m_nStyle & CropTracker::ResizeOutside);
    EXPECT_FALSE(c->tracker().m_nStyle & CropTracker::ResizeInside);
    EXPECT_EQ(c->trackRect(), (TrackRect{100, 80, 200, 160}));  // neither moved nor replaced

    band({20, 20}, {60, 60});  // beside it
    // A band beside the rectangle leaves the outside style in place rather than toggling it.
    EXPECT_TRUE(c->tracker().m_nStyle & CropTracker::ResizeOutside);

    // Dragged up and left, the band still covers the rectangle, and the style returns to its
    // starting value.
    band({300, 230}, {95, 75});  // back over it, dragged the other way
    EXPECT_EQ(c->tracker().m_nStyle, inside);
    // Only the style changed, so the control is not marked modified.
    EXPECT_FALSE(c->isModified());
}

TEST_F(Control, TheRectangleSurvivesARestartThroughTheProfile)
{
    ASSERT_TRUE(writeCropRect(TrackRect{100, 80, 200, 160}));
    {
        auto c = makeControl();
        // Pressing inside the rectangle and dragging by (+20, -20) moves it to {120, 60, 220,
        // 140}.
        QTest::mousePress(c.get(), Qt::LeftButton, {}, {150, 120});
        QTest::mouseMove(c.get(), {170, 100});
        QTest::mouseRelease(c.get(), Qt::LeftButton, {}, {170, 100});
        EXPECT_EQ(c->trackRect(), (TrackRect{120, 60, 220, 140}));
        EXPECT_TRUE(c->isModified());
    }
    // After the control is destroyed, the moved rectangle is in the profile.
    EXPECT_EQ(readCropRect(), (TrackRect{120, 60, 220, 140}));
    auto again = makeControl();
    EXPECT_EQ(again->trackRect(), (TrackRect{120, 60, 220, 140}));
    ASSERT_TRUE(waitForFrame(*again));
    ASSERT_TRUE(again->CopyTrackRectToFile(path(QStringLiteral("moved.bmp"))));
    // The new control's crop starts at frame pixel (120, 60).
    EXPECT_EQ(BmpFile::read(path(QStringLiteral("moved.bmp"))).pixel32(0, 0), TestSource::knownPixel(120, 60, 0));
}

TEST_F(Control, AWriteIntoAMissingFolderIsFalseAndLeavesNoFile)
{
    auto c = makeControl();
    ASSERT_TRUE(waitForFrame(*c));
    const QString missing = path(QStringLiteral("gone/sys.tmp"));
    EXPECT_FALSE(c->CopyTrackRectToFile(missing));
    EXPECT_FALSE(c->CopyToFiles(missing));
    EXPECT_FALSE(QFileInfo::exists(missing));
    // The failed writes leave the update mode at 1.
    EXPECT_EQ(c->updateMode(), 1);
}

TEST_F(Control, WithoutACameraTheControlSaysSoAndEveryMethodIsSafe)
{
    // Set before makeControl, so the factory makes a source with no input.
    cameraAvailable = false;
    folium::ui::ScriptedDialogs script;
    folium::ui::DialogsScope scope(script);
    auto c = makeControl();
    EXPECT_FALSE(c->hasCaptureWindow());
    nextTick();
    // Even after a grab tick, no frame exists.
    EXPECT_TRUE(c->frameBitmap().isEmpty());

    // The notice is drawn in the middle of a white control.
    const QImage shot = c->grab().toImage();
    // The corner is white, and the box from (60, 100) to (260, 140) holds drawn pixels.
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(Qt::white));
    int ink = 0;
    for (int y = 100; y < 140; ++y)
        for (int x = 60; x < 260; ++x)
            ink += shot.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_GT(ink, 50);

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // CopyToClip reports true without a frame but leaves the clipboard text untouched.
    EXPECT_TRUE(c->CopyToClip());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_FALSE(c->CopyToFiles(path(QStringLiteral("f.bmp"))));  // no frame: nothing written
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("f.bmp"))));
    EXPECT_TRUE(c->GetFileSource());
    EXPECT_TRUE(c->GetFileFormat());
    c->CopyTrackRectToClip();
    EXPECT_FALSE(c->CaptureAVIToFile(path(QStringLiteral("a.avi"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("a.avi"))));
    c->HideTrack();
    c->ShowTrack();
    c->AboutBox();
    // Of all these calls, only AboutBox went through the scripted dialogs, as an information box.
    ASSERT_EQ(script.asked().size(), 1);
    EXPECT_EQ(script.asked()[0].icon, folium::ui::Icon::Information);
    // Cropping before any frame: a white picture of the rectangle's size.
    EXPECT_TRUE(c->CopyTrackRectToFile(path(QStringLiteral("t.bmp"))));
    const BmpFile f = BmpFile::read(path(QStringLiteral("t.bmp")));
    // The rectangle is the whole 320-wide control, and with no frame every pixel is white.
    EXPECT_EQ(f.width(), 320);
    EXPECT_EQ(f.pixel32(5, 5), qRgb(255, 255, 255));
}

TEST_F(Control, MethodsBeforeTheControlIsShownAreSafe)
{
    CCamletCtrl c;
    // Never shown, the control is not created and holds no rectangle.
    EXPECT_FALSE(c.isCreated());
    EXPECT_TRUE(c.CopyToClip());
    EXPECT_FALSE(c.CopyToFiles(path(QStringLiteral("x.bmp"))));
    EXPECT_FALSE(c.CopyTrackRectToFile(path(QStringLiteral("x.bmp"))));  // no rectangle yet
    EXPECT_TRUE(c.GetFileSource());
    EXPECT_TRUE(c.GetFileFormat());
    c.CopyTrackRectToClip();
    EXPECT_FALSE(c.CaptureAVIToFile(path(QStringLiteral("x.avi"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("x.bmp"))));
}

TEST_F(Control, TheRealCameraSourceReportsAMissingDevice)
{
    // Only a machine without cameras can exercise the missing-device path.
    if (!QMediaDevices::videoInputs().isEmpty())
        GTEST_SKIP() << "this machine has a camera";
    CameraSource camera;
    EXPECT_FALSE(camera.open());
    // Without a device, each query of CameraSource checked here reports nothing: no image, an
    // empty size, no formats.
    EXPECT_TRUE(camera.grab().isNull());
    EXPECT_TRUE(camera.frameSize().isEmpty());
    EXPECT_FALSE(camera.recordSequence(path(QStringLiteral("c.avi")), 15, 15));
    EXPECT_TRUE(camera.formats().isEmpty());

    sources.reset();  // the control's own choice: the camera
    CCamletCtrl c;
    c.resize(200, 100);
    c.show();
    EXPECT_FALSE(c.hasCaptureWindow());
    EXPECT_FALSE(c.CaptureAVIToFile(path(QStringLiteral("c.avi"))));
}

TEST_F(Control, OnlyOneControlAtATimeHoldsTheCamera)
{
    auto first = makeControl();
    ASSERT_TRUE(first->hasCaptureWindow());
    // The first control's capture window becomes the single active one.
    EXPECT_EQ(CCaptureWindow::active(), &first->captureWindow());
    auto second = makeControl();
    EXPECT_FALSE(second->hasCaptureWindow());
    second.reset();
    first.reset();
    // Destroying both leaves no active window, so the next control gets the camera.
    EXPECT_EQ(CCaptureWindow::active(), nullptr);
    auto third = makeControl();
    EXPECT_TRUE(third->hasCaptureWindow());
}

TEST_F(Control, RecordingIsReportedAsFailedWhereTheSourceCannotRecord)
{
    auto c = makeControl();
    ASSERT_TRUE(c->hasCaptureWindow());
    // TestSource::recordSequence always returns false, so recording fails and no file is made.
    EXPECT_FALSE(c->CaptureAVIToFile(path(QStringLiteral("r.avi"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("r.avi"))));
}

TEST_F(Control, TheClipboardGetsTheFrameOrItsCroppedPart)
{
    ASSERT_TRUE(writeCropRect(TrackRect{30, 40, 70, 60}));
    auto c = makeControl();
    ASSERT_TRUE(waitForFrame(*c));
    ASSERT_TRUE(c->CopyToClip());
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              TestSource::knownFrame(QSize(320, 240), 0));
    c->CopyTrackRectToClip();
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              TestSource::knownFrame(QSize(320, 240), 0).copy(30, 40, 40, 20));
}

TEST_F(Control, TheFormatDialogChangesTheFrameSize)
{
    auto c = makeControl();
    ASSERT_TRUE(waitForFrame(*c));
    // The capture window sits at (0, 9) with the frame's size.
    EXPECT_EQ(c->captureWindow().geometry(), QRect(0, 9, 320, 240));
    bool listed = false;
    // The single-shot runs inside the modal dialog's event loop during GetFileFormat. It checks
    // the dialog and its three formats with row 0 current, picks row 1 (160 by 120) and accepts.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // An assertion here only leaves this lambda; listed then stays false and fails the test
        // below.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), QStringLiteral("videoFormatDialog"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("视频格式"));
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("formatList"));
        ASSERT_NE(list, nullptr);
        listed = list->count() == 3 && list->currentRow() == 0;
        list->setCurrentRow(1);
        dialog->accept();
    });
    EXPECT_TRUE(c->GetFileFormat());
    EXPECT_TRUE(listed);
    EXPECT_EQ(c->captureWindow().geometry(), QRect(0, 9, 160, 120));
    // Frames of the new size arrive on the following grabs.
    EXPECT_TRUE(waitUntil([&] { return c->frameBitmap().GetSize() == QSize(160, 120); }));

    // Cancelled: nothing changes.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    EXPECT_TRUE(c->GetFileSource());
    EXPECT_EQ(c->captureWindow().formatSize(), QSize(160, 120));
}

TEST_F(Control, AFrameAtMost20MsOldIsHandedOutAgain)
{
    // A capture window made directly gets its source from the fixture's scope.
    CCaptureWindow window;
    ASSERT_TRUE(window.Create(0, 9, nullptr));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(window.geometry(), QRect(0, 9, 320, 240));
    // Moving, every source grab after the first advances the frame number.
    source->setMoving(true);
    QElapsedTimer between;
    between.start();
    const QImage first = window.GrabFrame();
    const QImage again = window.GrabFrame();
    // Checked only when both calls came within kReuseFrameMs; then the second call reuses the
    // first frame without grabbing.
    if (between.elapsed() < CCaptureWindow::kReuseFrameMs) {  // not held up by a busy machine
        EXPECT_EQ(source->grabs(), 1);
        EXPECT_EQ(again, first);
    }
    QThread::msleep(CCaptureWindow::kReuseFrameMs + 10);
    const int grabbed = source->grabs();
    const QImage later = window.GrabFrame();
    EXPECT_EQ(source->grabs(), grabbed + 1);
    // After grabbed grabs, a moving source is at frame grabbed - 1, so the next is frame grabbed:
    // after 1 grab, frame 1.
    EXPECT_EQ(later, TestSource::knownFrame(QSize(320, 240), grabbed));

    CCaptureWindow second;
    // The first window holds the camera, so a second cannot be created and hands out null frames.
    EXPECT_FALSE(second.Create(0, 9, nullptr));
    EXPECT_TRUE(second.GrabFrame().isNull());
}

}  // namespace
