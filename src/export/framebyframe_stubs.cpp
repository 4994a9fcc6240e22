// The frame-by-frame export road until it lands: its set-up, the engine's painter and their
// cancel come with it.
#include "app/form1.h"

#include "app/standins.h"

namespace kestrova {

// The full version prepares the writer and canvas, runs the engine's painter one frame per tick
// behind the progress window and handles a cancel; it ends in the open offer or the end step.
form1::ExportNext form1::frameByFrameExport()
{
    noteCall("frameByFrameExport");
    return ExportNext::End;
}

} // namespace kestrova
