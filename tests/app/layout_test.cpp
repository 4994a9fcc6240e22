#include "app/layout.h"
#include "app/panelholder.h"
#include "app/twips.h"

#include "formfixture.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>

using namespace kestrova;

namespace {
// The main window's design sizes, in twips.
LayoutInput design(long W, long H, int panel, bool console = true)
{
    LayoutInput in;
    in.W = W;
    in.H = H;
    in.panel = panel;
    in.consoleShown = console;
    in.frame11Height = 1365;
    in.statusFrameHeight = 285;
    in.progressBarHeight = 255;
    in.caplabelHeight = 255;
    in.zoomTextWidth = 900;
    in.playerSpeedWidth = 1500;
    in.frame5Left = 8850;
    in.recorderControlsHeight = 600;
    in.frameGen3Height = 600;
    return in;
}
constexpr long kNone = -1;
long orNone(const std::optional<long>& v) { return v ? *v : kNone; }
} // namespace

TEST(Layout, PanelAndConsolePlacesAtSeveralWindowSizes)
{
    const struct {
        long W, H; int panel; bool console;
        long panelSpace, panelWidth, panelHeight, frame11Top, frame5Width;
    } cases[] = {
        // 800 x 600 pixels, the start size.
        {12000, 9000, 1, true, 6475, 11990, 6175, 6630, 3150},
        {12000, 9000, 0, true, 6475, 11990, 6275, 6630, 3150},
        {12000, 9000, 2, true, 6475, 11990, 6275, 6630, 3150},
        // Console hidden: 650 + console height + 30 more (without the 30 on the capture panel).
        {12000, 9000, 1, false, 8520, 11990, 8220, 7280, 3150},
        {12000, 9000, 2, false, 8490, 11990, 8290, 7280, 3150},
        // Too narrow or too low for the panel: its size is left alone, except the capture width.
        {350, 9000, 1, true, 6475, kNone, 6175, 6630, kNone},
        {351, 9000, 0, true, 6475, 341, 6275, 6630, kNone},
        {12000, 2875, 1, true, 350, 11990, kNone, 505, 3150},
        {0, 0, 2, true, -2525, 0, kNone, -2370, kNone},
    };
    for (const auto& c : cases) {
        const LayoutResult r = computeLayout(design(c.W, c.H, c.panel, c.console));
        SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << " panel " << c.panel << " console " << c.console);
        EXPECT_EQ(r.panelSpace, c.panelSpace);
        EXPECT_EQ(orNone(r.panelWidth), c.panelWidth);
        EXPECT_EQ(orNone(r.panelHeight), c.panelHeight);
        EXPECT_EQ(r.frame11Top, c.frame11Top);
        EXPECT_EQ(orNone(r.frame5Width), c.frame5Width);
        EXPECT_EQ(r.progressBarShown, c.console);
        EXPECT_EQ(r.recorderControlsPos.has_value(), c.panel == 2);
    }
}

// The frame of display buttons reaches the window's right edge, and no less far than its last
// button needs; the tool area holds it.
TEST(Layout, DisplayButtonsFrameHoldsItsLastButton)
{
    LayoutInput in = design(12000, 9000, 1, true);
    in.frame5ContentsWidth = 3195;
    const LayoutResult narrow = computeLayout(in);
    EXPECT_EQ(orNone(narrow.frame5Width), 3195);
    EXPECT_EQ(narrow.frameGen0Width, 8850 + 3195) << "the tool area holds the frame";
    in.W = 13000;
    const LayoutResult wide = computeLayout(in);
    EXPECT_EQ(orNone(wide.frame5Width), 4150);
    EXPECT_EQ(wide.frameGen0Width, 13020);
}

// The tool area starts left of the window's edge; it still reaches the right edge, so the
// console it holds shows its last controls whole where the window has a thin frame or none.
TEST(Layout, ToolAreaReachesTheWindowsRightEdge)
{
    LayoutInput in = design(12000, 9000, 1, true);
    in.frameGen0Left = -120;
    EXPECT_EQ(computeLayout(in).frameGen0Width, 12120);
}

TEST(Layout, StatusLabelsKeepTheirGapsAndNoSizeIsNegative)
{
    for (long W : {0L, 200L, 12000L, 30000L}) {
        for (long H : {0L, 500L, 9000L}) {
            const LayoutResult r = computeLayout(design(W, H, 2));
            EXPECT_EQ(r.statusWidth - r.zoomTextLeft, 900 + 300);
            EXPECT_EQ(r.zoomTextLeft - r.playerSpeedLeft, 1500 + 300);
            for (long size : {r.statusWidth, r.frameGen0Width, r.frameGen0Height, r.frame11Width,
                              r.sstabWidth, r.veryTopWidth, orNone(r.panelWidth) == kNone ? 0 : *r.panelWidth})
                EXPECT_GE(size, 0) << W << "x" << H;
        }
    }
}

TEST(Layout, LessonStripSitsOnTheConsoleWhileALessonRecords)
{
    LayoutInput in = design(12000, 9000, 1);
    EXPECT_FALSE(computeLayout(in).frameGen3Pos);
    in.lessonActive = true;
    const LayoutResult r = computeLayout(in);
    ASSERT_TRUE(r.frameGen3Pos);
    EXPECT_EQ(r.frameGen3Pos->second, r.frame11Top - 600);
}

using MainLayout = test::StartedForm;

TEST_F(MainLayout, ConsoleToggleGivesThePanelTheConsoleRoom)
{
    form1& w = start();
    const int before = w.videoFrame->height();
    EXPECT_FALSE(w.ProgressBar1->isHidden());
    w.ShowMenu->trigger();
    EXPECT_TRUE(w.Frame11->isHidden());
    EXPECT_TRUE(w.ProgressBar1->isHidden());
    EXPECT_NEAR((w.videoFrame->height() - before) * 15, 650 + 1365 + 30, 15); // twips, to the pixel
    w.toggleConsole();
    EXPECT_FALSE(w.Frame11->isHidden());
    EXPECT_EQ(w.videoFrame->height(), before);
}

TEST_F(MainLayout, ResizingTheWindowRelaysIt)
{
    form1& w = start();
    w.resize(1000, 700);
    w.Form_Resize();
    const long W = toTwips(w.frameGeometry().width());
    EXPECT_EQ(w.videoFrame->width(), toPixels(W - 10));
    EXPECT_EQ(w.Frame11->width(), toPixels(W + 20));
    EXPECT_EQ(w.StatusFrame->width(), toPixels(W));
}
