#pragma once
// Nine Points: nine still pictures of a golf swing taken at fixed fractions of the range from
// Mark In (the start of the swing) to Mark Out (impact), the last three past impact.
#include <QString>

#include <array>

namespace kestrova {

inline const QString kNinePointsQuestion = QStringLiteral(
    "This feature requires that you Mark IN at the initial move of the golf swing and Mark OUT at "
    "the moment of impact. If you have not yet done this, please CANCEL now. If you click OK the "
    "display will switch to the Film Canister. Use the \"Video Analysis\" button to return to normal "
    "operation.");
inline const QString kNinePointsMarksRefused = QStringLiteral(
    "Mark IN must be at or before Mark OUT, and neither may be below frame 0. Mark IN at the initial "
    "move of the golf swing and Mark OUT at the moment of impact.");

struct NinePointsRow {
    double fraction;  // of the range from Mark In to Mark Out
    bool limited;     // past impact: held at the position slider's maximum
};
inline constexpr std::array<NinePointsRow, 9> kNinePointsRows{{
    {0, false}, {0.3, false}, {0.5, false}, {0.8, false}, {0.9, false}, {1, false},
    {1.1, true}, {1.2, true}, {1.3, true},
}};

// The frame for each canister picture 0 to 8, or a refusal for reversed or negative marks.
struct NinePointsFrames {
    QString refusal;
    std::array<long, 9> frames{};
};
NinePointsFrames ninePointFrames(double markin, double markout, long sliderMax);

} // namespace kestrova
