#pragma once
// The main window: its state record, which every subsystem reads and writes, its controls and
// its procedures. Procedures of other subsystems are defined in their own folders.
#include "app/instancelock.h"
#include "app/layout.h"
#include "app/leftovers.h"
#include "app/pathhelpers.h"
#include "controls/audiorecorder.h"
#include "player/cliplist.h"
#include "player/canister.h"
#include "player/canistersequencer.h"
#include "player/marks.h"
#include "player/playrate.h"
#include "player/positionslider.h"
#include "drawing/calibration.h"
#include "drawing/form1hosts.h"
#include "drawing/kitetail.h"
#include "export/exportflow.h"
#include "lessons/lessonschedule.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <optional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QProgressDialog;
class QRadioButton;
class QPushButton;
class QScrollBar;
class QSlider;
class QTimer;

namespace kestrova {

class DirListBox;
class DriveListBox;
class FileListBox;
class MsgForm;
class PanelHolder;
class PictureForm;
class ClipListWindow;
class TextForm;
class KiteTailLayer;
class calibration;
class Speedmsg;
class ScrollSelection;
class TagStore;
struct FirstTags;
class VideoCapX;
class frmAbout;

class form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit form1(QWidget* parent = nullptr);
    ~form1() override;

    // ===== State record ========================================================================
    // Whole numbers keep their stored field widths: Integer fields hold 16-bit values.

    // Main window and frame
    bool folderLocked = false;        // this instance holds the instance lock
    QString filepath;
    QString fileDrive;
    QString execpath;
    bool filmStripOk = true;
    bool FilmCanOk = true;        // false in a second instance
    int origSliderLen = 0;            // twips
    bool unloading = false;
    QString vendorProduct = QStringLiteral("Kestrova!");
    int defaultImageTop = 0;          // twips
    int defaultImageLeft = 0;         // twips

    // Analysis player
    int zoomLevel = 1;
    int ImageZoomLevel = 1;
    bool forwardMotion = true;
    int frameSkip = 0;
    int superSkip = 0;
    int DoAutoReverse = 0;
    int autoreverseStart = 0;
    int autoreverseStop = 0;
    bool allowAutoReverse = true;
    bool filmStripMode = false;
    int firstFilmStripImage = 0;
    int filmStripCount = 0;
    QString filmZoom = QStringLiteral("none");
    QString lastFolder;
    double framerate = 1.0;
    double vcxRate = 0;
    double vcx3Rate = 0;
    QString lastImageLibrary;
    int kitetailindex = 0;
    int fsnumframes = 0;
    bool somethingchanged = true;
    bool useStep = false;
    bool useStep3 = false;
    bool HadToHack = false;
    double video_framerate = 0;
    double video3_framerate = 0;
    double markin = 0;                // frames
    double markin3 = 0;
    double markout = 0;
    double markout3 = 0;
    double videolength = 0;           // ms
    double numframes = 0;
    bool playing = false;
    int autoCoachFailedRecordings = 0;  // failed recordings in a row while AutoCoach Mode runs
    bool autoCoachCanCapture = false;   // the capture panel was selectable when AutoCoach Mode began
    // Entering the capture panel in AutoRecord Mode waits a second, serving events, before it
    // records; the automation timer must not act on "capture panel, not capturing" meanwhile.
    bool recordingStarting = false;
    // Camera 1 recorded and the end of its recording has not been handled yet: between the
    // camera's stop and its CaptureFinished the timer must not take the capture file as kept.
    bool recordingEndPending = false;
    // When the last recording began: only a capture file written since then was kept by it (a
    // start that fails leaves the file of an earlier recording in place).
    FileIdentity fileBeforeRecording; // camera 1's capture file as the recording started
    long playerVideoWidth = 0;        // pixels
    long playerVideoHeight = 0;
    long origVidWidth = 720;          // pixels, until a video is open
    long origVidHeight = 480;
    QString lastVideoFile;
    QString lastVideoFile3;
    long offsetX3 = 0;
    bool loadingCompare = false;
    long origVid3Width = 0;
    long origVid3Height = 0;
    bool converting60 = false;
    double frameLenMS = 0;            // ms
    double frameLenMS3 = 0;
    bool player2selected = false;
    long curpos = 0;
    bool noPromptCompare = false;
    long dualGap = 0;                 // frames
    bool MarkedOut = false;
    bool MarkedIn = false;
    int logFileNum = 0;
    bool logActive = false;
    int currentLogClip = 0;
    QString overlaysecondvideo;

    // Drawing and measurement tools
    // The drawing core owns every drawing field; the names below are views of it, so other
    // subsystems keep the window's names and no second copy can drift.
    DrawingModel drawing;
    Form1DrawingHosts drawingHosts{*this};
    DrawingTools tools{drawing, drawingHosts};
    DrawingHistory history{drawing, drawingHosts};
    OverlayRedraw overlay{drawing, drawingHosts};
    PointerRouter router{drawing, tools, history, drawingHosts};
    CanisterHandOver canisterHandOver{drawingHosts};
    static constexpr int maxLines = DrawingModel::maxLines;
    static constexpr int maxShapes = DrawingModel::maxShapes;
    static constexpr int maxDrawings = DrawingModel::maxDrawings;
    long& toolColor = drawing.toolColor;             // 0xBBGGRR
    bool& lineInProgress = drawing.lineInProgress;
    int& currentLine = drawing.currentLine;
    int& currentShape = drawing.currentShape;
    int& lastPx = drawing.lastPx;
    int& lastPy = drawing.lastPy;
    bool& FreeHandDrawing = drawing.FreeHandDrawing;
    QString& toolSelection = drawing.toolSelection;
    float& panstartx = drawing.panstartx;
    float& panstarty = drawing.panstarty;
    int& nextDrawing = drawing.nextDrawing;
    bool& drawingsSaved = drawing.drawingsSaved;
    bool& returnToCan = canisterHandOver.returnToCan;
    float& lastMouseX = drawing.lastMouseX;
    bool& gridOn = drawing.gridOn;
    long& gridColor = drawing.gridColor;
    QString& Angle1String = drawing.Angle1String;
    long& Angle1Color = drawing.Angle1Color;
    bool& Angle2Present = drawing.Angle2Present;
    bool& pictureRefreshNeeded = drawing.pictureRefreshNeeded;
    long& lightMouseColor = drawing.lightMouseColor;
    bool& lightMouseLeft = drawing.lightMouseLeft;
    float& lightMouseX = drawing.lightMouseX;
    float& lightMouseY = drawing.lightMouseY;
    bool& lightMouseOn = drawing.lightMouseOn;
    bool& clockVisible = drawing.clockVisible;
    float& circlinetop = drawing.circlinetop;
    float& circlineleft = drawing.circlineleft;
    float& circlinecenter = drawing.circlinecenter;
    float& circlinemiddle = drawing.circlinemiddle;
    float& circlineWidth = drawing.circlineWidth;
    int& circlineshape = drawing.circlineshape;      // -1: no shape in use
    float& circlinecolor = drawing.circlinecolor;
    float& circlineHeight = drawing.circlineHeight;
    QString lastDraw;
    bool refreshNeeded = false;
    // The kite tail's fields live in its core; `kitetailindex` (a canister field) is handed to it.
    KiteTail kiteTail;
    int& currentKiteTail = kiteTail.currentKiteTail;
    int& KiteTailLength = kiteTail.KiteTailLength;
    bool& kitetailsunderway = kiteTail.kitetailsunderway;
    bool& KiteTailExists = kiteTail.KiteTailExists;
    unsigned int& currentspeedcolor = kiteTail.currentspeedcolor; // 0xBBGGRR
    double baseballDistance = 60.5;   // feet
    long TennisOpponentDistance = 78; // feet
    bool SaveSpeedInfo = false;
    long SpeedFont = 17;
    bool circleconfirmed = false;

    // Capture and recording
    long dropped = 0;
    // The recording time limit in force, seconds: the box's value once entered; what the coach is
    // still typing there changes nothing.
    double timeLimitInForce = 8005;
    double Current = 0;
    int AutoSeekTime = 6;             // seconds
    int PostTriggerTime = 2;          // seconds
    bool isMonitoring = false;
    int msDVIndex = 0;
    bool CodecsCanceled = false;
    QString UserCodec = QStringLiteral("DV Video Encoder");
    long defaultaudiodevice = -1;     // -1: the system's default device
    bool do_connect = false;
    // Per camera (0 camera 1, 1 camera 2; slot 2 unused): the `cams` entry it is connected to
    // (-1 none) and its chosen `vidsize` entry.
    std::array<int, 3> camDevice{};
    std::array<int, 3> sizeIndex{};

    // Video lessons and clips
    long LessonStartTime = 0;         // ms tick count
    long LessonNextTime = 0;
    long LessonMissedFrames = 0;
    long LessonFPS = 8;
    long lastslider1 = 0;
    long lastslider3 = 0;
    long lessonmsdelay = 0;
    bool lessonActive = false;
    QString lessonfilename;
    QString audiofilename;
    long LessonFrames = 0;
    std::unique_ptr<AudioRecorder> rec; // the audio recorder; none in a second instance
    bool recCreated = false;          // true in the first instance once the recorder exists

    // Export, sharing and video library
    bool extractingVideo = false;
    QString destination;
    bool killit = false;
    int nextim = 0;
    long newVidWidth = 0;             // pixels
    long newVidHeight = 0;
    QString lastExportFolder;
    bool merging = false;
    QString cdStagingFolder;
    bool cdAvailable = false;
    QString currentStudent;
    QString currentStudentDir;
    long WWW = 0;                     // twips
    long hhh = 0;
    bool DoAVI = false;
    int bmporjpg_canceled = 0;
    QString sixtyFpsSource;           // the real video the 60 fps script reads

    // Sport modules
    long clipnum = 0;
    double Hockeystart = 2.0;         // units of 1800 ms
    double Hockeylength = 2.0;
    QString tempdatabasefile = QStringLiteral("c:\\tag1.mdb");
    QString tagfile;
    QStringList tagProblemsShown;     // tag databases whose failure was reported, until they work again
    QStringList tagListsCutShown;     // tag databases whose tags were too many for the list, once reported

    // Declared fields that no operation depends on
    int num = 0;
    QString path;
    QString firstImage;
    int lastFilecount = 0;
    long timelimit = 0;
    bool convertingColors = false;
    int lastFormHeight = 0;
    int filehandle = 0;
    bool initialized = false;
    bool noBrowser = false;
    bool AbortIt = false;
    int NewIndex = 0;
    bool doCapture = false;
    double cpos = 0;
    double setrange = 0;
    double lastSavedPos = 0;
    float lastMouseX1 = 0;
    float lastMouseX3 = 0;
    bool lastMouseVid1 = false;
    long lastpos = 0;
    long lessonredraw = 0;
    QString defaultCodec;
    int Angle1X1 = 0;
    int Angle1Y2 = 0;
    QString Angle2String;
    bool divxInstalled = false;
    int DivXIndex = 0;

    // The window's caption as last set (kept as the window's tag).
    QString Tag;

    // ===== Controls ============================================================================
    // Hidden lists of where the program last looked.
    DriveListBox* Drive1 = nullptr;
    DirListBox* Dir = nullptr;
    FileListBox* File1 = nullptr;

    // Frames: 0 the background with the tool rows and the console, 2 the hidden frame of the
    // panel holder, 3 the lesson recorder strip. Index 1 is not used on this window.
    std::array<QFrame*, 4> frameGen{};
    QFrame* Frame1 = nullptr;
    QFrame* dtoolsframe = nullptr;
    QFrame* FilmCanFrame = nullptr;
    QFrame* Frame5 = nullptr;
    QFrame* VeryTopFrame = nullptr;
    QFrame* Frame11 = nullptr;        // the console
    QFrame* StatusFrame = nullptr;
    QLabel* foldername = nullptr;
    QLabel* PlayerSpeed = nullptr;
    QLabel* ZoomText = nullptr;
    QLabel* caplabel = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    // Panels and the panel holder.
    PanelHolder* SStab = nullptr;
    std::array<QPushButton*, 3> Option1{};
    QFrame* videoFrame = nullptr;
    QFrame* ImageContentFrame = nullptr;
    QFrame* frm = nullptr;
    QFrame* RecorderBox = nullptr;
    QFrame* RecorderControlsFrame = nullptr;
    QCheckBox* ShowCamControls = nullptr;
    QPushButton* GoRecorder = nullptr;

    // Players, camera views and pictures.
    VideoCapX* VideoCapX1 = nullptr;
    VideoCapX* VideoCapX3 = nullptr;
    std::array<VideoCapX*, 2> VideoCapX2{};
    QLabel* Image1 = nullptr;
    QLabel* LaunchMon1 = nullptr;

    // Console and tool controls.
    QPushButton* Pause = nullptr;
    PositionSlider* Slider1 = nullptr;
    PositionSlider* Slider3 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QScrollBar* LineWidth = nullptr;
    QLabel* LineWidthText = nullptr;
    QPushButton* FilmstripButton = nullptr;
    QPushButton* kiteTailOpt = nullptr;
    QLineEdit* KiteTailLengthText = nullptr;
    QScrollBar* KiteTailScrollBar = nullptr;

    // Timers.
    QTimer* Timer1 = nullptr;         // Film Canister sequencer, 32 ms
    QTimer* AutoCoachTimer = nullptr;

    // Menus and the items the frame sets up.
    QMenu* FileMenu = nullptr;
    QAction* CaptureMenu = nullptr;
    QMenu* nada = nullptr;            // "Open Recent File on Left Side"
    QMenu* OpenRight = nullptr;       // "Open Recent File on Right Side"
    std::array<QAction*, 8> LastFile{}; // LastFile1..LastFile8 at 0..7
    QAction* ExitMenu = nullptr;
    QMenu* ViewMenu = nullptr;
    QAction* PlayerMenu = nullptr;
    QMenu* ImageAnalysisPanelMenu = nullptr;
    QAction* FilmStripMenu = nullptr;
    QAction* ShowMenu = nullptr;
    QMenu* AdvancedMenu1 = nullptr;
    QAction* AutoRecord = nullptr;
    QAction* AutoCoach = nullptr;
    QAction* AudioTrigger = nullptr;
    QAction* AutoZoomMenu = nullptr;
    QAction* AutoSeekMenu = nullptr;
    QAction* MagicMirrorMenu = nullptr;
    QAction* DualCam = nullptr;
    QAction* FullScreenAuto = nullptr;
    QAction* BrowseOrNot = nullptr;
    QMenu* HelpMenu = nullptr;
    QAction* visit = nullptr;
    QAction* visitwebsite = nullptr;
    QAction* visitVendor = nullptr;
    QAction* About = nullptr;

    // ----- Panels, menus and keys: tool controls and menu items -----------------------------
    // Tool row and console controls that the panel set-up enables and shows.
    QPushButton* SaveVideo = nullptr;
    QCheckBox* compare = nullptr;
    QPushButton* StepOpt = nullptr;
    QPushButton* PanOpt = nullptr;
    QPushButton* LineOpt = nullptr;
    QPushButton* LineButton = nullptr;
    QPushButton* SquareOpt = nullptr;
    QPushButton* CircleOpt = nullptr;
    QPushButton* AngleOpt = nullptr;
    QPushButton* OpenText = nullptr;
    QPushButton* UndoOpt = nullptr;
    QPushButton* ClearOpt = nullptr;
    QFrame* ColorPalette = nullptr;
    QCheckBox* StopWatch = nullptr;
    QPushButton* ZoomIn = nullptr;
    QPushButton* ZoomOut = nullptr;
    QPushButton* FullScreen1 = nullptr;
    QPushButton* Flip = nullptr;
    QPushButton* LoadCan = nullptr;
    QLineEdit* FilmSkip = nullptr;
    QScrollBar* FilmSkipScroll = nullptr;
    QPushButton* ReSync = nullptr;
    QComboBox* loadtag = nullptr;
    QPushButton* settagcapture = nullptr;
    std::array<QLabel*, 4> LabelGen{};    // 0: the tag label of the console
    QCheckBox* RecLines = nullptr;        // "Embed Drawings"
    QLabel* AudTrigFrame = nullptr;
    QWidget* panelButtons = nullptr;      // holds the three panel buttons Option1

    // Menus and items beyond those above; every item is also found by its name.
    QAction* MnuOpen = nullptr;
    QAction* BrowseMemoryStick = nullptr;
    QAction* ExportLibrary = nullptr;
    QAction* LoadPics = nullptr;
    QAction* VideoMenu = nullptr;
    QAction* LoadCanMnu = nullptr;
    QAction* SwapCompare = nullptr;
    QAction* ShowCamCon = nullptr;
    QMenu* MotionMenu = nullptr;
    QAction* reverseMenu = nullptr;
    QMenu* ToolsMenu = nullptr;
    QAction* StepMenu = nullptr;
    QAction* GridMenu = nullptr;
    QMenu* ImageMenu = nullptr;
    QMenu* ZoomMenu = nullptr;
    QAction* FlipMenu = nullptr;
    QAction* PanMenu = nullptr;
    QAction* StudentManager = nullptr;
    QAction* kitetailspeed = nullptr;     // "Show Speed"
    QAction* showBallSpeed = nullptr;
    QMenu* LessonRecorderMenu = nullptr;  // "Instructor"
    QAction* LessonRecorder = nullptr;
    QAction* tagmode = nullptr;           // "Capture Tag Mode"

    // ===== Main window and frame ===============================================================
    void Form_Load();
    void tellDamagedSoundHere();
    void enableAdvancedControls();
    void acquireInstanceLock(const QString& folder);
    void refreshCaption();            // caption := About title + " : " + currentStudent

    void Form_Resize();
    void toggleConsole();
    void ShowMenu_Click();
    void PlayerMenu_Click();
    void CaptureMenu_Click();

    void Option1_Click(int index);
    void SStab_Click(int previousTab);
    void layoutPanels();
    void setupControlsForTab();

    void About_Click();
    void visit_Click();
    void visitwebsite_Click();
    void visitVendor_Click();
    bool OpenWebpage(const QString& address);

    void ExitMenu_Click();
    void Form_Unload();

    // What interrupted writes left is cleared off the window thread once the window is up; true
    // once that is done.
    bool leftoversCleared() const { return leftoverClearing_ && leftoverClearing_->isFinished(); }
    // Clears one folder at start; tests put a step of their own here before the window starts.
    static inline LeftoverClearing::ClearFolder leftoverStep;

    // Windows of the frame, loaded on first use and kept until shutdown.
    frmAbout* aboutForm();
    MsgForm* msgForm();
    PictureForm* pictureForm();

    // The outer size in twips, as the layout reads it.
    LayoutInput layoutInput() const;

    // ----- Panels, menus and keys ----------------------------------------------------------
    void enterAnalysisTab(int previousTab);
    void enterCanisterTab();
    void lockSessionControls(bool lock);
    void Form_KeyPress(int& KeyAscii);  // KeyAscii: the character code; 0 cancels the key
    void SetAutoSeek_Click(int index);
    void BrowseOrNot_Click();
    void addRecentFile(const QString& path);
    void LastFile1_Click();
    void LastFile2_Click();
    void LastFile3_Click();
    void LastFile4_Click();
    void LastFile5_Click();
    void LastFile6_Click();
    void LastFile7_Click();
    void LastFile8_Click();

    // Operations of the later player parts, the drawing tools, capture, lessons, export and the
    // sport modules that the panels, menus and keys reach; each lives in its own folder.
    void reloadFilmCanister();
    void LoadPics_Click();
    void LoadCanMnu_Click();
    void VideoMenu_Click();
    void FilmStripMenu_Click();
    void openRightVideo(const QString& fileName);
    void compare_Click();
    void dualLock_Click();
    void SwapCompare_Click();
    void ZoomIn_Click();
    void zoomout_Click();
    void ZoomInMenu_Click();
    void ZoomOutMenu_Click();
    void AutoZoomMenu_Click();
    void FullScreenVideo_Click();
    void PanMenu_Click();
    void FlipMenu_Click();
    void dontusefilter_Click();

    void SaveDrawingState();
    void SaveAndHideAllDrawing();
    void RestoreAllDrawing();
    void restoreCanState();
    void addKiteTailPoint(float x, float y, int button);
    void NinePoints_Click();
    void LineMenu_Click();
    void SquareMenu_Click();
    void CircleMenu_Click();
    void GridMenu_Click();
    void anglemenu_Click();
    void toggleClockMenu_Click();
    void textEditMenu_Click();
    void SportsSensor_Click();
    void ClearLastMenu_Click();
    void Redo_Click();
    void ClearMenu_Click();
    void calculatespeed_Click();
    void setdistance_Click();
    void TennisSpeed1_Click(int index);
    void kitetailspeed_Click();
    void Calibrate_Click(int index);
    void showBallSpeed_Click();
    void BallSpeed_Click(int index);

    void resetTape();
    void RecordButton_Click();
    void ShowCamCon_Click();
    void AutoRecord_Click();
    void AutoCoach_Click();
    void AudioTrigger_Click();
    void MagicMirrorMenu_Click();
    void DualCam_Click();
    void FullScreenAuto_Click();
    void AutoCoachTimer_Timer();
    void GoRecorder_Click();
    void enterAutoCoach();
    void leaveAutoCoach();
    bool recordingKept() const;
    void retryAutoCoachRecording();
    void startAutoCoachRecording();
    void replayRecording();
    void closeFullScreenReplay();
    bool startTriggerMonitor();

    void LessonRecorder_Click();
    void AdvancedMenu_Click(int index);
    void openClipCutter();
    void trim_Click();

    void quickSnapshot();
    void ExportLibrary_Click();
    void StudentManager_Click();
    void emailrequest_Click();
    void BurnCD_Click(int index);

    void SetTag();
    void settagcapture_Click();
    void load_tag_info();
    void loadtag_Click(int index);
    void refillTagList();             // empties loadtag and fills it (load_tag_info)
    void reportShortTagList(const FirstTags& read);
    void tagmode_Click();
    void Check_Set_Tag_file_exist();
    bool createGameTagDatabase();     // false when it could not be made (reported)
    void Bowlingballtracker_Click();
    void exportTrackerPictures(bool& raisedSkip); // raisedSkip: the canister skip rate was raised to 5
    void axisrotation_Click();
    void Speed_Click(int index);

    // ===== Analysis player (src/player) ========================================================
    // Makes the players; tests put a scriptable stand-in here before the window is built.
    static inline VideoCapX* (*playerFactory)(QWidget* parent) = nullptr;

    // Controls of the players' transport, marks and modes (made by buildPlayerControls).
    QTimer* ex_timer = nullptr;       // the frame-step engine, precise, re-armed per tick
    QTimer* Timer3 = nullptr;         // speed bar repeat
    QPushButton* Slower = nullptr;
    QPushButton* Faster = nullptr;
    QPushButton* Direction = nullptr;
    QPushButton* AutoReverse = nullptr;   // the range button: Mark In / Mark Out / Mark All
    QPushButton* jumpstart = nullptr;
    QPushButton* JumpStop = nullptr;
    QPushButton* mark3in = nullptr;
    QPushButton* videoOpenFile = nullptr;
    QPushButton* trim = nullptr;
    QScrollBar* SpeedBar = nullptr;       // -1 .. 1, 0 at rest
    QCheckBox* dualLock = nullptr;
    QCheckBox* dontusefilter = nullptr;   // raw player mode
    QCheckBox* deinterlace = nullptr;
    QCheckBox* Sound = nullptr;
    ClipListWindow* ClipList = nullptr;
    // The range button's state is the picture it shows.
    RangeButtonImage rangeImage = RangeButtonImage::MarkInImage;
    bool engineInTick = false;        // an ex_timer tick is running
    TickPacer enginePace;             // ex_timer's exact period while it steps the players
    // The form of the loaded clip list (read when a clip is selected).
    ClipListForm clipListForm = ClipListForm::Comma;
    // The main window's file dialogs: the file last chosen, and where the next one starts.
    struct CommonDialog {
        QString FileName;
        QString InitDir;
    };
    CommonDialog dlg;
    CommonDialog CommonDialog1;

    // Opening a video and clip lists. A new video ends the speed display and the calibration of
    // the one before; the same video opened again (after a trim, in another display mode, back
    // from the capture panel without a recording) keeps them.
    enum class VideoOpening { NewVideo, SameVideo };
    void Start(QString& fileName, VideoOpening opening);
    void endMeasuresOfLastVideo();
    void clearSpeedTexts();
    FileIdentity openedVideo;   // the left player's file as it was last opened
    // The right video's own calibration, in force again when a swap brings it to the left.
    KeptCalibration rightVideoCalibration;
    void loadNewFile();
    void clearClipList();
    void nextClip();
    void setLogSelection(int clip);

    // Media entry points.
    void MnuOpen_Click();
    void videoOpenFile_Click();
    void videoFrame_OLEDragDrop(const QStringList& files);
    bool takeDroppedFile(const QStringList& files); // one file: pauses, picks Video Analysis; false otherwise
    void BrowseMemoryStick_Click();
    void PLAYDVD_Click(int index);
    bool PlayWAV(const QString& filename, bool sync = false);

    // Frame-step engine.
    void ex_timer_Timer();
    void VideoCapX1_PlayEnded();
    void VideoCapX3_PlayEnded();
    void stopPlayback();
    void setLoopRanges();

    // Play, pause, rate and direction.
    void Pause_Click();
    void playStopVideo();
    // The engine's clock starts again at the current rate (play, a rate step).
    void restartEnginePace();
    void Slower_Click();
    void Faster_Click();
    void StartMenu_Click(int index);
    void Direction_Click();
    void reverseMenu_Click();
    void increasePlaybackRate();
    void decreasePlaybackRate();
    void showPlayerSpeed();
    void SpeedBar_MouseDown();
    void SpeedBar_MouseUp();
    void SpeedBar_Scroll();
    void Timer3_Timer();
    void AutoSeekMenu_Click();

    // Position, stepping and marks.
    void Slider1_Scroll();
    void Slider3_Scroll();
    void Slider1_MouseDown();
    void stepVideoForward();
    void stepVideoBackward();
    void stepCompareVideoForward();
    void stepCompareVideoBackward();
    void StepMenu_Click();
    void StepOpt_Click();
    void refreshPlayer();
    void updatePosition();
    void focusPositionSlider();               // the arrow keys step the left video
    void jumpstart_Click();
    void JumpStop_Click();
    void mark3in_Click();
    void AutoReverse_Click();
    void cycleMarkRange();
    void VideoCapX1_DoubleClick();
    void VideoCapX3_DoubleClick();
    void setRangeImage(RangeButtonImage picture);

    // Zoom, display modes, the Film Canister and the export painter that the player calls.
    void autoZoomVideo();
    void layoutFilmStrip();
    void imagereset_Click();
    void deinterlace_Click();
    void Sound_Click();
    void applySoundSetting();
    void layoutNudgeBar();
    void resetCanisterSelection();
    void clearFilmCanister();
    void paintExportFrame();
    void Timer1_Timer();
    void HScroll1_scroll();
    void canisterFaster();
    void canisterSlower();
    void canisterRange();

    // Comparison, zoom and display modes
    QFrame* NudgeFrame = nullptr;             // the nudge bar under the players
    QFrame* NudgePicture = nullptr;           // its knob: the right player's Left
    std::array<QCheckBox*, 4> SwapCheck{};    // the lesson recorder's comparison options
    QPushButton* Command4 = nullptr;          // opens the overlay player
    void buildComparisonControls();
    void closeComparison();                   // hides the right player and its controls
    void Command4_Click();
    void ReSync_Click();
    void SwapCheck_Click(int index);
    void NudgeFrame_MouseMove(int button, int shift, float x, float y);  // x, y: twips in the bar
    void NudgeFrame_MouseUp(int button, int shift, float x, float y);
    void NudgeFrame_OLEDragDrop(const QStringList& files, float x);
    void zoomIn(int& count);
    void zoomOut(int& count);
    bool zoomVideoInStep();                   // false when the step was refused
    bool zoomVideoOutStep();
    // What a frame-by-frame export changes of the zoom while it writes at the output size; it
    // gives it back when it ends, so that the level the pointer is corrected by is the picture's.
    struct ZoomView {
        int level = 1;                        // zoomLevel
        int imageLevel = 1;                   // ImageZoomLevel
        QSize picture;                        // Image1, pixels
        bool stretched = false;               // Image1 scales its picture
        QSize panFrame;                       // frm, pixels
        QString caption;                      // ZoomText
    };
    ZoomView zoomView() const;
    void showZoomView(const ZoomView& view);
    void Flip_Click();
    void reloadVideos();
    void FullScreen1_Click();
    void PanOpt_Click();

    // Operations of the drawing tools and the DV tape that the player calls.
    void clearKiteTail();
    void PlayTape_Click();

    // Film Canister
    std::array<QLabel*, 101> FilmStrip{};     // the slots on the panel, inside frm
    QLabel* FrameSkipping = nullptr;          // the canister's speed stage while it skips frames
    ScrollSelection* HScroll1Selection = nullptr; // HScroll1's SelStart and SelLength (the loop range)
    FilmCanister canister;                    // the slots' pictures, stored at their shown size
    CanisterSequencer canisterSeq;            // the tick and speed ladder of Timer1
    QSizeF filmStripThumb;                    // slot 0's Width and Height, twips: the thumbnail size
    bool canisterHoldStep = false;            // set by the Save command: the next tick holds instead of stepping
    void buildCanisterControls();
    void loadFilmCanister(const QString& path);   // "" = from the left video between the marks
    void LoadCan_Click();
    void FilmSkipScroll_Change();
    void FilmstripButton_Click();
    void cancelAutoReverse();
    void showCanisterSlots();
    void showLeftFrame(int value);            // left slider and player on a frame, its stopwatch text
    void showCanisterPicture(int index);      // Image1 := the picture of a slot
    void showCanisterFrame(int index);        // the picture, the slider and the position label
    void applyCanisterSpeed(const CanisterSpeedChange& change);
    void canisterStateIn();                   // copies the play fields into canisterSeq.state
    void canisterStateOut();                  // and back

    // ===== Drawing and measurement tools (src/drawing) =========================================
    // Controls of the tools beyond the tool row.
    QTimer* Timer4 = nullptr;                 // redraw while free hand or the clock is dragged, 20 ms
    QFrame* extraToolBar = nullptr;           // frameGen(4): grid, guide-line circle, free hand, ...
    std::array<QPushButton*, 7> DrawGridOrBox{};
    QPushButton* CircLineOpt = nullptr;
    QPushButton* NoToolOpt = nullptr;         // hidden: the selection while no tool button applies
    QPushButton* RedoButton = nullptr;
    QButtonGroup* toolOptions = nullptr;      // the tool option buttons, one selected at a time
    std::array<QPushButton*, 6> colourButtons{}; // GreenOpt .. GrayOpt in ColorPalette

    // The overlay picture and the items.
    void refreshPicturebox();
    void Timer4_Timer();
    void sizeOverlayCanvas();                 // the left player's size, twice as wide with the right one
    void placeLine(float x1, float y1, float x2, float y2, int index, long colour);
    void lineToolClick(float x, float y);
    void shapeToolClick(float x, float y);
    void updateAngleReadout();

    // Tool choice, colours and width.
    void CircLineOpt_Click();
    void DrawGridOrBox_Click(int index);
    void colourOpt_Click(int index);          // index into the palette: GreenOpt .. GrayOpt
    void LineWidthText_Click();
    void LineButton_Click();
    void LineWidth_Change();

    // Pointer input of every view.
    void videoMouseDown(int button, int shift, float x, float y);
    void videoMouseMove(int button, int shift, float x, float y);
    void VideoCapX1_MouseUp(int button, int shift, float x, float y);
    void Image1_MouseDown(int button, int shift, float x, float y);
    void Image1_MouseMove(int button, int shift, float x, float y);
    void Image1_MouseUp(int button, int shift, float x, float y);
    void Image1_DblClick();

    // History, erasing and the hand-over between panels.
    void UndoOpt_Click();
    void RedoButton_Click();
    void ClearOpt_Click();
    void eraseAllDrawings();
    void saveCanState();

    // On-screen text and the stopwatch.
    TextForm* textForm();
    void OpenText_Click();
    void StopWatch_Click();
    void updateStopwatchText();
    double stopwatchFrameLenMS() const;   // a frame of the left video on the stopwatch, ms

    // Kite tail: entry on the canister picture, replay, and its line items.
    KiteTailLayer* KiteTailLines = nullptr;   // KiteTailLines(0..100), drawn over Image1
    void buildKiteTailControls();
    void kiteTailOpt_Click();
    void KiteTailScrollBar_Change();
    void refreshKiteTail();
    void kiteTailMove(float x, float y);      // twips of Image1's container
    void hideKiteTail();
    void showKiteTailLines();                 // the line items take the segments' state

    // Calibration and the speed tools, with their windows (loaded on first use, kept).
    calibration* calibrationForm();
    Speedmsg* speedmsgForm();
    void sendLineToCalibration(const LineItem& line);
    void Speed_Calculation();
    void showSpeedFontForm();
    void saveSpeedInVideo();                  // Speedmsg's "Save in Video"
    void showCanisterAtPlayerFrame();         // the canister at the left player's frame + 1

    // ===== Capture and recording (src/capture) =================================================
    // Makes the camera views; tests put a scriptable stand-in here before the window is built.
    static inline VideoCapX* (*cameraFactory)(QWidget* parent) = nullptr;

    // The recorder's controls in RecorderControlsFrame, and the lists the program keeps hidden.
    QPushButton* Command7 = nullptr;          // "Camera Controls"
    QPushButton* Command3 = nullptr;          // "I/O"
    QPushButton* SaveCamSettings = nullptr;   // "Set"
    QPushButton* SwapCams = nullptr;          // "Swap"
    QPushButton* ConnectButton = nullptr;     // never shown; reached from code only
    std::array<QRadioButton*, 2> SelCam1{};   // "Cam1", "Cam2"
    QFrame* CameraSettingsFrame = nullptr;    // the device, size and input lists and the recorder's values
    QComboBox* cams = nullptr;
    QComboBox* vidsize = nullptr;             // "WxH..." entries; no selection step
    QComboBox* Combo3 = nullptr;              // video inputs
    QLineEdit* RecFilename = nullptr;
    QScrollBar* TargetRate = nullptr;         // 0..50; the rate shown is 60 - value
    QLineEdit* TargetFrameRate = nullptr;
    QScrollBar* Rec_Hscroll1 = nullptr;       // 0..8004; the limit shown is 8005 - value, seconds
    QLineEdit* RecordTimeLimit = nullptr;     // the coach may type the limit too
    QComboBox* Combo4 = nullptr;              // hidden: audio capture devices
    QComboBox* Combo5 = nullptr;              // hidden: camera 1's secondary list
    QComboBox* Combo6 = nullptr;              // hidden: Windows Media profiles
    QComboBox* VideoCodec = nullptr;          // hidden: "(none)", then the video codecs
    QComboBox* AudioCodec = nullptr;          // hidden: "(none)", then the audio codecs
    QCheckBox* UseVMR9 = nullptr;             // hidden renderer choice handed to each camera

    void RecFilename_Change();
    void API_StopCapturing();

    // Panel set-up and the list refreshers.
    void initRecorder();
    void refreshvidsize();
    void refreshvideoinput();
    void updatecombo5();
    void cams_Click();
    void Combo3_Click();
    void Combo4_Click();
    void Combo5_Click();
    void Combo6_Click();
    void VideoCodec_Click();
    void AudioCodec_Click();
    void TargetRate_Change();
    void Rec_Hscroll1_Change();
    void RecordTimeLimit_Change();
    void RecordTimeLimit_Validate();

    // Connection, capture format and the camera settings.
    void ConnectButton_Click();
    void connectCamera(int c);
    void applyVideoSize(int c);
    void disconnectCamera1();
    void SelCam1_Click(int c);
    void SaveCamSettings_Click();
    void SwapCams_Click();
    void cameraLost(const QString& deviceName);

    // Recording: start, monitor and stop, the capture file box, saving and the DV tape.
    QTimer* RecTimer = nullptr;               // the recording monitor, 500 ms, on while recording
    void RecTimer_Timer();
    void RecFilename_Click();                 // save dialog for the capture file
    void RecFilename_Validate();
    bool API_IsCapture() const;
    void VideoCapX2_DoubleClick(int index);
    void VideoCapX2_CaptureFinished(int index);
    void RecLines_Click();
    void cueTape();
    void deinterlace_MouseDown();
    void deinterlace_MouseUp();
    void showCodecs();                        // the codec choice window, modal

    // The capture view and the device dialogs.
    void autoZoomCapture();
    void captureFullScreen();
    void ShowCamControls_Click();
    void Command3_Click();
    void Command7_Click();

    // ===== Video lessons and clips (src/lessons) ===============================================
    bool createAudioRecorder();       // false when the recorder cannot be created
    // Makes the voice recorder; tests put a recorder of their own here before the window starts.
    static inline std::unique_ptr<AudioRecorder> (*audioRecorderFactory)() = nullptr;
    // The lesson loop's clock, ms; tests may replace it.
    static inline qint64 (*lessonClock)() = nullptr;

    // The lesson panel (inside frameGen(3)) and its hidden writer.
    QLabel* LessonImage = nullptr;            // the preview of the composite
    QPushButton* PauseLesson = nullptr;       // checkable: checked while recording ("Pause")
    QPushButton* StopLesson = nullptr;        // "End"
    QPushButton* StartLesson = nullptr;       // outside the panel's visible area
    VideoCapX* VideoCapX4 = nullptr;          // the lesson writer
    LessonSchedule lessonSchedule;            // when the next lesson frame falls due
    double lessonWriterRate = 0;              // frames per second the lesson file is written at
    qint64 lessonWriterFrames = 0;            // pictures handed to the lesson writer

    void buildLessonControls();
    void StartLesson_Click();
    void PauseLesson_Click();
    void StopLesson_Click();
    void prepCd();
    void clearLessonFiles(bool skipConfirmation);
    qint64 lessonNow() const;                 // the lesson clock, ms

    // ===== Export, sharing and video library (src/export) =====================================
    // How an export road ends: the "Open the new video file now?" step, the end step, or
    // leaving at once (a refusal that writes nothing and needs no end step).
    enum class ExportNext { OfferOpen, End, Leave };
    void SaveVideo_Click();
    void prepareMovieWriter();
    void exportSelection(bool extractVideo);
    void exportMarkedRange(bool extractVideo);   // from the start of the range to the end step
    void setCompression(VideoCapX* writer, const QString& codecName);
    void openDeinterlacedScript();
    ExportNext directExport(const QString& target);
    // Tells the coach when a codec that keeps the video's frame rate wrote the new video instead
    // of the chosen one (codec indexes of the writer's list).
    void tellExportCodecSwap(long chosenIndex, long usedIndex);
    ExportNext frameByFrameExport();  // the road for everything the direct road cannot serve
    // What a frame-by-frame run takes from elsewhere than the options window and the save
    // dialog: the bowling tracker writes its pictures without either.
    struct FrameExportSetup {
        bool refuseWmv = true;        // refuse when the chosen compression is not AVI
        QSize size;                   // the output size; empty: the options window's size item
        QString pictureFolder;        // where a picture sequence goes
        QString pictureType;          // the extension the "swing*" leftovers are matched by
        QString jpgRoot;              // root of the JPG names; empty: from the save dialog's name
        bool rememberFolder = false;  // the folder also becomes lastImageLibrary
    };
    ExportNext frameByFrameRun(const FrameExportSetup& setup);
    ExportNext frameByFrameSteps(const FrameExportSetup& setup);   // the run, without giving the zoom back
    void moveToExportStart();         // the players to their Mark In, or the canister to its loop start
    void offerNewVideo(const QString& target);
    void endExport();

    // Frame-by-frame export: the set-up prepares, the engine's painter (paintExportFrame) writes
    // one composed frame per tick and its finish ends the progress window's wait.
    int exportWaitToken = 0;          // the wait the painter's finish ends
    bool exportFailed = false;        // a frame could not be written: the run reports no success
    FileStamp exportTargetBefore;     // the chosen file before the export: a cancel deletes only what it wrote
    QString exportJpgRoot;            // root of the JPG picture names of the running export
    QPoint overlayTextOrigin;         // canvas pixels the overlay's texts are moved in by while an export cuts the top left
    void placeOverlayTexts(QPoint origin);   // moves them there and redraws
    ExportNext cancelFrameExport(const QString& target);
    void finishFrameExport();         // the painter's end of a run
    void finishBmpSequence();         // 256 colours and new numbers for the sequence's BMP frames
    class Export* exportViewer();     // the snapshots' picture viewer, loaded on first use
    class Export* newPictureViewer(); // a picture viewer of its own, for one picture file
    void connectViewerHost();
    void showSnapshotViewer(const QImage& picture, QSize windowSize);

signals:
    // Shutdown has finished: the program may end.
    void Unloaded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildPlayerControls();
    void showOpenFailure(const QString& fileName);
    bool readClipListInto(QString& fileName);
    void buildMenus();
    void showSplash();
    void applyIcon();
    void becomeSecondInstance();
    // Panels, menus and keys.
    void buildToolControls();
    void buildCaptureControls();
    int selectedCamera() const;       // 0 while "Cam1" is selected, else 1
    // Recording and saving.
    void connectRecording();
    void startRecording();
    void closeComparisonQuietly();
    void showCaptureStats(long frames, long droppedNow, long elapsedMs);
    void showFinalCaptureStats();
    void startCamera(int c);
    void stopCameras();
    void tellSoundUnavailable();
    void emptyTempTags();
    std::optional<QString> chooseCaptureFile();   // nothing when the dialog is cancelled
    void saveRecording();
    bool moveRecording(QString& camera1File, QString& camera2File, const QString& chosen, const QString& extension);
    void keepUnsavedRecording(QString& camera1File, QString& camera2File);
    void keepRecordingAt(const QString& camera1File, const QString& camera2File);
    void moveTagsBeside(const QString& videoFile);
    void enterCaptureTab(int serial);
    void openRecentLeft(int entry);
    void openRecentRight(int entry);
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool receivesKeysOf(const QWidget* widget) const;
    bool takesTyping(const QObject* watched, const QKeyEvent& key) const;
    int switchCount_ = 0;             // panel switches so far: a switch sees when a nested one overtook it
    // Slider1 when the Film Canister was entered during a lesson, where the video comes back to
    // (the canister's load moves it); -1 otherwise.
    int lessonReturnPosition_ = -1;

    // Drawing tools: the controls and windows they build, and their adapters read private state.
    friend class Form1DrawingHosts;
    void buildDrawingControls();
    void connectPointerInput();
    TextForm* textForm_ = nullptr;
    calibration* calibration_ = nullptr;
    Speedmsg* speedmsg_ = nullptr;
    // Game tags: a failing tag database is reported once, under `lead`.
    void reportTagProblem(const TagStore& store, const QString& lead);
    // The reseller's web address opened by Help > vendor caption (outside text).
    QString vendorLink;
    // Lines of the open clip list.
    std::array<QString, 1001> clipListLines;
    // The clip text last written over the video, so hiding the list takes off that text only.
    QString clipTextShown;
    void clearClipText();
    void placeClipList();

    InstanceLock instanceLock_;
    void clearLeftoversInBackground(const LeftoverPlaces& places);
    void showRecovery(const QString& fileName, int percent);
    void endRecoveryDialog();
    std::unique_ptr<LeftoverClearing> leftoverClearing_;
    QPointer<QProgressDialog> recoveryDialog_;   // shown while a recording's leftover is rewritten
    frmAbout* about_ = nullptr;
    MsgForm* msgForm_ = nullptr;
    PictureForm* pictureForm_ = nullptr;
};

} // namespace kestrova
