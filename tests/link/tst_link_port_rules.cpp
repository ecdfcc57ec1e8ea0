// Small rules of the link and its ports: opening the port starts from an empty
// queue, which names auto-detection tries, and how QSerialPort's errors reach the
// link.
#include "LinkFixture.h"
#include "link/AutoDetect.h"
#include "platform/SerialPortQt.h"

#include <QTest>

Q_DECLARE_METATYPE(QSerialPort::SerialPortError)

class LinkPortRulesTest : public QObject
{
    Q_OBJECT
private slots:
    // Whatever waited before the port opened was meant for another connection:
    // opening the port drops it, and only the identification queued by the
    // Connecting handler goes out.
    void connectEmptiesTheQueue()
    {
        LinkFixture f;
        f.link->AddPacket(AckO, "wl\x01\x02");
        f.link->AddPacket(AckO, "sr");
        QObject::connect(f.link.get(), &SuperSerial::Connecting, [&f] { f.link->AddPacket(Identify, "VV"); });
        f.open();
        QVERIFY(f.link->Opened);
        QCOMPARE(f.link->Packets.size(), 1);
        QCOMPARE(f.link->Packets.first()->Final, QByteArray("VV"));
    }

    void adapterNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("tried");
        QTest::newRow("ttyUSB0") << "ttyUSB0" << true;
        QTest::newRow("upper case") << "TTYUSB1" << true;
        QTest::newRow("lower case") << "ttyusb2" << true;
        QTest::newRow("mixed case") << "TtYuSb10" << true;
        QTest::newRow("prefix alone") << "ttyUSB" << true;
        QTest::newRow("simulated unit") << "ttyUSB-sim0" << true;
        QTest::newRow("short") << "ttyUS" << false;
        QTest::newRow("ACM modem") << "ttyACM0" << false;
        QTest::newRow("serial") << "ttyS0" << false;
        QTest::newRow("not at the start") << "xttyUSB0" << false;
        QTest::newRow("empty") << "" << false;
        // Only ASCII letters fold: the long s (U+017F) upper-cases to S elsewhere.
        QTest::newRow("long s") << QString::fromUtf8("ttyu\u017Fb0") << false;
        QTest::newRow("dotless i") << QString::fromUtf8("tty\u0131SB0") << false;
    }
    void adapterNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, tried);
        QCOMPARE(Spec::IsAdapterPortName(name), tried);
    }

    // The three codes on which the link closes the port, the time-out it
    // ignores, and everything else as an error that leaves the link open.
    void serialPortErrors_data()
    {
        QTest::addColumn<QSerialPort::SerialPortError>("error");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("gone");
        QTest::newRow("no error") << QSerialPort::NoError << int(SerialPort::kNoError) << false;
        QTest::newRow("resource") << QSerialPort::ResourceError << int(SerialPort::kResourceError) << true;
        QTest::newRow("read") << QSerialPort::ReadError << int(SerialPort::kReadError) << true;
        QTest::newRow("write") << QSerialPort::WriteError << int(SerialPort::kWriteError) << true;
        QTest::newRow("time-out") << QSerialPort::TimeoutError << int(SerialPort::kTimeoutError) << false;
        QTest::newRow("not found") << QSerialPort::DeviceNotFoundError << int(SerialPort::kOtherError) << false;
        QTest::newRow("permission") << QSerialPort::PermissionError << int(SerialPort::kOtherError) << false;
        QTest::newRow("open") << QSerialPort::OpenError << int(SerialPort::kOtherError) << false;
        QTest::newRow("unsupported") << QSerialPort::UnsupportedOperationError << int(SerialPort::kOtherError)
                                     << false;
        QTest::newRow("not open") << QSerialPort::NotOpenError << int(SerialPort::kOtherError) << false;
        QTest::newRow("unknown") << QSerialPort::UnknownError << int(SerialPort::kOtherError) << false;
    }
    void serialPortErrors()
    {
        QFETCH(QSerialPort::SerialPortError, error);
        QFETCH(int, code);
        QFETCH(bool, gone);
        QCOMPARE(QtSerialPort::codeFor(error), code);
        QCOMPARE(SerialPort::isGoneCode(QtSerialPort::codeFor(error)), gone);
    }
};

QTEST_MAIN(LinkPortRulesTest)
#include "tst_link_port_rules.moc"
