#pragma once
// Pictures handed out earlier, kept for their memory: once no one else holds one, the next
// picture of its size is written over it instead of into a new buffer. A fresh full-size buffer
// is a fresh mapping (blocks of 1 MB and up go back to the system when freed), which costs
// thousands of page faults and the kernel's zeroing. Locks itself: a thread that reads frames
// and one that converts ahead may share it.
#include <QImage>

#include <deque>
#include <mutex>

namespace kestrova {

class PicturePool {
public:
    static constexpr size_t kDefaultKept = 3;
    // `kept`: the most pictures followed, held elsewhere or free.
    explicit PicturePool(size_t kept = kDefaultKept) : most_(kept) {}

    // Keeps `picture` (the oldest kept one goes); a null picture is ignored.
    void give(QImage picture);
    // A kept picture of `size` that no one else holds any more, else null.
    QImage take(QSize size);
    // Lets go of every kept picture.
    void clear();

private:
    std::mutex mutex_;
    size_t most_;
    std::deque<QImage> kept_;
};

} // namespace kestrova
