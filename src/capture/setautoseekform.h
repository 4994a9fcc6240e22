#pragma once
// The timer configuration window ("Timer Configuration Panel"): sets the AutoSeek time and the
// post-trigger time in seconds with one scroll bar. Both take effect at once; OK stores the
// AutoSeek time. Built afresh at each opening and unloaded by OK or the close box.
#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace kestrova {

class form1;

class SetAutoSeekForm : public QDialog {
    Q_OBJECT
public:
    static SetAutoSeekForm& instance(); // loads the window on first use
    static bool loaded();
    static void setOwner(form1* owner);

    QRadioButton* AutoSeekOpt = nullptr;  // "Autoseek Timer"
    QRadioButton* PostTrigOpt = nullptr;  // "Post Trigger Timer"
    QScrollBar* AutoSeekScroll = nullptr; // position p stands for 61 - p seconds
    QLineEdit* AutoSeekLimit = nullptr;   // not shown: the seconds as numeric text (" 6")
    QLabel* Label1 = nullptr;
    QPushButton* OkButton = nullptr;

    void showModal();
    void AutoSeekOpt_Click();
    void PostTrigOpt_Click();
    void AutoSeekScroll_Change();
    void OkButton_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    explicit SetAutoSeekForm(form1* owner);
    void showSeconds(int seconds);
    void unload();

    static QPointer<SetAutoSeekForm> instance_;
    static QPointer<form1> owner_;
    QPointer<form1> form_;
};

} // namespace kestrova
