#pragma once
// The disc burning window "CD/DVD Disc Burning": the public state that outlives the window
// (the burner object, the upload duration) and the window itself, which lists the files for a
// lesson disc, copies them into the staging folder and writes the disc.
#include "export/discburner.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kestrova {

class form1;

class BurnerFormWindow : public QDialog {
public:
    BurnerFormWindow(form1& main, QWidget* owner);

    QWidget* buttonPanel = nullptr;    // holds the list and every button; disabling it disables them
    QListWidget* List1 = nullptr;      // one full path per entry, in the order added
    QLabel* dataSizeText = nullptr;
    QCheckBox* DidBurn = nullptr;      // ticked when the user confirmed "Burn!"
    QRadioButton* ItsACD = nullptr;
    QRadioButton* ItsADVD = nullptr;
    QPushButton* emailvideo = nullptr;
    QPushButton* Email_Upload = nullptr;
    QPushButton* Command2 = nullptr;   // designed "Save Lesson": unloads the window
    QPushButton* Explore = nullptr;
    QPushButton* cmdaddfile = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* Command3 = nullptr;   // "Burn!"
    QPushButton* Command1 = nullptr;   // "Close": hides the window
    qint64 dataSize = 0;               // bytes of the listed files, as last computed

    // The size label's text: the megabytes with up to two decimals and always the point
    // ("667.57 MB", "700. MB", ".5 MB"); empty for nothing.
    static QString sizeText(qint64 bytes);

    void Form_Load();
    void Form_Activate();
    void addFileToList(const QString& path);
    void updateDataSize();
    void setControlsEnabled(bool enabled);
    void copyFilesToStagingArea();

    void cmdaddfile_Click();
    void cmdDel_Click();
    void Command1_Click();
    void Command2_Click();
    void Explore_Click();
    void Command3_Click();
    void emailvideo_Click();
    void Email_Upload_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void writeDisc();
    QStringList discFiles(const QString& staging) const;
    bool libraryRootReady();
    form1& main_;
};

struct BurnerForm {
    std::unique_ptr<cSimpleCDBurner> burner;   // created while no recordable drive is known
    bool DidBurnTicked = false;                // the window's "DidBurn" tick, kept past its unloading
    // A disc image was written: without a drive the staging folder is then cleared as after a burn.
    bool imageWritten = false;

    // Refreshes main.cdStagingFolder and main.cdAvailable. While no recordable drive is known,
    // a new burner object replaces the old one first.
    void QueryCD(form1& main);
    // Empties the window's file list when the window is loaded (an unloaded window refills its
    // list from the staging folder when it is next shown).
    void clearList();

    // The window, loaded (hidden) when it is not.
    BurnerFormWindow* window(form1& main);
    bool loaded() const { return !window_.isNull(); }
    // Destroys the window; the burner object stays.
    void unload();

    static BurnerForm& instance()
    {
        static BurnerForm form;
        return form;
    }

private:
    QPointer<BurnerFormWindow> window_;
};

} // namespace kestrova
