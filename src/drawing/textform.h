#pragma once
// The text window: the picture text, the angle text and the stopwatch text drawn over the
// video, their font size and the text colour. Every change redraws the overlay at once.
#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace kestrova {

class form1;

class TextForm : public QDialog {
    Q_OBJECT
public:
    explicit TextForm(form1& owner);

    QPlainTextEdit* PictureText = nullptr;
    QLineEdit* AngleText = nullptr;
    QLineEdit* TimerText = nullptr;
    std::array<QRadioButton*, 5> Option1{};
    QScrollBar* fontsz = nullptr;             // points, 8 .. 100
    QLineEdit* fontsizetext = nullptr;
    QLabel* Label1 = nullptr;                 // its text colour is the chosen text colour
    QPushButton* Command1 = nullptr;

    long Label1ForeColor = 0;                 // 0xBBGGRR; decides the shadow and the vendor link's colour

    // Writes a text box only when the text differs, so its change handler runs on real changes;
    // true when it did (the handler has redrawn).
    static bool setText(QLineEdit* box, const QString& text);
    static void setText(QPlainTextEdit* box, const QString& text);

    // Takes the main window's icon and selects red, which redraws: the window must be
    // reachable as the owner's text window by then.
    void Form_Load();
    void Option1_Click(int index);
    void fontsz_Change();
    void Command1_Click();

protected:
    void showEvent(QShowEvent* event) override;   // the window's activation: redraw

private:
    form1& owner_;
};

// The face colour of each text colour button (green, red, yellow, blue, black), 0xBBGGRR.
inline constexpr std::array<long, 5> kTextColours{0x00FF00, 0x0000FF, 0x00FFFF, 0xFF0000, 0x000000};

} // namespace kestrova
