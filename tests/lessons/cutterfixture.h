#pragma once
// The main window started, with the clip cutter bound to it: clips are written with MJPEG and
// without the pause that lets a coach read the end message; the cutter and the clip movie window
// are unloaded after each test.
#include "app/formfixture.h"
#include "lessons/saveclips.h"
#include "lessons/videocllpping.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace kestrova::test {

class CutterForm : public StartedForm {
protected:
    void SetUp() override
    {
        StartedForm::SetUp();
        start();
        form->UserCodec = "MJPEG Compressor";
        cutter().main = form.get();
        cutter().completePauseMs = 0;
        saveclips::instance().completePauseMs = 0;
    }
    void TearDown() override
    {
        saveclips::instance().unload();
        cutter().unload();
        cutter().main = nullptr;
        StartedForm::TearDown();
    }
    static videocllpping& cutter() { return videocllpping::instance(); }
    // Answers the naming window that the next mark of a clip's begin opens with `name`.
    static void nameNextClip(const QString& name)
    {
        QTimer::singleShot(0, [name] {
            auto* naming = qobject_cast<ClipName*>(QApplication::activeModalWidget());
            ASSERT_TRUE(naming);
            naming->Text1->setText(name);
            naming->OkClip->click();
        });
    }
};

} // namespace kestrova::test
