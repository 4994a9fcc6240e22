#pragma once
// Decoded frames kept by index within a byte budget, as a window around the playhead that
// leans towards the direction of travel. Shared by the thread that asks for frames and the
// worker that fills the window while the player is idle.
#include "controls/avowners_p.h"
#include "controls/picturepool.h"

#include <QImage>

#include <map>
#include <mutex>
#include <optional>

namespace kestrova::av {

class FrameCache {
public:
    static constexpr int64_t kDefaultBudget = 256LL * 1024 * 1024;

    // `runningBack`: the budget while the playhead runs steadily backwards, when larger. Decoding
    // only goes forwards, so every stretch of frames behind the playhead is decoded from its key
    // frame on: a window that holds more of a group decodes it fewer times.
    void setBudget(int64_t bytes, int64_t runningBack = 0);
    void clear();
    // The frame being asked for; a smaller index than the last one turns the window backwards.
    void setPlayhead(int64_t index);
    // `mayGrow`: the frame may take the cache past the budget it holds to now, up to the budget
    // in force. Frames decoded while a caller waits do not: memory the cache never held before
    // is slow to come by, and the caller would wait for it.
    void insert(int64_t index, SharedFrame frame, bool mayGrow = true);
    SharedFrame find(int64_t index) const;
    // The cached frame nearest to `index`, preferring earlier ones; null when empty.
    SharedFrame nearest(int64_t index) const;
    int64_t bytes() const;
    // The mean buffer size of the decoded frames held; 0 when none is.
    int64_t typicalFrameBytes() const;

    // The frame to decode next while idle: the first one missing from the playhead on in the
    // direction of travel, when the budget would keep it; none when that side is full.
    std::optional<int64_t> nextToFill(int64_t frameCount) const;
    // Frames first..last would all be kept beside the cached frames nearer the playhead: a
    // group decoded from its key frame then stays whole instead of losing its first frames as the
    // later ones come.
    bool keepsAll(int64_t first, int64_t last) const;
    // The playhead's last move was backwards.
    bool backward() const;
    // The playhead runs steadily backwards: the budget for that is in force.
    bool runningBack() const;

    // Pictures may be kept ready for the next few frames in the direction of travel, converted
    // ahead of the steps that show them; they count against the budget. A playhead that moved
    // twice in a row by the same distance (up to kMaxStride frames, as a film strip read at a
    // skip factor) has them ready at that distance: the frames in between are only decoded.
    static constexpr int kReadyPictures = 3;
    // Moves in a row of one distance and direction after which the playhead counts as running
    // (playing, a held key): then fewer frames are kept behind it and more of the way ahead fits.
    static constexpr int64_t kSteadyRun = 8;
    static constexpr int64_t kMaxStride = 64;
    struct Pending {
        int64_t index = -1;
        SharedFrame frame;
        QSize size; // the picture's size; empty: the frame's own
    };
    // The size pictures are made at from now on (empty: the frame's own); pictures of another
    // size are dropped.
    void setPictureSize(QSize size);
    // The nearest of those frames that is cached and has no picture yet.
    std::optional<Pending> nextToPrepare() const;
    // Kept only while `frame` is still the cached frame `index` and `index` is still one of them.
    void attachPicture(int64_t index, const AVFrame* frame, QImage picture);
    // The picture kept for `index` (the playhead), else null.
    QImage takePicture(int64_t index);
    // Pictures let go of unshown (stale, replaced, refused) go to `spare` for their memory; null:
    // they are freed.
    void setSparePictures(PicturePool* spare) { spare_ = spare; }

private:
    bool runsBack() const;  // with mutex_ held
    int64_t budget() const; // with mutex_ held: the budget in force
    void evict() { evict(budget()); }
    void evict(int64_t most);
    int64_t meanFrameBytes() const; // with mutex_ held
    int64_t cost(int64_t index) const;
    bool wouldKeep(int64_t index) const;
    bool wantsPicture(int64_t index) const; // a whole number of strides, up to kReadyPictures, past the playhead
    void dropPicture(int64_t index);
    void dropStalePictures();

    struct Entry {
        SharedFrame frame;
        int64_t bytes = 0;
    };
    // Guards every field below; held only for map work, never while decoding or converting.
    mutable std::mutex mutex_;
    std::map<int64_t, Entry> frames_;
    int64_t bytes_ = 0;                // running total of the entries' buffer sizes and the pictures
    int64_t budget_ = kDefaultBudget;
    int64_t runningBackBudget_ = 0;
    int64_t playhead_ = 0;
    bool backward_ = false;
    int64_t lastMove_ = 0; // distance of the playhead's last move
    int64_t run_ = 0;      // moves in a row of that distance and direction
    int64_t stride_ = 1;   // distance between the frames pictures are kept ready for
    std::map<int64_t, QImage> pictures_; // converted ahead, by frame index
    QSize pictureSize_;
    int64_t pictureBytes_ = 0;
    PicturePool* spare_ = nullptr; // locks itself; set before the cache is shared
};

} // namespace kestrova::av
