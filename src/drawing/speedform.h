#pragma once
// The speed window "Calculate Speed", which shows a pitch, tennis or bowling result and can burn
// it into the video, and the small number windows of the speed tools: the speed font and the
// baseball and tennis distances.
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrova {

class form1;

class Speedmsg : public QDialog {
    Q_OBJECT
public:
    explicit Speedmsg(form1& owner);

    QLabel* Label1 = nullptr;         // "SPEED IN MPH ="
    QLabel* pitchspeed = nullptr;     // the result, set by the tool before showing
    QPushButton* SaveTextVideo = nullptr;
    QPushButton* Exit = nullptr;

    void SaveTextVideo_Click();
    void Exit_Click();

private:
    form1& owner_;
};

// One number box and OK. `take` gets the box's text on OK and says whether the window may close.
struct NumberFormLayout {
    QString name;                     // the window's name
    QString caption;
    QStringList labels;
    QString boxName;
    QString okName;
    QString shown;                    // the box's text on load
    std::function<bool(const QString&)> take;
};
// Shows the window modally until `take` lets it close or it is closed by its frame.
void showNumberForm(QWidget* parent, const NumberFormLayout& layout);

} // namespace kestrova
