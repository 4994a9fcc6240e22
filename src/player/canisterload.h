#pragma once
// Filling the Film Canister: which video frames or picture files go into which slot, and the
// loader that reads them, stores them at their shown size and places them in twips.
#include "controls/picturecomposer.h"
#include "player/canister.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace kestrova {

class FrameSource;

// What a load command does, in the order the checks are made.
enum class CanisterLoadAction {
    NoPictures, // a picture was picked but its folder holds no file of its type: nothing changes
    NeedVideo,  // no video open and no picture picked: the message, then the Video Analysis panel
    UpToDate,   // the canister matches the video, marks and skip factor: not loaded again
    LoadPictures,
    LoadVideo,
};
CanisterLoadAction canisterLoadAction(bool picturePicked, int pictureCount, bool videoOpen,
                                      bool somethingchanged, int fsnumframes);

// The source items of one load, slot k taking items[k]; `more` when the 100-frame limit cut
// the list (filmStripCount then reads 101).
template <typename T>
struct CanisterItems {
    std::vector<T> items;
    bool more = false;
};

// Frames Mark In, Mark In + d, ... up to the last one not beyond Mark Out, at most 100, never
// past the video's last frame. Mark In is rounded halves to even, as the slider holds it; the
// range length Mark Out - Mark In + 1 too. At least Mark In's frame when the video has frames.
CanisterItems<qint64> canisterVideoFrames(double markin, double markout, int skip, qint64 frameCount);

// Every file of the picked picture's folder with the same extension (letter case ignored, as
// the folder's file list matches), sorted by name, at most 100.
CanisterItems<QString> canisterPictureFiles(const QString& pickedPicture);

// Picture k of a load (Format_RGB32 or any format), null when it cannot be read.
using CanisterPictureReader = std::function<QImage(int k)>;
// The picture of one video frame, null when there is none.
using CanisterFramePicture = std::function<QImage(qint64 frame)>;
// Slot k takes the picture of frames[k], asked for in the order of the slots.
CanisterPictureReader framePictureReader(std::vector<qint64> frames, CanisterFramePicture picture);
// Frames of a video read from a source of their own. The source is read forward only, in the
// order given; flip as the player shows.
CanisterPictureReader videoPictureReader(FrameSource& source, std::vector<qint64> frames, FlipMode flip);
CanisterPictureReader pictureFileReader(QStringList files);

// Where the loaded slots are placed, twips: a picture of the first picture's size is shown a
// quarter of the panel frame wide; a slot passing the window's width starts a new row.
struct CanisterPlacement {
    double frameWidth = 0;  // ImageContentFrame.Width
    double windowWidth = 0; // the main window's Width
};
struct CanisterStorage {
    QSize displayBox;       // the largest size a frame is shown at, pixels; empty: no limit
    qint64 byteBudget = kDefaultCanisterBudget; // for all 100 pictures
};

struct CanisterLoadResult {
    int fsnumframes = 0;
    int filmStripCount = 0;
    bool canceled = false;
};

// Loads a list of pictures into an emptied canister, one slot at a time. Runs on the window
// thread; between slots the caller may serve events, show progress or cancel. A picture that
// cannot be read leaves its slot counted and taken but without a picture.
class CanisterLoader {
public:
    CanisterLoader(FilmCanister& canister, CanisterPictureReader reader, int count, bool more,
                   CanisterPlacement placement, CanisterStorage storage = {});

    // Reads, stores and places the next slot; false once every slot is loaded.
    bool loadNext();
    bool done() const { return loaded_ >= count_; }
    int loaded() const { return loaded_; }
    int total() const { return count_; }

    // Loads to the end. `progress(loaded, total)` runs after each slot; answering false cancels,
    // keeping the slots loaded so far.
    CanisterLoadResult run(const std::function<bool(int loaded, int total)>& progress = {});

private:
    QImage storedPicture(QImage picture) const; // at the size and format it is kept at
    void store(QSize naturalSize, QImage picture);
    void place(CanisterSlot& slot);

    FilmCanister& canister_;
    CanisterPictureReader reader_;
    int count_ = 0;
    bool more_ = false;
    CanisterPlacement placement_;
    CanisterStorage storage_;
    int loaded_ = 0;
    double scale_ = 0;  // twips of a slot per twip of picture, from the first readable picture
    double x_ = 0;      // running left edge and top of the placement, twips
    double top_ = 0;
};

// The canister slider's maximum after a load (0 for an empty canister, never -1).
int canisterSliderMax(int fsnumframes);

// After a load that changed the slider's maximum, the selection and the loop range cover the
// whole canister; with an unchanged maximum both stay (nullopt).
struct CanisterRange {
    int selStart = 0;
    int selLength = 0;
    int autoreverseStart = 0;
    int autoreverseStop = 0;
};
std::optional<CanisterRange> canisterRangeAfterLoad(int oldMax, int newMax);
// The whole canister as the selection and loop range (after a new video, a picture conversion).
CanisterRange wholeCanisterRange(int sliderMax);

} // namespace kestrova
