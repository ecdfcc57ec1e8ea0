// The main window with the simulated unit on a pseudo-terminal: a unit that
// identifies itself is read back (layout, settings, odometer, back-light), the
// Program button writes the page back, old firmware is offered an update, and
// given-up reads leave what they had not reached.
#include "DeviceUnitFixture.h"
#include "KnownUnit.h"
#include "UnitLayout.h"

#include "device/FirmwareImage.h"
#include "display/DisplayObjects.h"
#include "display/LCD.h"
#include "platform/ToolBar.h"
#include "transfer/ObjectPacket.h"
#include "ui/panels/FormControls.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

const QList<QByteArray> kReadBatch = {"sl", "rg", "rb", "rx", "rt", "rl", "ra", "ri", "rf", "ro", "rz", "sr"};

template<typename T>
QList<QByteArray> records(const QList<std::shared_ptr<T>> &list, QByteArray (*record)(const T &, int))
{
    QList<QByteArray> out;
    for (qsizetype i = 0; i < list.size(); ++i)
        out.append(record(*list.at(i), int(i) + 1));
    return out;
}

// The user's own gauge on page 2, shown and in the drawing order, before a unit is found.
std::shared_ptr<Gauge> addUserGauge(VOZErod *w)
{
    auto mine = std::make_shared<Gauge>();
    mine->page = 2;
    mine->pos = 1;
    w->TheLCD->gauges.append(mine);
    w->Order.append(mine);
    return mine;
}
} // namespace

class DeviceUnitTest : public QObject
{
    Q_OBJECT
private slots:
    void connectShowsTheUnit();
    void programWritesTheUnit();
    void readAndProgramBackKeepsTheUnit();
    void oldFirmwareOffer_data();
    void oldFirmwareOffer();
    void unplugDuringPauseAsksNothing();
    void unplugDuringQuestionChangesNothing();
    void readWithGivenUpBarRead();
    void connectWithGivenUpGaugeRead();
};

void DeviceUnitTest::connectShowsTheUnit()
{
    DeviceUnitFixture f;
    KnownUnit::SetUp(f.sim->state(), 123456);  // 12345.6
    QVERIFY(f.open());
    // The user's layout before the unit is found goes.
    const auto mine = addUserGauge(f.w);
    f.connect();
    QVERIFY(f.waitForBatchEnd());
    QCOMPARE(f.w->stat->text(), QStringLiteral("Status: Connected"));

    // The batch, then the slider's new level written back behind it.
    COMPARE_REQUESTS(f.log(), QList<QByteArray>{"VV"} + kReadBatch + QList<QByteArray>{"wf\x07"},
                     f.w->Sline->retriedRequests());
    QCOMPARE(f.w->Pages->currentIndex(), 1);
    QVERIFY(f.w->ReadBtn->isEnabled());
    QVERIFY(f.w->WriteBtn->isEnabled());

    // Every object of every page, field for field.
    using kv7sim::ObjectKind;
    const kv7sim::UnitState &unit = f.sim->state();
    QCOMPARE(records(f.w->TheLCD->gauges, ObjectRecord::ForGauge), unit.objects(ObjectKind::Gauge));
    QCOMPARE(records(f.w->TheLCD->txts, ObjectRecord::ForTxt), unit.objects(ObjectKind::Text));
    QCOMPARE(records(f.w->TheLCD->bars, ObjectRecord::ForBar), unit.objects(ObjectKind::Bar));
    QCOMPARE(records(f.w->TheLCD->lights, ObjectRecord::ForLight), unit.objects(ObjectKind::Light));
    QCOMPARE(records(f.w->TheLCD->Graphs, ObjectRecord::ForGraph), unit.objects(ObjectKind::Graph));
    QCOMPARE(f.w->TheLCD->txts.at(0)->text, QByteArray("T0\0\0\0\0\0\0\0\0", 10));
    // The page on screen is page 1 (stored 2), in the unit's drawing order.
    auto count = [](const auto &list) {
        return std::count_if(list.begin(), list.end(), [](const auto &o) { return o->page == 2; });
    };
    const qsizetype expected = count(f.w->TheLCD->gauges) + count(f.w->TheLCD->txts) + count(f.w->TheLCD->bars)
        + count(f.w->TheLCD->lights) + count(f.w->TheLCD->Graphs);
    QVERIFY(expected > 0);
    QCOMPARE(f.w->Order.size(), expected);
    for (qsizetype i = 0; i < f.w->Order.size(); ++i) {
        QCOMPARE(f.w->Order.at(i)->page, 2);
        QCOMPARE(f.w->Order.at(i)->pos, int(i) + 1);
    }
    QVERIFY(!f.w->Order.contains(mine));

    // The Settings page.
    QCOMPARE(f.w->Sys->currentText(), QStringLiteral("K-Pro"));
    QVERIFY(!f.w->demon->isChecked());
    QVERIFY(f.w->invert->isChecked());
    QVERIFY(!f.w->daisy->isChecked());
    QVERIFY(f.w->odo->isChecked());
    QCOMPARE(f.w->maps->currentText(), QStringLiteral("Motec 3 Bar"));
    QCOMPARE(f.w->vact->currentText(), QStringLiteral("kPa"));
    QCOMPARE(f.w->prest->currentText(), QStringLiteral("PSI"));
    QVERIFY(f.w->usecelsius->isChecked());
    QVERIFY(!f.w->usekph->isChecked());
    QCOMPARE(f.w->afrlist->currentText(), QStringLiteral("ELD Input"));
    QCOMPARE(f.w->WList->Cell(0, 0), QStringLiteral("0.45"));
    QCOMPARE(f.w->WList->Cell(1, 0), QStringLiteral("4.5"));
    QCOMPARE(f.w->WList->Cell(0, 1), QStringLiteral("10.5"));
    QCOMPARE(f.w->WList->Cell(1, 1), QStringLiteral("19.9"));
    QCOMPARE(f.w->ltps->text(), QStringLiteral("0.5"));
    QCOMPARE(f.w->utps->text(), QStringLiteral("4.49"));
    QCOMPARE(f.w->baseodo->text(), QStringLiteral("12345.6"));
    QCOMPARE(f.w->accodo->text(), QStringLiteral("9999.9"));
    QCOMPARE(f.w->BL->value(), 7);
    QCOMPARE(f.sim->state().backLight, 7);
    QVERIFY(f.messages.isEmpty());
    QVERIFY(f.questions.isEmpty());
}

// Settings and the odometer changed on the page reach the unit byte for byte.
void DeviceUnitTest::programWritesTheUnit()
{
    DeviceUnitFixture f;
    KnownUnit::SetUp(f.sim->state(), 123456);  // 12345.6
    QVERIFY(f.open());
    f.connect();
    QVERIFY(f.waitForBatchEnd());
    f.sim->clearLog();

    f.w->ListSel(f.w->Sys, 2);  // eCtune: "Using Demon" may be chosen
    f.w->demon->setChecked(true);
    f.w->invert->setChecked(false);
    f.w->daisy->setChecked(true);
    f.w->ListSel(f.w->maps, 11);
    f.w->ListSel(f.w->vact, 0);
    f.w->ListSel(f.w->prest, 3);
    f.w->usecelsius->setChecked(false);
    f.w->usekph->setChecked(true);
    f.w->ListSel(f.w->afrlist, 3);
    f.w->WList->SetCell(0, 0, QStringLiteral("1"));
    f.w->WList->SetCell(1, 1, QStringLiteral("25.5"));
    f.w->ltps->setText(QStringLiteral("0.6"));
    f.w->utps->setText(QStringLiteral("6"));  // beyond 5 V: the largest byte, never a wrapped one
    f.w->baseodo->setText(QStringLiteral("123456.7"));
    f.w->WriteBtn->click();
    QVERIFY(f.waitForBatchEnd());

    const QList<QByteArray> log = f.logWithoutRetries();
    QCOMPARE(log.first(), QByteArray("sl"));
    QCOMPARE(log.at(1), QByteArray("wi") + hex("03 19 0C 01 04 00 01 04 33 E6 69 FF 93 1F FF") + "O");
    QCOMPARE(log.at(2), QByteArray("wo") + hex("0C 03 11 D7"));  // no table cell changed
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(log.at(2 + n).left(3), QByteArray("wz") + char(n));
    QCOMPARE(log.mid(8), (QList<QByteArray>{"ss", "sr"}));
    QCOMPARE(f.sim->state().settings, hex("03 19 0C 01 04 00 01 04 33 E6 69 FF 93 1F FF"));
    QCOMPARE(f.sim->state().baseOdometerTenths, quint32(1234567));
    QCOMPARE(f.sim->state().settingsSaves, 1);
    QVERIFY(f.messages.isEmpty());
}

// What was read, programmed back unchanged, leaves the unit as it was: a
// mileage of 123456.7, every settings byte and every table byte.
void DeviceUnitTest::readAndProgramBackKeepsTheUnit()
{
    DeviceUnitFixture f;
    KnownUnit::SetUp(f.sim->state(), 123456);  // 12345.6
    f.sim->state().baseOdometerTenths = 1234567;
    QVERIFY(f.open());
    f.connect();
    QVERIFY(f.waitForBatchEnd());
    QCOMPARE(f.w->baseodo->text(), QStringLiteral("123456.7"));
    const kv7sim::UnitState before = f.sim->state();
    f.w->WriteBtn->click();
    QVERIFY(f.waitForBatchEnd());
    const kv7sim::UnitState &after = f.sim->state();
    QCOMPARE(after.settings, before.settings);
    QCOMPARE(after.baseOdometerTenths, quint32(1234567));
    QCOMPARE(after.sensorTables, before.sensorTables);
    QCOMPARE(after.analogTables, before.analogTables);
    QVERIFY(!f.log().contains(QByteArray("sg")));
    QVERIFY(f.messages.isEmpty());
}

void DeviceUnitTest::oldFirmwareOffer_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void DeviceUnitTest::oldFirmwareOffer()
{
    QFETCH(bool, yes);
    DeviceUnitFixture f;
    KnownUnit::SetUp(f.sim->state(), 123456);  // 12345.6
    f.sim->setRevision(11);
    QVERIFY(f.open());
    auto mine = std::make_shared<Gauge>();
    f.w->TheLCD->gauges.append(mine);
    f.answer = yes;
    FirmwareImage::SetSource([] { return std::optional<QByteArray>(QByteArray(300, '\x5A')); });
    f.connect();
    QVERIFY(f.waitFor([&] { return !f.questions.isEmpty(); }, 5000));
    QCOMPARE(f.questions, QStringList{QStringLiteral(
                              "This Quandrell is running an older version of the firmware. Would you like to update now?")});
    QVERIFY(!f.w->ReadBtn->isEnabled());
    QVERIFY(!f.w->WriteBtn->isEnabled());
    // The user's layout stays: nothing of the unit's was read.
    QCOMPARE(f.w->TheLCD->gauges, QList<std::shared_ptr<Gauge>>{mine});
    if (yes) {
        QVERIFY(f.w->Sline->Opened);
        QCOMPARE(f.w->Pages->currentIndex(), 3);
        QCOMPARE(f.w->KT->SelectedButton().toUpper(), QStringLiteral("COM"));
        QVERIFY(!f.w->KT->IsButtonSelected(QStringLiteral("Layout")));
        // The upgrade starts: programming mode, then the image; afterwards the
        // unit, now current, is identified again and read back.
        QVERIFY(f.waitForBatchEnd(15000));
        const QList<QByteArray> log = f.logWithoutRetries();
        QCOMPARE(log.mid(0, 4), (QList<QByteArray>{"VV", "\x1b\x1b", "V", "e"}));
        QCOMPARE(f.sim->state().firmware, QByteArray(300, '\x5A'));
        const QList<QByteArray> after = QList<QByteArray>{"E", "VV"} + kReadBatch + QList<QByteArray>{"wf\x07"};
        QCOMPARE(log.mid(log.indexOf(QByteArray("E"))), after);
        QCOMPARE(f.questions.size(), 1);
        QCOMPARE(f.w->TheLCD->gauges.size(), 4);
    } else {
        QVERIFY(!f.w->Sline->Opened);
        QCOMPARE(f.w->stat->text(), QStringLiteral("Status: Disconnected"));
        QCOMPARE(f.w->ConButton->text(), QStringLiteral("Connect"));
        QVERIFY(!f.w->ReadBtn->isEnabled());
    }
    if (!yes)
        QVERIFY(!f.log().contains(QByteArray("rg")));
    FirmwareImage::ResetSource();
}

// The unit unplugged while the program pauses before its question: nothing is
// asked and the closed link stays closed.
void DeviceUnitTest::unplugDuringPauseAsksNothing()
{
    DeviceUnitFixture f;
    f.sim->setRevision(11);
    QVERIFY(f.open());
    f.connect();
    QVERIFY(f.waitFor([&] { return f.w->Sline->isConnected && f.linkIdle(); }));
    const qint64 identified = Clock::Ticks();
    f.sim->unplug();
    QVERIFY(f.waitFor([&] { return !f.w->Sline->PortOpen(); }, 3000));
    // Past the pause and well beyond it.
    QVERIFY(f.waitFor([&] { return Clock::Ticks() > identified + 80; }, 3000));
    QVERIFY(f.questions.isEmpty());
    QVERIFY(!f.w->Sline->Opened);
    QCOMPARE(f.w->stat->text(), QStringLiteral("Status: Disconnected"));
    QVERIFY(f.w->Pages->currentIndex() != 3);
    QVERIFY(f.messages.isEmpty());
}

// The unit unplugged while the question is open: a "Yes" then finds the link
// closed and leaves it so; no page switch, no upgrade.
void DeviceUnitTest::unplugDuringQuestionChangesNothing()
{
    DeviceUnitFixture f;
    f.sim->setRevision(11);
    QVERIFY(f.open());
    FirmwareImage::SetSource([] { return std::optional<QByteArray>(QByteArray(300, '\x5A')); });
    bool closedWhileAsking = false;
    ConfirmWin::SetAnswerForTests([&](const QString &question) {
        f.questions << question;
        f.sim->unplug();
        closedWhileAsking = DeviceUnitFixture::waitFor([&] { return !f.w->Sline->PortOpen(); }, 3000);
        return true;
    });
    f.connect();
    QVERIFY(f.waitFor([&] { return !f.questions.isEmpty(); }, 5000));
    QVERIFY(closedWhileAsking);
    QVERIFY(!f.w->Sline->Opened);
    QCOMPARE(f.w->stat->text(), QStringLiteral("Status: Disconnected"));
    QVERIFY(f.w->Pages->currentIndex() != 3);
    QVERIFY(!f.w->Upgrading);
    QVERIFY(f.w->Sline->Packets.isEmpty());
    QVERIFY(f.messages.isEmpty());
    FirmwareImage::ResetSource();
}

// Read with the unit silent on "rb": the gauges are the unit's, the rest of the
// canvas stays as it was, one message tells of it.
void DeviceUnitTest::readWithGivenUpBarRead()
{
    DeviceUnitFixture f;
    KnownUnit::SetUp(f.sim->state(), 123456);  // 12345.6
    QVERIFY(f.open());
    f.connect();
    QVERIFY(f.waitForBatchEnd());
    const auto oldBars = f.w->TheLCD->bars;
    const auto oldLights = f.w->TheLCD->lights;
    const auto oldSettings = f.w->Sys->currentIndex();
    QVERIFY(!oldBars.isEmpty());

    // The unit's layout changes; then it stops answering "rb".
    kv7sim::UnitState &unit = f.sim->state();
    unit.layout = kv7sim::Layout();
    UnitLayout::Fill(unit, {7, 1, 9, 2, 1}, 1);
    QObject::connect(f.sim.get(), &kv7sim::SimUnit::requestReceived, f.sim.get(), [&f](const QByteArray &r) {
        kv7sim::Faults faults;
        faults.silent = r == "rb";
        f.sim->setFaults(faults);
    });
    f.fastClock();
    f.sim->clearLog();
    f.w->ReadBtn->click();
    QVERIFY(f.waitFor([&] { return !f.messages.isEmpty() && f.linkIdle(); }, 10000));
    QCOMPARE(f.log().count(QByteArray("rb")), 11);  // tried 11 times

    QCOMPARE(f.w->TheLCD->gauges.size(), 7);
    QCOMPARE(records(f.w->TheLCD->gauges, ObjectRecord::ForGauge), unit.objects(kv7sim::ObjectKind::Gauge));
    QCOMPARE(f.w->TheLCD->bars, oldBars);
    QCOMPARE(f.w->TheLCD->lights, oldLights);
    QCOMPARE(f.w->Sys->currentIndex(), oldSettings);
    QCOMPARE(f.logWithoutRetries().mid(0, 3), (QList<QByteArray>{"sl", "rg", "rb"}));
    QVERIFY(!f.log().contains(QByteArray("rx")));
    // One message, and no second one later.
    const qint64 after = Clock::Ticks();
    QVERIFY(f.waitFor([&] { return Clock::Ticks() > after + 30; }, 2000));
    QCOMPARE(f.messages, QStringList{QStringLiteral("The display did not answer; the last changes did not reach it.")});
}

// Connecting to a unit that does not answer "rg": the canvas is empty (it was
// emptied for the unit's layout), one message.
void DeviceUnitTest::connectWithGivenUpGaugeRead()
{
    DeviceUnitFixture f;
    KnownUnit::SetUp(f.sim->state(), 123456);  // 12345.6
    QVERIFY(f.open());
    addUserGauge(f.w);
    QObject::connect(f.sim.get(), &kv7sim::SimUnit::requestReceived, f.sim.get(), [&f](const QByteArray &r) {
        kv7sim::Faults faults;
        faults.silent = r == "rg";
        f.sim->setFaults(faults);
    });
    f.fastClock();
    f.connect();
    QVERIFY(f.waitFor([&] { return !f.messages.isEmpty() && f.linkIdle(); }, 10000));
    QVERIFY(f.w->TheLCD->gauges.isEmpty());
    QVERIFY(f.w->TheLCD->txts.isEmpty());
    QVERIFY(f.w->TheLCD->bars.isEmpty());
    QVERIFY(f.w->TheLCD->lights.isEmpty());
    QVERIFY(f.w->TheLCD->Graphs.isEmpty());
    QVERIFY(f.w->Order.isEmpty());
    QVERIFY(f.w->Sline->Opened);  // a lost read does not close the link
    const qint64 after = Clock::Ticks();
    QVERIFY(f.waitFor([&] { return Clock::Ticks() > after + 30; }, 2000));
    QCOMPARE(f.messages.size(), 1);
}

QTEST_MAIN(DeviceUnitTest)
#include "tst_device_unit.moc"
