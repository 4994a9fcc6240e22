#include "app/captionfit.h"

#include "app/screenfit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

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

// Grows [start, start + size) by `more` on the side away from the text's alignment.
void growSpan(int& start, int& size, int more, bool towardsStart, bool bothWays)
{
    if (bothWays)
        start -= more / 2;
    else if (towardsStart)
        start -= more;
    size += more;
}

// Moves [start, start + size) inside [0, room) as far as it goes, never before 0.
int keptInside(int start, int size, int room) { return std::max(0, std::min(start, room - size)); }

void growWidth(QWidget* w, int more)
{
    QRect g = w->geometry();
    const Qt::Alignment a = captionAlignment(w);
    int left = g.left(), width = g.width();
    growSpan(left, width, more, a & Qt::AlignRight, a & Qt::AlignHCenter);
    const int room = w->parentWidget()->width();
    auto* label = qobject_cast<QLabel*>(w);
    const bool leavesParent = left < 0 || left + width > room;
    if (label && leavesParent && label->text().contains(QLatin1Char(' '))) {
        // No room beside it: the label keeps its place and wraps onto more lines.
        label->setWordWrap(true);
        left = g.left();
        width = std::max(g.width(), room - left);
    }
    w->setMaximumWidth(std::max(w->maximumWidth(), width));   // a fixed width gives way too
    w->setGeometry(keptInside(left, width, room), g.top(), width, g.height());
}

void growHeight(QWidget* w, int more)
{
    QRect g = w->geometry();
    const Qt::Alignment a = captionAlignment(w);
    int top = g.top(), height = g.height();
    growSpan(top, height, more, a & Qt::AlignBottom, a & Qt::AlignVCenter);
    w->setMaximumHeight(std::max(w->maximumHeight(), height));
    w->setGeometry(g.left(), keptInside(top, height, w->parentWidget()->height()), g.width(), height);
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

void fitCaption(QWidget* w)
{
    // A control sized to nothing is hidden by its window's layout; it stays so.
    if (!hasCaption(w) || !placedByHand(w) || w->width() <= 0 || w->height() <= 0)
        return;
    CaptionRoom room = captionRoom(w);
    if (room.text.width() > room.contents.width())
        growWidth(w, room.text.width() - room.contents.width());
    room = captionRoom(w);   // a wrapped label needs more lines
    if (room.text.height() > room.contents.height())
        growHeight(w, room.text.height() - room.contents.height());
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

} // namespace kestrova
