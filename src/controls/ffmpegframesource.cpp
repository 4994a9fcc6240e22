#include "controls/ffmpegframesource_p.h"

#include "controls/compactframe_p.h"
#include "controls/decodedframe_p.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrova::av {

namespace {
// How far ahead a target may lie and still be reached by decoding on instead of seeking.
constexpr int64_t kForwardFrames = 16;
// Seeks to ever earlier key frames when the demuxer lands after the target.
constexpr int kSeekAttempts = 4;
constexpr std::chrono::seconds kOpenTime{10};
constexpr std::chrono::seconds kFrameTime{20};
// The most a cache sized to hold groups of frames may take: with the decoder and the pictures,
// a 4K file stays under 2 GB.
constexpr int64_t kMostGroupBudget = 1024LL * 1024 * 1024;
// Pictures at least this large are converted in bands even beside a decoder that decodes ahead.
constexpr int64_t kBandsBesideDecoderPixels = 3840LL * 2160;

// What two of the file's longest groups take in the cache.
int64_t twoGroupsBytes(const AVCodecParameters& par, const FrameIndex& index, int fieldsPerFrame)
{
    return index.longestGroup() * fieldsPerFrame * 2 * keptFrameBytes(par.format, par.width, par.height);
}

// Deep frames (10-bit phone video) are kept at 8 bits in memory of the cache's own, given back as
// they leave it: the budget then holds two of the longest groups, so a run of steps back decodes
// each group once, and the group before is decoded ahead while the steps go through this one.
// Other frames are the decoder's own buffers, which its pool keeps for as long as the file is
// open: none, and the default budget stays.
std::optional<int64_t> groupBudgetFor(const AVCodecParameters& par, const FrameIndex& index, int fieldsPerFrame)
{
    if (compactFormatOf(par.format) == AV_PIX_FMT_NONE)
        return std::nullopt;
    return std::clamp(twoGroupsBytes(par, index, fieldsPerFrame), FrameCache::kDefaultBudget, kMostGroupBudget);
}

// Slow-motion video (faster than the 60 frames a second of ordinary video) played backwards at its
// rate: each group behind the playhead is decoded from its key frame on, and in a window of the
// default budget the frames ahead run out before the group before them is decoded. While the
// playhead runs back, the cache may keep up to two groups, at most twice the default: time
// enough for a second of 1080p at 240 fps, and little enough that the memory it takes the first
// time does not hold play up.
constexpr double kSlowMotionRate = 60.5;

int64_t runningBackBudgetFor(const AVCodecParameters& par, const FrameIndex& index, int fieldsPerFrame,
                             double frameRate)
{
    if (frameRate <= kSlowMotionRate)
        return 0;
    return std::min(twoGroupsBytes(par, index, fieldsPerFrame), 2 * FrameCache::kDefaultBudget);
}

// The stream's average rate, else its base rate, times the pictures a frame gives, when `frames`
// at that rate last `durationMs` to the millisecond (its rounding); {0, 0} otherwise.
AVRational statedRate(const AVStream& stream, int64_t frames, int64_t durationMs, int fieldsPerFrame)
{
    const AVRational stated = stream.avg_frame_rate.num > 0 && stream.avg_frame_rate.den > 0 ? stream.avg_frame_rate
                                                                                              : stream.r_frame_rate;
    if (stated.num <= 0 || stated.den <= 0 || frames <= 0)
        return {0, 0};
    const AVRational rate = av_mul_q(stated, AVRational{fieldsPerFrame, 1});
    const double lastsMs = double(frames) * 1000.0 * rate.den / rate.num;
    return std::abs(lastsMs - double(durationMs)) <= 1.0 ? rate : AVRational{0, 0};
}

} // namespace

// A decoder that decodes ahead keeps every core busy with the frames after it meanwhile: bands
// then only add thread switches, except on pictures as large as 4K, where they still win. Scaled
// pictures for the players keep their bands: scaling costs more, and playback at 240 frames a
// second needs them.
int stepConversionThreads(bool decoderDecodesAhead, int width, int height)
{
    return decoderDecodesAhead && int64_t(width) * height < kBandsBesideDecoderPixels ? 1 : 0;
}

bool FfmpegFrameSource::open(const QString& path, std::optional<Deinterlacer::FieldOrder> fieldRate,
                             const FrameSourceOptions& options, QString* error)
{
    close();
    if (fieldRate) {
        fieldsPerFrame_ = 2;
        deinterlacer_.setMode(Deinterlacer::Mode::EveryField, *fieldRate);
    }
    if (!openStream(path, options, error) || frame(0).isNull()) {
        if (error && error->isEmpty())
            *error = QString("no readable frame in %1").arg(path);
        close();
        return false;
    }
    return true;
}

int FfmpegFrameSource::openDemuxer(QString* error)
{
    format_.reset();
    if (!isRegularLocalFile(path_, error))
        return -1;
    deadline_.arm(kOpenTime);
    format_ = openInput(path_, &deadline_, error);
    deadline_.disarm();
    const int stream = format_ ? findVideoStream(format_.get(), error) : -1;
    for (unsigned i = 0; stream >= 0 && i < format_->nb_streams; ++i) {
        AVStream* st = format_->streams[i];
        info_.hasAudio = info_.hasAudio || st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
        if (int(i) != stream)
            st->discard = AVDISCARD_ALL; // only the video is read here
    }
    return stream;
}

bool FfmpegFrameSource::openStream(const QString& path, const FrameSourceOptions& options, QString* error)
{
    path_ = path;
    const int stream = openDemuxer(error);
    if (stream < 0)
        return false;
    index_ = std::make_unique<FrameIndex>(buildFrameIndex(format_.get(), stream, &deadline_));
    if (index_->size() == 0 || !decoder_.open(format_.get(), stream, index_.get(), options.decoderThreads, error))
        return false;
    const AVCodecParameters* par = format_->streams[stream]->codecpar;
    const int conversionThreads = stepConversionThreads(decoder_.decodesAhead(), par->width, par->height);
    converter_.setMaxThreads(conversionThreads);
    info_.frameCount = index_->size() * fieldsPerFrame_;
    info_.durationMs = index_->durationMs();
    displaySize_ = displaySizeOf(par->width, par->height,
                                 av_guess_sample_aspect_ratio(format_.get(), format_->streams[stream], nullptr));
    info_.width = displaySize_.isEmpty() ? par->width : displaySize_.width();
    info_.height = par->height;
    cache_.setPictureSize(displaySize_);
    info_.frameRate = double(info_.frameCount) * 1000.0 / double(info_.durationMs);
    const AVRational rate = statedRate(*format_->streams[stream], info_.frameCount, info_.durationMs, fieldsPerFrame_);
    info_.rateNum = rate.num;
    info_.rateDen = rate.den;
    const std::optional<int64_t> groupBudget = groupBudgetFor(*par, *index_, fieldsPerFrame_);
    keepsGroups_ = groupBudget.has_value();
    budget_ = groupBudget.value_or(FrameCache::kDefaultBudget);
    runningBackBudget_ = runningBackBudgetFor(*par, *index_, fieldsPerFrame_, info_.frameRate);
    reservedForRunningBack_ = false;
    cache_.setBudget(budget_, runningBackBudget_);
    return true;
}

void FfmpegFrameSource::close()
{
    const auto lock = claimDecoder();
    decoder_.close();
    emptyCache();
    deinterlacer_.reset();
    format_.reset();
    index_.reset();
    info_ = FrameSourceInfo();
    displaySize_ = QSize();
    keepsGroups_ = false;
    decoded_ = -1;
    lastOutput_ = -1;
}

void FfmpegFrameSource::emptyCache()
{
    cache_.clear();
    shownIndex_ = -1;
    shown_ = QImage();
    lastAsked_ = -1;
    lastShownSize_ = QImage();
}

void FfmpegFrameSource::setDeinterlace(bool on)
{
    if (fieldsPerFrame_ == 2 || on == deinterlace_)
        return; // a field-rate source is deinterlaced already
    const auto lock = claimDecoder();
    deinterlace_ = on;
    deinterlacer_.setMode(Deinterlacer::Mode::InterlacedFrames, Deinterlacer::FieldOrder::Auto);
    emptyCache();
    decoded_ = -1; // the next frame is sought, so the filter starts from a clean state
}

QImage FfmpegFrameSource::frame(qint64 index)
{
    if (info_.frameCount <= 0)
        return QImage();
    index = std::clamp<qint64>(index, 0, info_.frameCount - 1);
    if (index == shownIndex_)
        return shown_;
    const bool forwardRead = readsForward(index);
    cache_.setPlayhead(index);
    pool_.give(std::exchange(shown_, QImage()));
    QImage picture = cache_.takePicture(index);
    if (picture.isNull() || !shownSize_.isEmpty()) { // a picture made ahead is of the shown size then
        picture = QImage();
        if (const SharedFrame found = decodedFrame(index)) {   // none when the picture cannot be decoded
            if (forwardRead)
                readAhead_.request(index + 1); // decoded while this one converts
            const QSize size = displaySize_.isEmpty() ? QSize(found->width, found->height) : displaySize_;
            picture = converter_.toImage(*found, pool_.take(size), displaySize_);
        }
    }
    shown_ = std::move(picture);
    shownIndex_ = shown_.isNull() ? -1 : index;
    return shown_;
}

// `index` follows the frame asked for last (by frame() or shownFrame()) and has a frame after it:
// a forward read, whose next frame is worth decoding meanwhile.
bool FfmpegFrameSource::readsForward(int64_t index)
{
    const int64_t before = std::exchange(lastAsked_, index);
    return before >= 0 && index == before + 1 && index + 1 < info_.frameCount;
}

SharedFrame FfmpegFrameSource::decodedFrame(int64_t index)
{
    SharedFrame found = cache_.find(index);
    return found ? found : decodeNow(index);
}

void FfmpegFrameSource::setCacheBudget(qint64 bytes)
{
    budget_ = bytes;
    runningBackBudget_ = 0; // a budget set from outside holds either way
    cache_.setBudget(bytes);
}

void FfmpegFrameSource::setReadStride(int stride)
{
    if (stride <= 0) {
        cache_.setBudget(budget_, runningBackBudget_);
        return;
    }
    // The decoded frames from the playhead to the last picture made ahead, one more on either
    // side, and those pictures.
    const int64_t frameBytes = std::max<int64_t>(cache_.typicalFrameBytes(), int64_t(info_.width) * info_.height * 3 / 2);
    const QSize picture = shownSize_.isEmpty() ? QSize(info_.width, info_.height) : shownSize_;
    const int64_t pictureBytes = int64_t(picture.width()) * picture.height() * 4;
    const int64_t ready = FrameCache::kReadyPictures;
    const int64_t frames = std::min<int64_t>(stride, FrameCache::kMaxStride) * ready + 2;
    cache_.setBudget(std::min(budget_, frames * frameBytes + (ready + 1) * pictureBytes));
}

void FfmpegFrameSource::setShownSize(QSize size)
{
    const bool smaller = !size.isEmpty() && size.width() <= info_.width && size.height() <= info_.height
        && size != QSize(info_.width, info_.height);
    shownSize_ = smaller ? size : QSize();
    cache_.setPictureSize(shownSize_.isEmpty() ? displaySize_ : shownSize_);
}

QImage FfmpegFrameSource::shownFrame(qint64 index)
{
    if (shownSize_.isEmpty() || info_.frameCount <= 0)
        return frame(index);
    index = std::clamp<qint64>(index, 0, info_.frameCount - 1);
    const bool forwardRead = readsForward(index);
    cache_.setPlayhead(index);
    pool_.give(std::exchange(lastShownSize_, QImage()));
    QImage picture = cache_.takePicture(index);
    if (picture.size() != shownSize_) {
        const SharedFrame found = decodedFrame(index);
        // Playback at the shown size reads forward too: the next frame decodes while this one scales.
        if (found && forwardRead)
            readAhead_.request(index + 1);
        picture = found ? shownConverter_.toImage(*found, pool_.take(shownSize_), shownSize_) : QImage();
    }
    lastShownSize_ = picture;
    return picture;
}

bool FfmpegFrameSource::decoded(qint64 index, DecodedFrame* out)
{
    if (info_.frameCount <= 0)
        return false;
    index = std::clamp<qint64>(index, 0, info_.frameCount - 1);
    cache_.setPlayhead(index);
    out->frame = decodedFrame(index);
    return out->frame != nullptr;
}

// The frame `index` decoded now, ahead of any fill work; else the nearest frame there is
// (undecodable, or past the readable end).
SharedFrame FfmpegFrameSource::decodeNow(int64_t index)
{
    const auto lock = claimDecoder();
    if (!format_)
        return nullptr;
    deadline_.arm(kFrameTime);
    produce(index);
    deadline_.disarm();
    SharedFrame found = cache_.find(index);
    return found ? found : cache_.nearest(index);
}

// The frame after a forward read, while the caller converts the one it got: only where the
// decoder stands right before it, and never ahead of a caller waiting for the decoder.
void FfmpegFrameSource::decodeAhead(int64_t index)
{
    if (waiting_ > 0 || cache_.find(index))
        return;
    std::lock_guard lock(decodeMutex_);
    if (waiting_ > 0 || !format_ || !reachableByDecoding(index))
        return;
    deadline_.arm(kFrameTime);
    decodeUntil(index);
    deadline_.disarm();
}

// The decoder for the caller of frame() or a setter: a fill unit under way finishes first, and
// no new one starts while the caller waits.
std::unique_lock<std::mutex> FfmpegFrameSource::claimDecoder()
{
    ++waiting_;
    std::unique_lock lock(decodeMutex_);
    --waiting_;
    return lock;
}

void FfmpegFrameSource::produce(int64_t wanted)
{
    if (reachableByDecoding(wanted) && decodeUntil(wanted))
        return;
    if (!cache_.find(wanted))
        seekAndDecode(wanted);
}

// The decoder stands before `wanted` in the same stretch of frames: decoding on gets there
// sooner than a seek would. A filter may still hold decoded frames it has not put out, so the
// decoder's own position counts too: after a fill unit restarted it, nothing may be out yet.
bool FfmpegFrameSource::reachableByDecoding(int64_t wanted) const
{
    const int64_t target = wanted / fieldsPerFrame_;
    return decoded_ >= 0 && wanted > lastOutput_ && target >= decoded_
        && (target - decoded_ <= kForwardFrames
            || index_->seekPoint(index_->seekPointBefore(target)).firstIndex <= decoded_);
}

void FfmpegFrameSource::seekAndDecode(int64_t wanted)
{
    const int64_t target = wanted / fieldsPerFrame_;
    int64_t point = index_->seekPointBefore(target);
    for (int attempt = 0; attempt < kSeekAttempts; ++attempt) {
        restartAt(point);
        decodeUntil(wanted);
        const int64_t start = decoder_.startIndex();
        if (start < 0 && attempt == 0) { // the demuxer could not go back (e.g. a JPEG): read it again
            if (reopen())
                decodeUntil(wanted);
            return;
        }
        if (start < 0 || start <= target || point == 0)
            return;
        point = std::min(point, decoder_.startPoint()) - 1; // the demuxer landed past the target
    }
}

bool FfmpegFrameSource::reopen()
{
    decoded_ = -1;
    lastOutput_ = -1;
    deinterlacer_.reset();
    const int stream = openDemuxer(nullptr);
    if (stream >= 0)
        decoder_.restartOn(format_.get());
    else
        decoder_.close();
    return stream >= 0;
}

void FfmpegFrameSource::restartAt(int64_t point)
{
    decoder_.seekTo(point);
    deinterlacer_.reset();
    decoded_ = -1;
    lastOutput_ = -1;
}

bool FfmpegFrameSource::decodeUntil(int64_t wanted)
{
    while (lastOutput_ < wanted) {
        if (!decodeOne())
            return lastOutput_ >= wanted;
    }
    return true;
}

// Decodes the next frame into the cache; false at the end of the stream.
bool FfmpegFrameSource::decodeOne()
{
    int64_t source = -1;
    FramePtr frame = decoder_.next(&source);
    if (!frame) {
        endOfStream();
        return false;
    }
    decoded_ = source;
    deliver(source, std::move(frame));
    return true;
}

// --- Filling the cache while idle ------------------------------------------------------------

bool FfmpegFrameSource::fillAhead()
{
    if (waiting_ > 0)
        return false;
    if (preparePicture())
        return true;
    std::lock_guard lock(decodeMutex_);
    if (waiting_ > 0 || !format_)
        return false;
    reserveForRunningBack();
    const std::optional<int64_t> wanted = cache_.nextToFill(info_.frameCount);
    if (!wanted || !worthDecoding(*wanted))
        return false;
    deadline_.arm(kFrameTime);
    filling_ = true;
    const bool more = decodeToward(*wanted);
    filling_ = false;
    deadline_.disarm();
    return more;
}

// The first run back that may keep more than the budget: the memory it takes is made ready at
// once, on several cores, rather than faulted in frame by frame while the steps wait for them.
void FfmpegFrameSource::reserveForRunningBack()
{
    if (reservedForRunningBack_ || runningBackBudget_ <= budget_ || !cache_.runningBack())
        return;
    reservedForRunningBack_ = true;
    decoder_.reserveFrameMemory(size_t(runningBackBudget_ - budget_));
}

// Going back, a fill that has to start at a key frame decodes the frames from there on. Where the
// cache is sized for groups, it waits until it keeps at least the later half, so that a group is
// decoded about once and a half, early enough for the steps, rather than again for every frame as
// the window slides into it; the earlier half, if it did not fit, is decoded again once the steps
// have made room. Other sources fill frame by frame as they come: their groups are short enough
// to decode again, or too long for the cache either way.
bool FfmpegFrameSource::worthDecoding(int64_t wanted) const
{
    if (!keepsGroups_ || !cache_.backward() || reachableByDecoding(wanted))
        return true;
    const int64_t first = index_->seekPoint(index_->seekPointBefore(wanted / fieldsPerFrame_)).firstIndex;
    const int64_t from = std::min(first * fieldsPerFrame_, wanted);
    const int64_t half = from + (wanted - from) / 2;
    return cache_.keepsAll(half, wanted);
}

// Converts the frame the next step shows, on the filling thread, so that the step only hands
// the picture over. Needs no decoder: a frame() call never waits for it.
bool FfmpegFrameSource::preparePicture()
{
    const std::optional<FrameCache::Pending> next = cache_.nextToPrepare();
    if (!next)
        return false;
    const QSize size = next->size.isEmpty() ? QSize(next->frame->width, next->frame->height) : next->size;
    cache_.attachPicture(next->index, next->frame.get(), fillConverter_.toImage(*next->frame, pool_.take(size), next->size));
    return true;
}

// One frame of decoding on the way to `wanted`, from its key frame when the decoder is not on
// the way. False when that cannot bring `wanted` into the cache: the end of the stream, a seek
// that landed past it, or a window already full.
bool FfmpegFrameSource::decodeToward(int64_t wanted)
{
    const int64_t target = wanted / fieldsPerFrame_;
    if (!reachableByDecoding(wanted))
        restartAt(index_->seekPointBefore(target));
    if (!decodeOne() || decoder_.startIndex() > target)
        return false;
    return lastOutput_ < wanted || cache_.find(wanted) != nullptr;
}

void FfmpegFrameSource::endOfStream()
{
    if (filtering()) {
        deinterlacer_.drain();
        storeFiltered();
    }
    decoded_ = -1;
}

void FfmpegFrameSource::deliver(int64_t source, FramePtr frame)
{
    if (!filtering()) {
        store(source, std::move(frame));
        return;
    }
    frame->pts = source;
    if (!deinterlacer_.push(*frame)) { // no filter for this picture: show it as it is
        for (int field = 0; field < fieldsPerFrame_; ++field)
            store(source * fieldsPerFrame_ + field, FramePtr(av_frame_clone(frame.get())));
        return;
    }
    storeFiltered();
}

void FfmpegFrameSource::storeFiltered()
{
    while (FramePtr out = deinterlacer_.pull()) {
        const int64_t output = out->pts;
        store(output, std::move(out));
    }
}

void FfmpegFrameSource::store(int64_t output, FramePtr frame)
{
    if (!frame || output < 0 || output >= info_.frameCount)
        return;
    FramePtr compact = compactFrame(*frame, &compactBuffers_); // null for a frame kept as it is
    cache_.insert(output, share(compact ? std::move(compact) : std::move(frame)), filling_);
    lastOutput_ = std::max(lastOutput_, output);
}

} // namespace kestrova::av
