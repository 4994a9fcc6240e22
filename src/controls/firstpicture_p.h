#pragma once
// The first picture of a video or picture file, read from the start of the file without indexing
// it: a thumbnail needs one frame, and indexing a long recording reads all of it.
#include <QImage>
#include <QString>

#include <functional>

namespace kestrova::av {

// The first picture in presentation order at native size, decoded on one thread; null when the
// file cannot be decoded or `stop` (asked between reads) answered true.
QImage firstPicture(const QString& path, const std::function<bool()>& stop);

} // namespace kestrova::av
