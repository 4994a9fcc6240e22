/*
 * Holds pictures in a queue, oldest first, that may still be in use elsewhere; take() hands out
 * the first match nobody else shares.
 */
#include "controls/picturepool.h"

#include <algorithm>

namespace kestrova {

void PicturePool::give(QImage picture)
{
    if (picture.isNull())
        return;
    std::lock_guard lock(mutex_);
    kept_.push_back(std::move(picture));
    if (kept_.size() > most_)
        kept_.pop_front();
}

QImage PicturePool::take(QSize size)
{
    std::lock_guard lock(mutex_);
    const auto free = std::find_if(kept_.begin(), kept_.end(),
                                   [size](const QImage& kept) { return kept.size() == size && kept.isDetached(); });
    if (free == kept_.end())
        return QImage();
    // Moved out before the erase, so the caller gets the only reference and can write without a
    // copy.
    QImage taken = std::move(*free);
    kept_.erase(free);
    return taken;
}

void PicturePool::clear()
{
    std::lock_guard lock(mutex_);
    kept_.clear();
}

} // namespace kestrova
