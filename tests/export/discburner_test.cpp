// The disc burner: which drives can write, and what a query leaves in the main window.
#include "app/formfixture.h"
#include "export/burnerform.h"
#include "export/discburner.h"

#include <QFile>
#include <QTemporaryDir>

namespace kestrova {
namespace {

// The parser has to pass over this title and blank line before it reaches the drive rows.
const char* kInfoHeader = "CD-ROM information, Id: cdrom.c 3.20 2003/12/17\n\n";

TEST(RecordableDrives, ReadsTheKernelsColumnsPerDrive)
{
    // Each column after a label belongs to the drive in the same column of the "drive name" row,
    // and one write ability set to 1 is enough. With names sr1 and sr0 and DVD-R values 0 and 1,
    // the second column matches and gives /dev/sr0.
    struct Case { const char* name; QString info; QStringList drives; };
    const Case cases[] = {
        {"no drive", "", {}},
        {"reader only",
         QString(kInfoHeader) + "drive name:\t\tsr0\nCan read DVD:\t\t1\nCan write CD-R:\t\t0\nCan write CD-RW:\t\t0\n"
                                "Can write DVD-R:\t\t0\nCan write DVD-RAM:\t0\n",
         {}},
        {"CD writer",
         QString(kInfoHeader) + "drive name:\t\tsr0\ndrive speed:\t\t24\nCan write CD-R:\t\t1\nCan write CD-RW:\t\t1\n"
                                "Can write DVD-R:\t\t0\n",
         {"/dev/sr0"}},
        {"second of two drives writes DVDs only",
         QString(kInfoHeader) + "drive name:\t\tsr1\tsr0\nCan write CD-R:\t\t0\t0\nCan write DVD-R:\t\t0\t1\n"
                                "Can write DVD-RAM:\t0\t0\n",
         {"/dev/sr0"}},
        {"both drives write", QString(kInfoHeader) + "drive name:\tsr1\tsr0\nCan write CD-R:\t1\t1\n",
         {"/dev/sr1", "/dev/sr0"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recordableDrives(c.info), c.drives) << c.name;
}

class DiscQuery : public test::StartedForm {
protected:
    void SetUp() override
    {
        test::StartedForm::SetUp();
        // The burner form is shared between tests, so a fresh one drops any burner that an earlier
        // test left.
        BurnerForm::instance() = BurnerForm{};
        savedInfo = cSimpleCDBurner::driveInfoFile();
        // Queries now read a file in the test's own folder instead of the machine's drives. This
        // comes before start(), so a query made from then on sees the test's file.
        cSimpleCDBurner::driveInfoFile() = dir.path() + "/cdrom-info";
        start();
    }
    void TearDown() override
    {
        // The path is static and outlives the fixture, whose temporary folder is removed with it.
        cSimpleCDBurner::driveInfoFile() = savedInfo;
        BurnerForm::instance() = BurnerForm{};
        test::StartedForm::TearDown();
    }
    // Replaces the drive list with a single drive, sr0, that can or cannot write CDs. A failed
    // open ends only this helper, and the calling test goes on.
    void setDrive(bool writes)
    {
        QFile info(cSimpleCDBurner::driveInfoFile());
        ASSERT_TRUE(info.open(QIODevice::WriteOnly | QIODevice::Truncate));
        info.write(QByteArray(kInfoHeader) + "drive name:\t\tsr0\nCan write CD-R:\t\t" + (writes ? "1" : "0") + "\n");
    }
    QTemporaryDir dir;
    QString savedInfo;
};

TEST_F(DiscQuery, WithoutAWriterTheStagingFolderIsStillNamedAndEachQueryMakesANewBurner)
{
    setDrive(false);
    // Emptied so that the folder name checked below must come from the query.
    form->cdStagingFolder.clear();
    BurnerForm& burning = BurnerForm::instance();
    burning.QueryCD(*form);
    EXPECT_FALSE(form->cdAvailable);
    EXPECT_EQ(form->cdStagingFolder, driveRoot() + "/KestrovaCD");
    const cSimpleCDBurner* first = burning.burner.get();
    ASSERT_NE(first, nullptr);
    burning.QueryCD(*form);   // the new object is made while the old one still lives
    EXPECT_NE(burning.burner.get(), first);
}

TEST_F(DiscQuery, AFoundWriterKeepsItsBurnerAcrossQueries)
{
    setDrive(true);
    BurnerForm& burning = BurnerForm::instance();
    burning.QueryCD(*form);
    EXPECT_TRUE(form->cdAvailable);
    EXPECT_EQ(burning.burner->recordableDrive(), "/dev/sr0");
    // Compared by address: while a writer is found, the next query must keep this same object.
    const cSimpleCDBurner* first = burning.burner.get();
    burning.QueryCD(*form);
    EXPECT_EQ(burning.burner.get(), first);
    EXPECT_TRUE(form->cdAvailable);

    setDrive(false);   // the disc writer went away: the next query finds none
    burning.QueryCD(*form);
    EXPECT_FALSE(form->cdAvailable);
    EXPECT_EQ(form->cdStagingFolder, driveRoot() + "/KestrovaCD");
}

} // namespace
} // namespace kestrova
