#pragma once
// The message and progress window: a line of text, a progress bar and Cancel, shown modally
// while long work runs in timer ticks and control events.
//
// A wait is identified by a token, so that a completion always ends the wait it belongs to:
//     const int token = msg->startWait();     // before starting the work
//     ... start the work; when it completes it calls msg->finishWait(token) ...
//     msg->waitModal(token);                  // returns at once when the work already completed
//     if (msg->canceled) ...
// A completion of an earlier wait never ends a newer one.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kestrova {

class MsgForm : public QDialog {
    Q_OBJECT
public:
    explicit MsgForm(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Command1 = nullptr;   // Cancel
    bool canceled = false;

    int startWait();
    void finishWait(int token);
    void waitModal(int token);

    void Command1_Click();

protected:
    // Esc does nothing: the window ends by the work's completion, by Cancel or at shutdown.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int currentToken_ = 0;
    bool currentFinished_ = false;
};

} // namespace kestrova
