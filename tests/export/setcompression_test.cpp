/*
 * Checks how a video compressor is picked from a list of names and set on a video writer. The
 * first test passes hand-made lists to the choice function and compares the indices, the DivX flag
 * and the recorded message. The second goes through the setter, which works on the installed list,
 * and reads the index back from a fake writer. Both record messages through service hooks held by
 * a guard.
 */
#include "export/setcompression.h"

#include "app/services.h"
#include "controls/fakevideocapx.h"
#include "controls/videowriter.h"

#include <gtest/gtest.h>

using namespace kestrova;

namespace {
const QString kDvFallback = "The %1 codec is not installed. Video will be compressed using the Microsoft DV Codec.";
const QString kNone = "The preferred codec is not installed. Video will not be compressed.";

// The destructor removes the hooks also when a failed ASSERT returns early from the test.
struct HooksGuard {
    ServiceHooks& hooks = installServiceHooks();
    ~HooksGuard() { removeServiceHooks(); }
};
} // namespace

TEST(SetCompression, ChoosesByExactNameWithDvFallback)
{
    struct Case {
        const char* what;
        QStringList names;
        QString preferred;
        // -1 means no match. On a fallback both are equal: "Missing" with DV names at 0 and 2
        // gives 2 and 2.
        long index, dv;
        bool divx;
        QString message; // empty: none
    };
    const Case cases[] = {
        {"preferred DV installed", {"DV Video Encoder", "MJPEG Compressor"}, "DV Video Encoder", 0, 0, false, ""},
        {"case differs, no DV", {"MJPEG Compressor", "dv video encoder"}, "DV Video Encoder", -1, -1, false, kNone},
        {"last DV wins", {"DV Video Encoder A", "Other", "DV Video Encoder B"}, "Missing", 2, 2, false,
         kDvFallback.arg("Missing")},
        {"empty list", {}, "DV Video Encoder", -1, -1, false, kNone},
        {"last equal name wins", {"X", "DV Video Encoder", "X"}, "X", 2, 1, false, ""},
        {"no trimming", {"MJPEG Compressor"}, "MJPEG Compressor ", -1, -1, false, kNone},
        {"DivX noticed", {"DivX Pro 5.0 Codec"}, "DivX Pro 5.0 Codec", 0, -1, true, ""},
    };
    for (const Case& c : cases) {
        // A new guard each round, so a case counts just its own messages.
        HooksGuard guard;
        setProductCaption("Coach Pro");
        const CompressionChoice choice = chooseCompression(c.names, c.preferred);
        EXPECT_EQ(choice.index, c.index) << c.what;
        EXPECT_EQ(choice.msDVIndex, c.dv) << c.what;
        EXPECT_EQ(choice.divxInstalled, c.divx) << c.what;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(guard.hooks.messages.isEmpty()) << c.what;
        } else {
            ASSERT_EQ(guard.hooks.messages.size(), 1) << c.what;
            EXPECT_EQ(guard.hooks.messages[0].text, c.message) << c.what;
            EXPECT_EQ(guard.hooks.messages[0].title, "Coach Pro") << c.what;
            EXPECT_EQ(guard.hooks.messages[0].style, vbOKOnly) << c.what;
        }
    }
    setProductCaption("Kestrova!");
}

TEST(SetCompression, ClearsTheWriterThenSetsTheChoiceFromItsOwnList)
{
    HooksGuard guard;
    FakeVideoCapX writer;
    const QStringList names = videoCompressorNames();
    // The indices 0 and 1 expected below rest on these two checks.
    ASSERT_GE(names.size(), 2);
    ASSERT_EQ(names[0], "DV Video Encoder");

    // Starting at 1 shows that the 0 read back comes from the call.
    writer.setVideoCompressorIndex(1);
    CompressionChoice choice = setCompression(&writer, "DV Video Encoder");
    EXPECT_EQ(writer.VideoCompressorIndex(), 0);
    EXPECT_EQ(choice.msDVIndex, 0);
    EXPECT_TRUE(guard.hooks.messages.isEmpty());

    choice = setCompression(&writer, names[1]);
    EXPECT_EQ(writer.VideoCompressorIndex(), 1);

    // A missing codec falls back to DV with the message naming the missing one.
    choice = setCompression(&writer, "No Such Codec");
    EXPECT_EQ(writer.VideoCompressorIndex(), 0);
    ASSERT_EQ(guard.hooks.messages.size(), 1);
    EXPECT_EQ(guard.hooks.messages[0].text, kDvFallback.arg("No Such Codec"));
}
