#pragma once
// The thumbnail strip of a library view: one picture per file with its name written over it.
// Pictures are decoded off the window thread and appear as they arrive; a file that cannot be
// decoded keeps a plain placeholder. Clips are numbered from 0 in the order they were added.
#include <QColor>
#include <QListWidget>

namespace kestrova {

class ThumbnailLoader;

class MIThumbnail : public QListWidget {
    Q_OBJECT
public:
    explicit MIThumbnail(QWidget* parent = nullptr);

    // Strip settings, in pixels and points.
    int ClipFontSize = 12;
    QColor ClipTextColor = QColor(255, 255, 0);
    int ClipFontTopPos = 70;     // top of the caption within a thumbnail
    int ClipWidth = 150;
    int ClipHeight = 100;

    int AddClip(const QString& path, const QString& caption);
    void SelectAllClip();
    void DeleteSelectedClip();   // also drops the pictures still being decoded
    void DeleteClipByIndex(int index);
    void SelectClip(int index);  // -1 clears the selection
    bool GetSelect(int index) const;
    QString GetClipFilePath(int index) const;
    int ClipCount() const { return count(); }
    // Whether the clip shows its decoded picture (not the placeholder, not still waiting).
    bool HasPicture(int index) const;
    QImage ClipPicture(int index) const;
    int PendingPictures() const { return pending_; }

    ThumbnailLoader& loader() { return *loader_; }

signals:
    void ThumbnailClick(int index, const QString& path);
    void DblClick(int index, const QString& path);
    void PicturesDone();   // every picture asked for has arrived

private:
    void showPicture(int slot, const QString& path, const QImage& image);
    ThumbnailLoader* loader_;
    int nextSlot_ = 0;   // each added clip's request key, so late results find their clip
    int pending_ = 0;
};

} // namespace kestrova
