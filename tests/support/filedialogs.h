#pragma once
// Driving a real file dialog of the services offscreen, as a person would: what its filter
// entries are called, what it lists under each, and a typed name accepted.
#include <QString>
#include <QStringList>

class QFileDialog;

namespace kestrova::test {

// The entries of the dialog's file type list, as shown.
QStringList filterEntries(const QFileDialog& dialog);

// The files the dialog lists in its folder once `entry` is chosen, sorted; waits until the
// listing equals `expected` (the folder is read in the background) or a few seconds passed.
QStringList listedUnder(QFileDialog& dialog, const QString& entry, const QStringList& expected);

// Types `name` into the file name box and accepts the dialog. A question the dialog asks then
// (whether to replace a file) is answered No, which leaves the dialog open; returns the
// questions asked.
QStringList typeAndAccept(QFileDialog& dialog, const QString& name);

} // namespace kestrova::test
