#pragma once
// The bowling dashboard "RPM & SPEED": a narrow translucent tool window beside the player with
// the 24-dot rotation dial, step buttons for the left player, and the release speed and ball
// speed buttons. It takes its frames from the main window's position slider. One instance for
// the program's life: closing only hides it, so its public fields keep their values.
#include <QDialog>
#include <QPointer>

#include <array>

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kestrova {

class form1;

class bowlingdash : public QDialog {
    Q_OBJECT
public:
    // The window, made on first use as a child of `owner`.
    static bowlingdash* instance(form1& owner);

    // Fields (frames are values of the main window's slider Slider1).
    double rpmstart = 0;              // dial value of the start dot; 0 = none
    double rpmend = 0;
    bool rpmstartclicked = false;
    bool rpmendclicked = false;
    long markinrelease = 0;           // the release frame, taken with the start dot
    long markatarrow = 0;             // the ball at the fourth arrow; 0 = not taken
    long markheadpin = 0;             // the ball at the head pin

    // Controls, under their own names.
    QFrame* Frame1 = nullptr;
    std::array<QLabel*, 24> Label1{}; // the dial's dots, 0 at the top, clockwise
    QPushButton* SlowerImage = nullptr;
    QPushButton* PlayImage = nullptr;
    QPushButton* FasterImage = nullptr;
    QLabel* label2 = nullptr;         // what to do next
    QPushButton* Command3 = nullptr;  // "Release Speed"
    QPushButton* Command2 = nullptr;  // "Ball Speed"
    QLabel* Label4 = nullptr;         // RPM
    QPushButton* reset = nullptr;
    QLabel* Label5 = nullptr;         // release speed
    QPushButton* SaveRpmVideo = nullptr;
    QLabel* Label3 = nullptr;         // ball speed
    QRadioButton* righthanded = nullptr;
    QRadioButton* lefthanded = nullptr;
    QPushButton* Command4 = nullptr;  // "Exit"

    // Loads the window afresh and shows it modally.
    void showModal();

    void Form_Load();
    void Label1_Click(int index);
    void Command3_Click();
    void Command2_Click();
    void Release_Speed();
    void Speed_Ball();
    void reset_Click();
    void SaveRpmVideo_Click();
    void Command4_Click();
    void PlayImage_Click();
    void SlowerImage_Click();
    void FasterImage_Click();

    // The dot's colour as shown (red when chosen).
    QColor dotColour(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit bowlingdash(form1& owner);
    void buildControls();
    void layOutForFont();
    void setDotColour(int index, const QColor& colour);
    void setBold(QLabel* label, const QString& text);
    long sliderValue() const;
    void refuse(const QString& message);

    form1& owner_;
    static QPointer<bowlingdash> instance_;
};

} // namespace kestrova
