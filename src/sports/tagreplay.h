#pragma once
// The texts of game tags and the arithmetic of their replay, as the main window's tag list,
// its tag label, the lead window and the clip cutter use them.
#include "sports/tagstore.h"

#include <QString>

namespace kestrova {

// One entry of a tag list: the tag number and its recording time in minutes,
// "Tag # 3  001.25  Mins" for the third tag set 75 s into the recording.
QString tagListEntry(const TagRow& row);

// The confirmation after a tag is stored: "Created Tag# 1".
QString tagCreatedText(long clipNum);

// The replay lead in whole seconds from the lead window's text: its leading number, halves to
// even, 0 without one. Kept within 32-bit range.
long tagLeadFromText(const QString& text);

// Where a tag's replay starts, ms: the lead before the tag, never before the video's start.
double tagReplayStartMs(long tagMs, long leadSeconds);

} // namespace kestrova
