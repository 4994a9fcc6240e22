/*
 * Builds the dialogs that adjust a camera: sliders for its controls, and lists for its inputs and
 * standards. Each show function gets an empty dialog from openDialog(), fills a layout with what
 * the V4L2 queries report or with a notice, and hands both to finish(), which adds the Close
 * button and shows the window. Sliders write straight to the device node, while the lists go
 * through the view, which may have to reconnect.
 */
#include "controls/cameradialogs.h"

#include "controls/cameraview.h"
#include "controls/v4l2query_p.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// A top-level tool window that deletes itself when closed; one per view and kind.
QDialog* openDialog(CameraView& view, QWidget* parent, const char* objectName, const QString& title)
{
    // An open dialog is found by its object name among the parent's direct children, so the parent
    // must not be null and each kind needs a name of its own.
    for (QDialog* open : parent->findChildren<QDialog*>(objectName, Qt::FindDirectChildrenOnly)) {
        open->raise();
        open->activateWindow();
        // Null tells the caller that there is nothing left to build.
        return nullptr;
    }
    auto* dialog = new QDialog(parent, Qt::Dialog);
    dialog->setObjectName(objectName);
    // Deletion also takes the dialog out of the parent's children, so the next call builds a new
    // one with fresh values.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const std::optional<CameraDevice> device = view.chosenDevice();
    dialog->setWindowTitle(device ? QString("%1 - %2").arg(title, device->name) : title);
    return dialog;
}

// Takes over `content`, which must not belong to another widget yet. Adding it to the dialog's
// layout also gives its widgets the dialog as parent.
void finish(QDialog* dialog, QLayout* content)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // The Close button has the reject role, so its click arrives as rejected().
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(content);
    layout->addWidget(buttons);
    dialog->show();
}

QLayout* notice(const QString& text)
{
    auto* layout = new QVBoxLayout;
    // Has no parent until finish() puts the layout into the dialog.
    auto* label = new QLabel(text);
    label->setObjectName("nothingToAdjust");
    label->setWordWrap(true);
    layout->addWidget(label);
    return layout;
}

// One slider per control; moving it sets the control on the device at once.
QLayout* controlSliders(const QString& node, QWidget* owner)
{
    auto* form = new QFormLayout;
    for (const v4l2::Control& control : v4l2::controls(node)) {
        auto* slider = new QSlider(Qt::Horizontal, owner);
        // The range must be set before the value: a slider starts at 0 to 99 and would cut a value
        // of 128 to 99.
        slider->setRange(control.minimum, control.maximum);
        slider->setSingleStep(control.step);
        slider->setPageStep(control.step);
        slider->setValue(control.value);
        slider->setObjectName(control.name);
        // Connected after setValue(), so that filling the slider writes nothing to the device. The
        // node and id are copied into the handler, as the control it came from is gone by the time
        // the slider moves.
        QObject::connect(slider, &QSlider::valueChanged, slider,
                         [node, id = control.id](int value) { v4l2::setControl(node, id, value); });
        form->addRow(control.name, slider);
    }
    return form;
}

// A selection outside the entries, such as 2 of two entries, leaves the list with nothing
// selected. It is set before applyOnChange() connects, so opening the dialog does not reconnect
// the camera.
QComboBox* choiceList(const QStringList& entries, long selected, const char* objectName, QWidget* owner)
{
    auto* list = new QComboBox(owner);
    list->setObjectName(objectName);
    list->addItems(entries);
    list->setCurrentIndex(selected >= 0 && selected < entries.size() ? int(selected) : -1);
    return list;
}

// Choosing an input or standard reconnects a connected view, so it shows the choice at once.
void applyOnChange(QComboBox* list, CameraView& view, void (CameraView::*choose)(long))
{
    // The dialog belongs to the parent widget, not to the view, so the view may be gone when a
    // choice is made.
    QPointer<CameraView> guarded(&view);
    QObject::connect(list, &QComboBox::currentIndexChanged, list, [guarded, choose](int index) {
        if (!guarded)
            return;
        (guarded->*choose)(index);
        // A view that is not connected only takes note of the choice and stays unconnected.
        if (guarded->isConnected())
            guarded->connectDevice();
    });
}

} // namespace

void showCameraDialog(CameraView& view, QWidget* parent)
{
    QDialog* dialog = openDialog(view, parent, "cameraDialog", "Camera Controls");
    if (!dialog)
        return;
    const std::optional<CameraDevice> device = view.chosenDevice();
    QLayout* content = nullptr;
    if (device && device->kind == CameraKind::V4l2) {
        content = controlSliders(device->node, dialog);
        // No rows means the device reported no controls. The layout is still empty and unattached,
        // so it can be deleted and replaced by the notice.
        if (content->count() == 0) {
            delete content;
            content = notice("This camera has no controls to adjust.");
        }
    } else {
        content = notice(device ? "This camera has no controls to adjust." : "No camera is chosen.");
    }
    finish(dialog, content);
}

void showInputDialog(CameraView& view, QWidget* parent)
{
    QDialog* dialog = openDialog(view, parent, "inputDialog", "Video Input");
    if (!dialog)
        return;
    const std::optional<CameraDevice> device = view.chosenDevice();
    // Cameras of other kinds are not queried: both lists stay empty and lead to the notice below.
    const QStringList inputs = device && device->kind == CameraKind::V4l2 ? v4l2::inputs(device->node) : QStringList();
    const QStringList standards = device && device->kind == CameraKind::V4l2 ? v4l2::standards(device->node) : QStringList();
    if (inputs.isEmpty() && standards.isEmpty()) {
        finish(dialog, notice(device ? "This camera has no inputs or standards to choose." : "No camera is chosen."));
        return;
    }
    auto* form = new QFormLayout;
    // A row appears only for a list that has entries, so a camera with inputs but no standards
    // gets one row.
    if (!inputs.isEmpty()) {
        QComboBox* list = choiceList(inputs, view.inputIndex(), "inputs", dialog);
        applyOnChange(list, view, &CameraView::setInputIndex);
        form->addRow("Input", list);
    }
    if (!standards.isEmpty()) {
        QComboBox* list = choiceList(standards, view.standardIndex(), "standards", dialog);
        applyOnChange(list, view, &CameraView::setStandardIndex);
        form->addRow("Standard", list);
    }
    finish(dialog, form);
}

} // namespace kestrova
