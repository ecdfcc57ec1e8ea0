// The main window's layout files: saving the page on screen, a failed save, and
// loading a damaged or a good image through the window's entry points.
#include "app/ConfirmWin.h"
#include "app/FileDialogs.h"
#include "app/MenuBar1.h"
#include "app/MsgBox.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "display/DisplayObjects.h"
#include "display/LCD.h"
#include "editor/LayoutEditor.h"
#include "link/SuperSerial.h"
#include "transfer/LayoutFile.h"
#include "ui/VOZErod.h"

#include "app/ModalDialogGuard.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Runs the real main window through saves and loads, with its message boxes, questions and save
// dialog answered by hooks instead of a user. Before each test a window is made and the hooks
// begin recording into messages and questions; afterwards the window and the hooks are removed. A
// test typically puts objects straight into the lists of TheLCD and calls AddObjects so that Order
// holds those on the current page, which is page 2 here. It then saves or loads, and checks the
// file, the canvas and the recorded texts.
class WindowFilesTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test and each data row. One test object serves them all, so the recorded
    // lists and the static state have to be reset here.
    void init()
    {
        qputenv("KV7_UPDATE_HOST", "127.0.0.1:1"); // the version check stays on this machine
        Waits::ResetForTests();
        Spec::WaitR = false;
        messages.clear();
        questions.clear();
        // The hooks go in before the window is made, so a message raised during its construction
        // is recorded too.
        MsgBoxForTests::SetSink([this](const QString &text) { messages.append(text); });
        // Questions are answered Yes unless a test installs its own answer.
        ConfirmWin::SetAnswerForTests([this](const QString &message) {
            questions.append(message);
            return true;
        });
        window = VOZErod::instance();
        QVERIFY(window->TheLCD && window->Sline);
    }
    void cleanup()
    {
        // The window goes first, while the hooks still stand, so nothing it reports on the way out
        // opens a real box.
        delete VOZErod::existing();
        window = nullptr;
        MsgBoxForTests::ResetSink();
        ConfirmWin::ResetAnswerForTests();
        // Save hooks capture locals of the test by reference and must not outlive it.
        FileDialogsForTests::ResetSaveHook();
        Waits::ResetForTests();
    }

    void savesThePageInDrawingOrder()
    {
        auto light = std::make_shared<Light>();
        light->x = 10; light->y = 20; light->radius = 3; light->txt = 1; light->type = 1;
        light->page = 2; light->pos = 1;
        auto elsewhere = std::make_shared<Gauge>();
        // An object on page 3 must not reach the file, which holds the light alone: 0A 14 03 are
        // its x, y and radius.
        elsewhere->page = 3;
        window->TheLCD->lights.append(light);
        window->TheLCD->gauges.append(elsewhere);
        window->AddObjects();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("KV7 Layout.kv7"));
        QVERIFY(window->SaveLayoutTo(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray::fromHex("020101 040A14030101 02"));
        QVERIFY(messages.isEmpty());
    }

    void failedSaveIsTold()
    {
        QTemporaryDir dir;
        // Opening a file for writing does not create its parent folders, so this path fails
        // whatever rights the user has.
        QVERIFY(!window->SaveLayoutTo(dir.filePath(QStringLiteral("missing/folder/page.kv7"))));
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().contains(QStringLiteral("page.kv7")));
    }

    // What the save dialog returns against what is on disk. The dialog asks before
    // replacing the file it returns; a name it returns without the suffix becomes
    // another file, and replacing that one is asked here.
    void saveNeverReplacesWithoutAsking_data()
    {
        QTest::addColumn<QString>("returned");     // what the dialog gives back ("" = Cancel)
        QTest::addColumn<bool>("existing");        // "page.kv7" is there before
        QTest::addColumn<bool>("answer");          // the answer to our question, if asked
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("written");
        QTest::addRow("no suffix, file exists, No") << "page" << true << false << true << false;
        QTest::addRow("no suffix, file exists, Yes") << "page" << true << true << true << true;
        QTest::addRow("no suffix, no such file") << "page" << false << false << false << true;
        // The answer is No here although none should be asked for, so a stray question would also
        // leave the file unwritten.
        QTest::addRow("full name the dialog asked about") << "page.kv7" << true << false << false << true;
        QTest::addRow("cancelled") << "" << true << true << false << false;
    }
    void saveNeverReplacesWithoutAsking()
    {
        QFETCH(QString, returned);
        QFETCH(bool, existing);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, written);
        auto light = std::make_shared<Light>();
        light->x = 10; light->y = 20; light->radius = 3; light->txt = 1; light->type = 1;
        light->page = 2; light->pos = 1;
        window->TheLCD->lights.append(light);
        window->AddObjects();
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("page.kv7"));
        const QByteArray before("older layout");
        // The block closes the file on leaving, so the older content is on disk before the save
        // starts.
        if (existing) {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(before);
        }
        ConfirmWin::SetAnswerForTests([this, answer](const QString &message) {
            questions.append(message);
            return answer;
        });
        FileDialogsForTests::SetSaveHook([&](QFileDialog &) {
            // An empty path stands for Cancel and is passed on as it is; joined to the folder it
            // would name the folder itself.
            return returned.isEmpty() ? QString() : dir.filePath(returned);
        });
        window->SaveFile();

        QCOMPARE(questions.size(), asked ? 1 : 0);
        if (asked)
            QVERIFY(questions.first().contains(QStringLiteral("page.kv7")));
        QFile file(target);
        // A file that cannot be opened reads as empty, which is what the rows without any file
        // expect.
        const QByteArray after = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (written)
            QCOMPARE(after, QByteArray::fromHex("020101 040A14030101 02"));
        else
            QCOMPARE(after, existing ? before : QByteArray());
        // Listing the folder also catches a stray "page" written without the suffix.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), existing || written ? QStringList{"page.kv7"} : QStringList{});
        QVERIFY(messages.isEmpty());
    }

    // The dialog itself adds "kv7" to a bare name, so its own replace question is
    // about the file that is then written.
    void saveDialogAddsTheSuffix()
    {
        QTemporaryDir dir;
        QString suffix;
        FileDialogsForTests::SetSaveHook([&](QFileDialog &dialog) {
            suffix = dialog.defaultSuffix();
            // QCOMPARE leaves its function with a bare return on failure, which a lambda returning
            // QString cannot contain, so it sits in a void lambda of its own.
            [&] { QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave); }();
            // Qt's own dialog works out selectedFiles() from the name and default suffix without
            // being shown; a platform dialog need not.
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.selectFile(dir.filePath(QStringLiteral("page")));
            const QStringList files = dialog.selectedFiles();
            return files.isEmpty() ? QString() : files.first();
        });
        window->SaveFile();
        QCOMPARE(suffix, QStringLiteral("kv7"));
        // No object was added, so this also shows that an empty page is still saved.
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("page.kv7"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("page"))));
        QVERIFY(questions.isEmpty());
    }

    void damagedImageIsToldAndChangesNothing()
    {
        auto bar = std::make_shared<Bar>();
        bar->page = 2;
        window->TheLCD->bars.append(bar);
        window->AddObjects();
        // Empties the queue so that any packet found after the load comes from the load itself.
        window->Sline->Packets.clear();
        // The image breaks off after its fourth byte. It has to be rejected before the erase
        // question, hence one message and no question.
        window->LoadFile(QByteArray::fromHex("020103 04"));
        QCOMPARE(messages.size(), 1);
        QVERIFY(questions.isEmpty());
        QVERIFY(window->Sline->Packets.isEmpty());
        // Shared pointers compare by address, so this requires the very same bar and not an equal
        // one.
        QCOMPARE(window->Order, QList<DisplayObjectPtr>{bar});
    }

    void loadAsksAndReplacesThePage()
    {
        auto bar = std::make_shared<Bar>();
        bar->page = 2;
        window->TheLCD->bars.append(bar);
        window->AddObjects();
        window->LoadFile(QByteArray::fromHex("020102 040A14030101 02 040B15030101 02"));
        QCOMPARE(questions, QStringList{QStringLiteral(
                                "Would you like to erase the current page and then import the layout you've selected?")});
        QVERIFY(messages.isEmpty());
        QVERIFY(window->TheLCD->bars.isEmpty());
        QCOMPARE(window->Order.size(), 2);
        // Both imported objects end up selected, and the old bar is gone.
        QCOMPARE(window->TheLCD->SelObj.size(), 2);
        QCOMPARE(window->Info->currentIndex(), 0);
    }

    // The import selects what it brought in, without the canvas's own selection
    // calls, and ends by telling the menus: Duplicate is usable at once.
    void importEnablesDuplicate_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<int>("selected");
        QTest::addRow("two objects after the erase")
            << QByteArray::fromHex("020102 040A14030101 02 040B15030101 02") << 2;
        QTest::addRow("one object, no question") << QByteArray::fromHex("020001 040A14030101 02") << 1;
    }
    void importEnablesDuplicate()
    {
        QFETCH(QByteArray, image);
        QFETCH(int, selected);
        MenuBar1::instance();
        QAction *duplicate = MenuBar1::EditDuplicate();
        QVERIFY(duplicate);
        // Clears the selection first, so that Duplicate being enabled later can only be the work
        // of the import.
        window->Editor->Sel(nullptr, false);
        QVERIFY(!duplicate->isEnabled());
        window->LoadFile(image);
        QCOMPARE(window->TheLCD->SelObj.size(), selected);
        QVERIFY(duplicate->isEnabled());
        QVERIFY(messages.isEmpty());
    }

    // The question before replacing a file that the dialog did not ask about
    // has "No" as its default: Return keeps the older file.
    void replaceQuestionDefaultsToNo()
    {
        const ModalDialogGuard::Expected answeredHere;
        // Takes away the automatic Yes from init, so the real question window opens and its
        // default button can be tested.
        ConfirmWin::ResetAnswerForTests();
        auto light = std::make_shared<Light>();
        light->page = 2;
        window->TheLCD->lights.append(light);
        window->AddObjects();
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("page.kv7"));
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("older layout");
        }
        FileDialogsForTests::SetSaveHook([&](QFileDialog &) { return dir.filePath(QStringLiteral("page")); });
        // Answered from inside the question's own loop once it shows: Return, and
        // should Return not end it (no default button), "No", so nothing blocks.
        bool noWasDefault = false;
        bool returnAnswered = true;
        int seen = 0;
        // The function re-arms itself, so it needs a handle to itself. It captures only a weak
        // one: a shared one would keep itself alive in a cycle, and a timer firing after the test
        // would touch locals that no longer exist.
        auto poll = std::make_shared<std::function<void()>>();
        const std::weak_ptr<std::function<void()>> self = poll;
        *poll = [&, self] {
            const auto alive = self.lock();  // gone once the save has returned
            if (!alive)
                return;
            ConfirmWin *question = ConfirmWin::showing();
            if (question && question->isVisible()) {
                // The first sighting presses Return. Seeing the question again on a later poll
                // means Return did not close it, so No is clicked to let the save finish.
                if (seen++ == 0) {
                    // Read before the key press, because Return may close the question.
                    noWasDefault = question->NOBTN->isDefault() && !question->YESBTN->isDefault();
                    QTest::keyClick(question, Qt::Key_Return);
                } else {
                    returnAnswered = false;
                    QTest::mouseClick(question->NOBTN, Qt::LeftButton);
                }
            }
            // Polls again every 5 ms, also while no question is up yet.
            QTimer::singleShot(5, *alive);
        };
        // Has to be started before SaveFile, which does not return while the question is open; the
        // timer then fires inside the question's event loop.
        QTimer::singleShot(0, *poll);
        window->SaveFile();
        // Without this the test could pass with no question shown at all.
        QVERIFY(seen > 0);
        QVERIFY(returnAnswered);
        QVERIFY(noWasDefault);
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("older layout"));
        QVERIFY(messages.isEmpty());
    }

private:
    // Points to the window that VOZErod hands out; set in init and cleared in cleanup once that
    // window is deleted.
    VOZErod *window = nullptr;
    QStringList messages;
    QStringList questions;
};

// The window and its dialogs are widgets, so a full GUI application is needed.
QTEST_MAIN(WindowFilesTest)
#include "tst_WindowFiles.moc"
