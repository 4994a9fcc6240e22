#pragma once
// The video library window's public fields that the frame sets; the full window comes with
// the video library and keeps these members.
#include <QString>

class QWidget;

namespace kestrova {

struct VideoExplorer {
    QString rootdir;      // the library's root folder, Windows form ("\KestrovaVideos")
    QString filename;     // the file chosen, empty when none
    QString currentName;  // the student or pro chosen
    QString dirPath;      // the folder list's path (the student's or pro's parent folder)
    // Shows the library modally; `filename` then holds the choice.
    void showModal(QWidget* parent);
    static VideoExplorer& instance()
    {
        static VideoExplorer window;
        return window;
    }
};

} // namespace kestrova
