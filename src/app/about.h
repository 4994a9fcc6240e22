#pragma once
// The About box: the program's title and version, the publisher's addresses, and a button that
// starts the system's information program.
#include <QDialog>

#include <array>

class QFrame;
class QLabel;
class QPushButton;

namespace kestrova {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblDisclaimer = nullptr;
    std::array<QFrame*, 2> Line1{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;

    void cmdOK_Click();
    void cmdSysInfo_Click();
    void StartSysInfo();

private:
    void Form_Load();
};

// The system information program to start: the first of a few known ones found in the
// program folder or on PATH; empty when none is installed.
QString systemInformationProgram();

// The program's documentation: the README beside the program, the repository's when the
// program runs from its build folder, or the one installed with it; empty when none is there.
QString documentationFile(const QString& programFolder);

// Help > Help's text, naming the documentation file (or, when there is none, the folder looked in).
QString helpMessageText(const QString& documentation, const QString& programFolder);

} // namespace kestrova
