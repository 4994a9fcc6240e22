/*
 * Stands in for the video mixer by keeping a list of layers and logging the calls made on it.
 * AddVideoLayer copies the script's figures into a new layer and returns its index, which later
 * calls use as its id. Ids stay valid until Init or Cleanup empties the list. Playing does not
 * advance a layer: seeking and finishLayer move its position.
 */
#include "controls/fakevideomixerx.h"

#include "controls/framesource.h"

#include <algorithm>

namespace kestrova {

namespace {
// Ten digits keep 1234567 whole, where Qt's default of six would log 1.23457e+06. A float is
// widened first, so 0.25 logs as 0.25 but 0.1 as 0.1000000015.
QString number(double value) { return QString::number(value, 'g', 10); }
} // namespace

FakeVideoMixerX::FakeVideoMixerX(QWidget* parent) : VideoMixerX(parent) {}

FakeVideoMixerX::Layer* FakeVideoMixerX::layer(long id)
{
    // The pointer goes into the list itself, so it must not be kept across a call that adds or
    // clears layers.
    return id >= 0 && id < layers.size() ? &layers[id] : nullptr;
}

void FakeVideoMixerX::Init()
{
    log("Init");
    layers.clear();
    captureFile.clear();
    running = false;
}

void FakeVideoMixerX::Run()
{
    log("Run");
    running = true;
}

void FakeVideoMixerX::Cleanup()
{
    log("Cleanup");
    layers.clear();
    captureFile.clear();
    running = false;
}

long FakeVideoMixerX::AddVideoLayer(const QString& Filename, long PlayAudio)
{
    log(QString("AddVideoLayer(%1, %2)").arg(Filename).arg(PlayAudio));
    // A failing file is logged but takes no id, so the next good file gets the index this one
    // would have had.
    if (failingFiles.contains(Filename))
        return -1;
    Layer added;
    added.fileName = Filename;
    added.frameCount = script.frameCount;
    added.durationMs = script.durationMs;
    added.place = QRectF(0, 0, script.width, script.height);
    layers.append(added);
    return long(layers.size()) - 1;
}

void FakeVideoMixerX::ModifyAlpha(long LayerID, float AlphaValue)
{
    log(QString("ModifyAlpha(%1, %2)").arg(LayerID).arg(number(AlphaValue)));
    if (Layer* target = layer(LayerID))
        target->alpha = AlphaValue;
}

void FakeVideoMixerX::ModifyPosition(long LayerID, float Left, float Top, float Width, float Height)
{
    log(QString("ModifyPosition(%1, %2, %3, %4, %5)")
            .arg(LayerID).arg(number(Left), number(Top), number(Width), number(Height)));
    if (Layer* target = layer(LayerID))
        target->place = QRectF(Left, Top, Width, Height);
}

void FakeVideoMixerX::SetAudioVolume(long LayerID, long Volume)
{
    log(QString("SetAudioVolume(%1, %2)").arg(LayerID).arg(Volume));
    if (Layer* target = layer(LayerID))
        target->volume = Volume;
}

double FakeVideoMixerX::VLGetFrameCount(long LayerID) const
{
    // The range is tested here because layer() is not const.
    return LayerID >= 0 && LayerID < layers.size() ? layers[LayerID].frameCount : 0;
}

double FakeVideoMixerX::VLGetDuration(long LayerID) const
{
    return LayerID >= 0 && LayerID < layers.size() ? layers[LayerID].durationMs : 0;
}

qint64 FakeVideoMixerX::VLGetShownFrame(long LayerID) const
{
    if (LayerID < 0 || LayerID >= layers.size())
        return 0;
    const Layer& shown = layers[LayerID];
    // The frame follows from the position alone, whether or not the layer is playing. Fractions of
    // the frame count and duration are cut off.
    return frameIndexAtMs(shown.positionMs, qint64(shown.frameCount), qint64(shown.durationMs));
}

long FakeVideoMixerX::VLStart(long LayerID)
{
    log(QString("VLStart(%1)").arg(LayerID));
    Layer* target = layer(LayerID);
    if (!target)
        return 0;
    target->playing = true;
    return 1;
}

void FakeVideoMixerX::VLPause(long LayerID)
{
    log(QString("VLPause(%1)").arg(LayerID));
    if (Layer* target = layer(LayerID))
        target->playing = false;
}

void FakeVideoMixerX::VLStop(long LayerID)
{
    log(QString("VLStop(%1)").arg(LayerID));
    // Same effect as a pause: the position stays, and the log is what tells the two apart.
    if (Layer* target = layer(LayerID))
        target->playing = false;
}

double FakeVideoMixerX::VLSeek(long LayerID, double NewPosMS)
{
    log(QString("VLSeek(%1, %2)").arg(LayerID).arg(number(NewPosMS)));
    Layer* target = layer(LayerID);
    if (!target)
        return 0;
    // Exactly -1 asks for the position without moving. Other negative values are seeks, so -5 goes
    // to 0, and 5000 in a layer of 4000 ms goes to 4000.
    if (NewPosMS == -1)
        return target->positionMs;
    target->positionMs = std::clamp(NewPosMS, 0.0, target->durationMs);
    return target->positionMs;
}

long FakeVideoMixerX::VLSetRate(long LayerID, double NewRate)
{
    log(QString("VLSetRate(%1, %2)").arg(LayerID).arg(number(NewRate)));
    Layer* target = layer(LayerID);
    // Written as a negation so that NaN is refused along with zero and negative rates; the old
    // rate then stays.
    if (!target || !(NewRate > 0))
        return 0;
    target->rate = NewRate;
    return 1;
}

long FakeVideoMixerX::StartCapture(const QString& Filename)
{
    log(QString("StartCapture(%1)").arg(Filename));
    captureFile = Filename;
    // Taken at the start, so a compressor chosen later does not change what this capture reports.
    // It also outlasts StopCapture.
    capturedCompressor = VideoCompressor();
    return Filename.isEmpty() ? 0 : 1;
}

void FakeVideoMixerX::StopCapture()
{
    log("StopCapture");
    captureFile.clear();
}

void FakeVideoMixerX::finishLayer(long LayerID)
{
    Layer* target = layer(LayerID);
    if (!target)
        return;
    target->positionMs = target->durationMs;
    target->playing = false;
    // Emitted last and directly, so a slot finds the layer at its end and stopped. The slot may
    // add or clear layers, so `target` must not be used after this.
    emit Complete(LayerID);
}

} // namespace kestrova
