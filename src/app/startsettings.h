#pragma once
// The settings that start-up reads, with their defaults and conversions.
#include <QString>

#include <array>

namespace kestrova {

struct StartSettings {
    int AutoSeekTime = 6;          // seconds
    int PostTriggerTime = 2;       // seconds
    long LessonFPS = 8;            // lesson frames per second
    QString vendorLink;
    QString vendorProduct;
    QString vendorCaption;
    std::array<QString, 4> recentFiles; // "last1".."last4", newest first
    QString rootFolder;            // video library root, Windows form
    bool autoSeekOn = false;
    bool autoRecordOn = false;
    bool show60fps = false;        // the 60 fps converter is installed
    QString preferredCodec;
    bool firstRun = true;
    bool maximized = false;        // the main window was maximised when it last closed
};

StartSettings readStartSettings();

// The 60 fps converter is installed: "60FPSINSTALLED" is exactly "1" (absent reads empty).
bool is60fpsConverterInstalled();

// A setting read as a whole number: the leading number of its text rounded half to even and
// clamped to [low, high] (a value too large for its field is clamped rather than overflowing).
long long wholeNumberSetting(const QString& text, long long low, long long high);

// Limits of the 16-bit and 32-bit whole-number fields the settings are stored in.
constexpr long long kIntegerMin = -32768, kIntegerMax = 32767;
constexpr long long kLongMin = -2147483647LL - 1, kLongMax = 2147483647LL;

} // namespace kestrova
