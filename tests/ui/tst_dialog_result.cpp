// Awaiting a dialog's answer: its result when it finishes, nothing when it is
// destroyed first (its window closed under it); either way the awaiting
// coroutine goes on.

#include "test_main.h"
#include "ui/dialog_result.h"

#include <QDialog>
#include <QTest>

using namespace quillmark;

class TestDialogResult : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theWaitingCoroutineAlwaysGoesOn_data()
    {
        QTest::addColumn<QString>("ending");
        // An empty value stands for a dialog destroyed before it finished.
        QTest::addColumn<std::optional<int>>("expected");
        QTest::newRow("accepted") << "accept" << std::optional<int>(QDialog::Accepted);
        QTest::newRow("rejected") << "reject" << std::optional<int>(QDialog::Rejected);
        QTest::newRow("finished with a code of its own") << "done" << std::optional<int>(7);
        QTest::newRow("destroyed while open") << "delete" << std::optional<int>();
    }
    void theWaitingCoroutineAlwaysGoesOn()
    {
        QFETCH(QString, ending);
        QFETCH(std::optional<int>, expected);
        // Turns null when the dialog is destroyed, so the delete at the end does nothing after the
        // "delete" row.
        QPointer<QDialog> dialog = new QDialog;
        dialog->open();
        // The outer optional tells whether the coroutine went on, the inner one holds the answer.
        // With a single optional, still waiting and destroyed while open would look the same.
        std::optional<std::optional<int>> answer;
        // The lambda needs a name: the coroutine reaches its captures through the lambda object,
        // which must live until the coroutine ends.
        auto waitForAnswer = [&]() -> QCoro::Task<> {
            QCoro::Task<std::optional<int>> answering = ui::dialogResult(dialog.data());
            answer = co_await answering;
        };
        QCoro::Task<> waiting = waitForAnswer();
        QCoreApplication::processEvents();
        QVERIFY(!answer);

        if (ending == u"accept")
            dialog->accept();
        else if (ending == u"reject")
            dialog->reject();
        else if (ending == u"done")
            dialog->done(7);
        else
            delete dialog.data();
        // The coroutine may go on only once the event loop runs, so this waits.
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, expected);
        delete dialog.data();
    }
};

QUILLMARK_TEST_MAIN(TestDialogResult)
#include "tst_dialog_result.moc"
