#include "controls/videowriter.h"

#include "controls/capturecodecs.h"
#include "controls/codectable.h"
#include "controls/decodedframe_p.h"
#include "controls/mediacheck.h"
#include "controls/replacefile_p.h"
#include "controls/temporaryfile.h"
#include "controls/videoencoder.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace kestrova {

struct VideoWriter::Private {
    QString fileName;
    QSize requested;              // 0 x 0 = the first frame's size
    double framesPerSecond = 30;
    int compressor = -1;
    int sampleRate = 0;           // 0 = no sound track
    int channels = 0;
    int audioCompressor = -1;
    std::vector<qint16> earlySamples;   // sound given before the first frame opened the file
    QString error;

    // Set between the first frame and close(); the file is written under partName until then.
    std::unique_ptr<VideoEncoder> encoder;
    QString target;
    QString partName;
    bool failed = false;          // a frame could not be written: close() keeps what was
    bool keepWhatWasWritten = true;
    bool recording = false;

    bool open(QSize firstFrame, SampleAspect pixelShape);
    template <typename Frame> bool add(const Frame& frame);
    AudioPlan audioPlan(QLatin1String container) const;
    bool finish();
    void keepWritten();
    void discard();
};

bool VideoWriter::Private::open(QSize firstFrame, SampleAspect pixelShape)
{
    if (fileName.isEmpty()) {
        error = "no output file name";
        return false;
    }
    target = fileName;
    partName = createTemporaryBeside(target, &error, recording ? TemporaryUse::Recording : TemporaryUse::Replacement);
    if (partName.isEmpty())
        return false;
    OutputPlan plan = planOutput(target, compressor, requested, firstFrame, framesPerSecond, pixelShape);
    plan.picturesAtOnce = recording;
    encoder = VideoEncoder::open(plan, audioPlan(QLatin1String(plan.container)), partName, target, &error);
    if (encoder && recording)   // a recording the disk cuts short is kept, and plays with its length
        encoder->keepRoomToComplete();
    if (encoder && !earlySamples.empty()
        && !encoder->writeAudio(earlySamples.data(), int(earlySamples.size() / size_t(channels)), &error))
        encoder.reset();
    earlySamples.clear();
    if (!encoder)
        discard();
    return encoder != nullptr;
}

// MP4 and QuickTime files carry AAC sound, the sound their players expect.
AudioPlan VideoWriter::Private::audioPlan(QLatin1String container) const
{
    if (sampleRate <= 0 || channels <= 0)
        return {};
    if (container == QLatin1String("mp4") || container == QLatin1String("mov"))
        return {"aac", sampleRate, channels};
    return {audioEncoderFor(audioCompressor, container == QLatin1String("asf")), sampleRate, channels};
}

// Completes the part file and moves it over the target.
bool VideoWriter::Private::finish()
{
    if (!encoder->finish(&error)) {
        discard();
        return false;
    }
    encoder.reset();
    if (!replaceFile(partName, target, &error)) {
        discard();
        return false;
    }
    partName.clear();
    return true;
}

// After a refused frame (a full disk, say) the file ends there: it is finished as far as the
// disk allows and kept when it plays, under the target's name when no file has it (nothing is
// replaced), else as "<target>-unfinished"; the error then says where.
void VideoWriter::Private::keepWritten()
{
    const QString failure = error;
    QString ignored;
    encoder->finish(&ignored);
    encoder.reset();
    const MediaCheck written = checkMedia(partName);
    if (!written.opens || written.frames <= 0) {
        discard();
        error = recording ? failure + "; nothing could be recorded" : failure;
        return;
    }
    QString kept = !QFileInfo::exists(target) && QFile::rename(partName, target) ? target
                                                                                : keepUnderOwnName(partName, target, "unfinished");
    if (kept.isEmpty())
        kept = partName;
    releaseTemporary(partName);   // the writer is done with it, whatever its name now
    partName.clear();
    failed = false;
    error = QString("%1; the %2 frames written before are kept in %3").arg(failure).arg(written.frames).arg(kept);
}

void VideoWriter::Private::discard()
{
    encoder.reset();   // closes the part file before it is removed
    earlySamples.clear();
    if (!partName.isEmpty())
        removeTemporary(partName);
    partName.clear();
    failed = false;
}

VideoWriter::VideoWriter() : d(std::make_unique<Private>()) {}

VideoWriter::~VideoWriter()
{
    close();
}

void VideoWriter::setOutputFileName(const QString& fileName)
{
    d->fileName = fileName;
    d->recording = false;
}
void VideoWriter::setWritesRecording(bool on) { d->recording = on; }
void VideoWriter::setKeepsWhatWasWritten(bool keep) { d->keepWhatWasWritten = keep; }
QString VideoWriter::outputFileName() const { return d->fileName; }
void VideoWriter::setVideoSize(int width, int height) { d->requested = QSize(width, height); }
int VideoWriter::width() const { return d->requested.width(); }
int VideoWriter::height() const { return d->requested.height(); }
void VideoWriter::setCompressorIndex(int index) { d->compressor = index; }
int VideoWriter::compressorIndex() const { return d->compressor; }
// Every frame given is written at the set rate, so the option changes nothing here.
void VideoWriter::setWriterOption(bool) {}

void VideoWriter::setAudioFormat(int sampleRate, int channels)
{
    if (d->encoder)
        return;   // the file's streams are fixed once it is open
    d->sampleRate = std::max(0, sampleRate);
    d->channels = std::max(0, channels);
    d->earlySamples.clear();
}

void VideoWriter::setAudioCompressorIndex(int index) { d->audioCompressor = index; }

bool VideoWriter::addAudioSamples(const qint16* samples, int sampleFrames)
{
    if (d->sampleRate <= 0 || d->channels <= 0) {
        d->error = "no sound format set";
        return false;
    }
    if (!samples || sampleFrames < 0 || d->failed)
        return false;
    if (!d->encoder) {
        d->earlySamples.insert(d->earlySamples.end(), samples, samples + size_t(sampleFrames) * size_t(d->channels));
        return true;
    }
    if (d->encoder->writeAudio(samples, sampleFrames, &d->error))
        return true;
    d->failed = true;
    return false;
}

void VideoWriter::setFrameRate(double framesPerSecond)
{
    if (framesPerSecond > 0)
        d->framesPerSecond = framesPerSecond;
}

namespace {
QSize sizeOf(const QImage& picture) { return picture.size(); }
QSize sizeOf(const DecodedFrame& decoded) { return QSize(decoded.frame->width, decoded.frame->height); }

// A picture's pixels are of a shape nobody stated. A decoded frame's are of the shape it states,
// or square, as the players show it: a cut of a DV frame keeps its 4:3 or 16:9 in any codec, and
// a square frame at DV's size keeps its shape in DV.
SampleAspect pixelShapeOf(const QImage&) { return {}; }
SampleAspect pixelShapeOf(const DecodedFrame& decoded)
{
    const AVRational shape = decoded.frame->sample_aspect_ratio;
    return shape.num > 0 && shape.den > 0 ? SampleAspect{shape.num, shape.den} : SampleAspect{1, 1};
}
} // namespace

template <typename Frame>
bool VideoWriter::Private::add(const Frame& frame)
{
    if (failed)
        return false;
    if (!encoder && !open(sizeOf(frame), pixelShapeOf(frame)))
        return false;
    if (encoder->write(frame, &error))
        return true;
    failed = true;
    return false;
}

bool VideoWriter::addFrame(const QImage& picture)
{
    if (picture.isNull()) {
        d->error = "empty picture";
        return false;
    }
    return d->add(picture);
}

bool VideoWriter::addFrame(const DecodedFrame& frame)
{
    if (!frame.frame) {
        d->error = "empty picture";
        return false;
    }
    return d->add(frame);
}

bool VideoWriter::close()
{
    d->earlySamples.clear();
    if (!d->encoder)
        return true;
    if (d->failed) {
        if (d->keepWhatWasWritten) {
            d->keepWritten();
        } else {
            const QString failure = d->error;
            d->discard();
            d->error = failure;
        }
        return false;
    }
    return d->finish();
}

QString VideoWriter::lastError() const { return d->error; }

} // namespace kestrova
