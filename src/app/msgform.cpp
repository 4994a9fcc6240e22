/*
 * Shows a frameless box with a text, a progress bar and Cancel, and holds its caller in a modal
 * loop while work goes on. Completion and Cancel both end that loop by hiding the box, and the
 * canceled flag tells the caller which it was.
 */
#include "app/msgform.h"

#include "app/namedwidgets.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace kestrova {

MsgForm::MsgForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("MsgForm");
    setFixedSize(toPixels(4545), toPixels(900));
    setAutoFillBackground(true);
    setBackColor(this, QColor(0xB4, 0xB4, 0xB4));

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFrameShape(QFrame::Box);
    Label1->setAutoFillBackground(true);
    Label1->setStyleSheet("background-color: white; font-weight: bold;");
    placeTwips(Label1, 30, 30, 4455, 525);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setTextVisible(false);
    placeTwips(ProgressBar1, 30, 570, 3165, 255);
    Command1 = new QPushButton("Cancel", this);
    Command1->setObjectName("Command1");
    placeTwips(Command1, 3270, 600, 1215, 255);
    connect(Command1, &QPushButton::clicked, this, &MsgForm::Command1_Click);
}

int MsgForm::startWait()
{
    currentFinished_ = false;
    return ++currentToken_;
}

void MsgForm::finishWait(int token)
{
    if (token != currentToken_)
        return;
    currentFinished_ = true;
    // Hiding a dialog ends its exec(), which lets waitModal return.
    if (isVisible())
        hide();
}

void MsgForm::waitModal(int token)
{
    // With the work already over, nothing would come to hide the box. showEvent does not run on
    // this path, so canceled is cleared here.
    if (token != currentToken_ || currentFinished_) {
        canceled = false;
        return;
    }
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    exec();
}

void MsgForm::Command1_Click()
{
    canceled = true;
    hide();
}

void MsgForm::keyPressEvent(QKeyEvent* event)
{
    // QDialog would close on Esc with canceled still false, which looks like completed work.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void MsgForm::showEvent(QShowEvent* event)
{
    canceled = false;
    QDialog::showEvent(event);
}

} // namespace kestrova
