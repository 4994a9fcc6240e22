#include "controls/mediainput_p.h"

#include "controls/regularfile.h"

#include <QFile>
#include <QFileInfo>

#include <string_view>

extern "C" {
#include <libavutil/avstring.h>
}

namespace kestrova::av {

namespace {
constexpr const char* kProbeBytes = "10000000";
constexpr const char* kAnalyzeMicroseconds = "10000000";
constexpr qint64 kProbeHeadBytes = 1 << 16;

int interrupted(void* opaque)
{
    return static_cast<const Deadline*>(opaque)->expired() ? 1 : 0;
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// The generic picture reader picks a decoder by the file's extension; of its pictures, only
// JPEG and BMP are the program's.
bool isReadablePicture(const AVFormatContext* format)
{
    if (std::string_view(format->iformat->name) != "image2")
        return true;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecID codec = format->streams[i]->codecpar->codec_id;
        if (codec != AV_CODEC_ID_MJPEG && codec != AV_CODEC_ID_BMP)
            return false;
    }
    return true;
}

// The long name of the format `path` is in, found from its first bytes and its name among every
// format FFmpeg knows; empty when none is found or `demuxers` lists it.
QString unreadFormatOf(const QString& path, const char* demuxers)
{
    QFile file;
    if (openRegularFile(file, path) != FileKind::Regular)
        return {};
    QByteArray head = file.read(kProbeHeadBytes);
    const int size = int(head.size());
    head.append(QByteArray(AVPROBE_PADDING_SIZE, '\0'));
    const QByteArray name = QFile::encodeName(path);
    AVProbeData probe{};
    probe.filename = name.constData();
    probe.buf = reinterpret_cast<unsigned char*>(head.data());
    probe.buf_size = size;
    const AVInputFormat* format = av_probe_input_format(&probe, 1);
    if (!format || av_match_list(format->name, demuxers, ',') > 0)
        return {};
    return QString::fromUtf8(format->long_name ? format->long_name : format->name);
}
} // namespace

void Deadline::arm(std::chrono::milliseconds budget)
{
    until_ = std::chrono::steady_clock::now() + budget;
    armed_ = true;
}

bool Deadline::expired() const
{
    return (armed_ && std::chrono::steady_clock::now() > until_) || (stop_ && stop_());
}

AVIOInterruptCB Deadline::callback()
{
    return AVIOInterruptCB{&interrupted, this};
}

bool isRegularLocalFile(const QString& path, QString* error)
{
    if (path.isEmpty() || path.contains("://")) {
        setError(error, QString("not a local file: %1").arg(path));
        return false;
    }
    const FileKind kind = fileKindOf(path);
    if (kind != FileKind::Regular)
        setError(error, QString(kind == FileKind::Other ? "not a regular file: %1" : "file not found: %1").arg(path));
    return kind == FileKind::Regular;
}

QString errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

FormatPtr openInput(const QString& path, Deadline* deadline, QString* error, const char* demuxers)
{
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) {
        setError(error, "out of memory");
        return nullptr;
    }
    raw->interrupt_callback = deadline->callback();
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", demuxers, 0);
    av_dict_set(&options, "probesize", kProbeBytes, 0);
    av_dict_set(&options, "analyzeduration", kAnalyzeMicroseconds, 0);
    av_dict_set(&options, "pattern_type", "none", 0); // a "%d" in a picture's name is literal
    // The "file:" prefix keeps a name such as "concat:x" from selecting another protocol.
    const QByteArray url = "file:" + QFile::encodeName(QFileInfo(path).absoluteFilePath());
    int rc = avformat_open_input(&raw, url.constData(), nullptr, &options);
    av_dict_free(&options);
    FormatPtr format(raw);
    if (rc >= 0)
        rc = avformat_find_stream_info(format.get(), nullptr);
    // A format left out of the list is refused as an invalid argument: say which format it is.
    const QString unread = rc == AVERROR(EINVAL) ? unreadFormatOf(path, demuxers) : QString();
    if (!unread.isEmpty()) {
        setError(error, QString("cannot open %1: files in the %2 format are not read").arg(path, unread));
        return nullptr;
    }
    if (rc < 0) {
        setError(error, QString("cannot open %1: %2").arg(path, errorText(rc)));
        return nullptr;
    }
    if (!isReadablePicture(format.get())) {
        setError(error, QString("not a JPEG or BMP picture: %1").arg(path));
        return nullptr;
    }
    return format;
}

int findVideoStream(AVFormatContext* format, QString* error)
{
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        setError(error, "the file has no video stream");
        return -1;
    }
    const AVCodecParameters* par = format->streams[index]->codecpar;
    if (par->width <= 0 || par->height <= 0 || par->width > kMaxPictureSide
        || par->height > kMaxPictureSide) {
        setError(error, QString("unsupported picture size %1x%2").arg(par->width).arg(par->height));
        return -1;
    }
    return index;
}

} // namespace kestrova::av
