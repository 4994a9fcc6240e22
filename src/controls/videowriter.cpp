#include "controls/videowriter.h"

// Placeholder until the FFmpeg writer lands: writes nothing and says so.
namespace kestrova {

struct VideoWriter::Private {
    QString fileName;
    int width = 0;
    int height = 0;
    int compressor = -1;
};

QStringList videoCompressorNames() { return {}; }

VideoWriter::VideoWriter() : d(std::make_unique<Private>()) {}
VideoWriter::~VideoWriter() = default;
void VideoWriter::setOutputFileName(const QString& fileName) { d->fileName = fileName; }
QString VideoWriter::outputFileName() const { return d->fileName; }
void VideoWriter::setVideoSize(int width, int height) { d->width = width; d->height = height; }
int VideoWriter::width() const { return d->width; }
int VideoWriter::height() const { return d->height; }
void VideoWriter::setFrameRate(double) {}
void VideoWriter::setCompressorIndex(int index) { d->compressor = index; }
int VideoWriter::compressorIndex() const { return d->compressor; }
void VideoWriter::setWriterOption(bool) {}
bool VideoWriter::addFrame(const QImage&) { return false; }
bool VideoWriter::close() { return true; }
QString VideoWriter::lastError() const { return "not available"; }

long savePictureAsJpeg(const QImage&, const QString&, long) { return 0; }

} // namespace kestrova
