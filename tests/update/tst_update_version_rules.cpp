// The rules of the version file, the names an update is fetched and kept under,
// the signature check and the progress window.
#include "UpdateTestKit.h"

#include "app/Spec.h"
#include "update/DLWin.h"
#include "update/SoftwareUpdate.h"
#include "update/UpdateSettings.h"
#include "update/UpdateSignature.h"
#include "update/UpdateVersion.h"

#include <QCloseEvent>
#include <QLabel>
#include <QtTest/qtestspontaneevent.h>
#include <QProgressBar>
#include <QtTest>

// Runs table-driven and single checks against the static helpers UpdateVersion, UpdateSettings and
// UpdateSignature, then drives a SoftwareUpdate by hand to watch the window it opens. A slot whose
// name ends in _data fills the rows, and Qt Test runs the slot of the same name once per row. No
// download takes place: version texts, keys and progress figures are made up in place. The helpers
// lean on process-wide state (a flag, an environment variable, one shared window), so cleanup has
// to put it back between tests.
class UpdateVersionRules : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row, also when a check failed and
    // the test returned early. Resets therefore belong here, not at the end of a test, where a
    // failed QVERIFY would skip them.
    void cleanup()
    {
        DLWin::CloseExisting();
        Spec::DownloadUpdate = false;
        UpdateSettings::ResetForTests();
        qunsetenv("KV7_UPDATE_HOST");
    }

    // The version is the run of digits the file begins with: the same number
    // the maker's statement names, compared digit for digit with our own.
    void readVersion_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<bool>("newer");
        QTest::newRow("seven digits") << QByteArray("1303281") << true << true;
        QTest::newRow("line end after") << QByteArray("1303281\r\n") << true << true;
        QTest::newRow("words after") << QByteArray("1303290 new gauges") << true << true;
        QTest::newRow("own version") << QByteArray("1303280") << true << false;
        QTest::newRow("older") << QByteArray("1303279") << true << false;
        // The digit run ends at the point, so this reads as 1303280, equal to our own number and
        // not newer. The rows around it straddle 1303280 and must move when the program's own
        // version does.
        QTest::newRow("own version, fraction after") << QByteArray("1303280.5") << true << false;
        QTest::newRow("older, fraction after") << QByteArray("1303279.9") << true << false;
        // Leading zeros carry no weight: 01303281 counts as 1303281. Were length compared before
        // stripping them, the eight digits of 01303280 below would wrongly beat our seven.
        QTest::newRow("leading zero") << QByteArray("01303281") << true << true;
        QTest::newRow("leading zero, own version") << QByteArray("01303280") << true << false;
        QTest::newRow("leading zeros, older") << QByteArray("001303279") << true << false;
        QTest::newRow("zeros only") << QByteArray("0000000") << true << false;
        // Together with the next row this rules out a plain text comparison, which would put
        // 999999 above 1303280 and 10000000 below it.
        QTest::newRow("six digits") << QByteArray("999999") << true << false;
        QTest::newRow("eight digits") << QByteArray("10000000") << true << true;
        // Twenty-three digits overflow a 64-bit integer, so the comparison must work on the digits
        // themselves and not on a converted number.
        QTest::newRow("beyond any integer") << QByteArray("99999999999999999999999") << true << true;
        // Nothing is skipped ahead of the number: a blank, sign or point in first place gives an
        // empty run.
        QTest::newRow("leading blank") << QByteArray(" 1303281") << false << false;
        QTest::newRow("empty") << QByteArray() << false << false;
        QTest::newRow("error page") << QByteArray("<html>Not Found</html>") << false << false;
        QTest::newRow("point alone") << QByteArray(".") << false << false;
        QTest::newRow("fraction alone") << QByteArray(".5") << false << false;
        QTest::newRow("sign") << QByteArray("-1303281") << false << false;
    }
    void readVersion()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, isNumber);
        QFETCH(bool, newer);
        const QByteArray digits = UpdateVersion::LeadingDigits(text);
        QCOMPARE(!digits.isEmpty(), isNumber);
        // Rows without a number pass an empty run here, and that must count as not newer, so a
        // broken reply never looks like an update.
        QCOMPARE(UpdateVersion::IsNewer(digits), newer);
    }

    void archiveNames_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("names");
        QTest::newRow("seven digits") << QByteArray("1303281\n") << true;
        QTest::newRow("six digits") << QByteArray("130328") << true;
        QTest::newRow("five bytes") << QByteArray("13033") << false;
        // The first six bytes must all be digits, because the archive's name is cut from them.
        // Here the sixth is the point, so seven bytes of text are still not enough.
        QTest::newRow("point inside") << QByteArray("13033.5") << false;
        QTest::newRow("slash inside") << QByteArray("1303/../") << false;
    }
    void archiveNames()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, names);
        QCOMPARE(UpdateVersion::NamesAnArchive(text), names);
    }

    void pathsFromVersionText()
    {
        const QByteArray text("1304015\n");
        // Only the first six digits go into the name: 1304015 gives 130401, and the 5 and the line
        // end are dropped.
        QCOMPARE(UpdateVersion::ArchivePath(text), QStringLiteral("/software/QuandrellKV7/Linux/Quandrell%20KV7%20130401.zip"));
        QCOMPARE(UpdateVersion::SignaturePath(text),
                 QStringLiteral("/software/QuandrellKV7/Linux/Quandrell%20KV7%20130401.zip.sig"));
        // The local name uses the same six digits with the first pair moved to the end: 13 04 01
        // becomes 04 01 13.
        QCOMPARE(UpdateVersion::LocalArchiveName(text), QStringLiteral("QDKV7040113.zip"));
    }

    void hostFromEnvironment()
    {
        qputenv("KV7_UPDATE_HOST", "127.0.0.1:8123");
        QCOMPARE(UpdateSettings::UrlFor(QStringLiteral("/quandrellkv7.ver")).toString(),
                 QStringLiteral("http://127.0.0.1:8123/quandrellkv7.ver"));
        QVERIFY(UpdateSettings::HostIsLoopback());
        // The variable is changed in mid-test and the next call must already follow it, so the
        // host cannot be cached from the first use.
        qputenv("KV7_UPDATE_HOST", "updates.example.com");
        // The path arrives already encoded. Encoding it again would turn %20 into %2520 and ask
        // for another file.
        QCOMPARE(UpdateSettings::UrlFor(QStringLiteral("/a%20b.zip")).toString(QUrl::FullyEncoded),
                 QStringLiteral("http://updates.example.com/a%20b.zip"));
        QVERIFY(!UpdateSettings::HostIsLoopback());
        // Only a definite "disconnected" stops a check; a loopback host needs no network.
        UpdateSettings::SetNetworkSourceForTests([] { return false; });
        // The host is still the non-loopback one set above, so the replaced source decides the
        // answer.
        QVERIFY(!UpdateSettings::NetworkAvailable());
        UpdateSettings::SetNetworkSourceForTests(nullptr);
        qputenv("KV7_UPDATE_HOST", "localhost:80");
        QVERIFY(UpdateSettings::NetworkAvailable());
    }

    void publicKeyFromHex_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<int>("size");
        // Two hex digits make one byte, so 64 digits give 32. Any other outcome is an empty key,
        // never a partial one.
        QTest::newRow("64 digits") << QString(64, QLatin1Char('a')) << 32;
        QTest::newRow("blanks around") << QStringLiteral("  %1\n").arg(QString(64, QLatin1Char('F'))) << 32;
        QTest::newRow("empty: no key") << QString() << 0;
        QTest::newRow("short") << QString(62, QLatin1Char('a')) << 0;
        // The length is right but one character is not hex. QByteArray::fromHex skips such
        // characters silently, so the digits need a check of their own.
        QTest::newRow("not hex") << QString(63, QLatin1Char('a')) + QLatin1Char('g') << 0;
    }
    void publicKeyFromHex()
    {
        QFETCH(QString, hex);
        QFETCH(int, size);
        QCOMPARE(UpdateSignature::PublicKeyFromHex(hex).size(), size);
    }

    void signatureChecks()
    {
        UpdateTestKit::KeyPair maker;
        UpdateTestKit::KeyPair stranger;
        const QByteArray key = UpdateSignature::PublicKeyFromHex(maker.PublicHex());
        // The length is given by hand and must match the literal: 4 bytes of prefix and 22 of
        // text. A larger number would read past its end.
        const QByteArray archive("PK\x03\x04 pretend archive bytes", 26);
        const QByteArray signature = maker.Sign(archive);
        QVERIFY(UpdateSignature::Verify(archive, signature, key));

        QByteArray tampered = archive;
        // Flips the lowest bit of one byte, turning the n of "pretend" into an o. The copy
        // detaches on this write, so archive stays as it was signed.
        tampered[10] = tampered[10] ^ 1;
        QVERIFY(!UpdateSignature::Verify(tampered, signature, key));
        QVERIFY(!UpdateSignature::Verify(archive, stranger.Sign(archive), key));
        // Cutting to 63 bytes must lose part of the signature for this check to mean anything.
        // This and the two empty arguments below have to come back as false, not as an error.
        QVERIFY(!UpdateSignature::Verify(archive, signature.left(63), key));
        QVERIFY(!UpdateSignature::Verify(archive, QByteArray(), key));
        QVERIFY(!UpdateSignature::Verify(archive, signature, QByteArray()));
    }

    // What the maker signs: the version's digits and the archive's SHA-256, one
    // per line, so the signature names the version it was made for.
    void signedStatement_data()
    {
        QTest::addColumn<QByteArray>("versionText");
        QTest::addColumn<QByteArray>("statement");
        const QByteArray hash("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
        QTest::newRow("line end after") << QByteArray("1303281\n") << QByteArray("1303281\n" + hash + "\n");
        QTest::newRow("fraction") << QByteArray("1303281.5") << QByteArray("1303281\n" + hash + "\n");
        // The statement takes the whole run of digits, unlike the archive name, which stops at
        // six.
        QTest::newRow("longer number") << QByteArray("1303281999 later") << QByteArray("1303281999\n" + hash + "\n");
        // Without leading digits the first line is empty but its line end stays, so the hash is
        // still on the second line.
        QTest::newRow("no digits") << QByteArray(" 1303281") << QByteArray("\n" + hash + "\n");
    }
    void signedStatement()
    {
        QFETCH(QByteArray, versionText);
        QFETCH(QByteArray, statement);
        // Must equal the hash in the data function, since the expected statements were built with
        // that one.
        const QByteArray hash("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
        QCOMPARE(UpdateSignature::Statement(UpdateVersion::LeadingDigits(versionText), hash), statement);
    }

    void progressWindow()
    {
        SoftwareUpdate update(nullptr);
        // No progress reaches the window before a download has started.
        update.ReceiveProgress(10, 100);
        QVERIFY(!DLWin::existing());

        // Set by hand in place of a started download; with this flag on, the next progress report
        // creates the window.
        Spec::DownloadUpdate = true;
        update.ReceiveProgress(0, 1048576);
        DLWin *window = DLWin::existing();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Update"));
        // The bar counts in kibibytes: 1048576 / 1024 = 1024.
        QCOMPARE(window->progress->maximum(), 1024);
        update.ReceiveProgress(10000, 1048576);
        // Whole kibibytes only: 10000 / 1024 is 9.77, cut to 9, while the label keeps the exact
        // byte count.
        QCOMPARE(window->progress->value(), 9);
        QCOMPARE(window->Prog->text(), QStringLiteral("10000 of 1048576 bytes"));
        update.ReceiveProgress(1048576, 1048576);
        // When received equals total, the text moves on to the next stage instead of showing the
        // byte counts.
        QCOMPARE(window->Prog->text(), QStringLiteral("Extracting Zip Archive"));
        QCOMPARE(DLWin::instance(), window);

        // The user cannot close it (a close from the window system is refused).
        QCloseEvent byUser;
        // Qt marks events from the window system as spontaneous, and the window tells the two
        // kinds of close apart by that. A QCloseEvent starts out accepted, so the window must
        // actively ignore this one.
        QSpontaneKeyEvent::setSpontaneous(&byUser);
        QCoreApplication::instance()->notify(window, &byUser);  // sendEvent would clear the flag
        QVERIFY(!byUser.isAccepted());
        QVERIFY(DLWin::existing() && window->isVisible());
        // Quitting the application closes it: it never holds the quit up.
        QCloseEvent byQuit;
        // sendEvent leaves the event non-spontaneous, as for a close made by the program. The
        // window object has to outlive the accepted close, since the checks below still use the
        // pointer.
        QCoreApplication::sendEvent(window, &byQuit);
        QVERIFY(byQuit.isAccepted());
        window->show();

        update.ReceiveProgress(500, 1000);  // shorter than a kibibyte
        // 1000 / 1024 is 0 in whole numbers. A QProgressBar whose minimum and maximum are both 0
        // shows a busy indicator instead of a share done.
        QCOMPARE(window->progress->maximum(), 0);
        QCOMPARE(window->progress->value(), 0);
        // Qt reports -1 as the total when the length is unknown, so the label leaves out the "of"
        // part.
        update.ReceiveProgress(4096, -1);   // no length from the server
        QCOMPARE(window->Prog->text(), QStringLiteral("4096 bytes"));
    }
};

// The window test needs widgets, so the main function must create a full QApplication;
// QTEST_GUILESS_MAIN would not do. The moc file is included below because the Q_OBJECT class is
// defined in a source file, not a header.
QTEST_MAIN(UpdateVersionRules)
#include "tst_update_version_rules.moc"
