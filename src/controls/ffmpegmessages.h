#pragma once
// How much of FFmpeg's own logging reaches standard error. The programs say what failed in their
// own words, so FFmpeg's messages are kept to the fatal ones once a video opens, unless a program
// chose otherwise (a tool shows errors, and all FFmpeg would print when asked).
namespace kestrova {

// All: what FFmpeg prints when nobody chose, its warnings and notes (an encoder's "warning,
// clipping ... dct coefficients" is such a note).
enum class FfmpegMessages { Fatal, Errors, All };

// FFmpeg's messages of `shown` and graver reach standard error from now on, whatever opens later.
void showFfmpegMessages(FfmpegMessages shown);

// Keeps FFmpeg to its fatal messages, unless showFfmpegMessages chose already.
void quietenFfmpegUnlessChosen();

} // namespace kestrova
