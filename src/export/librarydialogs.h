#pragma once
// The two small dialogs of the video library: `Dialog` asks for one name and cleans it for use
// as a folder name; `RootNav` picks or creates the library's root folder.
#include <QDialog>
#include <QPointer>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace kestrova {

// Loaded at its first use and hidden between uses, so `Text1` keeps the last name for the
// caller (and for the root dialog's next Create New Folder).
class Dialog : public QDialog {
public:
    static Dialog* instance(QWidget* owner);
    static void unload();

    // Shows the dialog modally; returns the cleaned name after OK, "" however else it was left.
    QString askName();

    QLineEdit* Text1 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void OKButton_Click();
    void CancelButton_Click();

private:
    explicit Dialog(QWidget* owner);
    void showEvent(QShowEvent* event) override;
    static QPointer<Dialog> instance_;
};

// Made afresh at each showing; OK hands back the folder shown.
class RootNav : public QDialog {
public:
    explicit RootNav(const QString& root, QWidget* owner);

    QComboBox* Drive1 = nullptr;
    QListWidget* Dir1 = nullptr;
    QPushButton* Command3 = nullptr;   // Create New Folder
    QPushButton* Command2 = nullptr;   // CANCEL
    QPushButton* Command1 = nullptr;   // OK

    QString path() const { return path_; }   // the folder shown, native

    void Drive1_Change();
    void Command3_Click();

private:
    void showFolder(const QString& folder);
    void openEntry(QListWidgetItem* item);
    QString path_;
};

// Shows the root folder dialog for `root`; the chosen folder, or empty after CANCEL.
QString chooseLibraryRoot(const QString& root, QWidget* owner);

} // namespace kestrova
