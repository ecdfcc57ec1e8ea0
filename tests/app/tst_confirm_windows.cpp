/*
 * Drives the Confirm question and the Version History window with simulated keys and clicks.
 * Confirm blocks until it is answered, so a test hands its input to ask(), which runs it from a
 * timer inside Confirm's loop and returns the reply; what the window looked like comes out through
 * captured variables. The answer hook, the text reader and the history window outlive a single
 * test, which is why cleanup() resets them after each case.
 */
#include "app/ConfirmWin.h"
#include "app/Resources.h"
#include "app/Vers.h"
#include "ModalDialogGuard.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

// The Yes/No question and the Version History window, driven as a user would:
// the question is answered from a timer while Confirm waits in its own loop.
class ConfirmWindowsTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void answers_data();
    void answers();
    void questionLooksAsBuilt();
    void escapeDoesNotAnswer();
    void eachQuestionStartsAtNo();
    void testHookAnswersWithoutWindow();
    void versionHistoryIsOneWindow();

private:
    // Runs `act` on the question once it is showing, then returns Confirm's result.
    static bool ask(const QString &message, int defaultButton, const std::function<void(ConfirmWin *)> &act);
};

void ConfirmWindowsTest::cleanup()
{
    ConfirmWin::ResetAnswerForTests();
    delete Vers::existing();
    ResourcesForTests::Reset();
}

bool ConfirmWindowsTest::ask(const QString &message, int defaultButton,
                             const std::function<void(ConfirmWin *)> &act)
{
    // The poll reaches itself through a weak reference: it lives while the
    // question is asked and no longer (a strong one would keep itself forever).
    auto poll = std::make_shared<std::function<void()>>();
    const std::weak_ptr<std::function<void()>> self = poll;
    *poll = [act, self] {
        ConfirmWin *window = ConfirmWin::showing();
        if (window && window->isVisible())
            act(window);
        else if (const auto again = self.lock())
            QTimer::singleShot(5, *again);
    };
    // Queued before Confirm is called, so the first poll runs once Confirm's own loop is turning.
    // While the window is not visible yet, it looks again after 5 ms.
    QTimer::singleShot(0, *poll);
    // Has to exist before the window is shown and until Confirm returns; without it the guard
    // would reject the question and fail the test.
    const ModalDialogGuard::Expected answeredHere;
    return ConfirmWin::Confirm(message, defaultButton);
}

// The number picks the default button: 1 is Yes, 0 is No, 2 is neither. The Return rows show that
// the default is used; the click rows go against it or have none.
void ConfirmWindowsTest::answers_data()
{
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("expected");
    QTest::newRow("Yes default, Return") << 1 << "return" << true;
    QTest::newRow("No default, Return") << 0 << "return" << false;
    QTest::newRow("Yes default, click No") << 1 << "no" << false;
    QTest::newRow("No default, click Yes") << 0 << "yes" << true;
    QTest::newRow("no default, click Yes") << 2 << "yes" << true;
    QTest::newRow("no default, click No") << 2 << "no" << false;
}

void ConfirmWindowsTest::answers()
{
    QFETCH(int, defaultButton);
    QFETCH(QString, action);
    QFETCH(bool, expected);
    const bool reply = ask(QStringLiteral("Proceed?"), defaultButton, [action](ConfirmWin *w) {
        if (action == QLatin1String("return"))
            QTest::keyClick(w, Qt::Key_Return);
        else
            QTest::mouseClick(action == QLatin1String("yes") ? w->YESBTN : w->NOBTN, Qt::LeftButton);
    });
    QCOMPARE(reply, expected);
}

void ConfirmWindowsTest::questionLooksAsBuilt()
{
    struct Seen
    {
        QString title, text;
        bool readOnly = false, yesDefault = false, noDefault = false, modal = false;
        QSize size;
    } seen;
    const QString message = QStringLiteral("A long question ").repeated(40);
    ask(message, 2, [&seen](ConfirmWin *w) {
        // Copied while the question is showing; the comparisons wait until ask() has returned,
        // when the window may be gone.
        seen = {w->windowTitle(), w->Msg->toPlainText(), w->Msg->isReadOnly(), w->YESBTN->isDefault(),
                w->NOBTN->isDefault(), w->isModal(), w->size()};
        // With no default button, Return answers nothing.
        QTest::keyClick(w, Qt::Key_Return);
        QVERIFY(w->isVisible());
        QTest::mouseClick(w->NOBTN, Qt::LeftButton);
    });
    QCOMPARE(seen.title, QStringLiteral("Confirm"));
    QCOMPARE(seen.text, message);
    QVERIFY(seen.readOnly);
    QVERIFY(!seen.yesDefault);
    QVERIFY(!seen.noDefault);
    QVERIFY(seen.modal);
    QCOMPARE(seen.size, QSize(357, 153));
}

void ConfirmWindowsTest::escapeDoesNotAnswer()
{
    bool stillShowing = false;
    // Escape and close() are both tried before the visibility is noted, so one flag covers the
    // two. The click on Yes then shows that the question can still be answered.
    const bool reply = ask(QStringLiteral("Erase?"), 1, [&stillShowing](ConfirmWin *w) {
        QTest::keyClick(w, Qt::Key_Escape);
        w->close();
        stillShowing = w->isVisible();
        QTest::mouseClick(w->YESBTN, Qt::LeftButton);
    });
    QVERIFY(stillShowing);
    QVERIFY(reply);
}

void ConfirmWindowsTest::eachQuestionStartsAtNo()
{
    ConfirmWin *first = nullptr;
    QVERIFY(ask(QStringLiteral("First"), 1, [&first](ConfirmWin *w) {
        first = w;
        QTest::mouseClick(w->YESBTN, Qt::LeftButton);
    }));
    // Starts as true, so the check below passes only if the lambda read a false Reply from the
    // second window, although the first was answered Yes and Yes is the default again.
    bool freshReply = true;
    QVERIFY(!ask(QStringLiteral("Second"), 1, [&freshReply](ConfirmWin *w) {
        freshReply = w->Reply;
        QTest::mouseClick(w->NOBTN, Qt::LeftButton);
    }));
    QVERIFY(!freshReply);
    QVERIFY(!ConfirmWin::showing());
}

void ConfirmWindowsTest::testHookAnswersWithoutWindow()
{
    QStringList asked;
    // With a hook set, Confirm can be called directly, without ask(): the hook gets the message,
    // and what it returns is the reply.
    ConfirmWin::SetAnswerForTests([&asked](const QString &message) {
        asked << message;
        return message.startsWith(QLatin1String("Yes"));
    });
    QVERIFY(ConfirmWin::Confirm(QStringLiteral("Yes please"), 1));
    QVERIFY(!ConfirmWin::Confirm(QStringLiteral("No thanks"), 1));
    QCOMPARE(asked.size(), 2);
    QVERIFY(QApplication::topLevelWidgets().isEmpty() || !ConfirmWin::showing());
}

void ConfirmWindowsTest::versionHistoryIsOneWindow()
{
    ResourcesForTests::SetTextReader([](const QString &path) -> std::optional<QByteArray> {
        if (path.endsWith(QLatin1String("Verslist.txt")))
            return QByteArray("1.0 first release");
        return std::nullopt;
    });
    Vers *window = Vers::instance();
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Version History"));
    QCOMPARE(window->EditField1->toPlainText(), QStringLiteral("1.0 first release"));
    QVERIFY(!window->EditField1->isReadOnly());
    QCOMPARE(Vers::instance(), window);

    // Closing ends the window; the next one starts with the text as shipped.
    window->EditField1->setPlainText(QStringLiteral("typed by the user"));
    QPointer<Vers> guard(window);
    window->close();
    // The window need not be gone when close() returns, so this runs the event loop until the
    // QPointer turns null.
    QTRY_VERIFY(!guard);
    QVERIFY(!Vers::existing());
    // A new window reads the text again, so the typed words are lost. This one is left for
    // cleanup() to delete.
    Vers *again = Vers::instance();
    QCOMPARE(again->EditField1->toPlainText(), QStringLiteral("1.0 first release"));
}

QTEST_MAIN(ConfirmWindowsTest)
#include "tst_confirm_windows.moc"
