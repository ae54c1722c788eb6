#pragma once

// Drives the Print Paper screen as a user does: choosing a file in its file
// dialog, reading its notices.

#include "Print/PrintingPaper.h"
#include "Print/standard_actions_card.h"
#include "ui/snack_bar.h"

#include <QApplication>
#include <QFileDialog>
#include <QTest>

namespace quillmark::test {

inline QFileDialog *openFileDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Presses "Select PDF" and chooses `path` in the dialog; true once the screen has it.
inline bool choosePdf(PrintingScreen &screen, const QString &path)
{
    screen.actionsCard()->selectPdfButton()->click();
    QFileDialog *dialog = nullptr;
    if (!QTest::qWaitFor([&] { return (dialog = openFileDialog()) != nullptr; }, 5000))
        return false;
    dialog->selectFile(path);
    QMetaObject::invokeMethod(dialog, "accept"); // what pressing "Open" does
    return QTest::qWaitFor([&] { return screen.selectedPdfPath() == path; }, 5000);
}

inline QString notice(PrintingScreen &screen)
{
    ui::SnackBar *bar = ui::SnackBar::current(screen.noticeHost());
    return bar ? bar->message() : QString();
}

// Every notice shown since the event loop last ran, oldest first: a replaced
// notice lingers until its deferred deletion, so a step that finishes at once
// (a job the scheduler takes before the screen awaits it) is still seen.
inline QStringList noticesJustShown(PrintingScreen &screen)
{
    QStringList messages;
    for (ui::SnackBar *bar : screen.noticeHost()->findChildren<ui::SnackBar *>(Qt::FindDirectChildrenOnly))
        messages << bar->message();
    return messages;
}

} // namespace quillmark::test
