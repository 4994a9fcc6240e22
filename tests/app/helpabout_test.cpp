/*
 * Works the Help menu and the about box of a started window through their own actions and buttons,
 * then checks what reaches the user. Messages, web addresses and program starts end up in lists
 * kept by the service hooks, and the tests compare those lists. The lists grow until they are
 * cleared, so a count covers everything since the last clear or, without one, since the test
 * began. Settings, the program folder and PATH have to be in place before the click that depends
 * on them.
 */
#include "app/about.h"
#include "app/product.h"
#include "app/settings.h"

#include "formfixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace kestrova;

using HelpAbout = test::StartedForm;

TEST_F(HelpAbout, AboutBoxShowsTitleVersionAndAddresses)
{
    form1& w = start();
    frmAbout* about = w.aboutForm();
    EXPECT_EQ(about->windowTitle(), "Software Information");
    EXPECT_EQ(about->lblTitle->text(), "Kestrova! Sports Video Analyzer by Tallisk Sports Software");
    EXPECT_EQ(about->lblVersion->text(), "Version 8.5.1");
    // Given its parts directly, the text must keep a zero in the middle and two-digit parts whole.
    EXPECT_EQ(versionText({10, 0, 12}), "Version 10.0.12");
    EXPECT_TRUE(about->lblDescription->text().contains("www.tallisk-sports.example"));
    EXPECT_TRUE(about->lblDescription->text().contains("support@tallisk-sports.example"));

    // OK and Esc only hide the box; it stays loaded with its text.
    about->show();
    about->cmdOK->click();
    EXPECT_FALSE(about->isVisible());
    about->show();
    QTest::keyClick(about, Qt::Key_Escape);
    EXPECT_FALSE(about->isVisible());
    EXPECT_EQ(w.aboutForm(), about);
    EXPECT_EQ(about->lblVersion->text(), "Version 8.5.1");
}

// Help > Help names the documentation that is there: the README beside the program, the
// repository's for a program in its build folder, or the one installed with it.
TEST_F(HelpAbout, HelpMessageNamesTheDocumentationThatExists)
{
    const QString download = " If you purchased the Download Version you need to download and install the User "
                             "Guide from our download page.";
    QTemporaryDir root;
    // The layouts lie in separate trees under one root, so a README left by an earlier row can't
    // answer for a later one. From repository/build the file is one level up; from usr/bin it is
    // up and then down into share/doc/kestrova.
    const struct { const char* program; const char* readme; } cases[] = {
        {"beside/bin", "beside/bin/README.md"},
        {"repository/build", "repository/README.md"},
        {"usr/bin", "usr/share/doc/kestrova/README.md"},
    };
    form1& w = start();
    for (const auto& c : cases) {
        const QString program = root.filePath(c.program), readme = root.filePath(c.readme);
        ASSERT_TRUE(QDir().mkpath(program) && QDir().mkpath(QFileInfo(readme).path()));
        // An empty file is enough, since the expected message gives its path and nothing of its
        // content.
        QFile file(readme);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        w.execpath = program;
        hooks->messages.clear();
        w.visit->trigger();
        ASSERT_EQ(hooks->messages.size(), 1) << c.program;
        EXPECT_EQ(hooks->messages[0].title, "Kestrova!");
        EXPECT_EQ(hooks->messages[0].text, "You will find the documentation for this program in " + readme + "." + download)
            << c.program;
    }
    // No README goes into bare or bare/bin, so the message falls back to naming the program
    // folder.
    const QString bare = root.filePath("bare/bin");
    ASSERT_TRUE(QDir().mkpath(bare));
    w.execpath = bare;
    hooks->messages.clear();
    w.visit->trigger();
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages[0].text,
              "No documentation for this program (README.md) was found beside it in " + bare + "." + download);
}

TEST_F(HelpAbout, WebLinksOpenOnlyHttpAddresses)
{
    const struct { const char* link; QStringList opened; } cases[] = {
        {"shop.example/golf", {"http://shop.example/golf"}},
        {"", {}},
        {"javascript:alert(1)", {}},
    };
    for (const auto& c : cases) {
        // The link is stored before start() so that the new window begins with it.
        test::clearSettings();
        writeSetting("vendorCaption", "Pro Shop");
        writeSetting("vendorLink", c.link);
        form1& w = start();
        hooks->openedAddresses.clear();
        w.visitVendor_Click();
        EXPECT_EQ(hooks->openedAddresses, c.opened) << c.link;
        EXPECT_TRUE(hooks->starts.isEmpty());
        // Otherwise the next start() would construct its window while this one still exists, as
        // the old one goes only on assignment.
        form.reset();
    }
    // The store still holds the javascript link of the last row, yet the program's own site opens.
    form1& w = start();
    hooks->openedAddresses.clear();
    w.visitwebsite->trigger();
    EXPECT_EQ(hooks->openedAddresses, QStringList{"http://www.tallisk-sports.example"});
    EXPECT_EQ(w.visitwebsite->text(), "Visit www.tallisk-sports.example Online");
}

TEST_F(HelpAbout, SystemInformationStartsAToolOrSaysItIsUnavailable)
{
    form1& w = start();
    const QByteArray savedPath = qgetenv("PATH");
    QTemporaryDir emptyBin;
    // With an empty folder as the whole PATH, tools installed on the machine can't be found and
    // the result is the same everywhere.
    qputenv("PATH", emptyBin.path().toUtf8());
    w.aboutForm()->cmdSysInfo->click();
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages[0].text, "System Information Is Unavailable At This Time");
    EXPECT_EQ(hooks->messages[0].title, "Kestrova!");
    EXPECT_TRUE(hooks->starts.isEmpty());

    // A tool on PATH is started; one that fails to start gives the same message.
    QFile tool(emptyBin.path() + "/hardinfo");
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\n");
    tool.close();
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    w.aboutForm()->cmdSysInfo->click();
    ASSERT_EQ(hooks->starts.size(), 1);
    EXPECT_EQ(hooks->starts[0].program, emptyBin.path() + "/hardinfo");
    hooks->startSucceeds = false;
    w.aboutForm()->cmdSysInfo->click();
    // Two in all: one from the empty PATH, none from the start that worked, one from the start
    // that failed.
    EXPECT_EQ(hooks->messages.size(), 2);
    // The environment belongs to the whole process, so later tests need the real PATH back.
    qputenv("PATH", savedPath);
}
