// Game tags on the main window: Capture Tag Mode, setting a tag while camera 1 records, the tag
// list of the Video Analysis panel and the jump to a tag. The statements live in TagStore.
#include "app/form1.h"

#include "app/panelholder.h"
#include "app/paths.h"
#include "app/pathhelpers.h"
#include "app/services.h"
#include "app/vbcompat.h"
#include "controls/videocapx.h"
#include "lessons/videocllpping.h"
#include "player/positionslider.h"
#include "sports/taglistmodel.h"
#include "sports/tagreplay.h"
#include "sports/tagstore.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace kestrova {

namespace {

// The combo box must already carry a TagListModel, since the entries are reached only through its
// model.
TagListModel& tagEntries(QComboBox* list)
{
    auto* entries = qobject_cast<TagListModel*>(list->model());
    Q_ASSERT(entries);
    return *entries;
}

void setTagListText(QComboBox* list, const QString& text)
{
    // A combo box shows its placeholder only while no entry is selected, so the selection goes
    // first.
    list->setCurrentIndex(-1);
    list->setPlaceholderText(text);
}

} // namespace

// A failing tag database is reported once; it is reported again only after it has worked.
void form1::reportTagProblem(const TagStore& store, const QString& lead)
{
    // The store's last status decides: success forgets the path, so that a later failure of the
    // same database is shown again. Each path is tracked separately.
    if (store.status() == TagStore::Status::Ok) {
        tagProblemsShown.removeAll(store.path());
        return;
    }
    if (tagProblemsShown.contains(store.path()))
        return;
    tagProblemsShown << store.path();
    MsgBox(lead + "\n" + store.errorText(), vbOKOnly | vbExclamation, vendorProduct, this);
}

void form1::tagmode_Click()
{
    // The check mark is the mode itself, set here by hand. Leaving the mode hides the controls of
    // both tabs, as the tab may have changed since it was entered.
    if (tagmode->isChecked()) {
        loadtag->hide();
        tagmode->setChecked(false);
        settagcapture->hide();
        LabelGen[0]->setText(" ");
        return;
    }
    switch (SStab->Tab()) {
    case 1:
        loadtag->show();
        // The mark must be set before the refill, because load_tag_info returns at once while the
        // mode is off.
        tagmode->setChecked(true);
        refillTagList();
        break;
    case 2:
        loadtag->hide();
        settagcapture->show();
        tagmode->setChecked(true);
        LabelGen[0]->setText(" ");
        break;
    default:
        tagmode->setChecked(true);
        break;
    }
}

void form1::settagcapture_Click() { SetTag(); }

void form1::SetTag()
{
    // Repeats the mode and tab conditions, so a call from elsewhere than the button cannot store a
    // tag outside capture.
    if (!tagmode->isChecked() || SStab->Tab() != 2)
        return;
    if (!VideoCapX2[0]->Capturing()) {
        MsgBox("You must be recording in order to set Tag.", vbOKOnly, QString(), this);
        return;
    }
    long first = 0, second = 0, frames = 0, dropped = 0, ms = 0, sixth = 0;
    // Fills all six values, but only the frame count and the milliseconds go into the tag.
    VideoCapX2[0]->GetCaptureStats(first, second, frames, dropped, ms, sixth);

    TagStore store(nativePath(tempdatabasefile));
    // The database is made when the first tag needs it. A failed creation has already been
    // reported by createGameTagDatabase.
    if (!store.exists() && !createGameTagDatabase())
        return;
    const bool stored = store.append({clipnum, frames, ms});
    reportTagProblem(store, "The tag was not stored.");
    if (!stored)
        return;
    LabelGen[0]->setText(tagCreatedText(clipnum));
    LabelGen[0]->show();
    // The number moves on only after a successful store, so a tag that failed leaves its number
    // for the next try.
    ++clipnum;
}

bool form1::createGameTagDatabase()
{
    TagStore store(nativePath(tempdatabasefile));
    const bool created = store.create();
    reportTagProblem(store, "The tag was not stored.");
    return created;
}

void form1::Check_Set_Tag_file_exist()
{
    // With the mode off, tagfile keeps its former value; otherwise it ends up as an existing file
    // or empty, which callers take as no tags.
    if (!tagmode->isChecked())
        return;
    const QString path = lastVideoFile.isEmpty() ? QString() : tagDatabasePath(lastVideoFile);
    tagfile = isFile(path) ? path : QString();
}

void form1::load_tag_info()
{
    if (!tagmode->isChecked())
        return;
    Check_Set_Tag_file_exist();
    if (tagfile.isEmpty()) {
        setTagListText(loadtag, "No Tag File Exist");
        return;
    }
    TagStore store(tagfile);
    // No more than kTagListLength tags are read, while the result also carries the total, from
    // which reportShortTagList tells whether the list was cut.
    const std::optional<FirstTags> read = store.readFirst(kTagListLength);
    reportTagProblem(store, "The tags of this video cannot be shown.");
    if (!read) {
        setTagListText(loadtag, "No Tag File Exist");
        return;
    }
    // This adds to the entries already there, so a refill has to clear the list first, as
    // refillTagList does. The prompt is set afterwards, which leaves no tag selected.
    tagEntries(loadtag).appendTags(tagfile, read->tags);
    setTagListText(loadtag, "Select Tag to Load");
    reportShortTagList(*read);
}

// A list that shows fewer tags than the database holds says so once per database.
void form1::reportShortTagList(const FirstTags& read)
{
    // With 5 tags read of a total of 5 nothing is said; a larger total is reported unless this
    // database is already in the list.
    if (read.total <= read.tags.size() || tagListsCutShown.contains(tagfile))
        return;
    tagListsCutShown << tagfile;
    MsgBox(QStringLiteral("The tag database %1 holds %2 tags, more than the tag list can show. The list shows "
                          "the first %3 of them.")
               .arg(tagfile)
               .arg(read.total)
               .arg(read.tags.size()),
           vbOKOnly | vbInformation, vendorProduct, this);
}

void form1::refillTagList()
{
    loadtag->clear();
    load_tag_info();
}

// A choice from a list that no longer belongs to the open video, or a tag that is gone, refills
// the list instead of jumping.
void form1::loadtag_Click(int index)
{
    Check_Set_Tag_file_exist();
    std::optional<long> tagMs;
    // Each entry remembers the database it came from. If the list was filled for one video and
    // another is now open, the paths differ and tagMs stays empty, so no time from the wrong video
    // is used.
    if (index >= 0 && !tagfile.isEmpty() && loadtag->itemData(index, TagListModel::kTagFileRole).toString() == tagfile) {
        TagStore store(tagfile);
        // The time is read from the database again by tag number, not taken from the list, so a
        // tag deleted meanwhile gives no time.
        tagMs = store.timeOfTag(long(loadtag->itemData(index, TagListModel::kTagNumberRole).toLongLong()));
        reportTagProblem(store, "The tag cannot be shown.");
    }
    if (!tagMs) {
        refillTagList();
        return;
    }
    // Playback starts at a position worked out from the tag's time and the tagtime setting. The
    // slider is set after the seek, from the frame the player then reports, rounded to a whole
    // one.
    VideoCapX1->SeekToMs(tagReplayStartMs(*tagMs, videocllpping::instance().tagtime));
    Slider1->setValue(int(roundHalfEven(VideoCapX1->CurrentFrame())));
    updatePosition();
}

} // namespace kestrova
