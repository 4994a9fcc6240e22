#include "controls/soundsink_p.h"

#include <QAudioSink>
#include <QIODevice>

namespace kestrova {

QAudioSink* startedSink(const QAudioDevice& device, const QAudioFormat& format, QIODevice* source, double volume)
{
    auto* sink = new QAudioSink(device, format);
    source->setParent(sink);
    sink->setVolume(volume);
    sink->start(source);
    return sink;
}

void retireSink(QAudioSink* sink)
{
    sink->stop();
    sink->deleteLater();
}

} // namespace kestrova
