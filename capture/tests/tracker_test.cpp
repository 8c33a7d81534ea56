/*
 * Tests CropTracker's hit testing, drags, rubber bands and handle toggling on one rectangle,
 * (100,50)-(200,150), with 8-pixel handles. The tracker helper sets the public fields directly, so
 * each case starts alike with only the resize style varied. Drags run beginTrack, trackTo,
 * endTrack in that order, and rubber bands run beginRubberBand, rubberBandTo, endRubberBand.
 */
#include "capture/crop_tracker.h"

#include <gtest/gtest.h>

using namespace folium::capture;

namespace {

CropTracker tracker(int style)
{
    CropTracker t;
    t.m_rect = TrackRect{100, 50, 200, 150};
    t.m_nHandleSize = 8;
    // DottedLine is always set; style adds ResizeInside, ResizeOutside or nothing.
    t.m_nStyle = CropTracker::DottedLine | style;
    return t;
}

TEST(CropTracker, HandlesAreHitInsideOrOutsideTheRectangle)
{
    struct Case { int style; QPoint at; CropTracker::Hit hit; };
    // ResizeInside puts the handles within the edges, so (101,51) is top-left. ResizeOutside puts
    // them beyond the edges, so (96,46) is top-left and (101,51) is the middle. (200,150) misses
    // because right and bottom lie just outside the rectangle.
    const Case cases[] = {
        {CropTracker::ResizeInside, {101, 51}, CropTracker::HitTopLeft},
        {CropTracker::ResizeInside, {198, 51}, CropTracker::HitTopRight},
        {CropTracker::ResizeInside, {199, 149}, CropTracker::HitBottomRight},
        {CropTracker::ResizeInside, {102, 145}, CropTracker::HitBottomLeft},
        {CropTracker::ResizeInside, {150, 52}, CropTracker::HitTop},
        {CropTracker::ResizeInside, {196, 100}, CropTracker::HitRight},
        {CropTracker::ResizeInside, {150, 146}, CropTracker::HitBottom},
        {CropTracker::ResizeInside, {103, 100}, CropTracker::HitLeft},
        {CropTracker::ResizeInside, {130, 80}, CropTracker::HitMiddle},
        {CropTracker::ResizeInside, {96, 46}, CropTracker::HitNothing},
        {CropTracker::ResizeInside, {200, 150}, CropTracker::HitNothing},
        {CropTracker::ResizeOutside, {96, 46}, CropTracker::HitTopLeft},
        {CropTracker::ResizeOutside, {204, 154}, CropTracker::HitBottomRight},
        {CropTracker::ResizeOutside, {150, 45}, CropTracker::HitTop},
        {CropTracker::ResizeOutside, {101, 51}, CropTracker::HitMiddle},
        {CropTracker::ResizeOutside, {90, 40}, CropTracker::HitNothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tracker(c.style).HitTest(c.at), c.hit) << c.at.x() << "," << c.at.y() << " style " << c.style;

    // Outside handles widen each side by the handle size: 100-8=92, 50-8=42, 200+8=208, 150+8=158.
    EXPECT_EQ(tracker(CropTracker::ResizeOutside).GetTrueRect(), (TrackRect{92, 42, 208, 158}));
    EXPECT_EQ(tracker(CropTracker::ResizeInside).GetTrueRect(), (TrackRect{100, 50, 200, 150}));
}

TEST(CropTracker, DraggingMovesOrResizesAndNeverLeavesItInsideOut)
{
    CropTracker t = tracker(CropTracker::ResizeInside);
    // (150,100) hits the middle, so the move by (+20,-10) shifts all four edges: left 100+20=120,
    // top 50-10=40.
    ASSERT_TRUE(t.beginTrack({150, 100}));
    t.trackTo({170, 90});
    EXPECT_TRUE(t.endTrack());
    EXPECT_EQ(t.m_rect, (TrackRect{120, 40, 220, 140}));

    ASSERT_TRUE(t.beginTrack({218, 138}));  // bottom-right handle
    t.trackTo({248, 148});
    EXPECT_TRUE(t.endTrack());
    EXPECT_EQ(t.m_rect, (TrackRect{120, 40, 250, 150}));

    ASSERT_TRUE(t.beginTrack({121, 41}));  // top-left handle over the opposite corner
    t.trackTo({301, 201});
    EXPECT_EQ(t.m_rect, (TrackRect{300, 200, 250, 150}));  // inside out while dragged
    EXPECT_TRUE(t.endTrack());
    // Left 120+180=300 passed right 250 and top 40+160=200 passed bottom 150; endTrack swaps them
    // back.
    EXPECT_EQ(t.m_rect, (TrackRect{250, 150, 300, 200}));

    ASSERT_TRUE(t.beginTrack({270, 170}));
    t.trackTo({270, 170});
    EXPECT_FALSE(t.endTrack());  // pressed and released in place

    // (5,5) hits nothing, so no drag starts.
    EXPECT_FALSE(t.beginTrack({5, 5}));
    EXPECT_FALSE(t.tracking());
}

TEST(CropTracker, ARubberBandLeavesTheRectangleAlone)
{
    CropTracker t = tracker(CropTracker::ResizeInside);
    t.beginRubberBand({300, 300});
    t.rubberBandTo({150, 100});
    ASSERT_TRUE(t.rubberBand().has_value());
    const auto band = t.endRubberBand();
    ASSERT_TRUE(band.has_value());
    // The band was dragged up and left, from (300,300) to (150,100), and comes back normalised.
    EXPECT_EQ(*band, (TrackRect{150, 100, 300, 300}));
    EXPECT_EQ(t.m_rect, (TrackRect{100, 50, 200, 150}));
    EXPECT_FALSE(t.rubberBand().has_value());

    t.beginRubberBand({10, 10});  // a click without a band
    EXPECT_FALSE(t.endRubberBand().has_value());
}

TEST(CropTracker, ToggleMovesTheHandlesBetweenInsideAndOutside)
{
    CropTracker t = tracker(CropTracker::ResizeInside);
    t.toggleHandles();
    EXPECT_EQ(t.m_nStyle, CropTracker::DottedLine | CropTracker::ResizeOutside);
    t.toggleHandles();
    EXPECT_EQ(t.m_nStyle, CropTracker::DottedLine | CropTracker::ResizeInside);
    // With neither resize style set, toggling picks ResizeInside.
    CropTracker none = tracker(0);
    none.toggleHandles();
    EXPECT_EQ(none.m_nStyle, CropTracker::DottedLine | CropTracker::ResizeInside);
}

}  // namespace
