#pragma once
// The entries of a tag list, each entry's text made only when the list shows it, so that filling
// the list takes no widget work per tag. An entry carries its tag number and the database it was
// read from, so a choice finds its row by number and notices a list left over from another video.
#include "sports/tagstore.h"

#include <QAbstractListModel>

class QComboBox;

namespace kestrova {

class TagListModel : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int kTagNumberRole = Qt::UserRole;
    static constexpr int kTagFileRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    // Puts the tags read from `database` at the end of the list.
    void appendTags(const QString& database, const QList<TagRow>& tags);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

private:
    struct Entry {
        TagRow tag;
        QString database;   // shared by the entries of one database
    };
    QList<Entry> entries_;
};

// Gives `list` an empty tag list whose size and popup take no measure of every entry.
void giveTagList(QComboBox* list);

} // namespace kestrova
