/*
 * Opens a camera through FFmpeg and reads it on a worker thread until it is stopped or the device
 * ends. Opening happens on the caller's thread and leaves the demuxer, the decoder and, for a
 * virtual camcorder, a packet encoder in the session's device; starting the worker hands these
 * over to it. Each packet goes to the sink, then through the decoder and the converter; the
 * picture goes to the sink and into the one-frame slot, where the window thread fetches it. The
 * sink and the slot have a mutex each, and an atomic stop flag ends both the loop and FFmpeg's
 * waits.
 */
#include "controls/cameracapture_p.h"

#include "controls/avdevices_p.h"
#include "controls/avowners_p.h"
#include "controls/imageconvert_p.h"
#include "controls/mediainput_p.h"

#include <QFile>

extern "C" {
#include <libavutil/parseutils.h>
}

#include <cmath>

#include <sys/stat.h>

namespace kestrova {

namespace {

using Clock = std::chrono::steady_clock;

// Opening gives up after this long; a device that delivers nothing for this long is lost.
constexpr auto kOpenBudget = std::chrono::seconds(5);
// Counted from the last packet read, and tested only when a non-blocking read finds nothing ready.
constexpr auto kStallLimit = std::chrono::seconds(5);
// A non-blocking device with no picture ready is asked again after this pause.
constexpr auto kRetryPause = std::chrono::milliseconds(2);

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

bool isCharacterDevice(const QString& path)
{
    // stat() follows links, so a symbolic link to a device node passes, while a regular file or a
    // missing path fails.
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISCHR(info.st_mode);
}

const char* demuxerOf(CameraKind kind)
{
    switch (kind) {
    case CameraKind::V4l2:
        return "video4linux2";
    case CameraKind::Iec61883:
        return "iec61883";
    case CameraKind::Virtual:
        break;
    }
    return "lavfi";
}

AVDictionary* optionsFor(const CaptureRequest& request)
{
    // Stays null when there are no options, which FFmpeg takes as an empty dictionary. av_dict_set
    // copies the strings, so the temporary list may go; the caller frees the dictionary.
    AVDictionary* options = nullptr;
    for (const auto& [name, value] : deviceOptions(request))
        av_dict_set(&options, name.constData(), value.constData(), 0);
    return options;
}

// What the demuxer is given to open: the node path, the camcorder's GUID, or the constant graph.
std::optional<QByteArray> urlOf(const CaptureRequest& request, QString* error)
{
    switch (request.device.kind) {
    case CameraKind::V4l2:
        if (!isCharacterDevice(request.device.node)) {
            setError(error, QString("not a capture device: %1").arg(request.device.node));
            return std::nullopt;
        }
        return QFile::encodeName(request.device.node);
    case CameraKind::Iec61883:
        return request.device.node.toLatin1();
    case CameraKind::Virtual:
        break;
    }
    if (request.virtualSource.isEmpty()) {
        setError(error, "the virtual camera has no source");
        return std::nullopt;
    }
    return request.virtualSource.toLatin1();
}

// The rate a device's stream announces; else the rate it was opened at (a lavfi source, opened
// without probing, announces none: its graph makes the rate of its format row); 0/0 when unknown.
AVRational statedRate(const AVStream& stream, const QString& openedAt)
{
    // The average rate comes first, then the stream's base rate. With 0/0 and 25/1 the answer is
    // 25/1; with both unset and `openedAt` "30000/1001" it is 30000/1001.
    for (const AVRational rate : {stream.avg_frame_rate, stream.r_frame_rate})
        if (rate.num > 0 && rate.den > 0)
            return rate;
    AVRational rate{0, 0};
    if (openedAt.isEmpty() || av_parse_video_rate(&rate, openedAt.toLatin1().constData()) < 0 || rate.num <= 0
        || rate.den <= 0)
        return {0, 0};
    return rate;
}

// The encoder a virtual camcorder's packets come from, set up for its pictures at `rate`.
template <typename Device>
bool openPacketEncoder(Device& device, const char* encoderName, AVRational rate)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
    const AVCodecContext& decoder = *device.decoder;
    device.packetEncoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    device.packetParameters.reset(avcodec_parameters_alloc());
    device.encoded = av::newPacket();
    if (!device.packetEncoder || !device.packetParameters || !device.encoded)
        return false;
    AVCodecContext& encoder = *device.packetEncoder;
    encoder.width = decoder.width;
    encoder.height = decoder.height;
    encoder.pix_fmt = decoder.pix_fmt;
    encoder.sample_aspect_ratio = decoder.sample_aspect_ratio; // the DV header states 4:3 or 16:9 from it
    // One tick per picture: 30000/1001 gives a time base of 1001/30000. An unknown rate (0/0)
    // can't be inverted into a usable time base, so 30 per second stands in.
    encoder.time_base = av_inv_q(rate.num > 0 ? rate : AVRational{30, 1});
    encoder.framerate = av_inv_q(encoder.time_base);
    return avcodec_open2(&encoder, codec, nullptr) >= 0
        && avcodec_parameters_from_context(device.packetParameters.get(), &encoder) >= 0;
}

// The shape of a decoded picture's pixels (of the device's, without one): a DV camcorder's are
// narrow (4:3) or wide (16:9).
template <typename Device>
AVRational sampleAspectOf(const Device& device, AVFrame* frame)
{
    // `frame` may be null: then only what the stream states counts.
    return av_guess_sample_aspect_ratio(device.format.get(), device.format->streams[device.stream], frame);
}

// The size a decoded picture shows at, its pixels' shape applied.
QSize displaySizeOf(const AVFrame& frame, AVRational sampleAspect)
{
    const QSize shown = av::displaySizeOf(frame.width, frame.height, sampleAspect);
    return shown.isEmpty() ? QSize(frame.width, frame.height) : shown;
}

} // namespace

// --- LatestFrameSlot ------------------------------------------------------------------------

bool LatestFrameSlot::put(CapturedFrame frame)
{
    // Only the change from empty to full gives true. Put A gives true; put B before a take gives
    // false, drops A and counts one replaced; the take then yields B. One notice thus stands for
    // however many pictures arrive before the reader comes.
    std::lock_guard lock(mutex_);
    const bool wasEmpty = !frame_.has_value();
    if (!wasEmpty)
        ++replaced_;
    frame_ = std::move(frame);
    return wasEmpty;
}

std::optional<CapturedFrame> LatestFrameSlot::take()
{
    std::lock_guard lock(mutex_);
    // Leaves the slot empty, so the next put() reports true and the reader is told again.
    return std::exchange(frame_, std::nullopt);
}

long LatestFrameSlot::takeReplaced()
{
    std::lock_guard lock(mutex_);
    return std::exchange(replaced_, 0);
}

// --- CaptureSession -------------------------------------------------------------------------

struct CaptureSession::Device {
    av::FormatPtr format;
    av::CodecPtr decoder;
    int stream = -1;
    // A virtual camcorder encodes its pictures as the real one delivers them, for packet copies.
    av::CodecPtr packetEncoder;
    // Null unless the device has a packet encoder; packetParameters() chooses by it.
    av::CodecParametersPtr packetParameters;
    av::PacketPtr encoded;
    // Pts of the next picture for the packet encoder, whose time base is one picture per tick.
    int64_t encodedCount = 0;
    av::ImageConverter converter;
    Clock::time_point openUntil;  // while opening: FFmpeg's waits end here
};

CaptureSession::CaptureSession() : device_(std::make_unique<Device>()) {}

CaptureSession::~CaptureSession()
{
    // The flag comes before the join: it ends the loop and, through the interrupt callback, an
    // FFmpeg wait that would hold the worker. The join must come before the members go, as the
    // worker uses them. A session that was never started has no thread to join.
    stop_ = true;
    if (worker_.joinable())
        worker_.join();
}

// Every early return destroys the session and with it whatever has been opened by then, so the
// failure paths need no cleanup of their own.
std::unique_ptr<CaptureSession> CaptureSession::open(const CaptureRequest& request, QString* error)
{
    av::registerDevices();
    const std::optional<QByteArray> url = urlOf(request, error);
    const AVInputFormat* demuxer = av_find_input_format(demuxerOf(request.device.kind));
    if (!url || !demuxer) {
        // Without a url the reason is already in `error`, and a second message would overwrite it.
        if (url)
            setError(error, "this FFmpeg has no input for the device");
        return nullptr;
    }
    std::unique_ptr<CaptureSession> session(new CaptureSession());
    Device& device = *session->device_;
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) {
        setError(error, "out of memory");
        return nullptr;
    }
    // Ends FFmpeg's waits when the session stops, or when opening takes too long.
    device.openUntil = Clock::now() + kOpenBudget;
    raw->interrupt_callback.callback = [](void* opaque) -> int {
        auto* session = static_cast<CaptureSession*>(opaque);
        return session->stop_ || Clock::now() > session->device_->openUntil ? 1 : 0;
    };
    // A plain pointer to the session, which lives on the heap: it stays valid when the owning
    // unique_ptr is moved to the caller. It has to be set before the open call, whose waits it
    // limits.
    raw->interrupt_callback.opaque = session.get();
    if (request.device.kind == CameraKind::V4l2)
        raw->flags |= AVFMT_FLAG_NONBLOCK; // the worker polls, so stopping never waits on the driver
    AVDictionary* options = optionsFor(request);
    int rc = avformat_open_input(&raw, url->constData(), demuxer, &options);
    // FFmpeg leaves the options the demuxer didn't take in the dictionary, so it is freed whether
    // or not the open worked.
    av_dict_free(&options);
    device.format.reset(raw); // freed on failure too (null then)
    if (rc < 0) {
        setError(error, QString("cannot open %1: %2").arg(request.device.name, av::errorText(rc)));
        return nullptr;
    }
    device.stream = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (device.stream < 0) {
        setError(error, QString("%1 gives no video").arg(request.device.name));
        return nullptr;
    }
    const AVCodecParameters* parameters = raw->streams[device.stream]->codecpar;
    // Checked before a decoder is set up for the size. A size of 0 passes here and is replaced by
    // the requested one below.
    if (parameters->width > av::kMaxPictureSide || parameters->height > av::kMaxPictureSide) {
        setError(error, QString("unsupported picture size %1x%2").arg(parameters->width).arg(parameters->height));
        return nullptr;
    }
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    device.decoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!device.decoder || avcodec_parameters_to_context(device.decoder.get(), parameters) < 0
        || avcodec_open2(device.decoder.get(), codec, nullptr) < 0) {
        setError(error, QString("cannot decode the pictures of %1").arg(request.device.name));
        return nullptr;
    }
    session->rate_ = statedRate(*raw->streams[device.stream], request.rate);
    if (request.device.virtualPacketEncoder
        && !openPacketEncoder(device, request.device.virtualPacketEncoder, session->rate_)) {
        setError(error, QString("%1 cannot make its packets").arg(request.device.name));
        return nullptr;
    }
    // Lifts the deadline, which the callback still tests during the worker's reads; otherwise
    // reading would break off five seconds after the opening began.
    device.openUntil = Clock::time_point::max();
    session->size_ = parameters->width > 0 && parameters->height > 0 ? QSize(parameters->width, parameters->height)
                                                                     : request.size;
    // No picture has been decoded yet, so the stream's own statement is the first value.
    session->sampleAspect_ = sampleAspectOf(device, nullptr);
    return session;
}

void CaptureSession::start(std::function<void()> frameWaiting, std::function<void(const QString&)> ended)
{
    // Both callbacks are stored before the thread exists, so the worker reads them without a lock.
    // Call this once per session: assigning over a running std::thread ends the program.
    frameWaiting_ = std::move(frameWaiting);
    ended_ = std::move(ended);
    worker_ = std::thread([this] { run(); });
}

void CaptureSession::setSink(FrameSink* sink)
{
    // The worker holds this mutex throughout each call to the sink, so this waits for a call under
    // way, and afterwards the old sink may be destroyed. A sink must not call setSink() from
    // within an offer, as the mutex isn't recursive.
    std::lock_guard lock(sinkMutex_);
    sink_ = sink;
}

const AVCodecParameters* CaptureSession::packetParameters() const
{
    // The result belongs to the session and is valid only as long as it lives.
    if (device_->packetParameters)
        return device_->packetParameters.get();
    return device_->format->streams[device_->stream]->codecpar;
}

bool CaptureSession::deliversCompressedPackets() const
{
    const AVCodecID codec = packetParameters()->codec_id;
    return codec == AV_CODEC_ID_DVVIDEO || codec == AV_CODEC_ID_MJPEG;
}

namespace {

double secondsOf(int64_t stamp, AVRational timeBase)
{
    // A stamp of 45000 in a time base of 1/90000 is 0.5 s; a missing stamp becomes NaN, not a huge
    // negative time.
    return stamp == AV_NOPTS_VALUE ? std::nan("") : double(stamp) * av_q2d(timeBase);
}

} // namespace

// A device packet, to a sink that copies packets.
void CaptureSession::offer(const AVPacket& packet, Clock::time_point captured)
{
    std::lock_guard lock(sinkMutex_);
    // A device with a packet encoder is left out: its sink gets the encoded packets from the other
    // offer(), and would otherwise get the source's packets as well.
    if (sink_ && sink_->wantsPackets() && !device_->packetEncoder) {
        const AVRational timeBase = device_->format->streams[device_->stream]->time_base;
        sink_->offerPacket(packet, captured, secondsOf(packet.pts, timeBase));
    }
}

// A decoded picture, to a sink that encodes pictures, or as the virtual camcorder's packet.
void CaptureSession::offer(const AVFrame& frame, const QImage& picture, Clock::time_point captured)
{
    std::lock_guard lock(sinkMutex_);
    if (!sink_)
        return;
    const double deviceSeconds = secondsOf(frame.best_effort_timestamp,
                                           device_->format->streams[device_->stream]->time_base);
    if (!sink_->wantsPackets()) {
        sink_->offerPicture(picture, captured, deviceSeconds);
        return;
    }
    Device& device = *device_;
    // A real device's packet has already been offered before decoding.
    if (!device.packetEncoder)
        return;
    // The clone shares the picture's buffers but has its own pts, so the decoded frame stays as it
    // was.
    AVFrame* input = av_frame_clone(&frame);
    if (!input)
        return;
    input->pts = device.encodedCount++;
    const bool sent = avcodec_send_frame(device.packetEncoder.get(), input) >= 0;
    av_frame_free(&input);
    // One picture may yield no packet or several, so the encoder is drained until it has no more.
    // Each packet carries the times of the picture just sent.
    while (sent && avcodec_receive_packet(device.packetEncoder.get(), device.encoded.get()) >= 0) {
        sink_->offerPacket(*device.encoded, captured, deviceSeconds);
        av_packet_unref(device.encoded.get());
    }
}

// The worker: read, decode, convert, leave in the slot; until stopped or the device ends.
void CaptureSession::run()
{
    Device& device = *device_;
    av::PacketPtr packet = av::newPacket();
    av::FramePtr frame = av::newFrame();
    Clock::time_point lastPicture = Clock::now();
    while (!stop_) {
        const int rc = av_read_frame(device.format.get(), packet.get());
        // Nothing is ready yet on a non-blocking device; this isn't a failure until the stall
        // limit has passed.
        if (rc == AVERROR(EAGAIN)) {
            if (Clock::now() - lastPicture > kStallLimit) {
                ended_("the camera stopped delivering pictures");
                return;
            }
            std::this_thread::sleep_for(kRetryPause);
            continue;
        }
        if (rc < 0) {
            // A read cut short by the stop flag also fails, but the owner asked for that, so it
            // isn't reported as the device's end.
            if (!stop_)
                ended_(rc == AVERROR_EOF ? QString("the camera's pictures ended") : av::errorText(rc));
            return;
        }
        // Taken before decoding and converting, so their duration doesn't shift the picture's
        // time.
        const Clock::time_point captured = Clock::now();
        lastPicture = captured;
        const bool ours = packet->stream_index == device.stream;
        if (ours)
            offer(*packet, captured);
        // A packet the decoder refuses is dropped and reading goes on, so one damaged picture
        // doesn't end the session.
        if (ours && avcodec_send_packet(device.decoder.get(), packet.get()) >= 0) {
            while (avcodec_receive_frame(device.decoder.get(), frame.get()) >= 0) {
                const AVRational sampleAspect = sampleAspectOf(device, frame.get());
                sampleAspect_ = sampleAspect;
                QImage picture = device.converter.toImage(*frame);
                if (!picture.isNull())
                    offer(*frame, picture, captured);
                // Worked out before the unref below, which clears the frame's width and height.
                const QSize shown = displaySizeOf(*frame, sampleAspect);
                av_frame_unref(frame.get());
                // A picture that couldn't be converted is passed over. The reader is told only
                // when the slot was empty; otherwise an earlier notice is still waiting for its
                // take().
                if (!picture.isNull() && slot_.put({std::move(picture), shown, captured}))
                    frameWaiting_();
            }
        }
        // av_read_frame hands over a new reference each time, so packets of other streams are
        // released here too.
        av_packet_unref(packet.get());
    }
}

} // namespace kestrova
