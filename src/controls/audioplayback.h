#pragma once
// The open file's sound through the chosen output device: a worker decodes ahead into a small
// PCM queue that a QAudioSink pulls from. Silent, never an error, without a device or a sound
// stream. The object and its sink live on the window thread.
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <thread>

class QAudioSink;

namespace kestrova {

class AudioDecoder;
class PcmQueue;
class PcmDevice;

// The names of the sound outputs, in the order that setDeviceIndex counts them.
QStringList audioOutputNames();

class AudioPlayback : public QObject {
    Q_OBJECT
public:
    explicit AudioPlayback(QObject* parent = nullptr);
    ~AudioPlayback() override;

    void setFile(const QString& path); // "" = no sound; stops
    void setDeviceIndex(long index);   // -1 the default output, else an index into the outputs
    void setMuted(bool muted);
    void setVolume(double volume);     // 0 .. 1
    void start(double fromMs);         // (re)starts the sound at a time of the file, ms
    void stop();
    bool isRunning() const { return sink_ != nullptr; }

private:
    bool ensureDecoder();

    QString path_;
    bool decoderTried_ = false;             // opened at the first start, once per file
    std::shared_ptr<AudioDecoder> decoder_; // used by the feeder thread while it runs
    long deviceIndex_ = -1;
    bool muted_ = false;
    double volume_ = 1.0;

    std::shared_ptr<PcmQueue> queue_;       // between the feeder thread and the sink
    std::thread feeder_;
    std::unique_ptr<PcmDevice> device_;
    std::unique_ptr<QAudioSink> sink_;
};

} // namespace kestrova
