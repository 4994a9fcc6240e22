#include "lessons/moviemaker.h"

#include "app/msgform.h"
#include "controls/videocapx.h"

#include <QProgressBar>

namespace kestrova {

QPointer<MovieMaker> MovieMaker::instance_;
QPointer<QWidget> MovieMaker::owner_;

MovieMaker* MovieMaker::instance()
{
    if (!instance_)
        instance_ = new MovieMaker(owner_);
    return instance_;
}

bool MovieMaker::loaded() { return instance_ != nullptr; }

// Deleted at once, not later: the writer's thread must have stopped when this returns.
void MovieMaker::unload() { delete instance_.data(); }

void MovieMaker::setOwner(QWidget* owner) { owner_ = owner; }

MovieMaker::MovieMaker(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("MovieMaker");
    setWindowTitle("Video Lesson Review");
    VideoCapX1 = createVideoCapX(this);
    VideoCapX1->setObjectName("VideoCapX1");
    connect(VideoCapX1, &VideoCapX::RecompressProgress, this, &MovieMaker::videocapx1_RecompressProgress);
    connect(VideoCapX1, &VideoCapX::Recompresscompleted, this, &MovieMaker::videocapx1_Recompresscompleted);
    Form_Load();
}

void MovieMaker::Form_Load()
{
    if (parentWidget())
        setWindowIcon(parentWidget()->windowIcon());
    CancelRecompress = false;
}

void MovieMaker::videocapx1_RecompressProgress(long percent, long& cancel)
{
    cancel = CancelRecompress ? -1 : 0;
    if (!progressWindow || !progressWindow->isVisible())
        return;
    progressWindow->ProgressBar1->setMaximum(100);
    progressWindow->ProgressBar1->setValue(int(percent));
    progressWindow->ProgressBar1->repaint();
}

void MovieMaker::videocapx1_Recompresscompleted()
{
    recompressionComplete = true;
    if (progressWindow)
        progressWindow->finishWait(waitToken);
}

} // namespace kestrova
