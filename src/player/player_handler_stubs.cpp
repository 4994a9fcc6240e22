// The analysis player's handlers that the panels, menus and keys call, until the player's
// opening, engine, play and position code lands.
#include "app/form1.h"

#include "app/standins.h"

namespace kestrova {

// The full version opens a video, clip list or picture in the left player.
void form1::Start(QString& fileName) { noteCall("Start " + fileName); }

// The full version opens dlg.FileName in the left player; the file joins the recent files
// whether or not it opened.
void form1::loadNewFile()
{
    noteCall("loadNewFile");
    if (!dlg.FileName.isEmpty())
        addRecentFile(dlg.FileName);
}

// The full version chooses a file through the open dialog or the video library and opens it.
void form1::MnuOpen_Click() { noteCall("MnuOpen_Click"); }

// The full version starts the open dialog in a camera card's picture folder.
void form1::BrowseMemoryStick_Click() { noteCall("BrowseMemoryStick_Click"); }

// The full version shows the audio output window (1) or takes a quick snapshot (2).
void form1::PLAYDVD_Click(int index) { noteCall(QString("PLAYDVD_Click(%1)").arg(index)); }

// The full version stops playback, the canister sequencer, the writer and the cameras.
void form1::stopPlayback() { noteCall("stopPlayback"); }

// The full version plays or stops the current panel.
void form1::Pause_Click() { noteCall("Pause_Click"); }

// The full version steps back one frame, or plays slower.
void form1::Slower_Click() { noteCall("Slower_Click"); }

// The full version steps forward one frame, or plays faster.
void form1::Faster_Click() { noteCall("Faster_Click"); }

// The full version runs play/stop (0), slower (1) or faster (2).
void form1::StartMenu_Click(int index) { noteCall(QString("StartMenu_Click(%1)").arg(index)); }

// The full version reverses the direction; on the capture panel it toggles recording.
void form1::Direction_Click() { noteCall("Direction_Click"); }

// The full version runs Direction_Click.
void form1::reverseMenu_Click() { noteCall("reverseMenu_Click"); }

// The full version writes the player speed into the status bar.
void form1::showPlayerSpeed() { noteCall("showPlayerSpeed"); }

// The full version toggles AutoSeek Mode and saves it.
void form1::AutoSeekMenu_Click() { noteCall("AutoSeekMenu_Click"); }

// The full version seeks the left player to the slider and follows with the right one.
void form1::Slider1_Scroll() { noteCall("Slider1_Scroll"); }

// The full version selects the step tool.
void form1::StepMenu_Click() { noteCall("StepMenu_Click"); }

// The full version puts the players at Mark In.
void form1::jumpstart_Click() { noteCall("jumpstart_Click"); }

// The full version steps the range cycle of the current panel.
void form1::AutoReverse_Click() { noteCall("AutoReverse_Click"); }

// The full version steps Mark In / Mark Out / Mark All.
void form1::cycleMarkRange() { noteCall("cycleMarkRange"); }

} // namespace kestrova
