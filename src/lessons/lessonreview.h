#pragma once
// What follows a lesson recording: closing its files, the review, the merge of voice and
// video, the final compression and the closing message. A step that replaces a lesson file
// writes under a temporary name, checks the result and only then deletes what it replaces.

#include <QString>

namespace kestrova {

class form1;

// How a lesson's voice failed: its microphone could not be opened at Record, it stopped taking
// sound while the lesson records, or it could not be completed at the end.
enum class LessonVoiceEnd { NotStarted, Failed, NotCompleted };
// What the lesson's window says of it; `why` is the recorder's reason.
QString lessonVoiceText(LessonVoiceEnd end, const QString& why);

// Runs the steps after the frame loop has ended, then the clean-up.
void finishLesson(form1& w);
// The clean-up of every way a lesson operation ends.
void endLesson(form1& w);
// Ends the lesson's recording (End answered Yes, or a picture its writer refused): the lesson
// panel goes, the controls it locked are free again and the frame loop returns.
void endLessonRecording(form1& w);
// Ends a lesson that is recording or paused because the program closes: it pauses, its video
// and voice files are completed, and its loop returns without the review.
void endLessonOnClose(form1& w);
// Locks (or frees) the controls that share the lesson's canvas and writer: the exports and the
// capture panel.
void lockLessonSharedControls(form1& w, bool lock);

} // namespace kestrova
