/*
 * Keeps decoded frames in an ordered map and, when their bytes pass the budget, removes them from
 * whichever end of the map costs more to reach from the playhead. setPlayhead derives direction,
 * run length and stride from successive moves, and these steer the cost, the budget in force and
 * the choice of frames to decode or convert next. Converted pictures share the byte total with the
 * frames, and a picture goes when its frame does.
 */
#include "controls/framecache_p.h"

namespace kestrova::av {

namespace {
// Counts whole buffers, padding included, since that is the memory a kept frame holds.
int64_t bufferBytes(const AVFrame& frame)
{
    int64_t total = 0;
    for (const AVBufferRef* buf : frame.buf)
        total += buf ? int64_t(buf->size) : 0;
    for (int i = 0; i < frame.nb_extended_buf; ++i)
        total += int64_t(frame.extended_buf[i]->size);
    return total;
}
} // namespace

void FrameCache::setBudget(int64_t bytes, int64_t runningBack)
{
    std::lock_guard lock(mutex_);
    budget_ = std::max<int64_t>(bytes, 0);
    runningBackBudget_ = runningBack;
    evict();
}

// The first move of a new distance or direction sets run_ to 0, so from there the ninth equal move
// back is the first to count.
bool FrameCache::runsBack() const
{
    return backward_ && run_ >= kSteadyRun;
}

int64_t FrameCache::budget() const
{
    return runsBack() ? std::max(budget_, runningBackBudget_) : budget_;
}

// The playhead, direction and stride survive, so the window refills the same way, but the run must
// build up again.
void FrameCache::clear()
{
    std::lock_guard lock(mutex_);
    frames_.clear();
    bytes_ = 0;
    run_ = 0;
    pictures_.clear();
    pictureBytes_ = 0;
}

void FrameCache::setPlayhead(int64_t index)
{
    std::lock_guard lock(mutex_);
    if (index != playhead_) {
        const bool backward = index < playhead_;
        const int64_t distance = backward ? playhead_ - index : index - playhead_;
        run_ = backward == backward_ && distance == lastMove_ ? run_ + 1 : 0;
        backward_ = backward;
        // Moves 10, 14, 18 give stride 4 at the second step, so pictures are wanted at 22, 26 and
        // 30. Direction is not compared here: a turn back to 14 keeps the stride while run_
        // restarts.
        stride_ = distance == lastMove_ && distance <= kMaxStride ? distance : 1;
        lastMove_ = distance;
    }
    playhead_ = index;
    // Must follow the updates above, as what is stale depends on the new playhead, direction and
    // stride.
    dropStalePictures();
    evict(); // a run back that ended gives back what only it could keep
}

void FrameCache::insert(int64_t index, SharedFrame frame, bool mayGrow)
{
    std::lock_guard lock(mutex_);
    const int64_t held = bytes_;
    Entry& entry = frames_[index];
    // A new entry has 0 bytes; a replaced one gives up its old share first, so no frame is counted
    // twice.
    bytes_ -= entry.bytes;
    entry.bytes = bufferBytes(*frame);
    entry.frame = std::move(frame);
    bytes_ += entry.bytes;
    dropPicture(index); // made from the frame this one replaces
    // With a budget of 256 MB, 1024 MB running back and 400 MB held, a frame that may not grow the
    // cache is held to 400 MB; with 100 MB held the limit is 256 MB.
    evict(mayGrow ? budget() : std::min(budget(), std::max(budget_, held)));
}

SharedFrame FrameCache::find(int64_t index) const
{
    std::lock_guard lock(mutex_);
    const auto it = frames_.find(index);
    return it == frames_.end() ? nullptr : it->second.frame;
}

SharedFrame FrameCache::nearest(int64_t index) const
{
    std::lock_guard lock(mutex_);
    if (frames_.empty())
        return nullptr;
    // Steps back from the first frame past index. With 10 and 20 cached, 19 gives 10 although 20
    // is closer, and 5 gives 10.
    auto it = frames_.upper_bound(index);
    if (it != frames_.begin())
        --it;
    return it->second.frame;
}

int64_t FrameCache::bytes() const
{
    std::lock_guard lock(mutex_);
    return bytes_;
}

int64_t FrameCache::typicalFrameBytes() const
{
    std::lock_guard lock(mutex_);
    return meanFrameBytes();
}

int64_t FrameCache::meanFrameBytes() const
{
    return frames_.empty() ? 0 : (bytes_ - pictureBytes_) / int64_t(frames_.size());
}

std::optional<int64_t> FrameCache::nextToFill(int64_t frameCount) const
{
    std::lock_guard lock(mutex_);
    const int64_t step = backward_ ? -1 : 1;
    int64_t index = playhead_ + step;
    // With the playhead at 4 going forwards and 5 to 7 cached, this stops at 8. The playhead's own
    // frame is not looked at.
    while (index >= 0 && index < frameCount && frames_.count(index))
        index += step;
    if (index < 0 || index >= frameCount || !wouldKeep(index))
        return std::nullopt;
    return index;
}

bool FrameCache::backward() const
{
    std::lock_guard lock(mutex_);
    return backward_;
}

bool FrameCache::runningBack() const
{
    std::lock_guard lock(mutex_);
    return runsBack();
}

bool FrameCache::keepsAll(int64_t first, int64_t last) const
{
    std::lock_guard lock(mutex_);
    // Cost grows away from the playhead, so the dearest frame of the range is at one of its ends.
    // Cached frames outside the range that cost more would be evicted first and are not counted.
    const int64_t limit = std::max(cost(first), cost(last));
    int64_t kept = pictureBytes_;
    for (const auto& [index, entry] : frames_)
        kept += cost(index) <= limit && (index < first || index > last) ? entry.bytes : 0;
    return kept + (last - first + 1) * meanFrameBytes() <= budget();
}

// Kept when it fits beside the frames there, or when it costs less than the frame that would
// make room for it.
bool FrameCache::wouldKeep(int64_t index) const
{
    if (frames_.empty())
        return budget() > 0;
    if (bytes_ + meanFrameBytes() <= budget())
        return true;
    // The dearest cached frame is at an end of the map. An equal cost does not qualify, or frames
    // of the same worth would keep displacing each other.
    const int64_t worst = std::max(cost(frames_.begin()->first), cost(std::prev(frames_.end())->first));
    return cost(index) < worst;
}

std::optional<FrameCache::Pending> FrameCache::nextToPrepare() const
{
    std::lock_guard lock(mutex_);
    const int64_t step = backward_ ? -stride_ : stride_;
    for (int64_t index = playhead_ + step; wantsPicture(index); index += step) {
        const auto it = frames_.find(index);
        if (it == frames_.end())
            return std::nullopt; // the ones after it are not decoded yet either
        if (!pictures_.count(index))
            return Pending{index, it->second.frame, pictureSize_};
    }
    return std::nullopt;
}

void FrameCache::setPictureSize(QSize size)
{
    std::lock_guard lock(mutex_);
    if (size == pictureSize_)
        return;
    pictureSize_ = size;
    while (!pictures_.empty())
        dropPicture(pictures_.begin()->first);
}

void FrameCache::attachPicture(int64_t index, const AVFrame* frame, QImage picture)
{
    std::lock_guard lock(mutex_);
    const auto it = frames_.find(index);
    const QSize wanted = pictureSize_.isEmpty() && frame ? QSize(frame->width, frame->height) : pictureSize_;
    // wantsPicture accepts the playhead itself, so that index is refused separately. Comparing the
    // frame pointer catches a frame replaced during the conversion.
    if (picture.isNull() || picture.size() != wanted || index == playhead_ || !wantsPicture(index)
        || it == frames_.end() || it->second.frame.get() != frame) {
        if (spare_) // the playhead moved on, the frame was replaced or the size changed meanwhile
            spare_->give(std::move(picture));
        return;
    }
    dropPicture(index);
    pictureBytes_ += picture.sizeInBytes();
    bytes_ += picture.sizeInBytes();
    pictures_[index] = std::move(picture);
    evict();
}

QImage FrameCache::takePicture(int64_t index)
{
    std::lock_guard lock(mutex_);
    const auto it = pictures_.find(index);
    if (it == pictures_.end())
        return QImage();
    QImage taken = std::move(it->second);
    pictureBytes_ -= taken.sizeInBytes();
    bytes_ -= taken.sizeInBytes();
    pictures_.erase(it);
    return taken;
}

bool FrameCache::wantsPicture(int64_t index) const
{
    const int64_t ahead = backward_ ? playhead_ - index : index - playhead_;
    // Zero ahead counts, so the playhead's picture outlives dropStalePictures until takePicture
    // fetches it. At playhead 10 with stride 4 going forwards, 10, 14, 18 and 22 pass, while 12
    // and 26 do not.
    return ahead >= 0 && ahead % stride_ == 0 && ahead <= kReadyPictures * stride_;
}

void FrameCache::dropPicture(int64_t index)
{
    const auto it = pictures_.find(index);
    if (it == pictures_.end())
        return;
    // The size is read before the image is moved away, as both totals need it.
    pictureBytes_ -= it->second.sizeInBytes();
    bytes_ -= it->second.sizeInBytes();
    if (spare_)
        spare_->give(std::move(it->second));
    pictures_.erase(it);
}

void FrameCache::dropStalePictures()
{
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        // dropPicture erases the entry, which would leave the iterator unusable for stepping on.
        const auto next = std::next(it);
        if (!wantsPicture(it->first))
            dropPicture(it->first);
        it = next;
    }
}

// Distance from the playhead, doubled on the side the playhead is leaving, so twice as many
// frames stay ahead in the direction of travel as behind it; while it runs steadily one way,
// eight times as many.
int64_t FrameCache::cost(int64_t index) const
{
    const int64_t distance = index > playhead_ ? index - playhead_ : playhead_ - index;
    const bool behind = backward_ ? index > playhead_ : index < playhead_;
    // Going forwards from 100, frame 95 costs 10, as much as frame 110; in a steady run it costs
    // 40, as much as frame 140.
    const int64_t weight = run_ >= kSteadyRun ? 8 : 2;
    return behind ? weight * distance : distance;
}

void FrameCache::evict(int64_t most)
{
    while (bytes_ > most && !frames_.empty()) {
        const auto first = frames_.begin();
        const auto last = std::prev(frames_.end());
        // On a tie the lower index goes.
        const auto victim = cost(first->first) >= cost(last->first) ? first : last;
        // The dearer end costing nothing means that only the playhead's frame is left.
        if (cost(victim->first) == 0)
            break; // the frame at the playhead stays even over budget
        dropPicture(victim->first);
        bytes_ -= victim->second.bytes;
        frames_.erase(victim);
    }
}

} // namespace kestrova::av
