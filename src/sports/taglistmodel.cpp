/*
 * Keeps tags as plain rows and builds an entry's text only when a view asks data() for it.
 * giveTagList puts an empty model on a combo box, appendTags fills it and removeRows takes entries
 * out. Both changes are announced by begin and end calls, so attached views stay in step.
 */
#include "sports/taglistmodel.h"

#include "sports/tagreplay.h"

#include <QComboBox>
#include <QListView>

namespace kestrova {

void TagListModel::appendTags(const QString& database, const QList<TagRow>& tags)
{
    if (tags.isEmpty())
        return;
    // Both bounds are inclusive: two tags added to three entries announce rows 3 to 4.
    beginInsertRows(QModelIndex(), int(entries_.size()), int(entries_.size() + tags.size() - 1));
    entries_.reserve(entries_.size() + tags.size());
    for (const TagRow& tag : tags)
        entries_.append({tag, database});
    endInsertRows();
}

int TagListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant TagListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry& entry = entries_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return tagListEntry(entry.tag);
    case kTagNumberRole:
        return qlonglong(entry.tag.clipNum);
    case kTagFileRole:
        return entry.database;
    default:
        return {};
    }
}

bool TagListModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > entries_.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    entries_.remove(row, count);
    endRemoveRows();
    return true;
}

void giveTagList(QComboBox* list)
{
    list->setModel(new TagListModel(list));
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With uniform sizes the popup measures one entry and reuses its size, instead of asking for
    // every entry's text.
    if (auto* view = qobject_cast<QListView*>(list->view()))
        view->setUniformItemSizes(true);
}

} // namespace kestrova
