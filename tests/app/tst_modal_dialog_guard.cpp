// The guard every test carries: a modal window shown during a test is closed at
// once and reported, whatever opened it; other windows and modal windows a test
// drives on purpose are left alone.
#include "ModalDialogGuard.h"

#include "app/ConfirmWin.h"
#include "app/MsgBox.h"

#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {
// Ends any modal window still open after a while, so a guard that fails to act
// fails this test instead of hanging it.
class Backstop
{
public:
    Backstop()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                fired = true;
                dialog->done(QDialog::Rejected);
            }
        });
        m_timer.start(5000);
    }
    bool fired = false;

private:
    QTimer m_timer;
};
} // namespace

class ModalDialogGuardTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        reports.clear();
        ModalDialogGuard::SetReport([this](const QString &window) { reports << window; });
    }
    void cleanup() { ModalDialogGuard::ResetReport(); }

    void modalWindowClosedAndReported_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("named");  // a text the report names the window by
        QTest::newRow("message box") << "message" << "The display did not answer.";
        QTest::newRow("question") << "question" << "Erase the layout?";
        QTest::newRow("plain dialog") << "dialog" << "Settings";
    }
    void modalWindowClosedAndReported()
    {
        QFETCH(QString, opener);
        QFETCH(QString, named);
        Backstop backstop;
        if (opener == "message") {
            MsgBox(named);
        } else if (opener == "question") {
            QVERIFY(!ConfirmWin::Confirm(named, 1));  // ended as No
        } else {
            QDialog dialog;
            dialog.setWindowTitle(named);
            QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        }
        QVERIFY(!backstop.fired);
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports.first().contains(named), qPrintable(reports.first()));
        QVERIFY(!QApplication::activeModalWidget());
    }

    void otherWindowsLeftAlone()
    {
        QDialog modeless;
        modeless.show();
        QWidget plain;
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        QVERIFY(modeless.isVisible() && plain.isVisible());

        // A modal window the test opened on purpose and answers itself.
        Backstop backstop;
        QDialog own;
        QTimer::singleShot(0, &own, [&own] { own.accept(); });
        int result = -1;
        {
            const ModalDialogGuard::Expected answeredHere;
            result = own.exec();
        }
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(!backstop.fired);
        QVERIFY(reports.isEmpty());
    }

    // Without a report of its own, the guard fails the running test.
    void failsTheRunningTest()
    {
        ModalDialogGuard::ResetReport();
        Backstop backstop;
        QEXPECT_FAIL("", "the guard reports the message box as a failure", Continue);
        MsgBox(QStringLiteral("Nobody will click this"));
        QVERIFY(!backstop.fired);
    }

private:
    QStringList reports;
};

QTEST_MAIN(ModalDialogGuardTest)
#include "tst_modal_dialog_guard.moc"
