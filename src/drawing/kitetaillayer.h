#pragma once
// The kite tail's line items KiteTailLines(0..100), drawn over the canister picture Image1.
// A child of Image1, so it hides and moves with it (the film strip hides Image1 and its lines);
// it lets the mouse through to Image1, where the points are entered.
#include "drawing/kitetail.h"

#include <QPointF>
#include <QWidget>

#include <array>

namespace kestrova {

class KiteTailLayer : public QWidget {
    Q_OBJECT
public:
    explicit KiteTailLayer(QWidget* image1);

    // Takes the segments' state; `origin` is Image1's left and top in twips of its container,
    // the space the segment coordinates are in.
    void show(const std::array<KiteSegment, KiteTail::kSegmentCount>& segments, QPointF origin);

    const std::array<KiteSegment, KiteTail::kSegmentCount>& items() const { return items_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<KiteSegment, KiteTail::kSegmentCount> items_{};
    QPointF origin_;
};

} // namespace kestrova
