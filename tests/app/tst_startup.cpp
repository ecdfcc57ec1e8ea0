/*
 * Runs the whole program twice before any test case, then checks what was recorded. In the first
 * run a hook called during application start-up sets a timer, which inspects the running program
 * and quits it from the menu; the second run ends through a software update served locally. Checks
 * can't be made during these runs, so the findings go into two global records that the first two
 * cases read. The other cases call the old copy, closing and online help code directly. Message,
 * question and launcher replacements are global too, and are taken back after each use.
 */
#include "app/App.h"
#include "app/ConfirmWin.h"
#include "app/Files.h"
#include "app/MenuBar1.h"
#include "app/MsgBox.h"
#include "app/Spec.h"
#include "app/Vers.h"
#include "app/Waits.h"
#include "app/shell/Launcher.h"
#include "app/shell/OldCopy.h"
#include "app/shell/Startup.h"
#include "ui/VOZErod.h"
#include "update/UpdateSettings.h"
#include "update/UpdateVersion.h"

#include "../update/UpdateTestKit.h"
#include "../update/UpdateTestServer.h"

#include <QAction>
#include <QDesktopServices>
#include <QTemporaryDir>
#include <QtTest>

// The whole program is brought up and down once before the test cases run (a
// process has one application object); what it showed along the way is recorded
// here and checked by the first case.
namespace {

// Facts are collected here because QVERIFY and QCOMPARE only work inside a running test case. Each
// single value starts out as the failing answer, so a hook that never ran can't pass:
// menuBarBeforeApp starts as true because the test wants false.
struct RunRecord
{
    bool fileTypesBeforeApp = false;
    bool menuBarBeforeApp = true;
    bool sawRunningProgram = false;
    bool appRegistered = false;
    bool menuBarInstalled = false;
    bool windowShowsMenuBar = false;
    int boundAppActions = 0;
    bool watcherStarted = false;
    bool versionHistoryOpened = false;
    QStringList messages;
    int status = -1;
    bool quittingSet = false;
    bool shutDown = false;
    bool finalised = false;
    QStringList launched;  // programs the end of the run started
};

// Global because the pre-routine and the timer call plain functions, which carry no context of
// their own.
RunRecord record;
bool watchingRun = false;  // pre-routines stay registered; only the first run counts

// A second whole run ends through the software update: the window's silent check
// finds a newer version on a local server, installs it over a stand-in running
// copy and quits, and the ordinary shut-down starts the new copy.
struct UpdateRunRecord
{
    int status = -1;
    bool quittingSet = false;
    bool shutDown = false;
    bool finalised = false;
    QString launched;
    QStringList messages;
};

UpdateRunRecord updateRecord;
bool watchingUpdateRun = false;
// Made by runUpdateRun() and deleted by main() after the last case, since the case that checks the
// update still reads files in the folder.
QTemporaryDir *updateFolder = nullptr;
UpdateTestKit::KeyPair *updateKey = nullptr;

// The installed script creates this file. Its name holds spaces, so the script has to put the path
// in quotes.
QString updateMarker() { return updateFolder->filePath(QStringLiteral("new copy started")); }

// Called from the application object's constructor of the second run: the
// server lives as long as that application.
void whileStartingUpdateRun()
{
    if (!watchingUpdateRun)
        return;
    auto *server = new UpdateTestServer;
    server->setParent(QCoreApplication::instance());
    // The "new version" is a shell script, so the marker can appear only if the installed file was
    // really started. It is packed with mode 0755 because it must be executable once unpacked.
    const QByteArray script = "#!/bin/sh\ntouch '" + QFile::encodeName(updateMarker()) + "'\n";
    const QByteArray archive = UpdateTestKit::MakeArchive(updateFolder->filePath(QStringLiteral("made.zip")),
                                                          {UpdateTestKit::file("quandrell-kv7", script, 0755)});
    // Only the bytes are served. The archive file itself is removed from the folder that plays the
    // running copy's home.
    QFile::remove(updateFolder->filePath(QStringLiteral("made.zip")));
    server->set("/quandrellkv7.ver", QByteArray("1303281\n"));
    server->set(UpdateVersion::ArchivePath("1303281").toLatin1(), archive);
    // The signature covers a statement made from the version and the archive together, so the
    // version here must be the one in the version file and in both paths.
    server->set(UpdateVersion::SignaturePath("1303281").toLatin1(),
                updateKey->Sign(UpdateTestKit::Statement("1303281", archive)));
    // The host can be set only once the server exists, yet must be in place before the window
    // makes its check. The pre-routine falls between the two.
    qputenv("KV7_UPDATE_HOST", server->hostSpec().toLatin1());
}

// Sets the stage for the update, runs the program and notes the outcome. The running copy, the key
// and the replaced answers must be in place before RunProgram, because the check starts inside it.
// The launcher isn't replaced here, so the new copy is started for real.
void runUpdateRun(char **argv)
{
    updateFolder = new QTemporaryDir;
    updateKey = new UpdateTestKit::KeyPair;
    const QString running = updateFolder->filePath(QStringLiteral("quandrell-kv7"));
    UpdateTestKit::WriteFile(running, "running copy");
    // What an update that crashed left behind: cleared away as the window opens.
    QDir(updateFolder->path()).mkpath(QStringLiteral(".kv7-update-crashed"));
    UpdateTestKit::WriteFile(updateFolder->filePath(QStringLiteral(".kv7-update-crashed/part")), "half");
    UpdateSettings::SetRunningCopyForTests(running);
    UpdateSettings::SetPublicKeyHexForTests(updateKey->PublicHex());
    MsgBoxForTests::SetSink([](const QString &text) { updateRecord.messages << text; });
    // Every question is answered yes, so the update isn't turned down; the first run answers no.
    ConfirmWin::SetAnswerForTests([](const QString &) { return true; });
    // The first run left this true. Without the reset, quittingSet would hold whatever the second
    // run did.
    Spec::Quitting = false;
    watchingUpdateRun = true;
    qAddPreRoutine(whileStartingUpdateRun);
    // The program gets only its own name, so options meant for Qt Test don't reach it. Qt keeps a
    // reference to the count and the array, so both must outlive the run's application object.
    int runArgc = 1;
    char *runArgv[] = {argv[0], nullptr};
    updateRecord.status = RunProgram(runArgc, runArgv);
    watchingUpdateRun = false;
    updateRecord.quittingSet = Spec::Quitting;
    updateRecord.shutDown = Waits::ShuttingDown();
    updateRecord.finalised = !MenuBar1::existing() && !VOZErod::existing();
    // Read before it is cleared; a path left here would be started again by the next
    // Event_Close().
    updateRecord.launched = App::LaunchNew;
    App::LaunchNew.clear();
    UpdateSettings::ResetForTests();
    qunsetenv("KV7_UPDATE_HOST");
    MsgBoxForTests::ResetSink();
    ConfirmWin::ResetAnswerForTests();
}

// Each of these items must have an action of its own. The count is compared with 26 in
// wholeRunInOrder(), so adding or removing a name means changing that number too.
const char *const kAppItems[] = {
    "FileSave", "FileLoad", "CheckVers", "TempTach9k", "TempTach95", "TempTach10", "HelpOnlineHelp",
    "TachsTopHalfTachTo9", "TachsTopHalfTachTo9LargeText", "TachsTopHalfTachTo10",
    "TachsTopHalfTachTo10LargeText", "AirFuelBasicAFGauge", "AirFuelTopHalfSweepingAFGauge",
    "BoostBottomCut2BarBoostGauge", "ECTTopHalfECTWithLines", "ECTthSliverReverseDirection",
    "IATTopHalfWithLines", "IATthSliverWithLines", "TPSBarGraphs", "TPSSliverWithLines",
    "GearIndicatorsBarGraphs", "GearIndicatorsGearTextInCircleMedium",
    "GearIndicatorsGearTextInCircleLarge", "SpeedosSpeedoTo160", "SpeedosSpeedoTo180", "vershist",
};

// Runs from the event loop once the main window is up: looks around, uses a
// menu command, then quits through the Quit item.
void whileRunning()
{
    // The event loop can reach this before the window exists, so it tries again every 5 ms and
    // records nothing until then.
    if (!VOZErod::existing()) {
        QTimer::singleShot(5, whileRunning);
        return;
    }
    record.sawRunningProgram = true;
    record.appRegistered = App::instance() != nullptr;
    // The null test matters: two null pointers would also compare equal.
    record.menuBarInstalled = App::MenuBar && App::MenuBar == MenuBar1::existing();
    record.windowShowsMenuBar = VOZErod::existing()->menuBar() == MenuBar1::existing();
    for (const char *name : kAppItems)
        record.boundAppActions += MenuBar1::existing()->HasAppAction(QString::fromLatin1(name)) ? 1 : 0;
    record.watcherStarted = App::TheThread != nullptr;
    // trigger() runs the handler before it returns, so the window can be checked on the next line.
    MenuBar1::existing()->Item(QStringLiteral("vershist"))->trigger();
    record.versionHistoryOpened = Vers::existing() && Vers::existing()->isVisible();
    // Leaves a mark that the shut-down has to clear; runWholeProgram() checks that it is empty
    // again.
    Spec::DataPort = QStringLiteral("ttyUSB9");
    // Must stay last, since nothing after it could count on the window or the menu bar.
    MenuBar1::existing()->Item(QStringLiteral("FileQuit"))->trigger();
}

// Called from the application object's constructor.
void whileStarting()
{
    if (!watchingRun)
        return;
    // This moment lies inside the application's constructor: the file types must already be there
    // and the menu bar must not. The zero timer then waits for the event loop before it looks at
    // the running program.
    record.fileTypesBeforeApp = Files::pCalibration != nullptr;
    record.menuBarBeforeApp = App::MenuBar != nullptr;
    QTimer::singleShot(0, whileRunning);
}

// Makes the first run with messages recorded, every question answered no and a launcher that only
// notes what it was asked to start. The state left behind is read after RunProgram returns, before
// the replacements are taken back.
void runWholeProgram(int argc, char **argv)
{
    // Keep the run to itself: no network, no modal windows.
    qputenv("KV7_UPDATE_HOST", "127.0.0.1:9");
    MsgBoxForTests::SetSink([](const QString &text) { record.messages << text; });
    ConfirmWin::SetAnswerForTests([](const QString &) { return false; });
    LauncherForTests::Set([](const QString &program, const QString &) {
        record.launched << program;
        return true;
    });
    watchingRun = true;
    qAddPreRoutine(whileStarting);
    int runArgc = 1;
    char *runArgv[] = {argv[0], nullptr};
    Q_UNUSED(argc);
    record.status = RunProgram(runArgc, runArgv);
    watchingRun = false;
    record.quittingSet = Spec::Quitting;
    record.shutDown = Waits::ShuttingDown();
    record.finalised = !Files::pCalibration && !Files::pBinType && !MenuBar1::existing() && !VOZErod::existing()
                       && Spec::DataPort.isEmpty();
    MsgBoxForTests::ResetSink();
    ConfirmWin::ResetAnswerForTests();
    LauncherForTests::Reset();
}

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT
private slots:
    void wholeRunInOrder();
    void updateEndsRunLikeQuit();
    void oldCopyPath();
    void oldCopyClean_data();
    void oldCopyClean();
    void closeLaunchesNewCopy();
    void closeWithoutNewCopy_data();
    void closeWithoutNewCopy();
    void onlineHelpAddress();

public slots:
    // A public slot because QDesktopServices finds its handler by name through the meta-object.
    void openUrl(const QUrl &url) { m_opened << url; }

private:
    QList<QUrl> m_opened;
};

void StartupTest::wholeRunInOrder()
{
    QVERIFY(record.fileTypesBeforeApp);
    QVERIFY(!record.menuBarBeforeApp);
    QVERIFY(record.sawRunningProgram);
    QVERIFY(record.appRegistered);
    QVERIFY(record.menuBarInstalled);
    QVERIFY(record.windowShowsMenuBar);
    QCOMPARE(record.boundAppActions, 26);
    QVERIFY(record.watcherStarted);
    QVERIFY(record.versionHistoryOpened);
    // No old copy beside the test: no Trash message.
    QVERIFY2(!record.messages.contains(OldCopy::MovedMessage()), qPrintable(record.messages.join('\n')));
    QCOMPARE(record.status, 0);
    QVERIFY(record.quittingSet);
    QVERIFY(record.shutDown);
    QVERIFY(record.finalised);
    // With no update installed there is no new copy to start, so the recording launcher must not
    // have been called.
    QVERIFY2(record.launched.isEmpty(), qPrintable(record.launched.join('\n')));  // no update was installed
}

void StartupTest::updateEndsRunLikeQuit()
{
    // The same road as the Quit command: the window's close is part of quitting,
    // so the preferences are saved, and the new copy is started at the end.
    QVERIFY2(updateRecord.messages.isEmpty(), qPrintable(updateRecord.messages.join('\n')));
    QCOMPARE(updateRecord.status, 0);
    QVERIFY(updateRecord.quittingSet);
    QVERIFY(updateRecord.shutDown);
    QVERIFY(updateRecord.finalised);
    // The new copy takes over the path of the running one, which is moved aside under an "OLD "
    // name. Its content, checked next, shows that the old file was kept and not overwritten.
    QCOMPARE(updateRecord.launched, updateFolder->filePath(QStringLiteral("quandrell-kv7")));
    QCOMPARE(UpdateTestKit::ReadFile(updateFolder->filePath(QStringLiteral("OLD quandrell-kv7"))),
             QByteArray("running copy"));
    QVERIFY(!QFileInfo::exists(updateFolder->filePath(QStringLiteral(".kv7-update-crashed"))));
    // The new copy is a separate process and may still be starting, so the marker is given up to
    // ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(updateMarker()), 10000);
}

void StartupTest::oldCopyPath()
{
    const QFileInfo running(QCoreApplication::applicationFilePath());
    QCOMPARE(OldCopy::Path(), running.absolutePath() + QStringLiteral("/OLD ") + running.fileName());
}

void StartupTest::oldCopyClean_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("moveWorks");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<bool>("asked");
    QTest::newRow("moved: message") << true << true << true << true;
    QTest::newRow("move failed: no message") << true << false << false << true;
    QTest::newRow("no old copy: nothing") << false << true << false << false;
}

// The replaced mover stands in for the Trash. It must be asked only when the old copy exists, and
// the message may appear only when it reports success. The last check follows from both: the file
// remains in just one row, where it was there and the move failed.
void StartupTest::oldCopyClean()
{
    QFETCH(bool, present);
    QFETCH(bool, moveWorks);
    QFETCH(bool, moved);
    QFETCH(bool, asked);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OLD quandrell-kv7"));
    if (present) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QStringList messages;
    MsgBoxForTests::SetSink([&messages](const QString &text) { messages << text; });
    bool moverAsked = false;
    const bool result = OldCopy::Clean(path, [&](const QString &p) {
        moverAsked = true;
        // When the move is meant to fail, the && stops before the file is removed, so the old copy
        // stays in place.
        return moveWorks && QFile::remove(p);
    });
    MsgBoxForTests::ResetSink();

    QCOMPARE(result, moved);
    QCOMPARE(moverAsked, asked);
    const QStringList expected = moved ? QStringList{QStringLiteral(
                                             "Your Old Copy Of The Quandrell KV 7 Software Has Been Moved To "
                                             "The Trash. Don't Forget To Empty The Trash Before Your Next Update.")}
                                       : QStringList{};
    QCOMPARE(messages, expected);
    QCOMPARE(QFile::exists(path), present && !moved);
}

// Uses the real launcher with a script that leaves a marker. The space in the script's name shows
// that the path is passed on whole; split at the space, it would start nothing.
void StartupTest::closeLaunchesNewCopy()
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("new copy"));
    const QString marker = dir.filePath(QStringLiteral("launched"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    // Closed before the launch so that the text is on disk; Linux also refuses to run a file that
    // is still open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    App::LaunchNew = script;
    App::Event_Close();
    App::LaunchNew.clear();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
}

// What the end of the run starts, seen through the launcher: nothing without a
// new copy, nothing for a copy that has gone, the copy itself in its own folder.
void StartupTest::closeWithoutNewCopy_data()
{
    QTest::addColumn<QString>("launchNew");  // relative to a fresh folder; "" for none
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("launched");
    QTest::newRow("no new copy") << "" << false << false;
    QTest::newRow("new copy gone") << "new copy" << false << false;
    QTest::newRow("new copy there") << "new copy" << true << true;
}

// The file, when present, is empty and never run, because the launcher only notes its arguments.
// The path alone isn't enough: in the "gone" row it is set, yet nothing is started and no message
// is shown.
void StartupTest::closeWithoutNewCopy()
{
    QFETCH(QString, launchNew);
    QFETCH(bool, present);
    QFETCH(bool, launched);
    QTemporaryDir dir;
    // An empty name stays empty, as joining it to the folder would give the folder's own path
    // instead of "no new copy".
    const QString path = launchNew.isEmpty() ? QString() : dir.filePath(launchNew);
    if (present) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QStringList started;
    LauncherForTests::Set([&](const QString &program, const QString &folder) {
        started << program + QStringLiteral(" in ") + folder;
        return true;
    });
    QStringList messages;
    MsgBoxForTests::SetSink([&messages](const QString &text) { messages << text; });
    App::LaunchNew = path;
    App::Event_Close();
    App::LaunchNew.clear();
    LauncherForTests::Reset();
    MsgBoxForTests::ResetSink();
    const QStringList expected = launched ? QStringList{path + QStringLiteral(" in ") + dir.path()} : QStringList{};
    QCOMPARE(started, expected);
    QVERIFY(messages.isEmpty());
}

void StartupTest::onlineHelpAddress()
{
    // Takes over http links so that no browser opens. It is taken back before the comparison,
    // since a failed QCOMPARE returns at once and would leave the handler pointing at this object.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
    QVERIFY(App::_HelpOnlineHelp_Action());
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("http://" KV7_HELP_HOST "/pages/category/kv7videos"))});
}

// The order is fixed: a process may hold one application object at a time, so both runs must be
// over before the one for the tests is made. Waits is reset after each run because ShuttingDown()
// stays true; without that, the second run's shutDown would be true from the start. The folder is
// deleted only after qExec, as the update case still reads it.
int main(int argc, char **argv)
{
    runWholeProgram(argc, argv);
    Waits::ResetForTests();
    runUpdateRun(argv);
    Waits::ResetForTests();
    QApplication app(argc, argv);
    StartupTest test;
    const int result = QTest::qExec(&test, argc, argv);
    delete updateFolder;
    delete updateKey;
    return result;
}

#include "tst_startup.moc"
