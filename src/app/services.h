#pragma once
// Message boxes, file dialogs, beeps, program starts and web links go through these services,
// so that flows can be tested end to end: with test hooks installed, nothing is shown or
// started; calls are recorded and answers come from a script.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QFileDialog;
class QWidget;

namespace kestrova {

// Buttons, icons and answers, numbered as the program's message boxes have always numbered them.
enum MsgBoxStyle {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
    vbRetryCancel = 5, vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
};
enum MsgBoxResult { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// The product caption, title of most message boxes ("Kestrova!" until start-up sets it).
QString productCaption();
void setProductCaption(const QString& caption);

// A message box; an empty title shows the program title "Kestrova!". Returns an MsgBoxResult.
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = QString(),
           QWidget* parent = nullptr);
// A message with an OK button that waits for no answer: shown beside `parent`, which goes on
// working and keeps the keyboard. For what happens while the coach records (a lesson's voice that
// fails, the files kept at start), where a box that waits would stop the recording.
void showNotice(const QString& prompt, int style = vbOKOnly, const QString& title = QString(),
                QWidget* parent = nullptr);

// File dialogs: the chosen path, empty when cancelled. A filter has the form
// "Name|*.a;*.b|Name|*.c", and its patterns match without regard to letter case. The default
// extension ("avi" or ".avi") is added to a typed name without one; only its first three
// letters count, so a longer text such as ".avi;*.wmv" gives "avi". `folder` or `path` is a folder or a
// proposed file name (a bare name proposes it in the current folder).
QString GetOpenFileName(const QString& title, const QString& folder, const QString& filter,
                        QWidget* parent = nullptr, const QString& defaultExtension = QString());
// An open dialog that picks one or more files: the chosen paths, none when cancelled. Under
// test hooks, one file answer holds the paths separated by "\n".
QStringList GetOpenFileNames(const QString& title, const QString& folder, const QString& filter,
                             QWidget* parent = nullptr);
QString GetSaveFileName(const QString& title, const QString& path, const QString& filter,
                        QWidget* parent = nullptr, const QString& defaultExtension = QString(),
                        bool confirmOverwrite = true);

// What a file dialog is asked to show.
struct FileDialogRequest {
    bool save = false;
    QString title, start, filter, defaultExtension;
    bool confirmOverwrite = true;   // save dialogs only
};
// The dialog the services show, built but not yet shown.
std::unique_ptr<QFileDialog> makeFileDialog(const FileDialogRequest& request, QWidget* parent = nullptr);

void Beep();

// Starts a program with an argument list (no shell) without waiting; false when it cannot start.
bool startProgram(const QString& program, const QStringList& arguments = {},
                  const QString& workingFolder = QString());

// Opens a web address in the browser: only http and https addresses open.
bool openWebAddress(const QString& address);
// Shows a folder in the file manager.
bool openFolder(const QString& folder);

// What the services did while hooks were installed, and the answers they give.
struct ServiceHooks {
    struct Message { QString title, text; int style = 0; };
    struct Dialog { QString kind, title, folder, filter, defaultExtension; };
    struct Start { QString program; QStringList arguments; };

    QList<Message> messages;      // message boxes and notices
    QList<int> messageAnswers;    // consumed in order; when empty, the first button answers
    // When set, a message box waits for its answer as a shown one does, serving events until this
    // holds: a person who has not answered yet. Notices never wait.
    std::function<bool()> answeredWhen;
    QList<Dialog> dialogs;
    QStringList fileAnswers;      // consumed in order; when empty, the dialog is cancelled
    // When set, file dialogs are built for real and handed to this instead of the answers:
    // it fills in the dialog and accepts or rejects it, without showing it modally.
    std::function<void(QFileDialog&)> fileDialogDriver;
    int beeps = 0;
    QList<Start> starts;
    bool startSucceeds = true;
    QStringList openedAddresses;  // web addresses and folders
    bool cancelProgress = false;  // a progress dialog is cancelled at its first step
    bool renameCrossesDisks = false;  // a move's rename reports another disk (EXDEV), as onto a stick
    std::function<void()> whileCopying;  // runs as each part of a copy is written (a stick taken away)
};

// Installs fresh hooks (replacing any) and returns them; nullptr while not installed.
ServiceHooks& installServiceHooks();
void removeServiceHooks();
ServiceHooks* serviceHooks();

} // namespace kestrova
