// The readers of files a coach hands the program (voices, videos, clip lists, tag databases,
// pictures, files to copy): a named pipe in a file's place is refused at once, as a file that
// cannot be read is. Opening a pipe waits for a writer that never comes, and would hold the
// window for good.
#include "app/services.h"
#include "app/shellops.h"
#include "controls/audiodecoder.h"
#include "controls/framesource.h"
#include "controls/thumbnailer.h"
#include "controls/voiceplayer.h"
#include "export/exportform.h"
#include "player/canisterload.h"
#include "player/cliplist.h"
#include "sports/tagstore.h"
#include "support/pipes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kestrova;
using namespace kestrova::test;

TEST(FilesACoachHands, APipeIsRefusedAtOnceByEveryReader)
{
    installServiceHooks();
    QTemporaryDir dir;
    const struct {
        const char* reader;
        const char* name;
        std::function<bool(const QString& path)> refuses;
    } table[] = {
        {"voice player", "lesson.wav", [](const QString& path) { return VoicePlayer().OpenFile(path) == -1; }},
        {"video player", "swing.avi", [](const QString& path) { return !openFrameSource(path); }},
        {"sound of a lesson merge", "voice.wav", [](const QString& path) { return !AudioDecoder().open(path); }},
        {"library thumbnail", "swing.avi", [](const QString& path) { return decodeThumbnail(path, {150, 100}).isNull(); }},
        {"clip list", "clips.csv",
         [](const QString& path) { return readClipListFile(path).problem == ClipListProblem::CannotRead; }},
        {"tag database", "swing.mdb",
         [](const QString& path) {
             TagStore tags(path);
             return !tags.readAll() && tags.status() == TagStore::Status::NotTagDatabase;
         }},
        {"picture viewer", "still.jpg",
         [](const QString& path) { return !std::unique_ptr<Export>(Export::newWindow())->loadPicture(path); }},
        {"Film Canister pictures", "frame.bmp", [](const QString& path) { return pictureFileReader({path})(0).isNull(); }},
        {"copy", "swing.avi", [&dir](const QString& path) { return !copyFiles(path, dir.filePath("copied.avi")); }},
    };
    for (const auto& row : table) {
        const QString pipe = dir.filePath(QString(row.reader) + " " + row.name);
        ASSERT_TRUE(makePipe(pipe));
        bool refused = false;
        EXPECT_TRUE(returnsWithoutAWriter(pipe, [&] { refused = row.refuses(pipe); })) << row.reader;
        EXPECT_TRUE(refused) << row.reader;
    }
    removeServiceHooks();
}
