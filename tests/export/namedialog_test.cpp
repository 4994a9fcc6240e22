// The name dialog left by Escape or by the close box: the library's Create and the root
// dialog's Create New Folder get no name and make no folder.
#include "app/formfixture.h"
#include "export/librarydialogs.h"
#include "export/videoexplorer.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace kestrova {
namespace {

enum class Leave { Escape, CloseBox };

// Once the name dialog is up, types `name` and leaves it the given way.
void leaveNameDialog(QObject* context, const QString& name, Leave how)
{
    QTimer::singleShot(0, context, [name, how] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        static_cast<Dialog*>(dialog)->Text1->setText(name);
        if (how == Leave::Escape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
    });
}

class NameDialogLeft : public test::StartedForm, public ::testing::WithParamInterface<Leave> {
protected:
    void SetUp() override
    {
        test::StartedForm::SetUp();
        start();
        root = dir.path() + "/lib";
        VideoExplorer::instance() = VideoExplorer{};
        VideoExplorer::instance().rootdir = root;
    }
    void TearDown() override
    {
        Dialog::unload();
        test::StartedForm::TearDown();
    }
    QStringList folders(const QString& where) const
    {
        return QDir(where).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
    QTemporaryDir dir;
    QString root;
};

TEST_P(NameDialogLeft, LibraryCreateMakesNothing)
{
    QTimer::singleShot(0, form.get(), [this] {
        VideoExplorerWindow& w = *VideoExplorer::instance().window(form.get());
        leaveNameDialog(form.get(), "Junior Team", GetParam());
        w.CreateBtn->click();
        w.SaveOpen->click();
    });
    VideoExplorer::instance().showModal(form.get());
    EXPECT_EQ(folders(root + "/Students"), QStringList{});
    EXPECT_EQ(Dialog::instance(form.get())->Text1->text(), "");
}

TEST_P(NameDialogLeft, RootCreateNewFolderMakesNothing)
{
    const QString shown = dir.path() + "/root";
    QDir().mkpath(shown);
    RootNav nav(shown, form.get());
    leaveNameDialog(form.get(), "Junior Team", GetParam());
    nav.Command3->click();
    EXPECT_EQ(folders(shown), QStringList{});
    EXPECT_EQ(nav.path(), shown);

    // OK still makes the cleaned folder, so the dialog itself works.
    QTimer::singleShot(0, form.get(), [] {
        auto* dialog = static_cast<Dialog*>(QApplication::activeModalWidget());
        dialog->Text1->setText("Junior Team");
        dialog->OKButton->click();
    });
    nav.Command3->click();
    EXPECT_EQ(folders(shown), QStringList{"Junior_Team"});
}

INSTANTIATE_TEST_SUITE_P(Ways, NameDialogLeft, ::testing::Values(Leave::Escape, Leave::CloseBox),
                         [](const auto& info) { return info.param == Leave::Escape ? "Escape" : "CloseBox"; });

} // namespace
} // namespace kestrova
