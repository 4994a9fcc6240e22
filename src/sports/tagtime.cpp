/*
 * Keeps one dialog behind a guarded static pointer and passes what is typed in it to the clip
 * cutter. setOwner has to come before the instance() call that builds a window, because the parent
 * is read only then. OK stores the lead and unloads; a plain close merely hides the window, so its
 * text is still there when it is shown again.
 */
#include "sports/tagtime.h"

#include "app/twips.h"
#include "lessons/videocllpping.h"
#include "sports/tagreplay.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kestrova {

QPointer<tagtime> tagtime::instance_;
QPointer<QWidget> tagtime::owner_;

tagtime* tagtime::instance()
{
    if (!instance_)
        instance_ = new tagtime(owner_);
    return instance_;
}

bool tagtime::loaded() { return !instance_.isNull(); }

void tagtime::unload()
{
    // The static pointer is cleared first, so an instance() call made before the deferred deletion
    // builds a new window. hide() also ends the exec() loop in showModal, and deleteLater lets the
    // click handler that led here return before its object goes.
    if (tagtime* window = instance_) {
        instance_ = nullptr;
        window->hide();
        window->deleteLater();
    }
}

void tagtime::setOwner(QWidget* owner) { owner_ = owner; }

tagtime::tagtime(QWidget* parent) : QDialog(parent)
{
    setObjectName("tagtime");
    setWindowTitle("Form2");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (parent)
        setWindowIcon(parent->windowIcon());
    setFixedSize(toPixels(4680), toPixels(2100));

    Label1 = new QLabel("Set time of when you want to start play of each tag in video. Default is to start "
                        "playing 2 seconds before Tag.", this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    placeTwips(Label1, 240, 120, 4200, 840);
    TagTimeNum = new QLineEdit(this);
    TagTimeNum->setObjectName("TagTimeNum");
    placeTwips(TagTimeNum, 240, 1080, 1215, 315);
    OkTag = new QPushButton("OK", this);
    OkTag->setObjectName("OkTag");
    placeTwips(OkTag, 1680, 1560, 1215, 375);
    connect(OkTag, &QPushButton::clicked, this, [this] { OkTag_Click(); });
}

void tagtime::showModal()
{
    exec();
}

void tagtime::OkTag_Click()
{
    videocllpping::instance().tagtime = tagLeadFromText(TagTimeNum->text());
    unload();
}

} // namespace kestrova
