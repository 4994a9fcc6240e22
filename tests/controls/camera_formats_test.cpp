// How a camera is opened for the format row a view chose: tables of what devices answer, no
// device needed.
#include "controls/cameracapture_p.h"

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

using Options = QList<std::pair<QByteArray, QByteArray>>;

// Checks how a camera's listed formats and a view's choice become the options the device is opened
// with. The helpers build one webcam's answers in memory and run a choice through
// captureRequestFor and then deviceOptions, so the V4L2 table sees the result of both steps. The
// rate rule is also tested alone through rateToAsk, and a virtual camera has to end with a source
// string and no options. Each test walks a table and prints a label from the failing row.
v4l2::AnnouncedRates listed(std::initializer_list<v4l2::FrameRate> rates) { return {QList<v4l2::FrameRate>(rates), false}; }

// An HD webcam as such cameras commonly answer: every size uncompressed at a low rate first,
// then MJPEG at full rate.
DeviceAnswers webcam()
{
    DeviceAnswers answers;
    // The order matters: a choice giving only a size, or a pixel format not listed for it, takes
    // the first row of that size. With YUYV first, 1920x1080 alone is expected at 5 frames a
    // second, not 30.
    answers.rows = {{640, 480, "30", "YUYV"}, {1280, 720, "10", "YUYV"}, {1920, 1080, "5", "YUYV"},
                    {640, 480, "30", "MJPG"}, {1280, 720, "30", "MJPG"}, {1920, 1080, "30", "MJPG"}};
    // A single input makes index 0 valid and index 3 out of range, which the last two V4L2 cases
    // rely on.
    answers.inputs = {"Camera 1"};
    // Each row's own rate is also the fastest in its list, so a target above the list and no
    // target at all both end at the row's rate.
    answers.ratesOf = [](const CaptureFormat& row) {
        if (row.pixelFormat == "MJPG")
            return listed({{5, 1}, {10, 1}, {15, 1}, {20, 1}, {25, 1}, {30, 1}});
        if (row.height == 480)
            return listed({{5, 1}, {10, 1}, {15, 1}, {30, 1}});
        return row.height == 720 ? listed({{5, 1}, {10, 1}}) : listed({{5, 1}});
    };
    return answers;
}

Options openedWith(const DeviceAnswers& answers, const CaptureChoice& choice)
{
    const CameraDevice device{"Webcam", CameraKind::V4l2, "/dev/video0", {}, {}, {}};
    return deviceOptions(captureRequestFor(device, answers, choice));
}

} // namespace

// The rate expected is the slowest one not below the target, else the fastest: for 640x480 MJPG a
// target of 12 passes over 5 and 10 and gives 15, while 60 gives 30. The lists are compared whole,
// so the order of the options counts too.
TEST(CameraFormats, AV4l2CameraOpensTheChosenRowsOwnFormatAtTheTargetRate)
{
    const struct {
        const char* why;
        // Cases that leave out the third value choose no input and expect no channel option; 0 is
        // a real input and must appear as channel 0.
        CaptureChoice choice;
        Options options;
    } cases[] = {
        {"the MJPEG row of a size listed twice", {{1280, 720, "30", "MJPG"}, 30},
         {{"video_size", "1280x720"}, {"framerate", "30"}, {"input_format", "mjpeg"}}},
        {"the uncompressed row of that size", {{1280, 720, "10", "YUYV"}, 30},
         {{"video_size", "1280x720"}, {"framerate", "10"}, {"input_format", "yuyv422"}}},
        {"a size alone: the first row of that size", {{1920, 1080, {}, {}}, 30},
         {{"video_size", "1920x1080"}, {"framerate", "5"}, {"input_format", "yuyv422"}}},
        {"a slower target the camera offers", {{640, 480, "30", "MJPG"}, 15},
         {{"video_size", "640x480"}, {"framerate", "15"}, {"input_format", "mjpeg"}}},
        {"a target between two rates: the faster", {{640, 480, "30", "MJPG"}, 12},
         {{"video_size", "640x480"}, {"framerate", "15"}, {"input_format", "mjpeg"}}},
        {"a target above every rate: the fastest", {{1920, 1080, "30", "MJPG"}, 60},
         {{"video_size", "1920x1080"}, {"framerate", "30"}, {"input_format", "mjpeg"}}},
        {"no target: the row's own rate", {{1920, 1080, "30", "MJPG"}, 0},
         {{"video_size", "1920x1080"}, {"framerate", "30"}, {"input_format", "mjpeg"}}},
        {"a row the camera does not list: the first of its size", {{1280, 720, "30", "H264"}, 30},
         {{"video_size", "1280x720"}, {"framerate", "10"}, {"input_format", "yuyv422"}}},
        {"a size the camera does not list: the size alone", {{800, 600, "30", "MJPG"}, 30},
         {{"video_size", "800x600"}}},
        {"no size: the camera's own format", {{}, 30}, {}},
        {"an input the camera has", {{640, 480, "30", "YUYV"}, 30, 0},
         {{"video_size", "640x480"}, {"framerate", "30"}, {"input_format", "yuyv422"}, {"channel", "0"}}},
        {"an input it has not", {{640, 480, "30", "YUYV"}, 30, 3},
         {{"video_size", "640x480"}, {"framerate", "30"}, {"input_format", "yuyv422"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(openedWith(webcam(), c.choice), c.options) << c.why;
}

// Cameras that state their rates in other ways: as a range, as NTSC fractions, or not at all.
TEST(CameraFormats, TheTargetRateFitsWhatTheCameraAnnounces)
{
    const struct {
        const char* why;
        // With true the two rates are the ends of a range and a target between them is taken as it
        // is; with false only the listed rates can be asked for.
        v4l2::AnnouncedRates announced;
        double target;
        QString rowRate;
        // Fractions stay exact: 15/2 is 7.5 frames a second, and 30000/1001 is about 29.97003,
        // just above a target of 29.97, so it is still the rate chosen.
        QString asked;
    } cases[] = {
        {"inside a range", {{{15, 2}, {30, 1}}, true}, 25, "30", "25"},
        {"below a range", {{{15, 2}, {30, 1}}, true}, 5, "30", "15/2"},
        {"above a range", {{{15, 2}, {30, 1}}, true}, 60, "30", "30"},
        {"NTSC's fraction for its rounded target", listed({{15000, 1001}, {30000, 1001}}), 30, "29.97", "30000/1001"},
        {"NTSC's fraction for its own value", listed({{15000, 1001}, {30000, 1001}}), 29.97, "29.97", "30000/1001"},
        {"no rates announced: the row's", {}, 20, "30", "30"},
        {"neither", {}, 20, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rateToAsk(c.announced, c.target, c.rowRate), c.asked) << c.why;
}

// A virtual camera is its chosen row's constant source, with no device options.
TEST(CameraFormats, AVirtualCameraOpensTheSourceOfTheChosenRow)
{
    const CameraDevice camera{"Test", CameraKind::Virtual, {},
                              {{{640, 480, "30", "rgb24"}, "first"}, {{320, 240, "30", "rgb24"}, "second"}}, {}, {}};
    // The rows keep the order of virtualFormats, and no rate lookup is supplied, so the request
    // has to be made without one.
    const DeviceAnswers answers{{camera.virtualFormats[0].format, camera.virtualFormats[1].format}, {}, {}, {}};
    const struct {
        CaptureFormat chosen;
        // An unlisted size falls back to the first row's source here, whereas a V4L2 camera is
        // still asked for the unlisted size.
        QString source;
    } cases[] = {
        {{320, 240, "30", "rgb24"}, "second"}, {{320, 240, {}, {}}, "second"}, {{}, "first"}, {{800, 600, {}, {}}, "first"},
    };
    for (const auto& c : cases) {
        // The target of 60 differs from both rows' 30, yet the source must come back unchanged.
        const CaptureRequest request = captureRequestFor(camera, answers, {c.chosen, 60});
        EXPECT_EQ(request.virtualSource, c.source) << c.chosen.width;
        EXPECT_TRUE(deviceOptions(request).isEmpty());
    }
}
