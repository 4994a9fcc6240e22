#include "app/captionfit.h"

#include "app/screenfit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrova {

namespace {

QSize plainTextSize(const QFontMetrics& fm, const QString& text, int flags, int wrapWidth)
{
    const int width = (flags & Qt::TextWordWrap) ? wrapWidth : 1 << 20;
    return fm.boundingRect(QRect(0, 0, width, 1 << 20), flags, text).size();
}

QSize richTextSize(const QLabel* label, int wrapWidth)
{
    QTextDocument doc;
    doc.setDefaultFont(label->font());
    doc.setDocumentMargin(0);
    doc.setHtml(label->text());
    if (label->wordWrap())
        doc.setTextWidth(wrapWidth);
    return {int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height()))};
}

// The font a caption is drawn in at its widest: a style sheet may make it bold in some state
// (a chosen option button), which the widget's own font does not show.
QFontMetrics widestFontMetrics(const QWidget* w)
{
    QFont font = w->font();
    if (w->styleSheet().contains(QLatin1String("bold")))
        font.setBold(true);
    return QFontMetrics(font);
}

// The text area QLabel paints in: inside its frame, margin and indent.
QRect labelContents(const QLabel* label)
{
    const int m = label->margin();
    QRect r = label->contentsRect().adjusted(m, m, -m, -m);
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0)
        indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0 && (label->alignment() & (Qt::AlignLeft | Qt::AlignRight)))
        r.setWidth(r.width() - indent);
    return r;
}

CaptionRoom labelRoom(const QLabel* label)
{
    const QRect contents = labelContents(label);
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (rich)
        return {contents, richTextSize(label, contents.width())};
    const int flags = Qt::TextExpandTabs | (label->wordWrap() ? Qt::TextWordWrap : 0);
    return {contents, plainTextSize(widestFontMetrics(label), label->text(), flags, contents.width())};
}

CaptionRoom buttonRoom(const QAbstractButton* button)
{
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    opt.icon = button->icon();
    opt.iconSize = button->iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(button))
        element = QStyle::SE_RadioButtonContents;
    else if (auto* push = qobject_cast<const QPushButton*>(button)) {
        if (push->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        if (push->autoDefault() || push->isDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
    }
    QSize text = widestFontMetrics(button).size(Qt::TextShowMnemonic, opt.text);
    if (!opt.icon.isNull()) {
        text.rwidth() += opt.iconSize.width() + 4;   // the gap styles leave between picture and text
        text.rheight() = std::max(text.height(), opt.iconSize.height());
    }
    return {button->style()->subElementRect(element, &opt, button), text};
}

// A list box that drops down shows its chosen item in its edit field: the widest item must fit.
CaptionRoom comboRoom(const QComboBox* combo)
{
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.frame = combo->hasFrame();
    QSize text(0, combo->fontMetrics().height());
    for (int i = 0; i < combo->count(); ++i)
        text.setWidth(std::max(text.width(), combo->fontMetrics().horizontalAdvance(combo->itemText(i))));
    return {combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo), text};
}

bool layoutHolds(const QLayout* layout, const QWidget* w)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w || (item->layout() && layoutHolds(item->layout(), w)))
            return true;
    }
    return false;
}

// A Qt layout gives its widgets room by their size hints; only hand-placed controls need growing.
bool placedByHand(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return parent && !w->isWindow() && !(parent->layout() && layoutHolds(parent->layout(), w));
}

Qt::Alignment captionAlignment(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        return QStyle::visualAlignment(w->layoutDirection(), label->alignment());
    if (qobject_cast<const QPushButton*>(w))
        return Qt::AlignCenter;
    return QStyle::visualAlignment(w->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter);
}

// The free stretch along one axis beside a control, [low, high): up to the nearest control next
// to it on either side, within its parent. A neighbour that already overlaps it a little ends the
// stretch at its own edge when it lies over the control (the control moves out from under it),
// else at the control's edge on the neighbour's side (the control covers no more of it).
struct Stretch {
    int low, high;
};

using PlacedControls = QList<std::pair<QWidget*, QRect>>;

// Adds `other`, at `r` in the coordinates of `w`'s parent, to the controls around `w`. A control
// that `w` lies on wholly (a frame, a picture under it) is a backdrop that takes no room; the
// controls it holds are looked at in its place, as they may stand beside `w`.
void addAround(PlacedControls& around, const QWidget* w, QWidget* other, const QRect& r)
{
    if (!r.contains(w->geometry())) {
        around.append({other, r});
        return;
    }
    for (QObject* child : other->children()) {
        auto* inner = qobject_cast<QWidget*>(child);
        if (inner && inner != w && !inner->isWindow() && !inner->isHidden())
            addAround(around, w, inner, inner->geometry().translated(r.topLeft()));
    }
}

// The other controls that can stand beside `w`: its siblings, and the controls its parents'
// parents hold over them (a button laid on a window above the frame `w` sits in), each with its
// rectangle in the coordinates of `w`'s parent.
PlacedControls controlsAround(const QWidget* w)
{
    PlacedControls around;
    const QWidget* parent = w->parentWidget();
    const QPoint origin = parent->mapTo(parent->window(), QPoint(0, 0));
    for (const QWidget* level = w; !level->isWindow(); level = level->parentWidget()) {
        const QWidget* holder = level->parentWidget();
        const QPoint offset = holder->mapTo(holder->window(), QPoint(0, 0)) - origin;
        for (QObject* child : holder->children()) {
            auto* other = qobject_cast<QWidget*>(child);
            if (other && other != level && !other->isWindow() && !other->isHidden())
                addAround(around, w, other, other->geometry().translated(offset));
        }
    }
    return around;
}

// The part of `w`'s parent that its window shows, in the parent's coordinates: a frame reaching
// past its own parent's edge (as the console reaches past the main window's) shows less than
// its width. The parent whole when none of it shows.
QRect shownPartOfParent(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    const QWidget* window = parent->window();
    const QPoint origin = parent->mapTo(window, QPoint(0, 0));
    QRect shown(origin, parent->size());
    // What a scroll area scrolls comes into view whole.
    for (const QWidget* p = parent; p != window && !isScrolledContents(p); p = p->parentWidget()) {
        const QWidget* holder = p->parentWidget();
        shown &= QRect(holder->mapTo(window, QPoint(0, 0)), holder->size());
    }
    return shown.isEmpty() ? parent->rect() : shown.translated(-origin);
}

Stretch freeStretch(const QWidget* w, Qt::Orientation along)
{
    const bool across = along == Qt::Horizontal;
    const QRect g = w->geometry();
    const int low = across ? g.left() : g.top(), high = across ? g.right() : g.bottom();
    const QRect shown = shownPartOfParent(w);
    Stretch free = across ? Stretch{shown.left(), shown.right() + 1} : Stretch{shown.top(), shown.bottom() + 1};
    for (const auto& [other, r] : controlsAround(w)) {
        const bool beside = across ? r.bottom() >= g.top() && r.top() <= g.bottom()
                                   : r.right() >= g.left() && r.left() <= g.right();
        if (!beside)
            continue;
        const int otherLow = across ? r.left() : r.top(), otherHigh = across ? r.right() : r.bottom();
        // An overlap narrower than it is tall is a neighbour's edge along the row (and the
        // other way round down a column).
        const QRect shared = r & g;
        const bool over = !shared.isEmpty() && paintedOver(other, w)
                          && (across ? shared.width() <= shared.height() : shared.height() <= shared.width());
        if (otherLow + otherHigh < low + high)   // its middle lies before the control's
            free.low = std::max(free.low, over ? otherHigh + 1 : std::min(otherHigh + 1, low));
        else
            free.high = std::min(free.high, over ? otherLow : std::max(otherLow, high + 1));
    }
    return free;
}

// Grows the control by up to `more` pixels along one axis into the free stretch beside it,
// first on the side away from its text's alignment. Returns what it could not grow.
int growAlong(QWidget* w, Qt::Orientation along, int more)
{
    const bool across = along == Qt::Horizontal;
    const QRect g = w->geometry();
    const int start = across ? g.left() : g.top(), size = across ? g.width() : g.height();
    const Stretch free = freeStretch(w, along);
    const int grown = std::max(size, std::min(size + more, free.high - std::max(free.low, 0)));
    const Qt::Alignment a = captionAlignment(w);
    const bool centred = across ? bool(a & Qt::AlignHCenter) : bool(a & Qt::AlignVCenter);
    const bool towardsStart = across ? bool(a & Qt::AlignRight) : bool(a & Qt::AlignBottom);
    int at = centred ? start - (grown - size) / 2 : towardsStart ? start - (grown - size) : start;
    at = std::max(std::min(at, free.high - grown), std::min(free.low, start));
    if (across) {
        w->setMaximumWidth(std::max(w->maximumWidth(), grown));   // a fixed size gives way too
        w->setGeometry(at, g.top(), grown, g.height());
    } else {
        w->setMaximumHeight(std::max(w->maximumHeight(), grown));
        w->setGeometry(g.left(), at, g.width(), grown);
    }
    return more - (grown - size);
}

// How much narrower (or lower) a captioned neighbour can be and still show its whole caption.
int spareRoom(const QWidget* w, Qt::Orientation along)
{
    if (!hasCaption(w) || !placedByHand(w))
        return 0;
    const CaptionRoom room = captionRoom(w);
    return std::max(0, along == Qt::Horizontal ? room.contents.width() - room.text.width()
                                               : room.contents.height() - room.text.height());
}

// The control beside `w` along the axis that touches its free stretch on the given side.
QWidget* neighbourAt(const QWidget* w, Qt::Orientation along, bool after)
{
    const Stretch free = freeStretch(w, along);
    const QRect g = w->geometry();
    const bool across = along == Qt::Horizontal;
    for (const auto& [other, r] : controlsAround(w)) {
        const bool beside = across ? r.bottom() >= g.top() && r.top() <= g.bottom()
                                   : r.right() >= g.left() && r.left() <= g.right();
        const int edge = after ? (across ? r.left() : r.top()) : (across ? r.right() + 1 : r.bottom() + 1);
        if (beside && edge == (after ? free.high : free.low))
            return other;
    }
    return nullptr;
}

// A neighbour with more room than its caption needs gives some of it up, narrowing from the
// side that faces `w`. Returns how much it gave.
int borrowFrom(const QWidget* w, Qt::Orientation along, bool after, int wanted)
{
    QWidget* other = neighbourAt(w, along, after);
    const int given = other ? std::min(wanted, spareRoom(other, along)) : 0;
    if (given <= 0)
        return 0;
    QRect r = other->geometry();
    if (along == Qt::Horizontal)
        after ? r.setLeft(r.left() + given) : r.setRight(r.right() - given);
    else
        after ? r.setTop(r.top() + given) : r.setBottom(r.bottom() - given);
    other->setGeometry(r);
    return given;
}

// A control reaching past the part of its parent that shows is cut to that part, so that its
// caption is fitted to what shows of it. One wholly outside is parked there and stays.
void keepToShownPart(QWidget* w)
{
    const QRect g = w->geometry(), kept = g & shownPartOfParent(w);
    if (kept == g || kept.isEmpty())
        return;
    w->setMinimumSize(w->minimumSize().boundedTo(kept.size()));
    w->setGeometry(kept);
}

// Where no room is left: a smaller font, down to 7 points.
void shrinkFontToFit(QWidget* w)
{
    QFont font = w->font();
    const bool points = font.pointSizeF() > 0;
    for (double size = points ? font.pointSizeF() : font.pixelSize(); !captionRoom(w).fits();) {
        size -= points ? 0.5 : 1;
        if (size < (points ? 7 : 9))
            return;
        points ? font.setPointSizeF(size) : font.setPixelSize(int(size));
        w->setFont(font);
    }
}

class CaptionFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
                keepOnScreen(static_cast<QWidget*>(watched));
            [[fallthrough]];
        case QEvent::Resize:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            if (watched->isWidgetType())
                fitCaption(static_cast<QWidget*>(watched));
            break;
        case QEvent::LayoutRequest:   // a child's text changed: Qt asks its parent for room
            if (watched->isWidgetType())
                for (QObject* child : watched->children())
                    if (child->isWidgetType())
                        fitCaption(static_cast<QWidget*>(child));
            break;
        default:
            break;
        }
        return false;
    }
};

// The controls a fitting moved along, to be fitted again once it is done: they may now reach
// past what shows of their parent.
QList<QPointer<QWidget>>& movedAlong()
{
    static QList<QPointer<QWidget>> moved;
    return moved;
}

// Moves the controls after `w` in its row (or below it in its column) along by `more` and
// makes its parent wider (or taller) as far as its controls then reach past its edge; that parent
// may need room in its own parent in turn, up to the window.
void growParentsFor(QWidget* w, Qt::Orientation along, int more)
{
    const bool across = along == Qt::Horizontal;
    for (QWidget* box = w; !box->isWindow() && more > 0; box = box->parentWidget()) {
        QWidget* parent = box->parentWidget();
        // The control's place, in this parent's coordinates.
        const QRect place(w->mapTo(parent, QPoint(0, 0)), w->size());
        const QRect b = box->geometry();
        // The control itself grows after this; a parent of it has grown already.
        int reach = (across ? b.right() : b.bottom()) + 1 + (box == w ? more : 0);
        for (QObject* child : parent->children()) {
            auto* other = qobject_cast<QWidget*>(child);
            if (!other || other == box || other->isWindow())
                continue;
            const QRect r = other->geometry();
            const bool after = across ? r.left() > place.right() && r.bottom() >= place.top() && r.top() <= place.bottom()
                                      : r.top() > place.bottom() && r.right() >= place.left() && r.left() <= place.right();
            if (!after)
                continue;
            other->move(other->pos() + (across ? QPoint(more, 0) : QPoint(0, more)));
            movedAlong().append(other);
            if (!other->isHidden())
                reach = std::max(reach, (across ? other->geometry().right() : other->geometry().bottom()) + 1);
        }
        // What the window shows of the parent counts: a frame reaching past its own parent's edge
        // shows less than its width.
        const QRect shown = shownPartOfParent(box);
        more = std::max(0, reach - (across ? shown.right() : shown.bottom()) - 1);
        if (more == 0)
            return;
        const int size = (across ? parent->width() : parent->height()) + more;
        if (across) {
            parent->setMaximumWidth(std::max(parent->maximumWidth(), size));
            if (parent->minimumWidth() == parent->maximumWidth() - more)
                parent->setMinimumWidth(size);   // a fixed width stays fixed, wider
            parent->resize(size, parent->height());
        } else {
            parent->setMaximumHeight(std::max(parent->maximumHeight(), size));
            if (parent->minimumHeight() == parent->maximumHeight() - more)
                parent->setMinimumHeight(size);
            parent->resize(parent->width(), size);
        }
    }
}

// The last resort for a control in a full row: its window grows wider and the controls to the
// right of it move along; a label wrapped onto more lines than its place holds makes its window
// taller, the controls below it moving down.
void growWindowFor(QWidget* w)
{
    const CaptionRoom room = captionRoom(w);
    const QRect g = w->geometry();
    if (const int wider = room.text.width() - room.contents.width(); wider > 0) {
        growParentsFor(w, Qt::Horizontal, wider);
        w->setGeometry(g.adjusted(0, 0, wider, 0));
    }
    if (const int taller = room.text.height() - room.contents.height(); taller > 0) {
        growParentsFor(w, Qt::Vertical, taller);
        w->setGeometry(w->geometry().adjusted(0, 0, 0, taller));
    }
}

// Fits one control's caption; the controls it moves along are left to the caller.
void fitOne(QWidget* w)
{
    keepToShownPart(w);
    CaptionRoom room = captionRoom(w);
    int shortWidth = room.text.width() - room.contents.width();
    if (shortWidth > 0 && (shortWidth = growAlong(w, Qt::Horizontal, shortWidth)) > 0) {
        // Neighbours with room to spare make way before a label wraps.
        const int borrowed = borrowFrom(w, Qt::Horizontal, true, shortWidth);
        const int more = borrowed + borrowFrom(w, Qt::Horizontal, false, shortWidth - borrowed);
        if (more > 0)
            shortWidth = growAlong(w, Qt::Horizontal, shortWidth);
        if (auto* label = qobject_cast<QLabel*>(w); label && shortWidth > 0)
            label->setWordWrap(true);   // no room beside it: the label wraps onto more lines
    }
    room = captionRoom(w);
    if (room.text.height() > room.contents.height())
        growAlong(w, Qt::Vertical, room.text.height() - room.contents.height());
    shrinkFontToFit(w);
    growWindowFor(w);
}

} // namespace

bool hasCaption(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        return !label->text().isEmpty();
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return !combo->isEditable() && combo->count() > 0;
    if (qobject_cast<const QPushButton*>(w) || qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
        return !static_cast<const QAbstractButton*>(w)->text().isEmpty();
    return false;
}

CaptionRoom captionRoom(const QWidget* w)
{
    if (!hasCaption(w))
        return {};
    if (auto* label = qobject_cast<const QLabel*>(w))
        return labelRoom(label);
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return comboRoom(combo);
    return buttonRoom(static_cast<const QAbstractButton*>(w));
}

QRect captionRect(const QWidget* w)
{
    const CaptionRoom room = captionRoom(w);
    return QStyle::alignedRect(Qt::LeftToRight, captionAlignment(w), room.text.boundedTo(room.contents.size()),
                               room.contents);
}

void fitCaption(QWidget* w)
{
    // A control sized to nothing is hidden by its window's layout; it stays so. One not shown
    // yet may not stand at its place: it is fitted when it shows.
    if (!hasCaption(w) || !placedByHand(w) || !w->isVisible() || w->width() <= 0 || w->height() <= 0)
        return;
    // Growing and shrinking a font raise events that would call this again.
    static bool fitting = false;
    if (fitting)
        return;
    {
        const QScopedValueRollback<bool> busy(fitting, true);
        fitOne(w);
    }
    for (const QPointer<QWidget>& moved : std::exchange(movedAlong(), {})) {
        if (!moved)
            continue;
        fitCaption(moved);
        for (QWidget* inner : moved->findChildren<QWidget*>())
            fitCaption(inner);
    }
}

void fitCaptionsEverywhere(QCoreApplication* app)
{
    const QString name = QStringLiteral("captionFitter");
    if (!app || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* fitter = new CaptionFitter(app);
    fitter->setObjectName(name);
    app->installEventFilter(fitter);
}

// Whether `other` is painted after `w`, over it: of their ancestors that are children of one
// parent, the later child.
bool paintedOver(const QWidget* other, const QWidget* w)
{
    for (const QWidget* a = other; a && !a->isWindow(); a = a->parentWidget())
        for (const QWidget* b = w; b && !b->isWindow(); b = b->parentWidget())
            if (a->parentWidget() == b->parentWidget()) {
                const QObjectList& order = a->parentWidget()->children();
                return order.indexOf(a) > order.indexOf(b);
            }
    return false;
}

} // namespace kestrova
