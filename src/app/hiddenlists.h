#pragma once
// The main window's hidden drive, folder and file lists: they only remember where the program
// last looked (a drive root, a folder, and a file pattern within it).
#include <QWidget>

namespace kestrova {

struct DriveListBox : QWidget {
    explicit DriveListBox(QWidget* parent) : QWidget(parent) { hide(); }
    QString Drive;
};

struct DirListBox : QWidget {
    explicit DirListBox(QWidget* parent) : QWidget(parent) { hide(); }
    QString Path;
};

struct FileListBox : QWidget {
    explicit FileListBox(QWidget* parent) : QWidget(parent) { hide(); }
    QString Path;
    QString Pattern = QStringLiteral("*.*");
};

} // namespace kestrova
