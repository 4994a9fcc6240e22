#pragma once
// The overlay player window: the two videos of a comparison as two layers of one mixer, the
// right one translucent over the left. Each layer has its own play/stop, step, speed, size and
// position; Set Sync ties the pair's loop; the mix can be captured to a new AVI file.
#include <QDialog>
#include <QIcon>
#include <QRect>

class QLabel;
class QPushButton;
class QScrollBar;

namespace kestrova {

class PictureForm;
class VideoMixerX;
class form1;

// Layer rates step by 0.1 as Singles: up while below 1.0, down while above 0.2.
float fasterLayerRate(float rate);
float slowerLayerRate(float rate);
// The rate as its label shows it: up to seven significant digits.
QString layerRateText(float rate);

// Layer sizes in the mixer's design units (720 x 480 fill it): "Zoom In" makes a layer smaller
// down to 320 wide, "Zoom Out" larger up to 720 wide, 50 x 25 units a step.
struct LayerSize {
    long width = 720;
    long height = 480;
};
LayerSize smallerLayer(LayerSize size);
LayerSize largerLayer(LayerSize size);

class overlayplayer : public QDialog {
    Q_OBJECT
public:
    // Makes the mixer; tests put a stand-in here before the window is built.
    static inline VideoMixerX* (*mixerFactory)(QWidget* parent) = nullptr;

    // Reads the two paths from the main window and uses its save dialog and picture store.
    explicit overlayplayer(form1& main);
    ~overlayplayer() override;

    VideoMixerX* vmx = nullptr;
    QPushButton* leftstatus = nullptr;
    QPushButton* Slower = nullptr;
    QPushButton* Faster = nullptr;
    QLabel* Vlspeed = nullptr;
    QPushButton* leftzoomin = nullptr;
    QPushButton* leftzoomout = nullptr;
    QScrollBar* HScroll2 = nullptr;
    QScrollBar* VScroll2 = nullptr;
    QPushButton* rightstatus = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QLabel* vl2speed = nullptr;
    QPushButton* zoominright = nullptr;
    QPushButton* zoomoutright = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QScrollBar* Transright = nullptr;
    QPushButton* Both_play_stop = nullptr;
    QPushButton* Sync = nullptr;
    QPushButton* StopSync = nullptr;
    QPushButton* SaveOverlay = nullptr;
    QPushButton* Stop = nullptr;
    QLabel* CaptureStatus = nullptr;
    QPushButton* exit_form = nullptr;

    void Form_Load();
    void leftstatus_Click();
    void rightstatus_Click();
    void Both_play_stop_Click();
    void Faster_Click();
    void Slower_Click();
    void Command3_Click();
    void Command2_Click();
    void leftzoomin_Click();
    void leftzoomout_Click();
    void zoominright_Click();
    void zoomoutright_Click();
    void HScroll1_Change();
    void VScroll1_Change();
    void HScroll2_Change();
    void VScroll2_Change();
    void Transright_Change();
    void Sync_Click();
    void StopSync_Click();
    void vmx_Complete(long LayerID);
    void SaveOverlay_Click();
    void Stop_Click();
    void exit_form_Click();
    void Form_Unload();

    // Window state, read by tests.
    long leftLayerId = -1, rightLayerId = -1;
    long leftStatus = 0, rightStatus = 0;   // 1 while the layer plays
    float leftRate = 0.5f, rightRate = 0.5f;
    long leftX = 0, leftY = 0, rightX = 30, rightY = 10;   // the mixer's design units
    LayerSize leftSize, rightSize;
    float rightAlpha = 0;
    double syncLeftMs = 0, syncRightMs = 0;
    int syncOn = 0;                          // -1 after Set Sync

    // Every way of closing the window (EXIT, the close box, Escape) ends here.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void labelScrollBars(long horizontalLeft, long verticalLeft);
    // Play/stop of one layer, its status field and its button's picture.
    void toggleLayer(long layer, long& status, QPushButton* control);
    // The mixer takes a layer's position and size fields.
    void placeLayer(long layer, QRect& kept, const QRect& place);
    void placeLeftLayer();
    void placeRightLayer();
    // One layer's step (stopped) or speed change (playing); direction +1 forward, -1 back.
    void stepOrSpeed(long layer, QPushButton* status, float& rate, QLabel* label, int direction);
    void showStatus(QPushButton* control, bool playing);
    bool showsPlay(const QPushButton* control) const;

    form1& main_;
    const PictureForm& pictures_;
    bool unloaded_ = false;
    QRect leftPlace_, rightPlace_;   // each layer's place as last set, in design units
};

} // namespace kestrova
