#pragma once
// Texts of the player's speed label and position label.
#include <QString>

#include <optional>

namespace kestrova {

// "Speed = 29.97fps  1x": the frames per second shown at this rate and the rate itself.
// Nothing without a frame length (the label keeps its text).
std::optional<QString> playerSpeedText(double frameLenMS, double vcxRate);

// "clip.avi:  57 of 300 frames.", followed by " - " and the right video's file name while the
// right player is shown (lastVideoFile3 set).
QString positionText(const QString& lastVideoFile, int sliderValue, double numframes,
                     const std::optional<QString>& lastVideoFile3 = std::nullopt);

// "Film Canister:  1 of  40 frames." (canister frames count from 1 in the label).
QString canisterPositionText(int hscrollValue, int fsnumframes);

} // namespace kestrova
