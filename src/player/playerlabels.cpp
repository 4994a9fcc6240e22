/*
 * Builds the label texts from plain numbers and file names, without touching a widget, so the
 * caller decides when a label changes.
 */
#include "player/playerlabels.h"

#include "app/pathhelpers.h"
#include "app/vbcompat.h"

namespace kestrova {

std::optional<QString> playerSpeedText(double frameLenMS, double vcxRate)
{
    if (frameLenMS == 0)
        return std::nullopt;
    // Dividing by the rate gives the time each frame stays on screen: 40 ms at rate 0.5 is 80 ms,
    // or 12.5 fps.
    const double fps = 1000.0 / (frameLenMS / vcxRate);
    return "Speed = " + formatPattern(fps, "00.00") + "fps " + numericText(vcxRate) + "x";
}

QString positionText(const QString& lastVideoFile, int sliderValue, double numframes,
                     const std::optional<QString>& lastVideoFile3)
{
    QString text = fileNameOf(lastVideoFile) + ": " + numericText(sliderValue) + " of "
        + formatPattern(numframes, "#") + " frames.";
    if (lastVideoFile3)
        text += " - " + fileNameOf(*lastVideoFile3);
    return text;
}

QString canisterPositionText(int hscrollValue, int fsnumframes)
{
    return "Film Canister: " + numericText(hscrollValue + 1) + " of " + numericText(fsnumframes) + " frames.";
}

} // namespace kestrova
