#pragma once
// Moving a finished file over its target, for every writer that writes under a temporary name.
#include <QString>

namespace kestrova {

// Renames `from` over `to` in one step (an existing `to` is replaced) and releases `from` when it
// is a temporary file (see temporaryRenamed). False with *error set when that fails; `from` is then left where it is.
bool replaceFile(const QString& from, const QString& to, QString* error);

} // namespace kestrova
