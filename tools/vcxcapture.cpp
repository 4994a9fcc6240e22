// Lists the capture devices the camera views offer, in their order.
//   vcxcapture --list      one line per device: "video K NAME", then "audio K NAME" (K from 0)
// With KESTROVA_TEST_DEVICES=1 the virtual test devices follow the real ones.
#include "controls/cameradevices.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace kestrova;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (QCoreApplication::arguments().mid(1) != QStringList{"--list"}) {
        QTextStream(stderr) << "usage: vcxcapture --list\n";
        return 2;
    }
    const QList<CameraDevice> cameras = cameraDevices();
    for (qsizetype k = 0; k < cameras.size(); ++k)
        out << "video " << k << ' ' << cameras[k].name << '\n';
    const QList<AudioInputDevice> microphones = audioInputDevices();
    for (qsizetype k = 0; k < microphones.size(); ++k)
        out << "audio " << k << ' ' << microphones[k].name << '\n';
    return 0;
}
