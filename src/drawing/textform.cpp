/*
 * Builds the text entry window and passes each edit in it on as a redraw of the picture by the
 * owner. The widgets themselves hold the texts and the font size, while the chosen colour is also
 * kept in Label1ForeColor. The constructor fills in the starting values before it connects the
 * text boxes and the size bar, so building the window draws nothing. Form_Load then makes the
 * first colour choice through the same handler as a user's click.
 */
#include "drawing/textform.h"

#include "app/form1.h"
#include "app/namedwidgets.h"
#include "app/vbcompat.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace kestrova {

TextForm::TextForm(form1& owner)
    : QDialog(&owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      owner_(owner)
{
    setObjectName("TextForm");
    setWindowTitle("Text Entry");
    setFixedSize(toPixels(4800), toPixels(4200));

    PictureText = placed(new QPlainTextEdit(this), "PictureText", 120, 120, 4560, 1200);
    AngleText = placed(new QLineEdit(this), "AngleText", 120, 1440, 4560, 360);
    AngleText->setFont(QFont("Courier New", 12));
    TimerText = placed(new QLineEdit(this), "TimerText", 120, 1920, 4560, 330);

    auto* settings = placed(new QLabel("Font Settings", this), "Label1", 120, 2400, 1800, 255);
    Label1 = settings;
    for (int i = 0; i < 5; ++i) {
        Option1[i] = placed(new QRadioButton(this), QString("Option1(%1)").arg(i), 120 + i * 480, 2760, 420, 300);
        Option1[i]->setStyleSheet(QString("QRadioButton { background-color: %1; }")
                                      .arg(colorFromBgr(unsigned(kTextColours[i])).name()));
        // A change of colour toggles two buttons, the old one off and the new one on; acting on
        // the second alone gives one redraw.
        connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option1_Click(i);
        });
    }
    fontsz = placed(new QScrollBar(Qt::Horizontal, this), "fontsz", 120, 3240, 3000, 255);
    fontsz->setRange(8, 100);
    fontsz->setValue(12);
    // Written by hand to match the bar's 12, as the bar's handler is connected only further down.
    fontsizetext = placed(new QLineEdit(" 12", this), "fontsizetext", 3240, 3210, 600, 300);
    fontsizetext->setReadOnly(true);
    fontsizetext->setToolTip("Change width of lines and shapes");
    Command1 = placed(new QPushButton("OK", this), "Command1", 3480, 3720, 1200, 360);

    auto redraw = [this] { owner_.refreshPicturebox(); };
    connect(PictureText, &QPlainTextEdit::textChanged, this, redraw);
    connect(AngleText, &QLineEdit::textChanged, this, redraw);
    connect(TimerText, &QLineEdit::textChanged, this, redraw);
    connect(fontsz, &QScrollBar::valueChanged, this, [this] { fontsz_Change(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void TextForm::Form_Load()
{
    setWindowIcon(owner_.windowIcon());
    // A button that is already checked sends no signal, so a repeated call redraws nothing.
    Option1[1]->setChecked(true);
}

bool TextForm::setText(QLineEdit* box, const QString& text)
{
    if (box->text() == text)
        return false;
    // The box signals the change within this call, so the redraw is over before true is returned.
    box->setText(text);
    return true;
}

void TextForm::setText(QPlainTextEdit* box, const QString& text)
{
    if (box->toPlainText() != text)
        box->setPlainText(text);
}

void TextForm::Option1_Click(int index)
{
    Label1ForeColor = kTextColours[index];
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::WindowText, colorFromBgr(unsigned(Label1ForeColor)));
    Label1->setPalette(pal);
    owner_.refreshPicturebox();
}

void TextForm::fontsz_Change()
{
    fontsizetext->setText(numericText(fontsz->value()));
    owner_.refreshPicturebox();
}

void TextForm::Command1_Click()
{
    // The window is hidden, not destroyed, so its texts, size and colour remain in the widgets.
    hide();
    owner_.refreshPicturebox();
    owner_.restoreCanState();
}

void TextForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    owner_.refreshPicturebox();
}

} // namespace kestrova
