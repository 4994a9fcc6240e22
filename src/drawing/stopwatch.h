#pragma once
// The stopwatch text: the time from Mark In to the frame on screen, either side of Mark In,
// in seconds with three decimals and "s" ("1.001s").
#include <QString>

namespace kestrova {

QString stopwatchText(double sliderValue, double markin, double frameLenMS);

} // namespace kestrova
