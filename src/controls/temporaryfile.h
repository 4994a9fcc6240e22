#pragma once
// Temporary names for files that replace others: a writer writes beside its target under a
// name that no other file can have, and only a finished, checked file is renamed over the target.
#include <QString>

namespace kestrova {

// Creates an empty file beside `target`, exclusively (it is never an existing file), named
// "<target's base name>.<8 hex digits>.part.<target's extension>"; the base name is shortened
// where the whole would pass the 255-byte limit of a name. Empty with *error set when the folder
// refuses it.
QString createTemporaryBeside(const QString& target, QString* error);

// Renames `from` to a name that no file has beside `target`: "<base>-<word>.<extension>", else
// "<base>-<word>-2.<extension>" and so on. The name taken; empty when the rename failed.
QString keepUnderOwnName(const QString& from, const QString& target, const QString& word);

} // namespace kestrova
