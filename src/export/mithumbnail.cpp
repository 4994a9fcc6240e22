/*
 * Shows clips as a wrapping grid of thumbnails whose pictures arrive later from a ThumbnailLoader.
 * AddClip appends a waiting item and requests its picture under a new slot number; showPicture
 * finds the item by that number, stores image and state, and emits PicturesDone when pending_
 * falls to 0. The delegate paints from the item's data roles and the strip's Clip fields. Set
 * ClipWidth and ClipHeight before adding clips, since each request takes its box from them.
 */
#include "export/mithumbnail.h"

#include "controls/thumbnailer.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace kestrova {

namespace {

// SlotRole keeps the request number with the item, because its row changes when clips before it
// are deleted.
enum Role { PathRole = Qt::UserRole, SlotRole, PictureRole, StateRole };
enum PictureState { Waiting, Shown, Undecodable };

// Draws a thumbnail: the picture centred in its cell on black, a grey face while waiting or for
// a file that cannot be shown, the caption over it, a frame when selected.
class ThumbnailDelegate : public QStyledItemDelegate {
public:
    explicit ThumbnailDelegate(MIThumbnail* strip) : QStyledItemDelegate(strip), strip_(strip) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // The 6 extra pixels are the margin of 3 on each side that paint takes off again; it
        // leaves room for the selection frame.
        return {strip_->ClipWidth + 6, strip_->ClipHeight + 6};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect cell = option.rect.adjusted(3, 3, -3, -3);
        const QImage picture = index.data(PictureRole).value<QImage>();
        painter->fillRect(cell, picture.isNull() ? QColor(96, 96, 96) : Qt::black);
        if (!picture.isNull()) {
            // The picture keeps its proportions: 1920 x 1080 in a cell of 160 x 120 becomes 160 x
            // 90, with 15 black pixels above and below.
            QRect place(QPoint(), picture.size().scaled(cell.size(), Qt::KeepAspectRatio));
            place.moveCenter(cell.center());
            painter->drawImage(place, picture);
        }
        QFont font = option.font;
        font.setPointSize(strip_->ClipFontSize);
        painter->setFont(font);
        // ClipFontTopPos is the middle of a caption strip 40 pixels high: a value of 100 gives a
        // strip that starts 80 pixels below the cell's top.
        const QRect text(cell.left() + 2, cell.top() + strip_->ClipFontTopPos - 20, cell.width() - 4, 40);
        const QString name = painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(),
                                                               Qt::ElideMiddle, text.width());
        // A dark band behind the name keeps the yellow readable on a bright picture.
        const QRect written = painter->fontMetrics().boundingRect(text, Qt::AlignHCenter | Qt::AlignVCenter, name);
        if (!name.isEmpty())
            painter->fillRect(written.adjusted(-3, -1, 3, 1).intersected(cell), QColor(0, 0, 0, 170));
        painter->setPen(strip_->ClipTextColor);
        painter->drawText(text, Qt::AlignHCenter | Qt::AlignVCenter, name);
        if (option.state & QStyle::State_Selected)
            painter->setPen(QPen(option.palette.highlight(), 3)), painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
    }

private:
    MIThumbnail* strip_;
};

} // namespace

MIThumbnail::MIThumbnail(QWidget* parent) : QListWidget(parent), loader_(new ThumbnailLoader(defaultThumbnailCacheFolder(), this))
{
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setItemDelegate(new ThumbnailDelegate(this));
    connect(loader_, &ThumbnailLoader::thumbnailReady, this,
            [this](int slot, const QString& path, const QImage& image, bool) { showPicture(slot, path, image); });
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit ThumbnailClick(row(item), item->data(PathRole).toString()); });
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit DblClick(row(item), item->data(PathRole).toString()); });
}

int MIThumbnail::AddClip(const QString& path, const QString& caption)
{
    // Giving the list as parent appends the item at once, so its row is the count() - 1 returned
    // below.
    auto* item = new QListWidgetItem(caption, this);
    // Slot numbers only rise, so a late answer for a deleted clip cannot land on a newer item with
    // the same path.
    const int slot = nextSlot_++;
    item->setData(PathRole, path);
    item->setData(SlotRole, slot);
    item->setData(StateRole, Waiting);
    item->setSizeHint({ClipWidth + 6, ClipHeight + 6});
    // Counted before the request goes out, so that even an immediate answer finds its clip in the
    // count.
    ++pending_;
    loader_->setBox({ClipWidth, ClipHeight});
    loader_->request(slot, path);
    return count() - 1;
}

void MIThumbnail::showPicture(int slot, const QString& path, const QImage& image)
{
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem* it = item(i);
        if (it->data(SlotRole).toInt() != slot || it->data(PathRole).toString() != path)
            continue;
        it->setData(PictureRole, image);
        it->setData(StateRole, image.isNull() ? Undecodable : Shown);
        break;
    }
    // An answer whose item has been deleted meanwhile still lowers the count, or PicturesDone
    // would never come. The test for > 0 keeps an answer that arrives after the reset in
    // DeleteSelectedClip from taking it below 0.
    if (pending_ > 0 && --pending_ == 0)
        emit PicturesDone();
}

void MIThumbnail::SelectAllClip() { selectAll(); }

void MIThumbnail::DeleteSelectedClip()
{
    // Compared before the deletion, which changes both numbers. Only when the whole list goes are
    // the open requests cancelled and the count reset, without a PicturesDone; after a partial
    // deletion the loader goes on for the clips that remain.
    const bool all = selectedItems().size() == count();
    qDeleteAll(selectedItems());
    if (all) {
        loader_->cancel();
        pending_ = 0;
    }
}

// takeItem removes the item from the list and leaves its ownership to the caller, hence the
// delete; for an index out of range it gives null and nothing happens. Later clips move up one
// row.
void MIThumbnail::DeleteClipByIndex(int index) { delete takeItem(index); }

void MIThumbnail::SelectClip(int index)
{
    // A negative index clears the selection, a valid one adds its clip to those already selected,
    // and one past the end is ignored.
    if (index < 0)
        clearSelection();
    else if (QListWidgetItem* it = item(index))
        it->setSelected(true);
}

bool MIThumbnail::GetSelect(int index) const
{
    // item() gives null for an index out of range, which counts as not selected.
    const QListWidgetItem* it = item(index);
    return it && it->isSelected();
}

QString MIThumbnail::GetClipFilePath(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? it->data(PathRole).toString() : QString();
}

bool MIThumbnail::HasPicture(int index) const
{
    // False both while the picture is awaited and when the file could not be decoded.
    const QListWidgetItem* it = item(index);
    return it && it->data(StateRole).toInt() == Shown;
}

QImage MIThumbnail::ClipPicture(int index) const
{
    // A null image comes back for a bad index as well as for a clip without a picture; HasPicture
    // does not tell these apart either.
    const QListWidgetItem* it = item(index);
    return it ? it->data(PictureRole).value<QImage>() : QImage();
}

} // namespace kestrova
