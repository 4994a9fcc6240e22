#pragma once
// Deinterlacing through libavfilter. A frame's pts is its index on the way in; on the way out it
// is the output index (doubled, plus one for the second field, when every field becomes a frame).
#include "controls/avowners_p.h"

namespace kestrova::av {

class Deinterlacer {
public:
    enum class Mode {
        InterlacedFrames, // one frame out per frame in; progressive frames pass untouched
        EveryField,       // two frames out per frame in, one per field (field-rate bob)
    };
    enum class FieldOrder { Auto, TopFirst, BottomFirst };

    void setMode(Mode mode, FieldOrder order);
    // Forgets buffered frames, e.g. after a seek; the filter is rebuilt for the next frame.
    void reset() { graph_.reset(); }
    bool push(const AVFrame& frame);
    // Signals the end of the stream so the last frames come out.
    void drain();
    // The next frame out, or null when the filter needs more input.
    FramePtr pull();

private:
    bool build(const AVFrame& like);

    Mode mode_ = Mode::InterlacedFrames;
    FieldOrder order_ = FieldOrder::Auto;
    GraphPtr graph_;
    AVFilterContext* source_ = nullptr; // owned by graph_
    AVFilterContext* sink_ = nullptr;   // owned by graph_
    int width_ = 0;
    int height_ = 0;
    int format_ = -1;
};

} // namespace kestrova::av
