#include "controls/videowriter.h"

#include "controls/codectable.h"
#include "controls/replacefile_p.h"
#include "controls/videoencoder.h"

#include <QFile>
#include <QUuid>

namespace kestrova {

struct VideoWriter::Private {
    QString fileName;
    QSize requested;              // 0 x 0 = the first frame's size
    double framesPerSecond = 30;
    int compressor = -1;
    QString error;

    // Set between the first frame and close(); the file is written under partName until then.
    std::unique_ptr<VideoEncoder> encoder;
    QString target;
    QString partName;
    bool failed = false;          // a frame could not be written: close() discards the file

    bool open(const QImage& first);
    bool finish();
    void discard();
};

bool VideoWriter::Private::open(const QImage& first)
{
    if (fileName.isEmpty()) {
        error = "no output file name";
        return false;
    }
    target = fileName;
    partName = target + "." + QUuid::createUuid().toString(QUuid::Id128).left(8) + ".part";
    const OutputPlan plan = planOutput(target, compressor, requested, first.size(), framesPerSecond);
    encoder = VideoEncoder::open(plan, partName, &error);
    if (!encoder)
        discard();
    return encoder != nullptr;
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

void VideoWriter::Private::discard()
{
    encoder.reset();   // closes the part file before it is removed
    if (!partName.isEmpty())
        QFile::remove(partName);
    partName.clear();
    failed = false;
}

VideoWriter::VideoWriter() : d(std::make_unique<Private>()) {}

VideoWriter::~VideoWriter()
{
    close();
}

void VideoWriter::setOutputFileName(const QString& fileName) { d->fileName = fileName; }
QString VideoWriter::outputFileName() const { return d->fileName; }
void VideoWriter::setVideoSize(int width, int height) { d->requested = QSize(width, height); }
int VideoWriter::width() const { return d->requested.width(); }
int VideoWriter::height() const { return d->requested.height(); }
void VideoWriter::setCompressorIndex(int index) { d->compressor = index; }
int VideoWriter::compressorIndex() const { return d->compressor; }
// Every frame given is written at the set rate, so the option changes nothing here.
void VideoWriter::setWriterOption(bool) {}

void VideoWriter::setFrameRate(double framesPerSecond)
{
    if (framesPerSecond > 0)
        d->framesPerSecond = framesPerSecond;
}

bool VideoWriter::addFrame(const QImage& picture)
{
    if (picture.isNull()) {
        d->error = "empty picture";
        return false;
    }
    if (d->failed)
        return false;
    if (!d->encoder && !d->open(picture))
        return false;
    if (d->encoder->write(picture, &d->error))
        return true;
    d->failed = true;
    return false;
}

bool VideoWriter::close()
{
    if (!d->encoder)
        return true;
    if (d->failed) {
        d->discard();
        return false;
    }
    return d->finish();
}

QString VideoWriter::lastError() const { return d->error; }

} // namespace kestrova
