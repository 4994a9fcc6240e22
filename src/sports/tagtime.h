#pragma once
// The tag replay lead window (caption "Form2"): the seconds before a tag at which its replay
// starts. Its OK sets the clip cutter's lead and unloads the window; closing it any other way
// leaves the lead as it was. One instance, loaded on first use and owned by the main window.
#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrova {

class tagtime : public QDialog {
    Q_OBJECT
public:
    static tagtime* instance();
    static bool loaded();
    static void unload();
    static void setOwner(QWidget* owner);

    QLabel* Label1 = nullptr;
    QLineEdit* TagTimeNum = nullptr;   // lead time in seconds, as text
    QPushButton* OkTag = nullptr;

    void showModal();
    void OkTag_Click();

private:
    explicit tagtime(QWidget* parent);

    static QPointer<tagtime> instance_;
    static QPointer<QWidget> owner_;
};

} // namespace kestrova
