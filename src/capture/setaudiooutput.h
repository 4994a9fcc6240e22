#pragma once
// The audio output window ("Set Audio Output Device"): chooses the sound output the players use,
// among the system's outputs and "Default". Each choice sets the main window's device at once;
// OK also gives it to the left player. Built afresh at each opening.
#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QPushButton;

namespace kestrova {

class form1;

class setaudiooutput : public QDialog {
    Q_OBJECT
public:
    explicit setaudiooutput(form1& owner);

    QLabel* Label1 = nullptr;
    QComboBox* AudioDevice = nullptr;   // the outputs, then "Default"
    QPushButton* OkButton = nullptr;

    void showModal();
    void AudioDevice_Click();
    void OkButton_Click();

private:
    long chosenDevice() const;          // -1 for "Default" or nothing chosen

    QPointer<form1> form_;
};

} // namespace kestrova
