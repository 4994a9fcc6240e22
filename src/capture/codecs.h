#pragma once
// The codec choice window ("Select A Video Codec for Final Compression"): AVI with a video and
// an audio codec, or WMV with a Windows Media profile. Each choice is applied at once to the
// hidden movie writer; OK also keeps the preferred AVI codec. OK and Cancel only hide the
// window, so its lists keep their selections; its close box unloads it.
#include <QDialog>
#include <QPointer>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace kestrova {

class form1;
class VideoCapX;

class Codecs : public QDialog {
    Q_OBJECT
public:
    // The window of this main window, loaded on first use.
    static Codecs* instance(form1& main);
    static bool loaded();
    static void unload();

    // Shows the window modally; the caller then reads DoAVI, CodecsCanceled, UserCodec and the
    // writer's three indexes.
    void showModal();

    QGroupBox* aviFrame = nullptr;       // "AVI Codec Settings"
    QComboBox* AviVideo = nullptr;
    QComboBox* AviAudio = nullptr;
    QPushButton* showProperties = nullptr;
    QGroupBox* wmvFrame = nullptr;       // "Windows Media Settings"
    QComboBox* WmvVideo = nullptr;
    QPushButton* DoAVI = nullptr;        // "Create AVI"
    QPushButton* DoWMV = nullptr;        // "Create WMV"
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;              // Escape: as Cancel

private:
    explicit Codecs(form1& main);
    void buildControls();
    void Form_Load();
    void prepareShowing();
    void applyCodecSelection();
    void DoAVI_Click();
    void DoWMV_Click();
    void showProperties_Click();
    void OK_Click();
    void setCaptureFileExtension(const QString& extension);
    VideoCapX* writer() const;

    form1& main_;
    bool closingByBox_ = false;
    static QPointer<Codecs> instance_;
};

} // namespace kestrova
