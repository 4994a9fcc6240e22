#pragma once
// The picture viewer: one still picture with "Copy", "Save", "Print" and "Close" over its top
// left corner. The quick snapshot and the snapshot export fill one shared instance, loaded on
// first use; each picture file opened gets a window of its own. "Close" unloads a window.
// Never shown modally.
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPrinter;
class QPushButton;

namespace kestrova {

class Export : public QWidget {
    Q_OBJECT
public:
    // What the viewer reads of the rest of the program when a button is pressed.
    struct Host {
        std::function<QString()> lastExportFolder;   // folder of the last export, with its "/"
        std::function<long()> jpgQuality;            // 0 .. 100
        // Saves a JPG through the movie writer; nonzero when written.
        std::function<long(const QImage&, const QString&, long)> saveJpeg;
        std::function<QRect()> pictureArea;          // the main window's picture area on the screen
        std::function<QRect()> menuBar;              // the main window's menu bar on the screen
    };
    static Host& host();

    // Shows the print dialog on the printer; false when it was cancelled. Tests replace it.
    static inline std::function<bool(QPrinter&, QWidget*)> printDialog;

    static Export* instance();
    // A window apart from the shared instance, owned like it.
    static Export* newWindow();
    static bool loaded();
    static void unload();
    static void setOwner(QWidget* owner);

    QLabel* Picture1 = nullptr;     // sized to its picture
    QPushButton* Command1 = nullptr; // "Save"
    QPushButton* Command2 = nullptr; // "Copy"
    QPushButton* Command3 = nullptr; // "Close"
    QPushButton* Command4 = nullptr; // "Print"

    // The picture shown; Picture1 takes its size.
    QImage picture() const { return picture_; }
    void setPicture(const QImage& picture);

    // Loads a picture file into Picture1 and fits the window around it; false when it cannot be read.
    bool loadPicture(const QString& fileName);

    // Scales the picture down until the window fits the screen and puts the window over the main
    // window's picture area. Showing the window does this too.
    void fitOnScreen();

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    explicit Export(QWidget* parent);

    QImage picture_;
    static QPointer<Export> instance_;
    static QPointer<QWidget> owner_;
};

// Clears the clipboard and puts the picture on it.
void copyPictureToClipboard(const QImage& picture);

} // namespace kestrova
