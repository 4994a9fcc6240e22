/*
 * Carries what every kind of control shares: painting the shown picture, mouse events and geometry
 * in twips, the writer calls passed on to one VideoWriter, and one recompression at a time. A
 * recompression copies the compressor choices and overlays when it starts, so they must be set
 * before. Its reports are queued to the window thread and matched there by a serial number; the
 * last one frees the job, stores the outcome and raises the completion signal. Playback and
 * capture are left to derived classes.
 */
#include "controls/videocapx.h"

#include "controls/picturecomposer.h"
#include "controls/recompressor.h"
#include "controls/videowriter.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace kestrova {

namespace {
constexpr int kTwips = 15; // twips per logical pixel

long toTwips(int pixels) { return static_cast<long>(pixels) * kTwips; }
// Rounds to the nearest pixel, so whole pixels survive the way there and back (100 pixels, 1500
// twips, 100 pixels), while 100 twips become 7 pixels and read back as 105.
int toPixels(long twips) { return static_cast<int>(std::nearbyint(twips / double(kTwips))); }

// Held buttons add up: left and right together give 3.
int buttonOf(Qt::MouseButtons buttons)
{
    // 1 left, 2 right, 4 middle, as the mouse events number them.
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0)
        | (buttons & Qt::MiddleButton ? 4 : 0);
}

// Shift is 1, Ctrl 2 and Alt 4, added together, so Shift with Alt gives 5.
int shiftOf(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
        | (modifiers & Qt::AltModifier ? 4 : 0);
}
} // namespace

VideoCapX::VideoCapX(QWidget* parent) : QWidget(parent), writer_(std::make_unique<VideoWriter>())
{
    // Qt then does not clear the background first, so paintEvent must cover the whole control on
    // each path.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The job goes first, while this object is still whole, because its callbacks post to it from
// another thread. The destructor is defined here because the unique_ptr members need the complete
// types of the job and the writer.
VideoCapX::~VideoCapX()
{
    recompress_.reset(); // stops a running recompression (keeping what it wrote) and waits
}

QString VideoCapX::OutputFileName() const { return writer_->outputFileName(); }
void VideoCapX::setOutputFileName(const QString& fileName) { writer_->setOutputFileName(fileName); }
void VideoCapX::setWritesRecording(bool on) { writer_->setWritesRecording(on); }
void VideoCapX::SetVideoSize(long width, long height) { writer_->setVideoSize(width, height); }
long VideoCapX::VideoWidthPixels() const { return writer_->width(); }
long VideoCapX::VideoHeightPixels() const { return writer_->height(); }
void VideoCapX::SetWriterFrameRate(double fps) { writer_->setFrameRate(fps); }
void VideoCapX::WriterOption(bool on) { writer_->setWriterOption(on); }
long VideoCapX::VideoCompressorCount() const { return videoCompressorNames().size(); }
// QList::value answers an index outside the table, such as -1, with an empty string; the other
// name lookups below do the same.
QString VideoCapX::VideoCompressorName(long index) const { return videoCompressorNames().value(index); }
long VideoCapX::VideoCompressorIndex() const { return writer_->compressorIndex(); }
void VideoCapX::setVideoCompressorIndex(long index) { writer_->setCompressorIndex(index); }
long VideoCapX::AudioCompressorCount() const { return audioCompressorNames().size(); }
QString VideoCapX::AudioCompressorName(long index) const { return audioCompressorNames().value(index); }
long VideoCapX::WmvProfileCount() const { return wmvProfileNames().size(); }
QString VideoCapX::WmvProfileName(long index) const { return wmvProfileNames().value(index); }
bool VideoCapX::AddFrame(const QImage& picture) { return writer_->addFrame(picture); }
bool VideoCapX::CloseWriter() { return writer_->close(); }
QString VideoCapX::WriterError() const { return writer_->lastError(); }

long VideoCapX::SavePictureAsJpeg(const QImage& picture, const QString& fileName, long quality) const
{
    return savePictureAsJpeg(picture, fileName, quality);
}

long VideoCapX::RecompressSegment(const QString& source, const QString& audioFile, const QString& target,
                                  double fromMs, double toMs)
{
    // A job whose work is done still counts as running until its queued final report has been
    // handled here.
    if (recompress_)
        return 0;
    RecompressRequest request;
    request.source = source;
    request.target = target;
    request.fromMs = fromMs;
    request.toMs = toMs;
    request.compressorIndex = int(writer_->compressorIndex());
    request.audioFile = audioFile;
    request.audioCompressorIndex = int(audioCompressor_);
    request.overlay = writerOverlay_;
    request.transparentColour = writerOverlayKey_;
    request.overlayPatchOfFrame = writerFrameOverlay_;
    // Each job gets its own number, captured by both callbacks, so a late report of an earlier job
    // is recognised and ignored.
    const quint64 job = ++recompressSerial_;
    // The job's reports are posted to this control, so they run on the window thread; a report
    // still queued when the control goes is dropped with it.
    auto progress = [this, job](int percent) {
        QMetaObject::invokeMethod(this, [this, job, percent] {
            if (job != recompressSerial_ || !recompress_)
                return;
            // The receiver answers through this reference during the emit, so it has to be
            // connected directly. A slot that runs an event loop may let the job finish meanwhile,
            // hence the second test of recompress_.
            long cancel = 0;
            emit RecompressProgress(percent, cancel);
            if (cancel != 0 && recompress_)
                recompress_->cancel();
        }, Qt::QueuedConnection);
    };
    // The result is captured by value, as the reference need not outlive the callback.
    auto finished = [this, job](const RecompressResult& result) {
        QMetaObject::invokeMethod(this, [this, job, result] { finishRecompression(job, result); },
                                  Qt::QueuedConnection);
    };
    // Cleared before the job starts. 0 also stands for cancelled, so only Recompressing tells a
    // running job from a cancelled one; the codec index keeps its previous value until the job
    // reports.
    recompressCode_ = 0;
    recompressError_.clear();
    recompress_ = std::make_unique<RecompressJob>(std::move(request), progress, finished);
    return 1;
}

long VideoCapX::RecompressFile(const QString& source, const QString& target)
{
    return RecompressSegment(source, QString(), target, 0, 0);
}

// A running job keeps the picture and key it was started with; a change counts from the next
// recompression.
void VideoCapX::SetWriterOverlay(const QImage& bitmap, long transparentColour)
{
    writerOverlay_ = bitmap;
    writerOverlayKey_ = transparentColour;
}

// The function is called from the recompression's thread, so whatever it captures must stay valid
// and unchanged there until the job ends.
void VideoCapX::SetWriterFrameOverlay(std::function<OverlayPatch(qint64 frame)> patchOfFrame)
{
    writerFrameOverlay_ = std::move(patchOfFrame);
}

void VideoCapX::finishRecompression(quint64 job, const RecompressResult& result)
{
    if (job != recompressSerial_)
        return;
    // The job is freed and its results stored before the signal, so a slot can read them and start
    // the next recompression at once.
    recompress_.reset(); // its thread has done its last act
    recompressCode_ = result.outcome == RecompressOutcome::Completed ? 1
        : result.outcome == RecompressOutcome::Cancelled              ? 0
                                                                      : -1;
    recompressError_ = result.error;
    recompressCodec_ = result.compressorIndex;
    emit Recompresscompleted();
}

// By default the video's pixels count as square; a view with another pixel shape has to override
// this.
QSize VideoCapX::pictureDisplaySize() const
{
    long videoWidth = 0, videoHeight = 0;
    GetVideoSize(videoWidth, videoHeight);
    return QSize(int(videoWidth), int(videoHeight));
}

QRect VideoCapX::pictureRect() const { return pictureRectIn(pictureDisplaySize(), size()); }

double VideoCapX::videoPixelsPerScreenPixel() const
{
    return videoPixelsPerScreenPixelOf(pictureDisplaySize(), pictureRect().size());
}

long VideoCapX::Left() const { return toTwips(x()); }
long VideoCapX::Top() const { return toTwips(y()); }
long VideoCapX::Width() const { return toTwips(width()); }
long VideoCapX::Height() const { return toTwips(height()); }
void VideoCapX::setLeft(long twips) { move(toPixels(twips), y()); }
void VideoCapX::setTop(long twips) { move(x(), toPixels(twips)); }
// Negative sizes are held at 0: -30 twips would otherwise ask for a width of -2 pixels.
void VideoCapX::setWidth(long twips) { resize(std::max(0, toPixels(twips)), height()); }
void VideoCapX::setHeight(long twips) { resize(width(), std::max(0, toPixels(twips))); }

void VideoCapX::Move(long left, long top, long width, long height)
{
    // Place and size change in one step, so the layout passes through no intermediate geometry as
    // it would with the four setters.
    setGeometry(toPixels(left), toPixels(top), std::max(0, toPixels(width)), std::max(0, toPixels(height)));
}

void VideoCapX::showPicture(const QImage& picture)
{
    shown_ = picture;
    // The repaint is only scheduled; pictures that arrive before it runs replace one another and
    // the last one is drawn.
    update();
}

void VideoCapX::keepShownPicture(const QImage& picture) { shown_ = picture; }

void VideoCapX::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (shown_.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    const QRect picture = pictureRect();
    if (picture != rect()) {
        // Only the bars are filled, so the picture's area is not painted black and then drawn
        // over. A 4:3 picture in a control of 1000 x 480 is 640 wide, with a bar of 180 on each
        // side.
        painter.setClipRegion(QRegion(rect()) - picture);
        painter.fillRect(rect(), Qt::black);
        painter.setClipping(false);
    }
    painter.drawImage(picture, shown_);
}

void VideoCapX::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit PictureRectChanged();
}

void VideoCapX::mousePressEvent(QMouseEvent* event)
{
    emit MouseDown(buttonOf(event->button()), shiftOf(event->modifiers()),
                   float(event->position().x() * kTwips), float(event->position().y() * kTwips));
}

// A move has no button of its own, so this reports all buttons held, or 0 for none, where press
// and release name the one that changed.
void VideoCapX::mouseMoveEvent(QMouseEvent* event)
{
    emit MouseMove(buttonOf(event->buttons()), shiftOf(event->modifiers()),
                   float(event->position().x() * kTwips), float(event->position().y() * kTwips));
}

void VideoCapX::mouseReleaseEvent(QMouseEvent* event)
{
    // The released button is already missing from buttons(), so button() has to name it. Positions
    // keep their fractions: 10.5 pixels become 157.5 twips.
    emit MouseUp(buttonOf(event->button()), shiftOf(event->modifiers()),
                 float(event->position().x() * kTwips), float(event->position().y() * kTwips));
}

void VideoCapX::mouseDoubleClickEvent(QMouseEvent*)
{
    // Qt's own handler would pass the event to mousePressEvent. Without that call the second click
    // raises no MouseDown, though its release still raises MouseUp.
    emit DoubleClick();
}

} // namespace kestrova
