#pragma once
// A started window grown to a large size with a 1080p clip in the left player, shown at the
// size AutoZoom fits it to, the way a coach opens an HD video. Real players throughout.
#include "app/formfixture.h"

#include "controls/videocapx.h"
#include "support/testvideo.h"

#include <QAction>
#include <QCheckBox>

namespace kestrova::test {

inline QString hdClip()
{
    return makeTestClip({"overlay_1920x1080", "avi", 1920, 1080, "25", 10, {"-c:v", "mjpeg", "-q:v", "4"}});
}

inline QString smallClip()
{
    return makeTestClip({"overlay_320x240", "avi", 320, 240, "25", 10, {"-c:v", "mjpeg", "-q:v", "2"}});
}

class HdForm : public StartedForm {
protected:
    // Opens `clip` in the left player of a window of `windowSize`; AutoZoom stays as the
    // program starts (ticked) unless `autoZoom` is false.
    form1& openVideo(const QString& clip, QSize windowSize = {1400, 1000}, bool autoZoom = true)
    {
        form1& w = start();
        w.BrowseOrNot->setChecked(false);   // the open dialog, answered by the hooks
        w.AutoZoomMenu->setChecked(autoZoom);
        w.resize(windowSize);
        w.Form_Resize();
        w.dlg.FileName = clip;
        w.loadNewFile();
        takeCalls();
        return w;
    }

    // Opens `right` as the comparison video, then closes the comparison again.
    void compareAndClose(form1& w, const QString& right)
    {
        hooks->fileAnswers << right;
        w.compare->setChecked(true);
        EXPECT_TRUE(w.VideoCapX3->Visible());
        w.compare->setChecked(false);
        EXPECT_FALSE(w.VideoCapX3->Visible());
    }

    // A drag on the left player between two points of its widget (pixels), reported as the
    // player reports it: in twips of the widget, moves on the way.
    static void drag(form1& w, QPointF from, QPointF to, int moves = 8)
    {
        const auto twips = [](QPointF p) { return p * 15.0; };
        emit w.VideoCapX1->MouseDown(1, 0, float(twips(from).x()), float(twips(from).y()));
        for (int i = 1; i <= moves; ++i) {
            const QPointF at = twips(from + (to - from) * (double(i) / moves));
            emit w.VideoCapX1->MouseMove(1, 0, float(at.x()), float(at.y()));
        }
        emit w.VideoCapX1->MouseUp(1, 0, float(twips(to).x()), float(twips(to).y()));
    }
};

} // namespace kestrova::test
