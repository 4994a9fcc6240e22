#pragma once
// Rewriting a recording that was cut off (its writer killed) into a whole file of the same kind.
#include <QString>

#include <functional>

namespace kestrova::av {

// Copies the packets of the AVI or ASF file `source` that can still be read, unchanged, into
// `target` (an existing file, overwritten), which then has a complete header and index. False
// with *error set when nothing could be read or written; no video picture counts as nothing.
// `progress`, when given, hears the percent of the source read so far; false from it stops the
// copy (false is returned).
bool copyReadablePackets(const QString& source, const QString& target, QString* error,
                         const std::function<bool(int percent)>& progress = {});

} // namespace kestrova::av
