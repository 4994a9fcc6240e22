/*
 * Turns stored setting texts into the typed values that start-up uses. readStartSettings fetches
 * each key with a default text and passes numbers through wholeNumberSetting and most switches
 * through truthSetting, so a default undergoes the same conversion as a stored value.
 */
#include "app/startsettings.h"

#include "app/settings.h"
#include "app/vbcompat.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

long long wholeNumberSetting(const QString& text, long long low, long long high)
{
    const double number = readAsNumber(text);
    // NaN is caught first because clamping would let it through to the integer conversion.
    if (std::isnan(number))
        return 0;
    // Clamp before rounding so that a huge value never reaches the integer conversion.
    const double clamped = std::clamp(number, double(low), double(high));
    // With limits -32768 and 32767, 40000 arrives here as 32767; 2.5 rounds to 2.
    return std::clamp(roundHalfEven(clamped), low, high);
}

namespace {
bool truthSetting(const QString& key, const QString& defaultValue)
{
    return readAsTruth(readSetting(key, defaultValue), false);
}
} // namespace

bool is60fpsConverterInstalled()
{
    return readSetting("60FPSINSTALLED") == "1";
}

StartSettings readStartSettings()
{
    StartSettings s;
    s.AutoSeekTime = int(wholeNumberSetting(readSetting("AutoSeek", "6"), kIntegerMin, kIntegerMax));
    s.PostTriggerTime = int(wholeNumberSetting(readSetting("PostTriggerTime", "2"), kIntegerMin, kIntegerMax));
    s.LessonFPS = long(wholeNumberSetting(readSetting("LessonFPS", "8"), kLongMin, kLongMax));
    s.vendorLink = readSetting("vendorLink", "");
    s.vendorProduct = readSetting("vendorProduct", "Kestrova!");
    s.vendorCaption = readSetting("vendorCaption", "");
    for (int i = 0; i < 4; ++i)
        s.recentFiles[i] = readSetting(QString("last%1").arg(i + 1), "");
    s.rootFolder = readSetting("RootFolder", "\\KestrovaVideos");
    s.autoSeekOn = truthSetting("AutoSeekOnOff", "false");
    s.autoRecordOn = truthSetting("AutoRecord", "false");
    s.show60fps = is60fpsConverterInstalled();
    s.preferredCodec = readSetting("preferredCodec", "DV Video Encoder");
    // A missing key counts as a first run; a stored text other than "1" does not.
    s.firstRun = readSetting("firstRun", "1") == "1";
    s.maximized = truthSetting("WindowMaximized", "False");
    return s;
}

} // namespace kestrova
