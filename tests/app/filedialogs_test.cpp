// The file dialog service with the real dialog: the default extension a typed name gets and
// whether replacing a file is asked first.
#include "app/services.h"
#include "support/filedialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override { hooks = &installServiceHooks(); }
    void TearDown() override { removeServiceHooks(); }

    // The save dialog proposing `proposed` in the folder, answered with `typed`.
    QString save(const QString& proposed, const QString& typed, const QString& defaultExtension,
                 bool confirmOverwrite = true)
    {
        hooks->fileDialogDriver = [&](QFileDialog& dialog) { questions = test::typeAndAccept(dialog, typed); };
        return GetSaveFileName("Save", folder.filePath(proposed), "AVI Files|*.avi", nullptr, defaultExtension,
                               confirmOverwrite);
    }

    ServiceHooks* hooks = nullptr;
    QTemporaryDir folder;
    QStringList questions;
};

} // namespace

TEST_F(FileDialogs, TypedNameWithoutExtensionGetsTheDefaultOne)
{
    const struct { const char* defaultExtension; const char* typed; const char* chosen; } cases[] = {
        {"avi", "lesson1", "lesson1.avi"},
        {".avi", "mix", "mix.avi"},
        {".avi;*.wmv;*.mov", "lesson2", "lesson2.avi"},   // only the first three letters count
        {"avi", "take.mpg", "take.mpg"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(save("x.avi", c.typed, c.defaultExtension), folder.filePath(c.chosen)) << c.typed;
        EXPECT_TRUE(questions.isEmpty());
    }
}

TEST_F(FileDialogs, ReplacingAFileIsAskedUnlessTheCallerSaysNot)
{
    QFile(folder.filePath("swing0000.bmp")).open(QIODevice::WriteOnly);
    EXPECT_EQ(save("swing0000.bmp", "swing0000", "bmp", false), folder.filePath("swing0000.bmp"));
    EXPECT_TRUE(questions.isEmpty());

    EXPECT_EQ(save("swing0000.bmp", "swing0000", "bmp"), "") << "answered No: the dialog stays open";
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith("swing0000.bmp already exists")) << questions[0].toStdString();
}
