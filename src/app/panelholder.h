#pragma once
// The hidden holder of the current panel index (0 Film Canister, 1 Video Analysis, 2 Capture
// New Video). Each index can be marked not selectable; a change raises Click with the index
// shown before.
#include <QWidget>

#include <array>

namespace kestrova {

class PanelHolder : public QWidget {
    Q_OBJECT
public:
    explicit PanelHolder(QWidget* parent = nullptr) : QWidget(parent) { hide(); }

    int Tab() const { return tab_; }
    // Makes `index` current; an index that is not selectable, or already current, changes nothing.
    void setTab(int index)
    {
        if (index < 0 || index >= int(selectable_.size()) || index == tab_ || !selectable_[index])
            return;
        const int previous = tab_;
        tab_ = index;
        emit Click(previous);
    }
    bool TabEnabled(int index) const { return selectable_.at(index); }
    void setTabEnabled(int index, bool selectable) { selectable_.at(index) = selectable; }

signals:
    void Click(int previousTab);

private:
    int tab_ = 0;
    std::array<bool, 3> selectable_{true, true, true};
};

} // namespace kestrova
