#pragma once
// The video library: the public fields other code reads (they outlive the window) and the
// window "Video File Explorer", which shows the videos of one student or pro in five view tabs.
#include <QDialog>
#include <QPointer>
#include <QString>

#include <array>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace kestrova {

class MIThumbnail;
class VideoExplorerWindow;
struct DirListBox;
struct FileListBox;

struct VideoExplorer {
    QString rootdir;        // the library's root folder, Windows form ("\KestrovaVideos") or native
    QString filename;       // the file chosen, empty when none
    QString currentName;    // the student or pro chosen by the last OK or double click
    QString dirPath;        // the folder list's path: the type folder (Students or Pros)
    QString LastBrowseDir;  // start folder of the next Browse; empty: the name folder
    bool FirstLaunched = false;   // the jump to a non-empty tab was made since load or name choice
    bool Firstexplore = false;    // from the end of loading to the first showing: refreshes wait

    // Shows the library modally (loading the window at its first use); the caller then reads
    // `filename`, `currentName` and `dirPath`.
    void showModal(QWidget* parent);
    // The window, loaded when it is not.
    VideoExplorerWindow* window(QWidget* parent);
    bool loaded() const { return !window_.isNull(); }

    static VideoExplorer& instance()
    {
        static VideoExplorer library;
        return library;
    }

private:
    QPointer<VideoExplorerWindow> window_;
};

class VideoExplorerWindow : public QDialog {
public:
    explicit VideoExplorerWindow(QWidget* owner);

    std::array<QPushButton*, 2> VideoType{};   // Students, Pros
    QPushButton* CreateBtn = nullptr;
    QPushButton* DeleteBtn = nullptr;
    QPushButton* browse = nullptr;
    QComboBox* Combo1 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    std::array<MIThumbnail*, 5> MT{};
    QPushButton* ChangeRoot = nullptr;
    QLabel* pathLabel = nullptr;
    QPushButton* Command1 = nullptr;           // camera memory
    QPushButton* DeleteVideoFile = nullptr;
    QPushButton* SaveOpen = nullptr;
    DirListBox* Dir1 = nullptr;
    FileListBox* File1 = nullptr;

    void Form_Load();
    void Form_Activate();
    void refreshTabs();
    void loadThumbnails(int tab);
    void VideoType_Click(int index);
    void Combo1_Click();
    void SSTab1_Click();
    void ThumbnailClick(int strip, const QString& path);
    void DblClick(const QString& path);
    void SaveOpen_Click();
    void CreateBtn_Click();
    void DeleteBtn_Click();
    void DeleteVideoFile_Click();
    void ChangeRoot_Click();
    void browse_Click();
    void Command1_Click();

    QString chosenName() const;
    QString typeFolder() const;      // native
    QString tabFolderName(int tab) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    VideoExplorer& fields() const { return VideoExplorer::instance(); }
    void setFolderList(const QString& folder);
    void fillNames();
    void chooseName(int index);
    void buildControls();
};

} // namespace kestrova
