#pragma once
// The export options window: target, frame rate, picture type and quality, output size,
// comparison layout, background, centring and skip rate of an export. Other code presets its
// controls, shows it modally and reads them afterwards; the window exports nothing itself.
// One instance: OK and Cancel only hide it, so every choice lasts until the program ends;
// the close box unloads it, and the next use starts again from the values at load.
#include "export/exportcanvas.h"

#include <QDialog>
#include <QPointer>
#include <QSize>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace kestrova {

class VideoCapX;

enum class ExportTarget { None, JustCopy, NewVideo, Convert60, Snapshot, PictureSequence };

class bmporjpg : public QDialog {
    Q_OBJECT
public:
    // What the window asks of the rest of the program when it is shown. The main window fills
    // these in once; an unset hook counts as "no" (no comparison player, size 0 x 0, no writer).
    struct Host {
        std::function<bool()> comparisonShown;     // the right player is visible
        std::function<QSize()> videoSize;          // the left video's own size, pixels
        std::function<VideoCapX*()> movieWriter;   // the hidden movie writer
        std::function<QString()> wmvProfileName;   // the chosen Windows Media profile; empty = none
        std::function<void()> showCodecs;          // the codec choice window, modal
    };
    static Host& host();

    // The window, loaded on first use (owned by the owner window when one is set).
    static bmporjpg* instance();
    static bool loaded();
    static void unload();
    static void setOwner(QWidget* owner);

    // Controls, under their own names.
    QRadioButton* JustCopy = nullptr;
    QRadioButton* AVI = nullptr;
    QRadioButton* do60FPS = nullptr;
    QCheckBox* ReverseOrder = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Command2 = nullptr;
    QLineEdit* newframeratetxt = nullptr;
    QScrollBar* framerateslider = nullptr;
    QGroupBox* PictureOptions = nullptr;
    QRadioButton* SNAP = nullptr;
    QRadioButton* PictureSequence = nullptr;
    QRadioButton* BMP = nullptr;
    QRadioButton* JPG = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* jpgQualText = nullptr;
    QScrollBar* jpgQuality = nullptr;
    QGroupBox* GeneralOptions = nullptr;
    QCheckBox* ExportWithSkip = nullptr;
    QCheckBox* ExportComparison = nullptr;
    QRadioButton* StandardFormat = nullptr;
    QRadioButton* FudgedFormat = nullptr;
    QRadioButton* AlternateFormat = nullptr;
    QRadioButton* OverTheTop = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* DefaultSettings = nullptr;
    QPushButton* WhiteBG = nullptr;
    QPushButton* BlackBG = nullptr;
    QCheckBox* CenterVideo = nullptr;
    QCheckBox* Check1 = nullptr;
    QComboBox* WidthHeight = nullptr;
    QPushButton* bmpCancel = nullptr;
    QPushButton* OKButton = nullptr;
    QCheckBox* canceled = nullptr;

    // 1 from activation on and after Cancel or the close box, 0 after OK. The main window's
    // field of the same name must be given this value as soon as the modal showing returns.
    int bmporjpg_canceled = 0;

    // Handlers.
    void Form_Activate();
    void AVI_Click();
    void JustCopy_Click();
    void do60FPS_Click();
    void SNAP_Click();
    void PictureSequence_Click();
    void Check1_Click();
    void framerateslider_Change();
    void jpgQuality_Change();
    void Command2_Click();
    void Command1_Click();
    void DefaultSettings_Click();
    void OKButton_Click();
    void bmpCancel_Click();

    // Leaves neither a target nor a picture type chosen.
    void clearTargetAndPictureType();

    // Presets the rate: the scroll bar to the whole rate, then the text to the exact rate.
    // Sources faster than 60 frames per second put the bar at its top, 60, and their own rate
    // in the text.
    void presetFrameRate(double framesPerSecond);

    // The values as their readers take them.
    ExportTarget target() const;
    bool bmpPictures() const;             // BMP chosen; otherwise pictures are JPG
    long jpgQualityValue() const;         // the number in the quality text
    double frameRate() const;             // the number in the rate text
    QSize outputSize() const;             // the chosen size item
    ComparisonLayout comparisonLayout() const;
    bool blackBackground() const;

    // A size item ("720x480"): the leading number before the last "x" and the number after it.
    static QSize parseSizeItem(const QString& item);
    // What the compression label shows.
    static QString compressionCaption(const QString& wmvProfile, const VideoCapX* writer);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    explicit bmporjpg(QWidget* parent = nullptr);
    void buildControls();
    void Form_Load();
    void showCompression();

    static QPointer<bmporjpg> instance_;
    static QPointer<QWidget> owner_;
};

} // namespace kestrova
