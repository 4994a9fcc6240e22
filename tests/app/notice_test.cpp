// A notice says something without waiting for an answer: it shows beside the window, which goes
// on taking clicks and keys, and it goes when OK is pressed.
#include "app/services.h"
#include "support/waiting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(Notice, ShowsBesideTheWindowWithoutWaitingOrHoldingItsInput)
{
    QWidget window;
    window.show();
    // A box that waits for its answer is closed here and noted.
    bool waited = false;
    QTimer::singleShot(0, &window, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            waited = true;
            modal->close();
        }
    });
    showNotice("The lesson's voice stopped recording.", vbOKOnly | vbExclamation, "Kestrova", &window);
    EXPECT_FALSE(waited) << "the notice waited for its answer";
    QPointer<QMessageBox> box = window.findChild<QMessageBox*>();
    ASSERT_TRUE(box);
    ASSERT_TRUE(test::waitUntil([&] { return box && box->isVisible(); }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the window takes clicks and keys meanwhile";
    EXPECT_EQ(box->text(), "The lesson's voice stopped recording.");
    EXPECT_EQ(box->windowTitle(), "Kestrova");

    box->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(test::waitUntil([&] { return box.isNull(); }));
}

// An automation mode that starts a recording each cycle says what is wrong once, not once a cycle
// with a pile of boxes to close; something else to say still shows.
TEST(Notice, WhatANoticeStillOpenSaysIsNotShownAgain)
{
    QWidget window;
    window.show();
    const QString text = "The sound cannot be recorded.";
    showNotice(text, vbOKOnly | vbExclamation, "Kestrova", &window);
    ASSERT_TRUE(test::waitUntil([&] { return window.findChildren<QMessageBox*>().size() == 1; }));
    showNotice(text, vbOKOnly | vbExclamation, "Kestrova", &window);
    showNotice("Something else.", vbOKOnly | vbExclamation, "Kestrova", &window);
    const QList<QMessageBox*> boxes = window.findChildren<QMessageBox*>();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes.last()->text(), "Something else.");

    QPointer<QMessageBox> first = boxes.first();
    first->button(QMessageBox::Ok)->click();
    ASSERT_TRUE(test::waitUntil([&] { return first.isNull(); }));
    showNotice(text, vbOKOnly | vbExclamation, "Kestrova", &window);
    EXPECT_EQ(window.findChildren<QMessageBox*>().size(), 2) << "once closed, it is said again";
}

} // namespace
} // namespace kestrova
