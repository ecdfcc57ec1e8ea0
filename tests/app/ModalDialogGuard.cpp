/*
 * Ends modal windows that a test did not expect, and reports them. An event filter on the
 * application object sees the Show events of widgets; for a modal window it queues the closing,
 * describes the window and passes the text to the report function or, when none is set, to the
 * running test. The Expected counter switches this off while it is above zero.
 */
#include "ModalDialogGuard.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {
int g_expected = 0;

std::function<void(const QString &)> &report()
{
    static std::function<void(const QString &)> fn;
    return fn;
}

// The window's class, title and visible texts, so a failure says which one it was.
QString describe(const QWidget *window)
{
    QStringList texts;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    for (const QPlainTextEdit *edit : window->findChildren<QPlainTextEdit *>())
        texts << edit->toPlainText();
    return QStringLiteral("%1 \"%2\": %3")
        .arg(QString::fromLatin1(window->metaObject()->className()), window->windowTitle(),
             texts.join(QStringLiteral(" | ")));
}

void failRunningTest(const QString &window)
{
    const QString message = QStringLiteral("A modal window opened and would have waited for a click: ") + window;
    // Outside a test function there is nothing to fail, so the text is only logged.
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
    else
        qCritical("%s", qPrintable(message));
}

class Guard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType() || g_expected > 0)
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (!window->isWindow() || window->windowModality() == Qt::NonModal)
            return false;
        // Ended from its own event loop, once that loop runs: a dialog whose
        // rejection is refused (no cancel button) still ends with done().
        QPointer<QWidget> target(window);
        // The window is also the timer's context: once it is destroyed, the call is dropped.
        QTimer::singleShot(0, window, [target] {
            if (!target)
                return;
            if (auto *dialog = qobject_cast<QDialog *>(target.data()))
                dialog->done(QDialog::Rejected);
            else
                target->close();
        });
        const QString what = describe(window);
        if (report())
            report()(what);
        else
            failRunningTest(what);
        // False lets the Show event go on to the window.
        return false;
    }
};

void install()
{
    // A plain QCoreApplication has no windows and gets no guard. The parent, qApp, deletes it.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        qApp->installEventFilter(new Guard(qApp));
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)

namespace ModalDialogGuard {
// A count, not a flag, so that scopes can nest.
Expected::Expected() { ++g_expected; }
Expected::~Expected() { --g_expected; }
void SetReport(std::function<void(const QString &)> fn) { report() = std::move(fn); }
void ResetReport() { report() = nullptr; }
} // namespace ModalDialogGuard
