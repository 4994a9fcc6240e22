#pragma once
// Decoded frames kept by index within a byte budget, as a window around the playhead that
// leans towards the direction of travel.
#include "controls/avowners_p.h"

#include <map>

namespace kestrova::av {

class FrameCache {
public:
    static constexpr int64_t kDefaultBudget = 256LL * 1024 * 1024;

    void setBudget(int64_t bytes);
    void clear();
    // The frame being asked for; a smaller index than the last one turns the window backwards.
    void setPlayhead(int64_t index);
    void insert(int64_t index, SharedFrame frame);
    SharedFrame find(int64_t index) const;
    // The cached frame nearest to `index`, preferring earlier ones; null when empty.
    SharedFrame nearest(int64_t index) const;
    int64_t bytes() const { return bytes_; }

private:
    void evict();
    int64_t cost(int64_t index) const;

    struct Entry {
        SharedFrame frame;
        int64_t bytes = 0;
    };
    std::map<int64_t, Entry> frames_;
    int64_t bytes_ = 0;                // running total of the entries' buffer sizes
    int64_t budget_ = kDefaultBudget;
    int64_t playhead_ = 0;
    bool backward_ = false;
};

} // namespace kestrova::av
