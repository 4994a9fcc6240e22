#include "controls/camerarecorder_p.h"

#include "controls/audiotrack_p.h"
#include "controls/capturecodecs.h"
#include "controls/diskroom_p.h"
#include "controls/encoderparts_p.h"
#include "controls/firstpicture_p.h"
#include "controls/mediainput_p.h"
#include "controls/replacefile_p.h"
#include "controls/temporaryfile.h"
#include "controls/videowriter.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace kestrova {

namespace {

using Clock = std::chrono::steady_clock;

// Pictures waiting for the encoder: about a second at 30 frames per second, fewer for big
// pictures so that the queue stays under kMaxQueuedBytes.
constexpr size_t kMaxQueuedFrames = 32;
constexpr qint64 kMaxQueuedBytes = 256ll << 20;
// Sound waiting for the encoder while no picture has come yet; older blocks are let go.
constexpr size_t kMaxWaitingAudioBlocks = 1000;
// The encoder thread looks at the time limit at least this often.
constexpr auto kWakeInterval = std::chrono::milliseconds(20);

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

using av::fail;
using av::ffmpegError;

struct QueuedFrame {
    QImage picture;
    av::PacketPtr packet;
    Clock::time_point captured;
    double deviceSeconds;
};

// A source that stops delivering (or lags this far behind) still ends a timed recording this
// long after its limit.
constexpr double kLimitGraceSeconds = 2;
// A picture whose stamp puts it further than this behind its arrival comes from a source that
// fell behind the clock (a virtual camera on a busy machine delivers fewer pictures than its
// stamps count): it is placed this far behind. A camera's own buffering stays well within it.
constexpr double kMostSecondsBehind = 0.25;

} // namespace

struct CameraRecorder::Private {
    RecordingPlan plan;
    QString partName;
    std::function<void(const QString&)> ended;
    Clock::time_point start;              // set before anything is offered

    // Shared between the capture worker, the sound worker, the window thread and the encoder.
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<QueuedFrame> frames;       // guarded by mutex
    qint64 queuedBytes = 0;               // guarded by mutex
    std::deque<AudioBlock> audio;         // guarded by mutex
    std::optional<Composition> composition; // guarded by mutex
    bool stopRequested = false;           // guarded by mutex
    // Guarded by mutex: where the recording's time ends, set by markEnd() or else by stop(); no
    // picture captured from then on is taken.
    std::optional<Clock::time_point> endAt;
    bool closed = false;                  // guarded by mutex: the encoder takes nothing more
    long picturesWritten = 0;             // guarded by mutex: pictures with a place in the file
    long dropped = 0;                     // guarded by mutex: frame places no picture of their own filled
    std::optional<Clock::time_point> endedAt; // guarded by mutex
    QString error;                        // guarded by mutex once the encoder runs
    QString soundFailure;                 // guarded by mutex: the sound input stopped; the video goes on
    QString soundUnavailable;             // set before the start, then only read: the input did not open
    QString file;                         // guarded by mutex: where the ended recording's file stands
    bool result = true;                   // guarded by mutex

    // The encoder thread's alone once started.
    av::OutputFormatPtr format;
    std::unique_ptr<DiskRoomClaim> room;  // what completing the file needs, kept on its disk
    AVStream* videoStream = nullptr;
    av::CodecPtr videoCodec;              // null when packets are copied
    av::FramePtr videoFrame;
    av::PictureScaler scaler;
    QRect pictureArea;
    AVRational rate{30, 1};
    // Frame i is shown at i / rate after the first picture arrived (firstFrameAt). The pictures
    // are placed by their device stamps' distance from the anchor's, which sits at anchorPlace.
    std::optional<Clock::time_point> firstFrameAt;
    double anchorDeviceSeconds = std::nan("");
    double anchorPlace = 0;               // frames since the first picture
    double lastDeviceSeconds = std::nan("");
    int64_t lastPts = -1;                 // the place of the last frame written
    int64_t framesWritten = 0;            // places given to the encoder (or copied)
    // The places up to the last frame the muxer took: what the file holds. An encoder that works
    // on several pictures at once holds the latest few back until it is flushed.
    int64_t placesInFile = 0;
    std::deque<int64_t> repeatsSent;      // places written as repeats, the latest not yet in the file
    bool roomRefused = false;             // a write was refused to keep the room for completing the file
    av::PacketPtr lastPacket;             // the last packet copied, for the places that repeat it
    qint64 largestVideoPacket = 0;
    std::unique_ptr<AudioTrack> audioTrack; // none without a sound input
    int audioRate = 0;
    int audioChannels = 0;
    std::vector<qint16> audioPending;     // interleaved samples not yet given to the track
    int64_t audioSamplesGiven = 0;
    std::vector<AudioBlock> audioBeforeFirstFrame;
    av::PacketPtr packet;

    std::unique_ptr<SoundInputReader> sound;
    std::thread worker;
    bool stopped = false;                 // window thread: stop() has run

    bool setUp(QString* error);
    bool addVideoStream(QString* error);
    bool addAudioStream(QString* error);
    bool writeFrame(QueuedFrame& frame, int64_t pts, QString* error);
    bool repeatLastFrame(int64_t pts, QString* error);
    bool holdUntil(Clock::time_point end, QString* error);
    bool writePacket(AVPacket& packet, AVRational timeBase, AVStream* stream, QString* error);
    enum class Bytes { Picture, Sound, LastSound };
    bool roomFor(qint64 bytes, Bytes what);
    bool refuseForRoom(QString* error);
    void tookPlace(int64_t place);
    void countWhatTheFileHolds();
    bool encodeVideo(const AVFrame* frame, QString* error);
    void takeAudio(AudioBlock block);
    int64_t audioSamplesOfVideo() const;
    bool feedAudio(QString* error, Bytes what = Bytes::Sound);
    bool completeSound(QString* error);
    bool finish(bool ok, QString* error);
    bool keepFailedRecording(QString* error);
    void setFile(const QString& name);
    double stampPlaceOf(const QueuedFrame& frame, double clockPlace);
    std::optional<int64_t> placeOf(const QueuedFrame& frame);
    double secondsSinceStart(int64_t pts) const;
    void countWritten();
};

bool CameraRecorder::Private::setUp(QString* error)
{
    const bool asf = plan.fileName.endsWith(QLatin1String(".wmv"), Qt::CaseInsensitive);
    AVFormatContext* raw = nullptr;
    avformat_alloc_output_context2(&raw, nullptr, asf ? "asf" : "avi", nullptr);
    format.reset(raw);
    if (!format)
        return fail(error, "no muxer for the recording");
    packet = av::newPacket();
    if (!packet || !addVideoStream(error))
        return packet ? false : fail(error, "out of memory");
    if (sound && !addAudioStream(error))
        return false;
    const QByteArray url = "file:" + QFile::encodeName(partName);
    int result = avio_open(&format->pb, url.constData(), AVIO_FLAG_WRITE);
    if (result < 0)
        return fail(error, ffmpegError(QString("cannot create %1").arg(plan.fileName), result));
    // Sound and pictures wait at most a second to be interleaved, as the room kept counts.
    format->max_interleave_delta = AV_TIME_BASE;
    room = std::make_unique<DiskRoomClaim>(partName);
    result = avformat_write_header(format.get(), nullptr);
    if (result < 0)
        return fail(error, ffmpegError(QString("cannot write the header of %1").arg(plan.fileName), result));
    return true;
}

bool CameraRecorder::Private::addVideoStream(QString* error)
{
    if (plan.copy) {
        videoStream = avformat_new_stream(format.get(), nullptr);
        if (!videoStream)
            return fail(error, "out of memory");
        const FrameRate r = frameRateFromDouble(plan.framesPerSecond);
        rate = {r.num, r.den};
        if (avcodec_parameters_copy(videoStream->codecpar, plan.copy) < 0)
            return fail(error, "out of memory");
        videoStream->codecpar->codec_tag = 0;
        videoStream->time_base = av_inv_q(rate);
        videoStream->avg_frame_rate = rate;
        return true;
    }
    // A camera that states no pixel shape shows square pixels live: said so, a DV frame keeps the
    // pictures' shape as it keeps any other.
    const bool stated = plan.sampleAspect.num > 0 && plan.sampleAspect.den > 0;
    const SampleAspect shown = stated ? SampleAspect{plan.sampleAspect.num, plan.sampleAspect.den} : SampleAspect{1, 1};
    const OutputPlan output = planOutput(plan.fileName, plan.compressorIndex, QSize(), plan.size, plan.framesPerSecond,
                                         shown);
    const AVCodec* encoder = avcodec_find_encoder_by_name(output.codec->encoder);
    if (!encoder)
        return fail(error, QString("encoder %1 is not available").arg(QLatin1String(output.codec->encoder)));
    videoCodec = av::makeCodecContext(output, encoder, format->oformat->flags & AVFMT_GLOBALHEADER);
    if (!videoCodec)
        return fail(error, "out of memory");
    videoStream = av::openEncoderStream(*format, *videoCodec, *encoder, error);
    if (!videoStream)
        return false;
    rate = {output.rate.num, output.rate.den};
    pictureArea = output.picture.isEmpty() ? QRect(0, 0, videoCodec->width, videoCodec->height) : output.picture;
    videoFrame = av::makeFrame(*videoCodec);
    return videoFrame ? true : fail(error, "out of memory");
}

bool CameraRecorder::Private::addAudioStream(QString* error)
{
    const bool asf = plan.fileName.endsWith(QLatin1String(".wmv"), Qt::CaseInsensitive);
    audioRate = sound->sampleRate();
    audioChannels = sound->channels();
    audioTrack = std::make_unique<AudioTrack>();
    return audioTrack->open({audioEncoderFor(plan.audioCompressorIndex, asf), audioRate, audioChannels}, *format, plan.fileName, error);
}

// Where the picture's device stamp puts it, in frames since the first picture (its arrival
// when it has no stamp). A picture is never taken after it arrived, so a stamp that puts it more
// than a frame past its arrival, or one that goes backwards, means the stamps jumped (or the
// anchor itself came late): the picture becomes the anchor at its arrival. A stamp that puts it
// far behind its arrival means the source fell behind the clock: the picture becomes the anchor
// as far behind as a picture may lag, so that the places follow the clock and those the source
// left empty repeat the picture before.
double CameraRecorder::Private::stampPlaceOf(const QueuedFrame& frame, double clockPlace)
{
    const double seconds = frame.deviceSeconds;
    if (!std::isfinite(seconds))
        return clockPlace;
    const bool backwards = seconds < lastDeviceSeconds;
    lastDeviceSeconds = seconds;
    const double place = anchorPlace + (seconds - anchorDeviceSeconds) * av_q2d(rate);
    const double mostBehind = kMostSecondsBehind * av_q2d(rate);
    if (std::isfinite(place) && !backwards && place <= clockPlace + 1 && place >= clockPlace - mostBehind)
        return place;
    const bool fellBehind = std::isfinite(place) && !backwards && place < clockPlace - mostBehind;
    anchorDeviceSeconds = seconds;
    anchorPlace = fellBehind ? clockPlace - mostBehind : clockPlace;
    return anchorPlace;
}

// The picture's frame number: its stamp's place, and at least the one after the last frame. A
// picture that comes late leaves places that repeat the previous frame; one that would
// run more than a frame ahead of the clock (a burst) has no place, so that the recording's length
// follows the clock.
std::optional<int64_t> CameraRecorder::Private::placeOf(const QueuedFrame& frame)
{
    if (!firstFrameAt)
        firstFrameAt = frame.captured;
    const double clockPlace = secondsBetween(*firstFrameAt, frame.captured) * av_q2d(rate);
    const int64_t place = std::max<int64_t>(std::llround(stampPlaceOf(frame, clockPlace)), lastPts + 1);
    if (place > clockPlace + 1)
        return std::nullopt;
    return place;
}

// When frame `pts` is shown, in seconds since the start.
double CameraRecorder::Private::secondsSinceStart(int64_t pts) const
{
    return secondsBetween(start, *firstFrameAt) + double(pts) / av_q2d(rate);
}

// A picture is counted once it has its place in the file, not while it waits for one: a picture
// that came in a burst may find none, and the count never promises what the file will not hold.
void CameraRecorder::Private::countWritten()
{
    std::lock_guard lock(mutex);
    ++picturesWritten;
}

// Whether the file can take `bytes` more and still be completed: a disk that fills ends the
// recording while there is room for its index, and for every other recording's on that disk, so
// that what each holds plays everywhere. While it records, a second of sound stays kept for the
// sound of the pictures written, which the sound that completes the file takes.
bool CameraRecorder::Private::roomFor(qint64 bytes, Bytes what)
{
    if (!audioTrack)
        return av::roomToComplete(*format, *room, bytes, framesWritten);
    const qint64 soundSecond = qint64(audioRate) * audioChannels * 2;
    if (what == Bytes::Picture)
        largestVideoPacket = std::max(largestVideoPacket, bytes);
    // Up to a second of both may wait in the muxer to be interleaved.
    const qint64 waiting = qint64(std::ceil(av_q2d(rate))) * largestVideoPacket + soundSecond;
    const qint64 kept = what == Bytes::LastSound ? 0 : soundSecond;
    return av::roomToComplete(*format, *room, bytes, framesWritten, kept, waiting);
}

bool CameraRecorder::Private::refuseForRoom(QString* error)
{
    roomRefused = true;
    return fail(error, QString("cannot write %1: the disk is full").arg(plan.fileName));
}

// The muxer took the frame at `place`: the file holds every place up to it.
void CameraRecorder::Private::tookPlace(int64_t place)
{
    placesInFile = place + 1;
    while (!repeatsSent.empty() && repeatsSent.front() <= place)
        repeatsSent.pop_front();
}

// Writes a frame's packet, stamped in `timeBase`.
bool CameraRecorder::Private::writePacket(AVPacket& out, AVRational timeBase, AVStream* stream, QString* error)
{
    if (!roomFor(out.size, Bytes::Picture))
        return refuseForRoom(error);
    const int64_t place = av_rescale_q(out.pts, timeBase, av_inv_q(rate));
    av_packet_rescale_ts(&out, timeBase, stream->time_base);
    out.stream_index = stream->index;
    const int result = av_interleaved_write_frame(format.get(), &out);
    if (result < 0)
        return fail(error, ffmpegError(QString("cannot write %1").arg(plan.fileName), result));
    tookPlace(place);
    return true;
}

bool CameraRecorder::Private::encodeVideo(const AVFrame* frame, QString* error)
{
    int result = avcodec_send_frame(videoCodec.get(), frame);
    if (result < 0)
        return fail(error, ffmpegError("the encoder refused the picture", result));
    while ((result = avcodec_receive_packet(videoCodec.get(), packet.get())) >= 0) {
        if (!writePacket(*packet, videoCodec->time_base, videoStream, error))
            return false;
    }
    if (result != AVERROR(EAGAIN) && result != AVERROR_EOF)
        return fail(error, ffmpegError("the encoder failed", result));
    return true;
}

// The places between the last frame and `pts` (their picture came late) show the last frame
// again, written as frames of their own so that every reader counts the recording's frames alike;
// they count as dropped.
bool CameraRecorder::Private::repeatLastFrame(int64_t pts, QString* error)
{
    for (int64_t place = lastPts + 1; lastPts >= 0 && place < pts; ++place) {
        bool written = false;
        if (lastPacket) {
            av::PacketPtr again(av_packet_clone(lastPacket.get()));
            if (!again)
                return fail(error, "out of memory");
            again->pts = again->dts = place;
            written = writePacket(*again, av_inv_q(rate), videoStream, error);
        } else {
            videoFrame->pts = place;
            written = encodeVideo(videoFrame.get(), error);
        }
        if (!written)
            return false;
        lastPts = place;
        ++framesWritten;
        repeatsSent.push_back(place);
        std::lock_guard lock(mutex);
        ++dropped;
    }
    return true;
}

// A recording holds the time it ran, as its statistics tell it: the places from its last picture
// to `end` (a camera that fell behind, or stopped delivering) repeat that picture.
bool CameraRecorder::Private::holdUntil(Clock::time_point end, QString* error)
{
    return repeatLastFrame(std::llround(secondsBetween(start, end) * av_q2d(rate)), error);
}

bool CameraRecorder::Private::writeFrame(QueuedFrame& frame, int64_t pts, QString* error)
{
    if (!repeatLastFrame(pts, error))
        return false;
    lastPts = pts;
    ++framesWritten;
    if (frame.packet) {
        lastPacket.reset(av_packet_clone(frame.packet.get()));
        frame.packet->pts = frame.packet->dts = pts;
        frame.packet->duration = 1;
        return writePacket(*frame.packet, av_inv_q(rate), videoStream, error);
    }
    std::optional<Composition> over;
    {
        std::lock_guard lock(mutex);
        over = composition;
    }
    const bool nothingOver = !over || (over->overlay.isNull() && over->texts.isEmpty() && over->flip == FlipMode::None);
    const QImage picture = nothingOver ? frame.picture : composePicture(frame.picture, *over);
    if (!av::scalePictureInto(picture, *videoFrame, pictureArea, scaler, error))
        return false;
    videoFrame->pts = pts;
    return encodeVideo(videoFrame.get(), error);
}

// Sound that arrives before the first picture waits for it; the first picture's time then
// decides how much of it lies inside the recording.
void CameraRecorder::Private::takeAudio(AudioBlock block)
{
    if (!audioTrack)
        return;
    if (!firstFrameAt) {
        audioBeforeFirstFrame.push_back(std::move(block));
        if (audioBeforeFirstFrame.size() > kMaxWaitingAudioBlocks)
            audioBeforeFirstFrame.erase(audioBeforeFirstFrame.begin());
        return;
    }
    const bool first = audioSamplesGiven == 0 && audioPending.empty();
    if (first) {
        // The block's last sample arrived at `captured`; where does its first one fall?
        const int64_t frames = int64_t(block.samples.size()) / audioChannels;
        const int64_t startsAt = std::llround(secondsBetween(*firstFrameAt, block.captured) * audioRate) - frames;
        if (startsAt > 0) {
            audioPending.assign(size_t(startsAt) * audioChannels, 0); // silence until the sound begins
        } else if (startsAt < 0) {
            const size_t skip = std::min(block.samples.size(), size_t(-startsAt) * audioChannels);
            block.samples.erase(block.samples.begin(), block.samples.begin() + ptrdiff_t(skip));
            if (block.samples.empty())
                return;
        }
    }
    audioPending.insert(audioPending.end(), block.samples.begin(), block.samples.end());
}

// The sound samples the video's frames in the file so far last.
int64_t CameraRecorder::Private::audioSamplesOfVideo() const
{
    return av_rescale_q(placesInFile, av_inv_q(rate), AVRational{1, audioRate});
}

// Gives the track the pending sound, no further than the video, so that a video running late
// never ends shorter than its sound.
bool CameraRecorder::Private::feedAudio(QString* error, Bytes what)
{
    const int64_t allowed = std::max<int64_t>(0, audioSamplesOfVideo() - audioSamplesGiven);
    const int64_t count = std::min<int64_t>(allowed, int64_t(audioPending.size()) / audioChannels);
    if (count == 0)
        return true;
    // Sound read late (a busy machine) or the silence that ends it can come by the second: it is
    // taken only where the file still has room to be completed, as pictures are.
    if (!roomFor(count * audioChannels * qint64(sizeof(qint16)), what))
        return refuseForRoom(error);
    if (!audioTrack->add(audioPending.data(), int(count), *format, error))
        return false;
    audioSamplesGiven += count;
    audioPending.erase(audioPending.begin(), audioPending.begin() + ptrdiff_t(count * audioChannels));
    return true;
}

// The sound is made as long as the video the file holds (silence after it, or cut), and its
// encoder flushed.
bool CameraRecorder::Private::completeSound(QString* error)
{
    const int64_t stillToGive = std::max<int64_t>(0, audioSamplesOfVideo() - audioSamplesGiven);
    audioPending.resize(size_t(stillToGive) * audioChannels, 0);
    return feedAudio(error, Bytes::LastSound) && audioTrack->finish(*format, error);
}

// Both encoders are flushed and the file is completed. `ok` false: writing failed before (*error
// says why), so the file is only closed as well as it can be; a disk that filled refused only
// what would have taken the room kept for completing the file, so its sound is still completed.
bool CameraRecorder::Private::finish(bool ok, QString* error)
{
    if (videoCodec && ok && framesWritten > 0)
        ok = encodeVideo(nullptr, error);
    if (audioTrack && placesInFile > 0 && (ok || roomRefused)) {
        QString soundError;
        if (!completeSound(&soundError) && ok)
            ok = fail(error, soundError);
    }
    const int trailer = av_write_trailer(format.get());
    if (ok && trailer < 0)
        ok = fail(error, ffmpegError(QString("cannot finish %1").arg(plan.fileName), trailer));
    const int closed = avio_closep(&format->pb);
    if (ok && closed < 0)
        ok = fail(error, ffmpegError(QString("cannot close %1").arg(plan.fileName), closed));
    format.reset();
    room.reset();
    // A file that holds no picture (the disk took nothing) is no recording: none is kept.
    if (framesWritten == 0 || (!ok && (QFileInfo(partName).size() == 0 || av::firstPicture(partName, {}).isNull()))) {
        removeTemporary(partName);
        return fail(error, ok ? QString("no pictures were recorded") : *error + "; nothing could be recorded");
    }
    if (!ok || !replaceFile(partName, plan.fileName, error))
        return keepFailedRecording(error);
    setFile(plan.fileName);
    return true;
}

void CameraRecorder::Private::setFile(const QString& name)
{
    std::lock_guard lock(mutex);
    file = name;
}

// A recording that failed never replaces the file it was aimed at: what it holds is kept under
// its own name beside it (the index is written where the disk still allowed it), and the
// message says where.
bool CameraRecorder::Private::keepFailedRecording(QString* error)
{
    const QString kept = keepUnderOwnName(partName, plan.fileName, "unfinished");
    const QString where = kept.isEmpty() ? partName : kept;
    setFile(where);
    return fail(error, QString("%1; what was recorded is kept as %2").arg(*error, where));
}

// Once the file is completed, the counts are of the frames it holds: pictures queued past the
// end (the time limit, a stop or a failure) are not in it, nor those an encoder still held when
// a write failed.
void CameraRecorder::Private::countWhatTheFileHolds()
{
    std::lock_guard lock(mutex);
    dropped -= long(std::count_if(repeatsSent.begin(), repeatsSent.end(), [&](int64_t place) { return place >= placesInFile; }));
    picturesWritten = long(placesInFile) - dropped;
}

CameraRecorder::CameraRecorder(std::unique_ptr<Private> d) : d(std::move(d)) {}

CameraRecorder::~CameraRecorder()
{
    stop();
}

std::unique_ptr<CameraRecorder> CameraRecorder::start(const RecordingPlan& plan,
                                                      std::function<void(const QString&)> ended, QString* error)
{
    if (plan.fileName.isEmpty()) {
        *error = "no output file name";
        return nullptr;
    }
    if (QFileInfo(plan.fileName).isDir()) {   // it could never be put in place
        *error = QString("%1 is a folder").arg(plan.fileName);
        return nullptr;
    }
    auto d = std::make_unique<Private>();
    d->plan = plan;
    d->ended = std::move(ended);
    if (plan.audio) {
        d->sound = SoundInputReader::open(*plan.audio, {}, error);
        if (!d->sound && !plan.silentWhenSoundFails)
            return nullptr;
        if (!d->sound) {
            d->soundUnavailable = *error;
            d->plan.audio.reset();
            error->clear();
        }
    }
    d->partName = createTemporaryBeside(plan.fileName, error, TemporaryUse::Recording);
    if (d->partName.isEmpty())
        return nullptr;
    if (!d->setUp(error)) {
        d->format.reset();
        removeTemporary(d->partName);
        return nullptr;
    }
    std::unique_ptr<CameraRecorder> recorder(new CameraRecorder(std::move(d)));
    recorder->copying_ = plan.copy != nullptr;
    CameraRecorder* self = recorder.get();
    self->d->start = Clock::now();
    self->d->worker = std::thread([self] { self->run(); });
    if (self->d->sound) {
        self->d->sound->start([self](AudioBlock block) { self->audioArrived(std::move(block)); },
                              [self](const QString& reason) {
                                  std::lock_guard lock(self->d->mutex);
                                  if (self->d->soundFailure.isEmpty())
                                      self->d->soundFailure = reason;
                              });
    }
    return recorder;
}

// A picture read before the start (still on its way when the recording began) belongs to no
// recording: it is neither taken nor dropped.
void CameraRecorder::offerPicture(const QImage& picture, Clock::time_point captured, double deviceSeconds)
{
    std::lock_guard lock(d->mutex);
    if (d->closed || d->stopRequested || captured < d->start || (d->endAt && captured >= *d->endAt))
        return;
    const qint64 bytes = picture.sizeInBytes();
    // A picture that finds the queue full is left out; the place it leaves empty counts as dropped.
    if (d->frames.size() >= kMaxQueuedFrames || (!d->frames.empty() && d->queuedBytes + bytes > kMaxQueuedBytes))
        return;
    d->frames.push_back({picture, nullptr, captured, deviceSeconds});
    d->queuedBytes += bytes;
    d->wake.notify_all();
}

void CameraRecorder::offerPacket(const AVPacket& packet, Clock::time_point captured, double deviceSeconds)
{
    std::lock_guard lock(d->mutex);
    if (d->closed || d->stopRequested || captured < d->start || (d->endAt && captured >= *d->endAt))
        return;
    if (d->frames.size() >= kMaxQueuedFrames)
        return;
    av::PacketPtr copy(av_packet_clone(&packet));
    if (!copy)
        return;
    d->frames.push_back({QImage(), std::move(copy), captured, deviceSeconds});
    d->wake.notify_all();
}

void CameraRecorder::audioArrived(AudioBlock block)
{
    std::lock_guard lock(d->mutex);
    if (d->closed)
        return;
    d->audio.push_back(std::move(block));
    d->wake.notify_all();
}

void CameraRecorder::setComposition(std::optional<Composition> composition)
{
    std::lock_guard lock(d->mutex);
    d->composition = std::move(composition);
}

RecordingStats CameraRecorder::stats() const
{
    std::lock_guard lock(d->mutex);
    const Clock::time_point until = d->endedAt.value_or(d->endAt.value_or(Clock::now()));
    return {d->picturesWritten, d->dropped, long(std::chrono::duration_cast<std::chrono::milliseconds>(until - d->start).count()),
            long(d->frames.size())};
}

Clock::time_point CameraRecorder::startedAt() const
{
    return d->start;
}

QString CameraRecorder::error() const
{
    std::lock_guard lock(d->mutex);
    return d->error;
}

QString CameraRecorder::soundFailure() const
{
    std::lock_guard lock(d->mutex);
    return d->soundFailure;
}

QString CameraRecorder::soundUnavailable() const
{
    return d->soundUnavailable;
}

QString CameraRecorder::file() const
{
    std::lock_guard lock(d->mutex);
    return d->file;
}

void CameraRecorder::markEnd()
{
    std::lock_guard lock(d->mutex);
    if (!d->endAt)
        d->endAt = Clock::now();
}

bool CameraRecorder::stop()
{
    if (d->stopped) {
        std::lock_guard lock(d->mutex);
        return d->result;
    }
    d->stopped = true;
    if (d->sound)
        d->sound->stop(); // no more sound arrives after this
    {
        std::lock_guard lock(d->mutex);
        d->stopRequested = true;
        if (!d->endAt)
            d->endAt = Clock::now();
        d->wake.notify_all();
    }
    if (d->worker.joinable())
        d->worker.join();
    std::lock_guard lock(d->mutex);
    return d->result;
}

// The encoder thread: writes what is queued until stopped, the time limit or a failure, then
// completes the file. Ending by itself, it says so through `ended`.
void CameraRecorder::run()
{
    Private& p = *d;
    QString failure;
    bool byItself = false;
    const auto limit = std::chrono::duration<double>(p.plan.timeLimitSeconds);
    bool overLimit = false;
    bool stopping = false;
    std::optional<Clock::time_point> endAt;
    while (true) {
        std::deque<QueuedFrame> frames;
        std::deque<AudioBlock> audio;
        {
            std::unique_lock lock(p.mutex);
            p.wake.wait_for(lock, kWakeInterval, [&] {
                return p.stopRequested || !p.frames.empty() || !p.audio.empty();
            });
            frames.swap(p.frames);
            audio.swap(p.audio);
            p.queuedBytes = 0;
            stopping = p.stopRequested;
            endAt = p.endAt;
        }
        for (AudioBlock& block : audio)
            p.takeAudio(std::move(block));
        for (QueuedFrame& frame : frames) {
            const std::optional<int64_t> pts = p.placeOf(frame);
            if (!pts)
                continue;   // no place of its own: not in the recording
            if (p.plan.timeLimitSeconds > 0 && p.secondsSinceStart(*pts) >= p.plan.timeLimitSeconds) {
                overLimit = true;
                break;
            }
            if (!p.writeFrame(frame, *pts, &failure)) {
                byItself = true;
                break;
            }
            p.countWritten();
            if (p.firstFrameAt && !p.audioBeforeFirstFrame.empty()) {
                std::vector<AudioBlock> waiting;
                waiting.swap(p.audioBeforeFirstFrame);
                for (AudioBlock& block : waiting)
                    p.takeAudio(std::move(block));
            }
        }
        if (!failure.isEmpty())
            break;
        if (p.audioTrack && !p.feedAudio(&failure)) {
            byItself = true;
            break;
        }
        // A camera that fell behind (or stopped) may never deliver a picture past the limit: the
        // limit still ends the recording, a little later, with what came.
        const bool stalled = p.plan.timeLimitSeconds > 0
            && secondsBetween(p.start, Clock::now()) >= p.plan.timeLimitSeconds + kLimitGraceSeconds;
        overLimit = overLimit || stalled;
        if (overLimit) {
            byItself = !stopping;
            break;
        }
        if (stopping)
            break;
    }
    const Clock::time_point limitEnd = p.start + std::chrono::duration_cast<Clock::duration>(limit);
    // The end marked (or the stop), or the time limit when that came first; now after a failure.
    Clock::time_point end = overLimit ? limitEnd : Clock::now();
    if (endAt)
        end = std::min(end, *endAt);
    {
        std::lock_guard lock(p.mutex);
        p.closed = true;
        p.frames.clear();
        p.audio.clear();
        p.endedAt = end;
    }
    if (failure.isEmpty() && !p.holdUntil(end, &failure))
        byItself = true;
    if (p.sound && byItself)
        p.sound->stop();
    if (!p.finish(failure.isEmpty(), &failure) && failure.isEmpty())
        failure = "the recording could not be completed";
    p.countWhatTheFileHolds();
    bool tell = false;
    {
        std::lock_guard lock(p.mutex);
        p.result = failure.isEmpty();
        p.error = failure;
        tell = byItself && !p.stopRequested;
    }
    if (tell && p.ended)
        p.ended(failure);
}

} // namespace kestrova
