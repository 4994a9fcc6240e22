// Every window fits the screen's free area with its title bar on it, and shows every control
// whole: a window larger than the screen lays its controls out again or scrolls them.
#include "app/everywindow.h"
#include "app/captionfit.h"
#include "app/screenfit.h"
#include "controls/videomixerx.h"
#include "support/files.h"
#include "support/testvideo.h"
#include "support/waiting.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

namespace kestrova {
namespace {

using test::WindowCase;
using test::windowCases;

QString rectText(const QRect& r)
{
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The area a control can be seen in, in its window's coordinates: the window as far as its
// parents show it, a scrolled view included, as the window first shows it.
QRect seenArea(const QWidget* w)
{
    const QWidget* window = w->window();
    QRect area = window->rect();
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        area &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return area;
}

// Whether the widget is a control a person reads or uses (not a frame, picture or part of one).
bool isControl(const QWidget* w)
{
    for (const QWidget* p = w; p && !isScrolledContents(p); p = p->parentWidget())
        if (p->objectName().startsWith("qt_"))
            return false;   // the parts of a scroll area or list belong to it; what it scrolls does not
    if (auto* label = qobject_cast<const QLabel*>(w))
        return !label->text().isEmpty();
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSlider*>(w)
           || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QProgressBar*>(w)
           || qobject_cast<const QAbstractItemView*>(w);
}

// The visible controls of a window that are cut, each as "name at x,y WxH outside x,y WxH".
QStringList cutControls(const QWidget* window)
{
    QStringList cut;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() || !isControl(w))
            continue;
        const QRect place(w->mapTo(window, QPoint(0, 0)), w->size());
        const QRect seen = seenArea(w);
        // A control wholly outside is parked there by the window's design and never shows.
        if (!seen.contains(place) && seen.intersects(place))
            cut << QString("%1 at %2 outside %3").arg(w->objectName(), rectText(place), rectText(seen));
    }
    return cut;
}

// A dialog placed by hand that is larger than the screen scrolls its controls: each keeps its
// place in the scrolled contents, the window fits with room for its title bar, and Enter still
// reaches the OK button at the far corner.
TEST(ScreenFitDialog, LargerThanTheScreenScrollsItsControls)
{
    fitCaptionsEverywhere(qApp);
    QDialog dialog;
    const QRect available = dialog.screen()->availableGeometry();
    dialog.setFixedSize(available.size() + QSize(200, 200));
    auto* ok = new QPushButton("OK", &dialog);
    const QRect corner(dialog.width() - 90, dialog.height() - 40, 80, 30);
    ok->setGeometry(corner);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.move(available.topLeft());
    dialog.show();
    QApplication::processEvents();

    const QRect outer(dialog.pos(), dialog.size().grownBy(expectedFrame(&dialog)));
    EXPECT_TRUE(available.contains(outer)) << rectText(outer).toStdString() << " in " << rectText(available).toStdString();
    EXPECT_GE(expectedFrame(&dialog).top(), 20);
    auto* area = dialog.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(ok->parentWidget(), area->widget());
    EXPECT_EQ(ok->geometry(), corner);
    EXPECT_TRUE(ok->isVisible());
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A dialog placed by hand a little larger than the screen is laid out again at the room the
// screen has: nothing scrolls, and a button at its far corner stays there, whole.
TEST(ScreenFitDialog, ALittleLargerThanTheScreenIsLaidOutSmaller)
{
    fitCaptionsEverywhere(qApp);
    QDialog dialog;
    const QRect available = dialog.screen()->availableGeometry();
    const QSize room = available.size().shrunkBy(expectedFrame(&dialog));
    dialog.setFixedSize(room + room / 20);
    auto* ok = new QPushButton("OK", &dialog);
    ok->setGeometry(dialog.width() - 90, dialog.height() - 40, 80, 30);
    dialog.move(available.topLeft());
    dialog.show();
    QApplication::processEvents();

    EXPECT_EQ(dialog.findChild<QScrollArea*>(), nullptr);
    EXPECT_EQ(dialog.size(), room);
    EXPECT_TRUE(dialog.rect().contains(ok->geometry())) << rectText(ok->geometry()).toStdString();
    EXPECT_LE(dialog.width() - ok->geometry().right(), 11);
    EXPECT_TRUE(captionRoom(ok).fits());
}

class ScreenFit : public test::StartedForm {};

TEST_F(ScreenFit, EveryWindowLiesOnTheScreenWithNoControlCut)
{
    form1& w = start();
    w.show();
    QStringList faults;
    for (const WindowCase& c : windowCases()) {
        QWidget* window = c.open(w);
        window->show();
        QApplication::processEvents();
        const QRect available = window->screen()->availableGeometry();
        // A maximized window fills the free area, its frame drawn by the window manager.
        const bool maximized = window->windowState() & Qt::WindowMaximized;
        const QMargins frame = maximized ? QMargins() : expectedFrame(window);
        const QRect outer = maximized ? window->geometry() : QRect(window->pos(), window->size().grownBy(frame));
        if (!available.contains(outer))
            faults << QString("%1: window %2 outside %3").arg(c.name, rectText(outer), rectText(available));
        if (!maximized && !(window->windowFlags() & Qt::FramelessWindowHint) && frame.top() < 20)
            faults << QString("%1: no room counted for a title bar").arg(c.name);
        for (const QString& control : cutControls(window))
            faults << QString("%1: %2").arg(c.name, control);
        if (window != &w)
            window->hide();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();

    // Export Options, also shown at a lesson's start, keeps OK and Cancel in view while its
    // options scroll.
    bmporjpg* options = bmporjpg::instance();
    options->show();
    QApplication::processEvents();
    for (const QPushButton* b : {options->OKButton, options->bmpCancel}) {
        EXPECT_TRUE(options->rect().contains(QRect(b->mapTo(options, QPoint(0, 0)), b->size())));
        for (const QWidget* p = b->parentWidget(); p != options; p = p->parentWidget())
            EXPECT_EQ(qobject_cast<const QScrollArea*>(p), nullptr) << b->text().toStdString() << " scrolls";
    }
    options->hide();
}

// Export Options, centred by Qt on the main window as it shows, keeps its title bar and its
// buttons on the screen. Until a window manager frames a window showing for the first time, its
// place is its inside's: the frame goes round that, the title bar above.
TEST_F(ScreenFit, ExportOptionsShowsWithItsTitleBarOnTheScreen)
{
    form1& w = start();
    w.show();
    bmporjpg* options = bmporjpg::instance();
    options->show();
    QApplication::processEvents();
    const QRect available = options->screen()->availableGeometry();
    const QMargins frame = expectedFrame(options);
    const bool framed = options->frameGeometry() != options->geometry();
    const QRect outer = framed ? QRect(options->pos(), options->size().grownBy(frame))
                               : options->geometry().marginsAdded(frame);
    EXPECT_TRUE(available.contains(outer)) << rectText(outer).toStdString() << " in " << rectText(available).toStdString();
    options->hide();
}

// The same on a screen whose windows have no frame yet, as on a desktop before the window
// manager frames a window showing for the first time: this program again, on such a screen.
TEST(ScreenFitUnframed, ExportOptionsShowsWithItsTitleBarOnTheScreen)
{
    QTemporaryDir dir;
    const QString config = dir.filePath("unframed.json");
    ASSERT_TRUE(test::putFile(config, R"({"windowFrameMargins": false, "screens": [{"name": "screen", "x": 0, "y": 0,
        "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})"));
    QProcess unframed;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
    environment.insert("QT_ENABLE_HIGHDPI_SCALING", "0");
    unframed.setProcessEnvironment(environment);
    unframed.setProcessChannelMode(QProcess::MergedChannels);
    unframed.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ScreenFit.ExportOptions*"});
    ASSERT_TRUE(unframed.waitForFinished(test::kPatienceMs));
    const QString out = QString::fromUtf8(unframed.readAll());
    EXPECT_EQ(unframed.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test.")) << out.toStdString();
}

// The bright part of what a window shows of `view` (grey above `above`): the picture a video
// view shows, as far as its window shows it.
QRect pictureShownIn(const QWidget* view, int above)
{
    QWidget* window = view->window();
    const QRect seen = QRect(view->mapTo(window, QPoint(0, 0)), view->size()) & window->rect();
    return test::brightBounds(window->grab(seen).toImage(), above);
}

// The clip cutter shows a wide video whole in its view: none of it lies past the view's edge or
// under the clip list and buttons beside it.
TEST_F(ScreenFit, TheClipCutterShowsAWideVideoWhole)
{
    form1& w = start();
    w.lastVideoFile = test::makeWideWhiteClip();
    videocllpping& cutter = videocllpping::instance();
    cutter.main = &w;
    cutter.Form_Load();
    cutter.show();
    // The white of the picture, not the grey of a button over it.
    const auto picture = [&] { return pictureShownIn(cutter.VideoMixerX1, 250); };
    ASSERT_TRUE(test::waitUntil([&] { return !picture().isEmpty(); }));
    const QRect shown = picture();
    cutter.unload();
    cutter.main = nullptr;
    EXPECT_NEAR(double(shown.width()) / shown.height(), 16.0 / 9, 0.02) << rectText(shown).toStdString();
}

// Overlay Videos shows a wide video whole in either layer at the start, the right one where it
// is placed a little in from the left: none of it lies past the mixer's edge or the window's.
TEST_F(ScreenFit, TheOverlayWindowShowsAWideVideoWholeInEitherLayer)
{
    form1& w = start();
    const QString wide = test::makeWideWhiteClip(), none = test::testMediaDir() + "/no such clip.avi";
    for (const auto& [layer, left, right] : {std::tuple("left", wide, none), std::tuple("right", none, wide)}) {
        SCOPED_TRACE(layer);
        w.lastVideoFile = left;
        w.overlaysecondvideo = right;
        overlayplayer overlay(w);
        overlay.show();
        // The right layer is translucent over the black of the mixer.
        const auto picture = [&] { return pictureShownIn(overlay.vmx, 50); };
        ASSERT_TRUE(test::waitUntil([&] { return !picture().isEmpty(); }));
        const QRect shown = picture();
        EXPECT_NEAR(double(shown.width()) / shown.height(), 16.0 / 9, 0.02) << rectText(shown).toStdString();
    }
}

} // namespace
} // namespace kestrova
