// Cuts a time range out of a video with the preferred codec of the settings (the codec choice
// window stores it), frames exactly as the players show them.
//   vcxcut FILE START_MS END_MS OUT   writes frames START_MS <= i x D / N < END_MS; prints frames=N
//   (OUT ends in .avi, or .wmv for ASF)
// Exit 2 with a message on standard error on any failure. Sound left out because it is damaged
// is said in one line on standard error.
#include "app/settings.h"
#include "controls/audiodecoder.h"
#include "controls/temporaryfile.h"
#include "controls/timeline.h"
#include "controls/videowriter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cmath>
#include <optional>

using namespace kestrova;

namespace {

int fail(const QString& message)
{
    QTextStream(stderr) << "vcxcut: " << message << "\n";
    return 2;
}

std::optional<double> readMs(const QString& text)
{
    bool ok = false;
    const double ms = text.toDouble(&ok);
    return ok && std::isfinite(ms) && ms >= 0 ? std::optional(ms) : std::nullopt;
}

// The codec the program's settings prefer. A pipe or a device in the settings file's place is
// never opened (it would hold the cut for good): the default codec then.
QString preferredCodec()
{
    return readSetting("preferredcodec", "DV Video Encoder");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return fail("usage: vcxcut FILE START_MS END_MS OUT");
    if (const QString why = whyNameIsNotText(argv[4]); !why.isEmpty())
        return fail("OUT: " + why);
    const std::optional<double> start = readMs(args[2]);
    const std::optional<double> end = readMs(args[3]);
    if (!start || !end)
        return fail("START_MS and END_MS must be numbers of milliseconds, 0 or more");
    // The writers make AVI, or ASF for ".wmv": another extension would name the wrong container.
    const QString suffix = QFileInfo(args[4]).suffix().toLower();
    if (suffix != "avi" && suffix != "wmv")
        return fail("OUT must end in .avi or .wmv");
    const QString codec = preferredCodec();
    const int codecIndex = int(videoCompressorNames().indexOf(codec));
    if (codecIndex < 0)
        return fail(QString("the preferred codec \"%1\" cannot be written here").arg(codec));

    setDamagedSoundTeller([](const QString& path) {
        QTextStream(stderr) << "vcxcut: the sound of " << path
                            << " is damaged (its header states a sample rate no sound device makes) and is left out\n";
    });
    const TimelineRequest request{{{args[1], *start, *end}}, args[4], codecIndex};
    const std::atomic<bool> cancel{false};
    const TimelineResult result = writeTimeline(request, cancel);
    if (result.outcome != TimelineOutcome::Completed)
        return fail(result.error);
    QTextStream(stdout) << "frames=" << result.framesWritten << "\n";
    return 0;
}
