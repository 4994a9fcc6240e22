#pragma once
// The device's own dialogs of a camera view: its controls (brightness, contrast, ...) as
// sliders, and its inputs and standards. Each opens without blocking the window and follows
// the view's chosen device; a virtual camera has nothing to adjust and says so.
#include <QWidget>

namespace kestrova {

class CameraView;

// Object names "cameraDialog" and "inputDialog"; a dialog already open for the view is raised.
void showCameraDialog(CameraView& view, QWidget* parent);
void showInputDialog(CameraView& view, QWidget* parent);

} // namespace kestrova
