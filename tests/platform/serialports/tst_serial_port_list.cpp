// The port list keeps its costly walk of the system's ports until the watched
// device folder changes, while the extra ports and vanished device files are
// seen at every read. A temporary folder stands in for /dev.
#include "platform/SerialPortList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class SerialPortListTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keptWalkWithoutChange();
    void changeInFolderWalksAgain_data();
    void changeInFolderWalksAgain();
    void vanishedDeviceFileLeftOutAtOnce();
    void extraPortSeenAtOnce_data();
    void extraPortSeenAtOnce();

private:
    QString device(const QString &name) const { return m_dev->filePath(name); }
    bool makeFile(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly);
    }
    QStringList names() const
    {
        QStringList out;
        for (const SerialPortEntry &p : SerialPorts::List())
            out << p.name;
        return out;
    }

    std::unique_ptr<QTemporaryDir> m_dev;    // the watched device folder
    std::unique_ptr<QTemporaryDir> m_extra;  // a folder of extra ports
    int m_walks = 0;
};

void SerialPortListTest::init()
{
    m_dev = std::make_unique<QTemporaryDir>();
    m_extra = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dev->isValid() && m_extra->isValid());
    qunsetenv("KV7_EXTRA_PORTS");
    m_walks = 0;
    // The walk lists the "tty" device files of the folder, as /sys lists /dev.
    SerialPorts::SetSystemWalkForTests(
        [this] {
            ++m_walks;
            QList<SerialPortEntry> ports;
            const QStringList files = QDir(m_dev->path()).entryList({QStringLiteral("tty*")}, QDir::Files, QDir::Name);
            for (const QString &name : files)
                ports.append({name, device(name)});
            return ports;
        },
        m_dev->path());
    QVERIFY(makeFile(device(QStringLiteral("ttyS0"))));
}

void SerialPortListTest::cleanup()
{
    SerialPorts::ResetSource();
    qunsetenv("KV7_EXTRA_PORTS");
    m_dev.reset();
    m_extra.reset();
}

// Every way of reading the list, many times over, with events handled between
// the reads: one walk.
void SerialPortListTest::keptWalkWithoutChange()
{
    QCOMPARE(SerialPorts::Count(), 1);
    for (int i = 0; i < 20; ++i) {
        QCOMPARE(SerialPorts::Count(), 1);
        QCOMPARE(SerialPorts::NameAt(0), QStringLiteral("ttyS0"));
        QVERIFY(SerialPorts::Find(QStringLiteral("TTYs0")).has_value());
        QCOMPARE(names(), QStringList{QStringLiteral("ttyS0")});
        QTest::qWait(2);
    }
    QCOMPARE(m_walks, 1);
}

// A device file that appears, or a change to one (a rule fixing its owner), makes
// the next read walk again; the walk then stays kept.
void SerialPortListTest::changeInFolderWalksAgain_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("adapter plugged in") << "create" << QStringList{"ttyS0", "ttyUSB0"};
    QTest::newRow("device file renamed") << "rename" << QStringList{"ttyUSB1"};
    QTest::newRow("permissions changed") << "chmod" << QStringList{"ttyS0"};
}
void SerialPortListTest::changeInFolderWalksAgain()
{
    QFETCH(QString, change);
    QFETCH(QStringList, expected);
    QCOMPARE(SerialPorts::Count(), 1);
    QCOMPARE(m_walks, 1);
    if (change == u"create")
        QVERIFY(makeFile(device(QStringLiteral("ttyUSB0"))));
    else if (change == u"rename")
        QVERIFY(QFile::rename(device(QStringLiteral("ttyS0")), device(QStringLiteral("ttyUSB1"))));
    else
        QVERIFY(QFile::setPermissions(device(QStringLiteral("ttyS0")), QFile::ReadOwner | QFile::WriteOwner));
    // The watch reports through the event loop: the walk follows soon, not at once.
    QTRY_COMPARE_WITH_TIMEOUT((SerialPorts::Count(), m_walks), 2, 5000);
    QCOMPARE(names(), expected);
    for (int i = 0; i < 5; ++i)
        SerialPorts::Count();
    QTest::qWait(20);
    SerialPorts::Count();
    QCOMPARE(m_walks, 2);
}

// An unplugged adapter's device file goes first: the next read, with no event
// handled in between, no longer counts it.
void SerialPortListTest::vanishedDeviceFileLeftOutAtOnce()
{
    QVERIFY(makeFile(device(QStringLiteral("ttyUSB0"))));
    QTRY_COMPARE_WITH_TIMEOUT(SerialPorts::Count(), 2, 5000);
    const int walks = m_walks;
    QVERIFY(QFile::remove(device(QStringLiteral("ttyUSB0"))));
    QCOMPARE(SerialPorts::Count(), 1);
    QCOMPARE(names(), QStringList{QStringLiteral("ttyS0")});
    QVERIFY(!SerialPorts::Find(QStringLiteral("ttyUSB0")).has_value());
    QCOMPARE(m_walks, walks);
}

// An extra port (a simulated unit's link) is counted from the read that follows
// its creation and dropped from the read that follows its removal, without a walk
// of the system's ports; a link whose terminal is gone counts as gone.
void SerialPortListTest::extraPortSeenAtOnce_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("link removed") << "remove";
    QTest::newRow("terminal gone") << "dangling";
}
void SerialPortListTest::extraPortSeenAtOnce()
{
    QFETCH(QString, ending);
    const QString terminal = m_extra->filePath(QStringLiteral("pts-stand-in"));
    const QString link = m_extra->filePath(QStringLiteral("ttyUSB-sim0"));
    qputenv("KV7_EXTRA_PORTS", (m_extra->filePath(QStringLiteral("absent")) + u':' + link).toLocal8Bit());
    QCOMPARE(SerialPorts::Count(), 1);
    QVERIFY(makeFile(terminal));
    QVERIFY(QFile::link(terminal, link));
    QCOMPARE(SerialPorts::Count(), 2);
    QCOMPARE(names(), (QStringList{"ttyS0", "ttyUSB-sim0"}));
    const auto found = SerialPorts::Find(QStringLiteral("ttyUSB-sim0"));
    QVERIFY(found.has_value());
    QCOMPARE(found->path, link);
    QVERIFY(QFile::remove(ending == u"remove" ? link : terminal));
    QCOMPARE(SerialPorts::Count(), 1);
    QVERIFY(!SerialPorts::Find(QStringLiteral("ttyUSB-sim0")).has_value());
    QCOMPARE(m_walks, 1);
}

QTEST_GUILESS_MAIN(SerialPortListTest)
#include "tst_serial_port_list.moc"
