/*
 * Finds the inner widgets of a QFileDialog by their object names, so the dialog must be Qt's own
 * widget one, not the platform's. A filter entry is looked up by its text, chosen, and the listing
 * polled until it matches. A typed name is accepted by clicking the button while a timer answers
 * the message boxes.
 */
#include "support/filedialogs.h"

#include "support/waiting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace kestrova::test {

namespace {
QStringList listedFiles(const QFileDialog& dialog)
{
    const auto* view = dialog.findChild<QListView*>("listView");
    if (!view)
        return {};
    const QAbstractItemModel* model = view->model();
    QStringList names;
    // Counts only rows under the view's root, the folder shown, since the model holds other
    // folders too.
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
        names << model->index(row, 0, view->rootIndex()).data().toString();
    names.sort();
    return names;
}
} // namespace

QStringList filterEntries(const QFileDialog& dialog)
{
    const auto* combo = dialog.findChild<QComboBox*>("fileTypeCombo");
    QStringList entries;
    for (int i = 0; combo && i < combo->count(); ++i)
        entries << combo->itemText(i);
    return entries;
}

QStringList listedUnder(QFileDialog& dialog, const QString& entry, const QStringList& expected)
{
    const int index = int(filterEntries(dialog).indexOf(entry));
    if (index < 0)
        return {"no entry " + entry};
    dialog.show();
    // Not null here: an index of 0 or more came from this same combo box.
    auto* combo = dialog.findChild<QComboBox*>("fileTypeCombo");
    combo->setCurrentIndex(index);
    emit combo->activated(index);   // as a click on the entry
    QStringList sorted = expected;
    sorted.sort();
    // A timeout is not reported here; the caller gets the listing as it stands and sees the
    // difference.
    static_cast<void>(QTest::qWaitFor([&] { return listedFiles(dialog) == sorted; }, kestrova::test::kPatienceMs));
    return listedFiles(dialog);
}

QStringList typeAndAccept(QFileDialog& dialog, const QString& name)
{
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    edit->clear();
    QTest::keyClicks(edit, name);
    QStringList questions;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&questions] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            questions << box->text();
            if (QAbstractButton* no = box->button(QMessageBox::No))
                no->click();
            else
                box->reject();
        }
    });
    // Must run before the click: a modal question keeps click() from returning, and only its
    // nested event loop lets the timer fire.
    answerer.start(20);
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            button->click();
    return questions;
}

} // namespace kestrova::test
