// Every caption of every window shows whole in the font the screen gives it.
#include "app/captionfit.h"
#include "app/everywindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace kestrova {
namespace {

using test::StartedForm;
using test::WindowCase;
using test::windowCases;

// The controls of a shown window whose caption is cut, each as "name 'text' needs WxH in WxH".
QStringList cutCaptions(const QWidget* window)
{
    QStringList cut;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !hasCaption(w))
            continue;
        const CaptionRoom room = captionRoom(w);
        if (!room.fits())
            cut << QString("%1 '%2' needs %3x%4 in %5x%6")
                       .arg(w->objectName(), w->property("text").toString())
                       .arg(room.text.width()).arg(room.text.height())
                       .arg(room.contents.width()).arg(room.contents.height());
    }
    return cut;
}

// Whether `other` can paint over part of `w`: it lies above it, neither holds the other, and it
// is no backdrop that `w` lies on wholly.
bool canCover(const QWidget* other, const QWidget* w)
{
    if (other == w || !other->isVisible() || other->isAncestorOf(w) || w->isAncestorOf(other)
        || !paintedOver(other, w))
        return false;
    const QWidget* window = w->window();
    const QRect place(w->mapTo(window, QPoint(0, 0)), w->size());
    return !QRect(other->mapTo(window, QPoint(0, 0)), other->size()).contains(place);
}

// The visible part of a control, in its window's coordinates: its parents clip it.
QRect shownRect(const QWidget* w)
{
    QRect shown(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        shown &= QRect(p->mapTo(p->window(), QPoint(0, 0)), p->size());
    return shown;
}

QString rectText(const QRect& r)
{
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The controls of a shown window whose caption another control lies over, each as
// "name 'text' (text at x,y WxH) under other (at x,y WxH)".
QStringList coveredCaptions(const QWidget* window)
{
    QStringList covered;
    const QList<QWidget*> controls = window->findChildren<QWidget*>();
    for (const QWidget* w : controls) {
        if (!w->isVisible() || !hasCaption(w))
            continue;
        const QRect text = captionRect(w).translated(w->mapTo(window, QPoint(0, 0))) & shownRect(w);
        for (const QWidget* other : controls)
            if (canCover(other, w) && shownRect(other).intersects(text))
                covered << QString("%1 '%2' (text at %3) under %4 (at %5)")
                               .arg(w->objectName(), w->property("text").toString(), rectText(text),
                                    other->objectName(), rectText(shownRect(other)));
    }
    return covered;
}

class Captions : public StartedForm {};

// Whole and uncovered: no other control lies over any part of a caption.
TEST_F(Captions, EveryWindowShowsEveryCaptionWhole)
{
    form1& w = start();
    w.show();
    QStringList cut;
    for (const WindowCase& c : windowCases()) {
        QWidget* window = c.open(w);
        window->show();
        QApplication::processEvents();
        for (const QString& control : cutCaptions(window) + coveredCaptions(window))
            cut << QString("%1: %2").arg(c.name, control);
        if (window != &w)
            window->hide();
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString();
}

// A label with no room beside it wraps; a button grows about its middle; in a full row a
// neighbour with room to spare makes way, and no two controls come to overlap.
TEST(CaptionFit, GrowsWrapsOrLeavesToTheLayout)
{
    QWidget window;
    window.resize(400, 200);
    auto* narrowFrame = new QWidget(&window);
    narrowFrame->setGeometry(0, 0, 120, 150);
    auto* tight = new QLabel("a caption much wider than its place", narrowFrame);
    tight->setGeometry(10, 10, 40, 16);
    auto* button = new QPushButton("Browse Digital Camera Memory Stick", &window);
    button->setGeometry(50, 100, 60, 30);
    auto* before = new QPushButton("A", &window);
    before->setGeometry(140, 150, 60, 30);
    auto* longer = new QPushButton("Delete Selected Files", &window);
    longer->setGeometry(200, 150, 60, 30);
    auto* after = new QPushButton("OK", &window);
    after->setGeometry(260, 150, 130, 30);
    fitCaptionsEverywhere(qApp);
    window.show();
    QApplication::processEvents();

    EXPECT_TRUE(captionRoom(tight).fits());
    EXPECT_TRUE(tight->wordWrap());
    EXPECT_TRUE(narrowFrame->rect().contains(tight->geometry()));
    EXPECT_TRUE(captionRoom(button).fits());
    EXPECT_GE(button->x(), 0);
    EXPECT_LE(button->geometry().right(), window.width() - 1);
    for (const QPushButton* b : {before, longer, after})
        EXPECT_TRUE(captionRoom(b).fits()) << b->text().toStdString();
    EXPECT_FALSE(longer->geometry().intersects(before->geometry()));
    EXPECT_FALSE(longer->geometry().intersects(after->geometry()));

    // Text set later grows the control too.
    tight->setText("a caption much wider than its place, and longer still than before it was set");
    QApplication::processEvents();
    EXPECT_TRUE(captionRoom(tight).fits());
}

// A control that grows never lies over another control's text: not over a label it touches by a
// pixel, nor over a label in the frame under it, nor over a button it overlaps a little; without
// room beside it the window grows wider.
TEST(CaptionFit, NeverGrowsOverAnotherControlsText)
{
    QWidget window;
    window.resize(203, 160);
    auto* frame = new QFrame(&window);   // a backdrop under every control, as on the bowling dashboard
    frame->setGeometry(0, 0, 203, 160);
    auto* instruction = new QLabel("Advance the video until the ball is released", frame);
    instruction->setWordWrap(true);
    instruction->setGeometry(0, 0, 153, 60);
    auto* result = new QLabel("BallSpeed Mph = 30.7", frame);
    result->setGeometry(0, 70, 153, 41);
    auto* onLabel = new QPushButton("Release Speed", frame);
    onLabel->setGeometry(152, 10, 49, 33);   // one pixel over the instruction
    auto* onFrame = new QPushButton("Save In Video", &window);
    onFrame->setGeometry(152, 64, 49, 33);   // beside the result, laid on the window over the frame
    auto* zoomIn = new QPushButton("Zoom In", frame);
    zoomIn->setGeometry(10, 120, 37, 34);
    auto* zoomOut = new QPushButton("Zoom Out", frame);
    zoomOut->setGeometry(43, 120, 37, 34);   // four pixels over Zoom In
    fitCaptionsEverywhere(qApp);
    window.show();
    QApplication::processEvents();

    const auto placeOf = [&](const QWidget* w) { return QRect(w->mapTo(&window, QPoint(0, 0)), w->size()); };
    const auto textOf = [&](const QWidget* w) { return captionRect(w).translated(w->mapTo(&window, QPoint(0, 0))); };
    const std::pair<const QWidget*, const QWidget*> apart[] = {
        {instruction, onLabel}, {result, onFrame}, {zoomIn, zoomOut}};
    for (const auto& [under, over] : apart) {
        EXPECT_TRUE(captionRoom(over).fits()) << over->property("text").toString().toStdString();
        EXPECT_FALSE(textOf(under).intersects(placeOf(over)))
            << under->property("text").toString().toStdString() << " under "
            << over->property("text").toString().toStdString();
    }
    EXPECT_GT(window.width(), 203);
}

// A label that wraps in a full row and still lacks lines makes its window taller: what stands
// below it moves down, inside the window.
TEST(CaptionFit, AWrappedLabelWithoutRoomMakesItsWindowTaller)
{
    QWidget window;
    window.setFixedSize(240, 60);
    auto* before = new QPushButton("Change Root Folder", &window);
    before->setGeometry(0, 0, before->sizeHint().width(), 20);
    auto* after = new QPushButton("OK", &window);
    after->setGeometry(240 - after->sizeHint().width(), 0, after->sizeHint().width(), 20);
    auto* path = new QLabel("/home/coach/Kestrova/KestrovaVideos/Students/Spring", &window);
    path->setGeometry(before->width(), 0, after->x() - before->width(), 20);
    auto* below = new QPushButton("Delete", &window);
    below->setGeometry(before->width(), 30, 60, 25);
    fitCaptionsEverywhere(qApp);
    window.show();
    QApplication::processEvents();

    EXPECT_TRUE(captionRoom(path).fits());
    EXPECT_FALSE(path->geometry().intersects(below->geometry()));
    EXPECT_GT(window.height(), 60);
    EXPECT_TRUE(window.rect().contains(below->geometry()));
}

// A frame reaching past its window's edges, as the main window's console does: a control at
// either end grows only into what the window shows of the frame, and shows whole.
TEST(CaptionFit, GrowsOnlyIntoWhatShowsOfItsFrame)
{
    QWidget window;
    window.setFixedSize(300, 60);
    auto* console = new QWidget(&window);
    console->setGeometry(-10, 0, 330, 60);
    auto* first = new QPushButton("Film Canister", console);
    first->setGeometry(12, 10, 40, 24);
    auto* last = new QCheckBox("Sound and more", console);
    last->setGeometry(260, 10, 40, 24);
    fitCaptionsEverywhere(qApp);
    window.show();
    QApplication::processEvents();

    for (const QAbstractButton* b : std::initializer_list<const QAbstractButton*>{first, last}) {
        EXPECT_TRUE(captionRoom(b).fits()) << b->text().toStdString();
        const QRect place(b->mapTo(&window, QPoint(0, 0)), b->size());
        EXPECT_TRUE(window.rect().contains(place)) << b->text().toStdString();
    }
}

// Two frames share their window's width. A caption that grows with no room left in its row
// moves the group of controls after it along and makes the window wider; the window gives its
// frame only half of that, so the group now reaches past what shows of the frame: its controls
// are fitted again there, and show whole.
TEST(CaptionFit, ControlsMovedAlongAreFittedAgainWhereTheyLand)
{
    QWidget window;
    auto* halves = new QHBoxLayout(&window);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(0);
    auto* left = new QFrame;
    auto* right = new QFrame;
    halves->addWidget(left, 1);
    halves->addWidget(right, 1);
    window.resize(400, 50);
    auto* first = new QPushButton("Film", left);
    first->setGeometry(10, 10, 50, 24);
    auto* group = new QFrame(left);
    group->setGeometry(60, 0, 130, 44);
    auto* last = new QPushButton("OK", group);
    last->setGeometry(90, 10, 40, 24);
    fitCaptionsEverywhere(qApp);
    window.show();
    QApplication::processEvents();
    QApplication::processEvents();   // the buttons' polish asks the frames to lay out again: done

    // A longer caption: the frame refits its own controls, not those of the group it moves.
    first->setText("Browse the Camera");
    QApplication::processEvents();

    ASSERT_GT(window.width(), 400);   // no room in the row: the window grew
    ASSERT_GT(group->x(), 60);        // and the group moved along
    const QRect place(last->mapTo(left, QPoint(0, 0)), last->size());
    EXPECT_TRUE(captionRoom(first).fits());
    EXPECT_TRUE(captionRoom(last).fits());
    EXPECT_TRUE(left->rect().contains(place)) << place.x() << "+" << place.width() << " in " << left->width();
}

} // namespace
} // namespace kestrova
