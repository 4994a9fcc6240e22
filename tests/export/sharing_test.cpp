// The disc burning window, the disc writing through xorriso, the upload copies made by the
// real converters, and the e-mail shortcut.
#include "app/formfixture.h"
#include "app/msgform.h"
#include "app/product.h"
#include "export/burnerform.h"
#include "export/discburner.h"
#include "export/uploadconversion.h"
#include "export/videoexplorer.h"
#include "support/testvideo.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

namespace kestrova {
namespace {

// A name with blanks and both kinds of quote, which must reach every program unchanged.
const QString kOddName = QStringLiteral("Jo \"Ace\" O'Neil 12-14-LESSON");

// A file that cannot be opened reads as empty text, so a comparison with expected content fails
// instead of stopping the program.
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Makes the parent folders, replaces the file and pads it with zero bytes up to `size`. A size not
// above the text's length changes nothing, so 0 with a text writes just that text. A failed ASSERT
// leaves this helper but not the calling test.
void writeFile(const QString& path, qint64 size, const QByteArray& text = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(text);
    if (size > text.size()) {
        ASSERT_TRUE(f.resize(size));   // sparse: large totals cost nothing
    }
}

TEST(DiscSizeText, MegabytesWithUpToTwoDecimalsAndAlwaysThePoint)
{
    // A megabyte is 1048576 bytes here: 734003200 is exactly 700 of them and keeps its bare point,
    // while 524288 gets no leading zero. 1578107 is just above 1.505 and so rounds up to 1.51.
    // Zero bytes give an empty text.
    const std::pair<qint64, const char*> cases[] = {
        {0, ""}, {700000000, "667.57 MB"}, {734003200, "700. MB"}, {524288, ".5 MB"}, {1048576 * 3 / 2, "1.5 MB"}, {1578107, "1.51 MB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(BurnerFormWindow::sizeText(bytes), text) << bytes;
}

TEST(XorrisoOutput, ProgressAndFailureLines)
{
    // The percentage is cut, not rounded, and the fifo and buf percentages on the same line must
    // not be taken for it. A line without progress gives -1, which differs from a real 0.
    EXPECT_EQ(xorrisoProgress("xorriso : UPDATE : Writing:       1165s    7.8%   fifo   0%  buf  50%"), 7);
    EXPECT_EQ(xorrisoProgress("Writing to 'stdio:/x.iso' completed successfully."), 100);
    EXPECT_EQ(xorrisoProgress("xorriso : UPDATE :       1 files added in 1 seconds"), -1);
    // The FAILURE and SORRY lines are kept in their order and joined by a line feed. The aborting
    // line mentions FAILURE too but is left out, as is the carriage return of the first line.
    EXPECT_EQ(xorrisoFailures("Drive current: -outdev '/dev/sr0'\r\nxorriso : FAILURE : Cannot open drive\n"
                              "xorriso : aborting : -abort_on 'FAILURE' encountered 'FAILURE'\n"
                              "xorriso : SORRY : Media is not writable\n"),
              "xorriso : FAILURE : Cannot open drive\nxorriso : SORRY : Media is not writable");
}

TEST(UploadNames, OnlyLowerCaseAviIsRemovedWherever)
{
    // The folder is dropped before the removal, so the ".avi" in "/r/x.avi/" does no harm. Each
    // ".avi" in the name goes, which turns "a.avi.avi" into "a", and other endings stay.
    const std::pair<const char*, const char*> cases[] = {
        {"/r/KestrovaCD/Bob 12-14-2026-LESSON.avi", "Bob 12-14-2026-LESSON"},
        {"/r/x/Swing.AVI", "Swing.AVI"},
        {"/r/x/a.avi.avi", "a"},
        {"/r/x/take.mov", "take.mov"},
        {"/r/x.avi/take.wmv", "take.wmv"},
    };
    for (const auto& [source, base] : cases)
        EXPECT_EQ(uploadBaseName(source), base) << source;
}

TEST(UploadNames, ConvertersGetEachPathAsOneArgument)
{
    // The paths are expected without any escaping or added quotes, since each is a list entry of
    // its own and no shell splits it.
    const QString source = "/r/" + kOddName + ".avi";
    EXPECT_EQ(handbrakeArguments(source, "/u/a b.mp4"),
              QStringList({"-i", source, "-e", "x264", "--encoder-preset", "ultrafast", "-o", "/u/a b.mp4"}));
    // With -y ffmpeg overwrites an existing target without asking, and -vstats_file names the log
    // from which progress can be read.
    EXPECT_EQ(ffmpegArguments(source, "/l/MFR file.txt", "/u/a b.webm"),
              QStringList({"-i", source, "-vstats_file", "/l/MFR file.txt", "-threads", "8", "-y", "/u/a b.webm"}));
}

TEST(ConversionLog, LastCompleteLineGivesThePosition)
{
    QLocale::setDefault(QLocale(QLocale::German));   // "," decimals must not matter
    // Seconds become milliseconds, so 12.500 gives 12500, and -1 means no position. If the last
    // complete line has none, the result is -1 even when an earlier line has one.
    const std::pair<QByteArray, long long> cases[] = {
        {"", -1},
        {"frame= 1 q= 2.0 time= 0.040 br= 1\n", 40},
        {"frame= 1 time= 0.040 br= 1\nframe= 2 time= 1.480 br= 9\n", 1480},
        {"frame= 1 time= 0.040 br= 1\r\nframe= 2 time= 12.500 br= 9\r\n", 12500},
        {"frame= 1 time= 0.040 br= 1\nframe= 2 time= 1.4", 40},   // an unfinished line never counts
        {"frame= 1 time= 0.040\nno position here\n", -1},
        {"frame= 1 time= abc\n", -1},
    };
    for (const auto& [log, ms] : cases)
        EXPECT_EQ(loggedPosition(log), ms) << log.toStdString();
    // The default locale belongs to the whole process, so the German one must not stay for later
    // tests.
    QLocale::setDefault(QLocale::c());
}

// Gives each test a started form, fresh burner and explorer state, an empty staging folder and no
// disc drive. Tests add a drive with useDrive() and replace outside programs with stubProgram();
// PATH and the drive file's path are put back afterwards.
class Burning : public test::StartedForm {
protected:
    void SetUp() override
    {
        test::StartedForm::SetUp();
        // These two objects outlive a test, so they are replaced before the form starts and
        // nothing set by an earlier test shows.
        BurnerForm::instance() = BurnerForm{};
        VideoExplorer::instance() = VideoExplorer{};
        savedInfo = cSimpleCDBurner::driveInfoFile();
        // No file has this name yet, so no drive is found whatever the machine has, until
        // useDrive() writes it.
        cSimpleCDBurner::driveInfoFile() = dir.path() + "/no-cdrom-info";
        savedPath = qgetenv("PATH");
        start();
        staging = driveRoot() + "/KestrovaCD";
        // Files left by an earlier run would otherwise be listed and counted in the sizes.
        QDir(staging).removeRecursively();
        QDir().mkpath(staging);
    }
    void TearDown() override
    {
        // The burner window was made with the form, so it is unloaded before the base class tears
        // down.
        BurnerForm::instance().unload();
        BurnerForm::instance() = BurnerForm{};
        cSimpleCDBurner::driveInfoFile() = savedInfo;
        qputenv("PATH", savedPath);
        test::StartedForm::TearDown();
    }
    BurnerFormWindow& window() { return *BurnerForm::instance().window(*form); }
    QStringList listed()
    {
        QStringList paths;
        for (int i = 0; i < window().List1->count(); ++i)
            paths << window().List1->item(i)->text();
        return paths;
    }
    // Writes in the layout of Linux's cdrom info file: one drive, sr0, able to write CD-R, which
    // the tests then expect as /dev/sr0. Call it after SetUp has moved the path into the temporary
    // folder.
    void useDrive()
    {
        writeFile(cSimpleCDBurner::driveInfoFile(), 0, "drive name:\t\tsr0\nCan write CD-R:\t\t1\n");
    }
    // A program of that name first on PATH: it writes its arguments, one a line, to `record`,
    // then prints `output` and exits with `exitCode`.
    QString stubProgram(const QString& name, const QString& output, int exitCode)
    {
        const QString bin = dir.path() + "/bin";
        const QString record = dir.path() + "/" + name + "-args";
        // Both `record` and `output` stand inside single quotes in the script, so neither may
        // contain one. Output goes through '%s', which keeps a percent sign such as that in
        // "50.0%" literal. Each run overwrites the record, so it holds the arguments of the last
        // run, and a missing record means the program did not run.
        writeFile(bin + "/" + name, 0,
                  ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + "'\nprintf '%s\\n' '"
                   + output + "'\nexit " + QString::number(exitCode) + "\n").toUtf8());
        QFile::setPermissions(bin + "/" + name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Built from the saved PATH, so several stubs in one test do not lengthen it, and other
        // programs are still found behind the stub's folder.
        qputenv("PATH", (bin + ":" + savedPath).toUtf8());
        return record;
    }
    QStringList messageTexts()
    {
        QStringList texts;
        for (const ServiceHooks::Message& m : hooks->messages)
            texts << m.text;
        return texts;
    }
    // The text of the last message; one that never came fails the comparison, not the test program.
    QString lastMessage()
    {
        const QStringList texts = messageTexts();
        return texts.isEmpty() ? QString("(no message came)") : texts.last();
    }
    QTemporaryDir dir;
    QString staging, savedInfo;
    QByteArray savedPath;
};

TEST_F(Burning, ListsTheStagingFolderOnceAndKeepsFilesAddedByHand)
{
    writeFile(staging + "/a-LESSON.avi", 100);
    writeFile(staging + "/a-LESSON.wav", 50);
    writeFile(staging + "/.hidden", 10);
    const QString elsewhere = dir.path() + "/" + kOddName + ".avi";
    writeFile(elsewhere, 1000);
    window().Form_Activate();
    // One answer with a line feed in it stands for two files chosen at once.
    hooks->fileAnswers << elsewhere + "\n" + elsewhere.toUpper();   // a second entry differing in case only
    window().cmdaddfile->click();
    // Activating again reads the staging folder a second time: its files must not appear twice,
    // and the entries added by hand must stay.
    window().Form_Activate();
    EXPECT_EQ(listed(), QStringList({staging + "/a-LESSON.avi", staging + "/a-LESSON.wav", elsewhere, elsewhere.toUpper()}));
    // 100 + 50 + 1000; the 10 bytes of the hidden file are not in the sum.
    EXPECT_EQ(window().dataSize, 1150);   // the upper-case path names no file
    EXPECT_EQ(window().Command2->text(), "Close");
}

TEST_F(Burning, TotalAgainstTheDiscCapacity)
{
    // Together exactly 700000000 bytes, the most a CD takes here without the red warning.
    writeFile(staging + "/one", 400000000);
    writeFile(staging + "/two", 300000000);
    window().Form_Activate();
    EXPECT_EQ(window().dataSizeText->text(), "667.57 MB");
    EXPECT_EQ(window().dataSizeText->palette().color(QPalette::Window), QColor(Qt::white));
    // One byte more, 700000001 in all. The list itself does not change, so updateDataSize() has to
    // read the sizes from the disk again.
    writeFile(staging + "/two", 300000001);
    window().updateDataSize();
    EXPECT_EQ(window().dataSizeText->palette().color(QPalette::Window), QColor(Qt::red));
    // Ticking the box must recolour the total by itself, as no update is called here.
    window().ItsADVD->setChecked(true);   // a DVD holds it
    EXPECT_EQ(window().dataSizeText->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(Burning, RemoveSelectsTheEntryThatMovedUp)
{
    for (const char* name : {"a", "b", "c"})
        writeFile(staging + "/" + name, 1048576);
    window().Form_Activate();
    // Removing "b" at row 1 moves "c" up into that row, and the selection stays on row 1.
    window().List1->setCurrentRow(1);
    window().cmdDel->click();
    EXPECT_EQ(listed(), QStringList({staging + "/a", staging + "/c"}));
    EXPECT_EQ(window().List1->currentRow(), 1);
    window().cmdDel->click();   // the last one: nothing selected after
    EXPECT_EQ(window().List1->currentRow(), -1);
    window().List1->setCurrentRow(0);
    window().cmdDel->click();
    EXPECT_TRUE(listed().isEmpty());
    // With the list empty the total is 0, which sizeText() shows as nothing rather than "0 MB".
    EXPECT_EQ(window().dataSizeText->text(), "");
}

TEST_F(Burning, BurnCopiesIntoStagingAndWritesTheDriveWithXorriso)
{
    useDrive();
    // The query comes after useDrive(), so that it finds the drive.
    BurnerForm::instance().QueryCD(*form);
    // The text has 6 bytes and the size is 10, so 4 zero bytes follow it; that is why just the
    // first 6 characters are compared below.
    writeFile(staging + "/lesson.avi", 10, "staged");
    const QString elsewhere = dir.path() + "/" + kOddName + ".avi";
    writeFile(elsewhere, 0, "from elsewhere");
    window().show();   // the copy stops when the window goes
    window().addFileToList(elsewhere);
    const QString record = stubProgram("xorriso", "xorriso : UPDATE : Writing:   10s   50.0%\ncompleted successfully", 0);
    window().Command3->click();
    // The file from elsewhere was copied into staging under its own name, while the file already
    // there kept its content.
    EXPECT_EQ(readText(staging + "/" + kOddName + ".avi"), "from elsewhere");
    EXPECT_EQ(readText(staging + "/lesson.avi").left(6), "staged");
    // The second path is the staging copy, not the place the file came from. The record has one
    // argument per line, so the blanks and quotes of the name cannot split it.
    EXPECT_EQ(readText(record).split('\n', Qt::SkipEmptyParts), burnToDriveArguments({staging + "/lesson.avi", staging + "/" + kOddName + ".avi"}, "/dev/sr0"));
    EXPECT_EQ(lastMessage(), "The disc has been written.");
    EXPECT_TRUE(window().DidBurn->isChecked());
    // The stub reports 50 % and then completion, and it is the completion line that takes the bar
    // to the end.
    EXPECT_EQ(form->msgForm()->ProgressBar1->value(), 100);
}

TEST_F(Burning, XorrisosFailureReachesTheUser)
{
    useDrive();
    BurnerForm::instance().QueryCD(*form);
    writeFile(staging + "/lesson.avi", 10);
    window().Form_Activate();
    stubProgram("xorriso", "xorriso : FAILURE : Cannot open busy device /dev/sr0", 5);
    window().Command3->click();
    ASSERT_FALSE(hooks->messages.isEmpty());
    // The FAILURE line of the program's output is put under the fixed sentence, so the user sees
    // the cause.
    EXPECT_EQ(hooks->messages.last().text, "The disc could not be written.\nxorriso : FAILURE : Cannot open busy device /dev/sr0");
    EXPECT_FALSE(window().DidBurn->isChecked());   // nothing written: no offer to delete the only copies
}

// Only the listed files go onto the disc: a removed one stays off it.
TEST_F(Burning, RemovedFilesStayOffTheDisc)
{
    writeFile(staging + "/a-LESSON.avi", 0, "kept");
    writeFile(staging + "/b-LESSON.avi", 0, "removed");
    const QString image = dir.path() + "/disc.iso";
    // Answers are used in order: OK to the burn question, then Yes to writing an image instead.
    hooks->messageAnswers << vbOK << vbYes;
    hooks->fileAnswers << image;
    window().Form_Activate();
    window().List1->setCurrentRow(1);
    window().cmdDel->click();
    window().Command3->click();
    // This must hold before the image is read, since the listing below comes from the real file
    // written by xorriso.
    ASSERT_EQ(lastMessage(), "The disc image has been saved as " + image + ".");
    const QString listing = test::runAndRead("xorriso", {"-indev", image, "-find", "/", "-type", "f"});
    EXPECT_TRUE(listing.contains("a-LESSON.avi")) << listing.toStdString();
    EXPECT_FALSE(listing.contains("b-LESSON.avi")) << listing.toStdString();
}

// Without a drive, once an image was written the delete question and "Reset the File List" empty
// the staging folder as they do after a burn to a drive.
TEST_F(Burning, AnImageWrittenWithoutADriveClearsStagingLikeABurn)
{
    // The stub reports success without writing an image, which is enough here: the test is about
    // what follows a burn.
    stubProgram("xorriso", "completed successfully", 0);
    const QString lesson = form->cdStagingFolder + "/Student-LESSON.avi";
    writeFile(lesson, 10, "lesson");
    hooks->messageAnswers << vbOK << vbYes << vbOK << vbYes;   // burn, image, saved, delete
    hooks->fileAnswers << dir.path() + "/disc.iso";
    // BurnCD_Click(0) returns after the window has closed, so the clicks are queued beforehand and
    // run inside its event loop.
    QTimer::singleShot(0, form.get(), [this] {
        window().Command3->click();
        window().Command2->click();
    });
    form->BurnCD_Click(0);
    EXPECT_TRUE(messageTexts().contains("Do you wish to delete the lesson files on your hard drive?"));
    EXPECT_FALSE(messageTexts().contains("No CDWRITER detected!"));
    EXPECT_FALSE(QFileInfo::exists(lesson));

    writeFile(lesson, 10, "next lesson");
    // The earlier messages must go, or the check for the missing drive text would also look at
    // those of the first part.
    hooks->messages.clear();
    hooks->messageAnswers << vbOK;
    form->BurnCD_Click(1);   // "Reset the File List"
    EXPECT_FALSE(messageTexts().contains("No CDWRITER detected!"));
    EXPECT_FALSE(QFileInfo::exists(lesson));
}

// A failed burn offers no deletion when the window closes.
TEST_F(Burning, FailedBurnAsksNothingOnClose)
{
    useDrive();
    stubProgram("xorriso", "xorriso : FAILURE : Cannot open busy device /dev/sr0", 5);
    const QString lesson = form->cdStagingFolder + "/Student-LESSON.avi";
    writeFile(lesson, 10, "lesson");
    QTimer::singleShot(0, form.get(), [this] {
        window().Command3->click();
        window().Command2->click();
    });
    form->BurnCD_Click(0);
    // Closing after the failure must not lead to the delete question, because the lesson on the
    // hard drive may be the only copy.
    EXPECT_FALSE(messageTexts().contains("Do you wish to delete the lesson files on your hard drive?"));
    EXPECT_TRUE(QFileInfo::exists(lesson));
}

TEST_F(Burning, BurnCancelledAtTheQuestionDoesNothing)
{
    useDrive();
    // This stub would succeed if it ran, so the missing record below shows that the cancel came
    // before the program was started.
    const QString record = stubProgram("xorriso", "", 0);
    hooks->messageAnswers << vbCancel;
    window().Command3->click();
    EXPECT_FALSE(window().DidBurn->isChecked());
    EXPECT_FALSE(QFile::exists(record));
}

TEST_F(Burning, WithoutADriveTheDiscBecomesARealIsoImage)
{
    writeFile(staging + "/" + kOddName + ".avi", 0, "lesson pictures");
    writeFile(staging + "/voice.wav", 0, "lesson voice");
    const QString image = dir.path() + "/lesson disc.iso";
    writeFile(image, 0, "an old image is replaced, not added to");
    hooks->messageAnswers << vbOK << vbYes;
    hooks->fileAnswers << image;
    window().Form_Activate();
    window().Command3->click();
    ASSERT_EQ(lastMessage(), "The disc image has been saved as " + image + ".") << messageTexts().join('\n').toStdString();
    // Lists the regular files inside the image, so the names are checked as xorriso stored them.
    QString listing = test::runAndRead("xorriso", {"-indev", image, "-find", "/", "-type", "f"});
    QStringList files;
    for (QString line : listing.split('\n', Qt::SkipEmptyParts)) {
        // xorriso quotes each path in single quotes, a quote itself as '"'"'
        line = line.trimmed().mid(1).chopped(1).replace("'\"'\"'", "'");
        files << line;
    }
    // The comparison must not depend on the order in which xorriso lists the files. Sorted, the
    // capital J comes before the small v.
    files.sort();
    EXPECT_EQ(files, QStringList({"/" + kOddName + ".avi", "/voice.wav"}));
}

// An empty list burns nothing, with a drive or as an image: no program runs and no image is
// said to be saved.
TEST_F(Burning, AnEmptyListSaysThereIsNothingToBurn)
{
    const QString image = dir.path() + "/empty.iso";
    // The round without a drive has to come first, because the drive file written by useDrive()
    // stays until the test ends.
    for (const bool drive : {false, true}) {
        SCOPED_TRACE(drive ? "drive" : "image");
        if (drive)
            useDrive();
        BurnerForm::instance().QueryCD(*form);
        const QString record = stubProgram("xorriso", "completed successfully", 0);
        hooks->messages.clear();
        // Assigned rather than appended, so answers left unused by the first round do not reach
        // the second.
        hooks->messageAnswers = {vbOK, vbYes};
        hooks->fileAnswers = {image};
        window().Form_Activate();
        ASSERT_EQ(window().List1->count(), 0);
        window().Command3->click();
        EXPECT_EQ(lastMessage(), "There is nothing to burn. Add the lesson files to the list first.");
        EXPECT_FALSE(QFile::exists(record));
        EXPECT_FALSE(QFile::exists(image));
        EXPECT_FALSE(window().DidBurn->isChecked());
    }
}

TEST_F(Burning, MenuShowsTheWindowAndAsksToDeleteOnlyAfterABurn)
{
    useDrive();
    stubProgram("xorriso", "completed successfully", 0);
    const QString lesson = form->cdStagingFolder + "/Student-LESSON.avi";
    for (const bool burn : {false, true}) {
        writeFile(lesson, 10, "lesson");
        hooks->messages.clear();
        standIns() = StandIns{};
        // Queued before the menu call for the same reason as above: that call does not return
        // while the window is open. Without a burn the window is just closed.
        QTimer::singleShot(0, form.get(), [this, burn] {
            BurnerFormWindow& w = window();
            EXPECT_TRUE(w.isVisible());
            if (burn)
                w.Command3->click();
            w.Command2->click();   // "Save Lesson", which reads "Close", unloads the window
        });
        form->BurnCD_Click(0);
        EXPECT_FALSE(BurnerForm::instance().loaded());
        // Each round checks both sides: closing without a burn asks nothing and keeps the lesson,
        // while a burn asks and the file is gone.
        EXPECT_EQ(messageTexts().contains("Do you wish to delete the lesson files on your hard drive?"), burn);
        EXPECT_EQ(QFileInfo::exists(lesson), !burn);   // a burn then deletes the lesson files
    }
}

TEST_F(Burning, EmailShortcutPointsAtTheStagingFolder)
{
    // The folder for this root does not exist yet, so the click gives one message and opens no
    // page.
    VideoExplorer::instance().rootdir = "\\KestrovaVideos";
    window().emailvideo->click();   // no library root yet
    EXPECT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(hooks->openedAddresses.isEmpty());

    QDir().mkpath(driveRoot() + "/KestrovaVideos");
    const QString link = driveRoot() + "/KestrovaVideos/Uploadvideos/LessonShortCut.lnk";
    // The second round finds the link of the first one in place and must point it at the new
    // folder, whose name has blanks and quotes.
    for (const QString& target : {staging, dir.path() + "/" + kOddName}) {
        form->cdStagingFolder = target;
        window().emailvideo->click();
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    }
    ASSERT_EQ(hooks->openedAddresses,
              QStringList(2, "http://" + kPublisherWebHost + "/cgi-bin/emailvideo/emailvideo.cgi"));
    form->emailrequest_Click();
    EXPECT_EQ(hooks->openedAddresses.last(), "http://" + kPublisherWebHost + "/cgi-bin/sendvideorequest/sendvideorequest.cgi");
}

TEST_F(Burning, UploadAsksForAFileALibraryAndTheConverters)
{
    // The three clicks below each get one condition further: no row selected, then a library
    // folder that does not exist, then no converters.
    writeFile(staging + "/a.avi", 10);
    window().Form_Activate();
    window().Email_Upload->click();
    VideoExplorer::instance().rootdir = dir.path() + "/missing root";
    window().List1->setCurrentRow(0);
    window().Email_Upload->click();
    VideoExplorer::instance().rootdir = dir.path();
    // PATH now holds just a folder that does not exist, so neither converter can be found;
    // TearDown puts the old value back.
    qputenv("PATH", (dir.path() + "/empty").toUtf8());
    window().Email_Upload->click();
    const QStringList texts = messageTexts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], "A File has not been chosen, please click on a file!");
    EXPECT_TRUE(texts[1].contains(dir.path() + "/missing root")) << texts[1].toStdString();
    EXPECT_EQ(texts[2], "The Email Feature is not installed, please go to http://" + kPublisherWebHost + " to download and install");
    EXPECT_TRUE(hooks->openedAddresses.isEmpty());
}

TEST_F(Burning, UploadMakesRealMp4AndWebmCopies)
{
    // 38 frames at 25 a second, about 1.5 seconds, short enough for real converters. Both copies
    // must have the same 38 frames at the end.
    const QString clip = test::makeTestClip({"upload_lesson", "avi", 160, 120, "25", 38, {"-c:v", "mjpeg"}});
    const QString lesson = staging + "/" + kOddName + ".avi";
    ASSERT_TRUE(QFile::copy(clip, lesson));
    VideoExplorer::instance().rootdir = dir.path() + "/lib";
    QDir().mkpath(dir.path() + "/lib");
    window().Form_Activate();
    window().List1->setCurrentRow(0);
    int bestPercent = 0;
    QTimer watch;
    // The progress window is created inside the click below, so a timer looks for its bar while
    // the conversion runs. The property marks a bar already connected, which keeps later ticks
    // from connecting it again.
    watch.callOnTimeout([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* bar = w->findChild<QProgressBar*>("ProgressConversion"); bar && !bar->property("watched").isValid()) {
                bar->setProperty("watched", true);
                QObject::connect(bar, &QProgressBar::valueChanged, &watch, [&bestPercent, bar](int value) {
                    // Keeps the highest share, so a later drop of the bar does not hide it. The
                    // division rounds down, so 100 needs a completely full bar; the long long
                    // factor prevents overflow and the 1 a division by zero.
                    bestPercent = std::max(bestPercent, int(100LL * value / std::max(1, bar->maximum())));
                });
            }
    });
    watch.start(1);
    window().Email_Upload->click();
    const QString folder = dir.path() + "/lib/Uploadvideos/";
    ASSERT_FALSE(hooks->messages.isEmpty());
    EXPECT_EQ(hooks->messages.last().text,
              "Your Video has been converted to MP4, and WEBM to work in most web browsers. After clicking OK a browser "
              "will startup, and you just need to fill out the information and add the files just created. Your files "
              "are located in " + dir.path() + "/lib/Uploadvideos");
    EXPECT_EQ(videoFrameCount(folder + kOddName + ".mp4"), 38);
    EXPECT_EQ(videoFrameCount(folder + kOddName + ".webm"), 38);
    EXPECT_EQ(bestPercent, 100);
    EXPECT_FALSE(QFile::exists(conversionLogPath()));
    EXPECT_EQ(hooks->openedAddresses,
              QStringList("http://" + kPublisherWebHost + "/cgi-bin/uploadlessonvideo/uploadlessonvideo.cgi"));
}

TEST_F(Burning, AFailedConverterIsNamed)
{
    // The text inside is no video, so the real converters fail on it, and the upload page must
    // then stay closed.
    writeFile(staging + "/broken.avi", 0, "not a video");
    VideoExplorer::instance().rootdir = dir.path();
    window().Form_Activate();
    window().List1->setCurrentRow(0);
    window().Email_Upload->click();
    ASSERT_FALSE(hooks->messages.isEmpty());
    EXPECT_EQ(hooks->messages.last().text, "Your Video could not be converted to MP4 and WEBM.");
    EXPECT_TRUE(hooks->openedAddresses.isEmpty());
}

// Converters that write part of a copy and fail leave the earlier good copies of that name as they
// were, and nothing half-written beside them.
TEST_F(Burning, AFailedConversionKeepsTheEarlierCopies)
{
    writeFile(staging + "/lesson.avi", 0, "a lesson");
    VideoExplorer::instance().rootdir = dir.path();
    const QString folder = uploadFolder(dir.path());
    writeFile(folder + "/lesson.mp4", 0, "good mp4");
    writeFile(folder + "/lesson.webm", 0, "good webm");
    const QString bin = dir.path() + "/bin";
    for (const char* name : {"HandBrakeCLI", "ffmpeg"}) {
        // The empty loop leaves the last argument in `last`, which is the output path for both
        // converters. The stub writes "partial" there and fails, like a conversion that breaks off
        // midway.
        writeFile(bin + "/" + name, 0, "#!/bin/sh\nfor last; do :; done\nprintf partial > \"$last\"\nexit 1\n");
        QFile::setPermissions(bin + "/" + name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", (bin + ":" + savedPath).toUtf8());
    window().Form_Activate();
    window().List1->setCurrentRow(0);
    window().Email_Upload->click();
    EXPECT_EQ(lastMessage(), "Your Video could not be converted to MP4 and WEBM.");
    EXPECT_EQ(readText(folder + "/lesson.mp4"), "good mp4");
    EXPECT_EQ(readText(folder + "/lesson.webm"), "good webm");
    // An exact list of the folder, so a partial file left under another name would show up here.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"lesson.mp4", "lesson.webm"}));
}

TEST(ConversionProgress, TheEndMarkFillsTheBar)
{
    QTemporaryDir dir;
    const QString log = dir.path() + "/log.txt";
    struct Case { const char* line; int value; int percent; };
    // The length is 2000 ms. A position of 1700 stays as it is, 1700 / 2000 = 85 %, while 1850 is
    // near enough to the end to count as 2000, and 2100 is held at the maximum.
    const Case cases[] = {
        {"time= 1.700 br=\n", 1700, 85},   // 300 ms before the end
        {"time= 1.850 br=\n", 2000, 100},  // 150 ms before it
        {"time= 2.100 br=\n", 2000, 100},  // past it
    };
    for (const Case& c : cases) {
        // A new conversion for each line, so the bar does not start from the value of the case
        // before.
        UploadConversion conversion("/x/a.avi", dir.path(), 2000, nullptr);
        writeFile(log, 0, c.line);
        conversion.ReadLastLineOfFile(log);
        EXPECT_EQ(conversion.Form2->ProgressConversion->value(), c.value) << c.line;
        EXPECT_EQ(conversion.percentReached(), c.percent) << c.line;
    }
}

} // namespace
} // namespace kestrova
