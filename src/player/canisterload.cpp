/*
 * Turns a load command into filled canister slots. The frame or file list is made first, then
 * wrapped in a reader that yields picture k, and CanisterLoader pulls pictures from it in slot
 * order, shrinks them and places them. Reading and storing stay on the calling thread; in run only
 * the shrinking goes to workers. The number of loaded slots is both the next slot to fill and the
 * next picture to read, so slots must be stored strictly in order.
 */
#include "player/canisterload.h"

#include "app/pathhelpers.h"
#include "app/vbcompat.h"
#include "controls/displayscaler.h"
#include "controls/framesource.h"
#include "controls/picturecomposer.h"
#include "controls/regularfile.h"
#include "player/wholeframes.h"

#include <QCollator>
#include <QDir>

#include <algorithm>
#include <deque>
#include <future>

namespace kestrova {

CanisterLoadAction canisterLoadAction(bool picturePicked, int pictureCount, bool videoOpen,
                                      bool somethingchanged, int fsnumframes)
{
    if (picturePicked)
        return pictureCount < 1 ? CanisterLoadAction::NoPictures : CanisterLoadAction::LoadPictures;
    if (!videoOpen)
        return CanisterLoadAction::NeedVideo;
    // Only a video load can be skipped as up to date; picked pictures are loaded each time. An
    // empty canister is loaded even when nothing changed.
    if (!somethingchanged && fsnumframes >= 1)
        return CanisterLoadAction::UpToDate;
    return CanisterLoadAction::LoadVideo;
}

CanisterItems<qint64> canisterVideoFrames(double markin, double markout, int skip, qint64 frameCount)
{
    CanisterItems<qint64> result;
    if (frameCount <= 0)
        return result;
    const qint64 last = frameCount - 1;
    const qint64 d = std::max(skip, 1);
    const qint64 start = std::clamp<qint64>(roundToInt(markin), 0, last);
    const qint64 length = roundToInt(markout - markin + 1);
    // Marks 10 and 20 with skip 5 give length 11 and frames 10, 15, 20: after 20 the next offset,
    // 15, reaches the length. The length is tested after the push, so Mark In's frame is taken
    // even when Mark Out lies before it. The limit is tested only once another frame is due, so a
    // range of exactly 100 frames leaves `more` false.
    for (qint64 k = 0;; ++k) {
        const qint64 frame = start + k * d;
        if (frame > last)
            break;
        if (int(result.items.size()) == FilmCanister::kMaxFrames) {
            result.more = true;
            break;
        }
        result.items.push_back(frame);
        if (k * d + d >= length)
            break;
    }
    return result;
}

CanisterItems<QString> canisterPictureFiles(const QString& pickedPicture)
{
    CanisterItems<QString> result;
    const QString folder = folderWithSlash(pickedPicture);
    const QString name = fileNameOf(pickedPicture);
    const qsizetype dot = name.lastIndexOf('.');
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    QStringList names;
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Readable)) {
        const qsizetype d = entry.lastIndexOf('.');
        const bool matches = extension.isEmpty() ? d < 0
                                                 : d >= 0 && entry.mid(d + 1).compare(extension, Qt::CaseInsensitive) == 0;
        if (matches)
            names << entry;
    }
    QCollator byName;
    byName.setCaseSensitivity(Qt::CaseInsensitive);
    // Sorted before the limit is applied, so a larger folder gives its first 100 names, whatever
    // order the listing had. A picked name without a dot matches only files without one.
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return byName.compare(a, b) < 0; });
    for (const QString& entry : names) {
        if (int(result.items.size()) == FilmCanister::kMaxFrames) {
            result.more = true;
            break;
        }
        result.items.push_back(dir.filePath(entry));
    }
    return result;
}

CanisterPictureReader framePictureReader(std::vector<qint64> frames, CanisterFramePicture picture)
{
    return [frames = std::move(frames), picture = std::move(picture)](int k) -> QImage {
        if (k < 0 || size_t(k) >= frames.size() || !picture)
            return QImage();
        return picture(frames[size_t(k)]);
    };
}

CanisterPictureReader videoPictureReader(FrameSource& source, std::vector<qint64> frames, FlipMode flip)
{
    // The source is held by reference and must outlive the reader.
    return framePictureReader(std::move(frames), [&source, flip](qint64 index) -> QImage {
        const QImage frame = source.frame(index);
        if (flip == FlipMode::None || frame.isNull())
            return frame;
        Composition flipped;
        flipped.flip = flip;
        return composePicture(frame, flipped);
    });
}

CanisterPictureReader pictureFileReader(QStringList files)
{
    return [files = std::move(files)](int k) -> QImage {
        if (k < 0 || k >= files.size())
            return QImage();
        return readPictureFile(files[k]);
    };
}

CanisterLoader::CanisterLoader(FilmCanister& canister, CanisterPictureReader reader, int count, bool more,
                               CanisterPlacement placement, CanisterStorage storage)
    : canister_(canister)
    , reader_(std::move(reader))
    , count_(std::clamp(count, 0, FilmCanister::kMaxFrames))
    , more_(more)
    , placement_(placement)
    , storage_(storage)
{
    // Making a loader already empties the canister, before any picture is read. The clamp on the
    // count keeps loading within slots 0 to 99.
    canister_.clear();
}

QImage CanisterLoader::storedPicture(QImage picture) const
{
    // Runs on several workers at once during run, so it may read only members that store and place
    // leave alone, such as storage_. A null picture passes through unchanged.
    const QSize stored = canisterStoredSize(picture.size(), storage_.displayBox,
                                            storage_.byteBudget / FilmCanister::kMaxFrames);
    if (!picture.isNull() && stored != picture.size())
        picture = scaledPictureInBands(picture, stored);
    if (!picture.isNull() && picture.format() != QImage::Format_RGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    return picture;
}

bool CanisterLoader::loadNext()
{
    if (done())
        return false;
    QImage picture = reader_(loaded_);
    const QSize natural = picture.size();
    store(natural, storedPicture(std::move(picture)));
    // False comes back from the call that loads the last slot, not from the one after it, so a
    // caller counting true answers would be one short.
    return !done();
}

void CanisterLoader::store(QSize naturalSize, QImage picture)
{
    CanisterSlot& slot = canister_.slotForLoad(loaded_);
    slot.naturalSize = naturalSize;
    slot.picture = std::move(picture);
    slot.taken = true;
    place(slot);
    ++loaded_;
    // Tested after loaded_ has grown: a list cut at the limit reads 100 and 101 once its last slot
    // is in, and equal counts until then.
    const bool stoppedAtLimit = done() && more_;
    canister_.setCounts(loaded_, stoppedAtLimit ? FilmCanister::kSlotCount : loaded_);
}

void CanisterLoader::place(CanisterSlot& slot)
{
    const double width = pixelsToTwips(slot.naturalSize.width());
    const double height = pixelsToTwips(slot.naturalSize.height());
    // The first picture with a width fixes the scale for the whole load. With a frame 12000 twips
    // wide and a picture of 4800, the scale is 0.625 and the slot 3000 wide. In a window of 10000,
    // slots start at 0, 3000 and 6000; the fourth would end at 12000 and opens a new row. An
    // unreadable picture has no size and leaves x_ where it was.
    if (scale_ == 0 && width > 0)
        scale_ = placement_.frameWidth / (4 * width);
    QRectF place(x_, 0, width * scale_, height * scale_);
    if (place.width() + x_ > placement_.windowWidth) {
        x_ = 0;
        place.moveLeft(0);
        top_ += place.height();
    }
    x_ = double(roundHalfEven(x_ + place.width()));
    place.moveTop(top_);
    slot.place = place;
    slot.visible = true;
}

// Pictures are brought to their stored size on workers while the reader makes the next ones (for
// a video, the player's frame with the drawings laid over): reading and shrinking overlap, and
// three shrinks run at once, as each also writes its stored picture into memory new to the program.
CanisterLoadResult CanisterLoader::run(const std::function<bool(int, int)>& progress)
{
    constexpr size_t kShrinksAtOnce = 3;
    struct Shrinking {
        QSize natural;
        std::future<QImage> stored;
    };
    CanisterLoadResult result;
    std::deque<Shrinking> shrinking;
    // `read` runs ahead of loaded_ by the number of queued shrinks. While slots remain, an empty
    // queue therefore always gets a picture, and front() below is valid.
    int read = loaded_;
    while (!done()) {
        while (read < count_ && shrinking.size() < kShrinksAtOnce) {
            QImage picture = reader_(read++);
            // The source size is noted before the picture is moved away, because placement works
            // from it and not from the stored size.
            const QSize natural = picture.size();
            shrinking.push_back({natural, std::async(std::launch::async, [this, picture = std::move(picture)]() mutable {
                                     return storedPicture(std::move(picture));
                                 })});
        }
        Shrinking next = std::move(shrinking.front());
        shrinking.pop_front();
        // Taking the oldest shrink first keeps picture k in slot k, even if a later one finishes
        // earlier; get() waits for it.
        store(next.natural, next.stored.get());
        // A false answer after the last slot is no cancel. After a real one, up to two queued
        // shrinks are dropped, but their futures wait for the workers to end before run returns,
        // so none uses the loader afterwards.
        if (progress && !progress(loaded_, count_) && !done()) {
            result.canceled = true;
            break;
        }
    }
    result.fsnumframes = canister_.fsnumframes();
    result.filmStripCount = canister_.filmStripCount();
    return result;
}

int canisterSliderMax(int fsnumframes)
{
    return std::max(0, fsnumframes - 1);
}

std::optional<CanisterRange> canisterRangeAfterLoad(int oldMax, int newMax)
{
    // The maximum is compared, not the frame count: loads of 0 and 1 frames both give 0 and keep
    // the selection. Going from 49 to 79 selects 0 to 79.
    if (oldMax == newMax)
        return std::nullopt;
    return wholeCanisterRange(newMax);
}

CanisterRange wholeCanisterRange(int sliderMax)
{
    return CanisterRange{0, sliderMax, 0, sliderMax};
}

} // namespace kestrova
