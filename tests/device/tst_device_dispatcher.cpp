// The reply dispatcher of the main window, fed finished requests directly (no
// unit): routing, the length checks, the handshake outcome without a unit and
// the settings, odometer, back-light and layout replies.
#include "ui/WindowFixture.h"

#include "app/ConfirmWin.h"
#include "app/Clock.h"
#include "device/SettingsRecord.h"
#include "display/DisplayObjects.h"
#include "display/LCD.h"
#include "link/Packet.h"
#include "link/SuperSerial.h"
#include "transfer/ObjectPacket.h"
#include "ui/panels/FormControls.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

// A settings reply with the given bytes 1, 2 and 8; the rest plain.
QByteArray settingsBytes(int ecu, int flags, int input)
{
    QByteArray r = hex("00 00 01 01 01 00 00 00 00 FF 64 C8 93 17 E6");
    r[0] = char(ecu);
    r[1] = char(flags);
    r[7] = char(input);
    return r;
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    const QDeadlineTimer deadline(ms);
    Waits::WaitUntil([&] { return done() || deadline.hasExpired(); });
    return done();
}
} // namespace

class DeviceDispatcherTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        openWindow();
        questions = 0;
        ConfirmWin::SetAnswerForTests([this](const QString &) {
            ++questions;
            return true;
        });
    }
    void cleanup()
    {
        ConfirmWin::ResetAnswerForTests();
        Spec::Revision = 0;
        Spec::Detecting = false;
        Spec::Detected = false;
        WindowFixture::Close();
    }

    void ignoredReplies_data();
    void ignoredReplies();
    void currentFirmwareReadsTheUnit();
    void programmingModeChangesNothing();
    void detectionKeepsThePort();
    void oldFirmwareAsksNothingWithoutAPort();
    void settingsReply();
    void settingsReplySameSystemLeavesSys();
    void settingsReplyDemonRule();
    void settingsReplyInputBeyondRows();
    void odometerReply();
    void backLightReply_data();
    void backLightReply();
    void gaugeReplyEmptiesSelection();
    void lightReplyDrawsAndRebuildsOrder();
    void lightReplyRenumbersOnce();
    void readAndWriteBatches();
    void upperCaseRepliesReachTheirHandlers_data();
    void upperCaseRepliesReachTheirHandlers();

private:
    void openWindow()
    {
        w = WindowFixture::Open();
        // The queue is looked at, not sent: the link never runs its step here.
        w->Timer1->stop();
        Waits::SetLinkStep([] {});
    }
    void dispatch(int type, const QByteArray &header, const QByteArray &response)
    {
        Packet p(type, QByteArray("r") + header);
        p.Header = header;
        p.Response = response;
        w->Sline_PacketSucceeded(&p);
    }
    QList<QByteArray> queued() const
    {
        QList<QByteArray> out;
        for (const auto &p : w->Sline->Packets)
            out.append(p->Final);
        return out;
    }
    // What a reply may change, taken at once.
    QStringList snapshot() const
    {
        QStringList s;
        s << QString::number(w->Sys->currentIndex()) << QString::number(w->maps->currentIndex())
          << QString::number(w->afrlist->currentIndex()) << w->WList->Cell(0, 0) << w->WList->Cell(1, 1)
          << w->ltps->text() << w->baseodo->text() << w->accodo->text() << QString::number(w->BL->value())
          << QString::number(w->demon->isChecked()) << QString::number(w->TheLCD->gauges.size())
          << QString::number(w->TheLCD->lights.size()) << QString::number(w->Order.size())
          << QString::number(w->Sline->Packets.size()) << QString::number(w->Pages->currentIndex());
        return s;
    }
    // What each reply letter's handler fills, taken at once.
    QStringList filled() const
    {
        QStringList s;
        s << QString::number(w->Sys->currentIndex()) << w->WList->Cell(1, 1) << w->baseodo->text()
          << QString::number(w->BL->value()) << w->O2List->Cell(0, 0) << w->an1list->Cell(0, 0);
        const LCD *lcd = w->TheLCD;
        for (qsizetype n : {lcd->gauges.size(), lcd->bars.size(), lcd->Graphs.size(), lcd->txts.size(),
                            lcd->lights.size()})
            s << QString::number(n);
        return s;
    }

    VOZErod *w = nullptr;
    int questions = 0;
};

void DeviceDispatcherTest::ignoredReplies_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("response");
    QTest::newRow("acknowledgement") << int(AckO) << QByteArray() << QByteArray("O");
    QTest::newRow("unknown type") << 7 << QByteArray("i") << settingsBytes(4, 31, 2);
    QTest::newRow("u") << int(ReadBack) << QByteArray("u") << QByteArray(90, '\x05');
    QTest::newRow("unrequested letter") << int(ReadBack) << QByteArray("e") << QByteArray(56, '\x05');
    QTest::newRow("i short") << int(ReadBack) << QByteArray("i") << settingsBytes(4, 31, 2).left(14);
    QTest::newRow("i long") << int(ReadBack) << QByteArray("i") << settingsBytes(4, 31, 2) + 'x';
    QTest::newRow("o short") << int(ReadBack) << QByteArray("o") << hex("00 0C 0D 80 00 00 00");
    QTest::newRow("f empty") << int(ReadBack) << QByteArray("f") << QByteArray();
    QTest::newRow("f two bytes") << int(ReadBack) << QByteArray("f") << hex("07 07");
    QTest::newRow("g record short") << int(ReadBack) << QByteArray("g") << hex("01") + QByteArray(23, '\0');
    QTest::newRow("g empty") << int(ReadBack) << QByteArray("g") << QByteArray();
    QTest::newRow("l count over records") << int(ReadBack) << QByteArray("l") << hex("02") + QByteArray(9, '\0');
}

// Replies nobody asked for, and replies whose length does not match their
// letter, change nothing and say nothing.
void DeviceDispatcherTest::ignoredReplies()
{
    QFETCH(int, type);
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, response);
    auto gauge = std::make_shared<Gauge>();
    gauge->page = 2;
    gauge->pos = 1;
    w->TheLCD->gauges.append(gauge);
    w->Order.append(gauge);
    w->TheLCD->SelObj.append(gauge);
    w->BL->setValue(3);
    w->Sline->Packets.clear();
    const QStringList before = snapshot();
    dispatch(type, header, response);
    QCOMPARE(snapshot(), before);
    QCOMPARE(w->TheLCD->SelObj.size(), 1);
}

void DeviceDispatcherTest::currentFirmwareReadsTheUnit()
{
    auto gauge = std::make_shared<Gauge>();
    w->TheLCD->gauges.append(gauge);
    w->Order.append(gauge);
    w->Info->setCurrentIndex(1);
    Spec::Revision = 12;
    w->Sline->PMode = false;
    dispatch(Identify, QByteArray(), QByteArray());
    // The canvas, the drawing order and the panel are emptied before the read.
    QVERIFY(w->TheLCD->gauges.isEmpty());
    QVERIFY(w->Order.isEmpty());
    QCOMPARE(w->Info->currentIndex(), 0);
    QCOMPARE(queued(), (QList<QByteArray>{"sl", "rg", "rb", "rx", "rt", "rl", "ra", "ri", "rf", "ro", "rz", "sr"}));
    QCOMPARE(w->Sline->Packets.at(0)->Type, int(AckO));
    QCOMPARE(w->Sline->Packets.at(1)->Type, int(ReadBack));
    QCOMPARE(w->Sline->Packets.at(10)->Type, int(ReadBack));
    QCOMPARE(w->Sline->Packets.at(11)->Type, int(AckO));
    QCOMPARE(w->Pages->currentIndex(), 1);
    QVERIFY(w->ReadBtn->isEnabled());
    QVERIFY(w->WriteBtn->isEnabled());
    QVERIFY(!Spec::WaitR);  // no busy notice for this batch
}

void DeviceDispatcherTest::programmingModeChangesNothing()
{
    auto gauge = std::make_shared<Gauge>();
    w->TheLCD->gauges.append(gauge);
    w->ReadBtn->setEnabled(false);
    w->Sline->PMode = true;
    Spec::Revision = 12;
    const QStringList before = snapshot();
    dispatch(Identify, QByteArray(), QByteArray());
    QCOMPARE(snapshot(), before);
    QVERIFY(!w->ReadBtn->isEnabled());
    w->Sline->PMode = false;
}

void DeviceDispatcherTest::detectionKeepsThePort()
{
    Spec::Detecting = true;
    Spec::Detected = false;
    Spec::Revision = 12;
    dispatch(Identify, QByteArray(), QByteArray());
    QVERIFY(Spec::Detected);
    QCOMPARE(w->Sline->Packets.size(), 12);
}

// Nothing is asked inside the reply; and with no port open when the pause is
// over, nothing is asked at all.
void DeviceDispatcherTest::oldFirmwareAsksNothingWithoutAPort()
{
    w->ReadBtn->setEnabled(true);
    w->WriteBtn->setEnabled(true);
    Spec::Revision = 11;
    const qint64 start = Clock::Ticks();
    dispatch(Identify, QByteArray(), QByteArray());
    QVERIFY(!w->ReadBtn->isEnabled());
    QVERIFY(!w->WriteBtn->isEnabled());
    QCOMPARE(questions, 0);
    QVERIFY(w->Sline->Packets.isEmpty());
    QVERIFY(waitFor([&] { return Clock::Ticks() > start + 70; }, 3000));
    QCOMPARE(questions, 0);
    QCOMPARE(w->Pages->currentIndex(), 0);
    QVERIFY(!w->Sline->Opened);
}

void DeviceDispatcherTest::settingsReply()
{
    QSignalSpy sysChanges(w->Sys, &PopupMenu::Change);
    dispatch(ReadBack, "i", hex("02 1A 0C 03 02 01 01 02 17 E6 93 C8 00 7F 80"));
    QCOMPARE(w->Sys->currentIndex(), 1);
    QCOMPARE(sysChanges.size(), 1);
    QVERIFY(!w->demon->isChecked());
    QVERIFY(w->invert->isChecked());
    QVERIFY(w->daisy->isChecked());
    QVERIFY(w->odo->isChecked());
    QCOMPARE(w->maps->currentIndex(), 11);
    QCOMPARE(w->vact->currentIndex(), 2);
    QCOMPARE(w->prest->currentIndex(), 1);
    QVERIFY(w->usecelsius->isChecked());
    QVERIFY(w->usekph->isChecked());
    QCOMPARE(w->afrlist->currentIndex(), 1);
    QCOMPARE(Spec::AFRIn, 1);
    QCOMPARE(w->WList->Cell(0, 0), QStringLiteral("0.45"));
    QCOMPARE(w->WList->Cell(1, 0), QStringLiteral("4.5"));
    QCOMPARE(w->WList->Cell(0, 1), QStringLiteral("14.7"));
    QCOMPARE(w->WList->Cell(1, 1), QStringLiteral("20"));
    QCOMPARE(w->ltps->text(), QStringLiteral("2.49"));
    QCOMPARE(w->utps->text(), QStringLiteral("2.5"));
}

void DeviceDispatcherTest::settingsReplySameSystemLeavesSys()
{
    w->ListSel(w->Sys, 3);
    QSignalSpy sysChanges(w->Sys, &PopupMenu::Change);
    dispatch(ReadBack, "i", settingsBytes(4, 0, 1));
    QCOMPARE(sysChanges.size(), 0);
    QCOMPARE(w->Sys->currentIndex(), 3);
    // A popup code of 0 leaves no row chosen, and a write sends 0 for it.
    dispatch(ReadBack, "i", settingsBytes(0, 0, 1));
    QCOMPARE(w->Sys->currentIndex(), -1);
}

// "s300" checks and disables "Using Demon"; the unit's clear bit then wins,
// and the box stays disabled.
void DeviceDispatcherTest::settingsReplyDemonRule()
{
    w->ListSel(w->Sys, 0);
    w->demon->setChecked(true);
    dispatch(ReadBack, "i", settingsBytes(4, 0, 1));
    QCOMPARE(w->Sys->currentIndex(), 3);
    QVERIFY(!w->demon->isChecked());
    QVERIFY(!w->demon->isEnabled());
}

// Input 3 ("EGR Lift Input") under an engine computer offering only "O2 Input":
// the first row is chosen, and the next write sends 1.
void DeviceDispatcherTest::settingsReplyInputBeyondRows()
{
    dispatch(ReadBack, "i", settingsBytes(5, 0, 3));
    QCOMPARE(w->afrlist->count(), 1);
    QCOMPARE(w->afrlist->currentText(), QStringLiteral("O2 Input"));
    w->Sline->Packets.clear();
    w->WriteSettings();
    const QList<QByteArray> batch = queued();
    QVERIFY(batch.size() >= 2);
    QCOMPARE(batch.at(1).left(2), QByteArray("wi"));
    QCOMPARE(int(batch.at(1).at(2 + 7)), 1);
}

void DeviceDispatcherTest::odometerReply()
{
    dispatch(ReadBack, "o", hex("00 0C 0D 80 00 7B 11 D7"));
    QCOMPARE(w->baseodo->text(), QStringLiteral("12345.6"));
    QCOMPARE(w->accodo->text(), QStringLiteral("123456.7"));
    // A base reading beyond what the unit can be given is held at the limit;
    // the accumulated reading shows as it came.
    dispatch(ReadBack, "o", hex("00 FF 00 01 00 FF 00 01"));
    QCOMPARE(w->baseodo->text(), QStringLiteral("255000.0"));
    QCOMPARE(w->accodo->text(), QStringLiteral("255000.1"));
}

void DeviceDispatcherTest::backLightReply_data()
{
    QTest::addColumn<int>("slider");
    QTest::addColumn<int>("reply");
    QTest::addColumn<QList<QByteArray>>("writes");
    QTest::newRow("moves") << 3 << 7 << QList<QByteArray>{QByteArray("wf\x07")};
    QTest::newRow("same") << 7 << 7 << QList<QByteArray>{};
    QTest::newRow("beyond the slider") << 3 << 40 << QList<QByteArray>{QByteArray("wf\x14")};
}

void DeviceDispatcherTest::backLightReply()
{
    QFETCH(int, slider);
    QFETCH(int, reply);
    QFETCH(QList<QByteArray>, writes);
    w->BL->setValue(slider);
    w->Sline->Packets.clear();
    dispatch(ReadBack, "f", QByteArray(1, char(reply)));
    QCOMPARE(w->BL->value(), qMin(reply, 20));
    QCOMPARE(queued(), writes);
}

void DeviceDispatcherTest::gaugeReplyEmptiesSelection()
{
    auto gauge = std::make_shared<Gauge>();
    auto bar = std::make_shared<Bar>();
    gauge->Selected = true;
    bar->selected = true;
    w->TheLCD->gauges.append(gauge);
    w->TheLCD->bars.append(bar);
    w->TheLCD->SelObj = {gauge, bar};
    w->Info->setCurrentIndex(1);
    QSignalSpy deselected(w->TheLCD, &LCD::DeselectAll);
    dispatch(ReadBack, "g", hex("00"));
    QVERIFY(w->TheLCD->gauges.isEmpty());
    QVERIFY(w->TheLCD->SelObj.isEmpty());
    QCOMPARE(deselected.size(), 0);
    QCOMPARE(w->Info->currentIndex(), 0);
    // The kept bar is no longer marked selected either.
    QCOMPARE(w->TheLCD->bars.size(), 1);
    QVERIFY(!bar->selected);
}

void DeviceDispatcherTest::lightReplyDrawsAndRebuildsOrder()
{
    // Two gauges on the page on screen, one on another page.
    QByteArray gauges = hex("03");
    for (int i = 0; i < 3; ++i) {
        QByteArray record(24, '\0');
        record[0] = char(i + 1);
        record[1] = char(20 + 30 * i);  // x
        record[2] = char(20);           // y
        record[3] = char(10);           // radius
        record[20] = char(i == 1 ? 3 : 2);  // page
        record[21] = char(i == 2 ? 1 : 2);  // pos
        gauges += record;
    }
    auto oldLight = std::make_shared<Light>();
    w->TheLCD->lights.append(oldLight);
    dispatch(ReadBack, "g", gauges);
    QCOMPARE(w->TheLCD->gauges.size(), 3);
    // The light reply ends the layout: an empty one still draws and rebuilds.
    dispatch(ReadBack, "l", hex("00"));
    QVERIFY(w->TheLCD->lights.isEmpty());
    QVERIFY(waitFor([&] { return w->Order.size() == 2; }, 2000));
    QCOMPARE(w->Order.at(0), DisplayObjectPtr(w->TheLCD->gauges.at(2)));
    QCOMPARE(w->Order.at(1), DisplayObjectPtr(w->TheLCD->gauges.at(0)));
    QVERIFY(w->TheLCD->FinalPic);
    QVERIFY(w->Sline->Packets.isEmpty());  // pos 1 and 2 already: no re-send
}

// Two objects of the page on screen that both carry pos 1 are numbered 1 and 2
// (the gauge first), and the whole layout is re-sent once.
void DeviceDispatcherTest::lightReplyRenumbersOnce()
{
    QByteArray gauge(24, '\0');
    gauge[0] = 1;
    gauge[3] = 5;
    gauge[20] = 2;
    gauge[21] = 1;
    QByteArray light(9, '\0');
    light[0] = 1;
    light[3] = 3;
    light[6] = 2;
    light[7] = 1;
    dispatch(ReadBack, "g", hex("01") + gauge);
    w->Sline->Packets.clear();
    {
        // As the link runs the dispatcher: inside its parser.
        Waits::ParserScope parser;
        dispatch(ReadBack, "l", hex("01") + light);
        QVERIFY(w->Sline->Packets.isEmpty());  // the rebuild waits for the reply to end
    }
    QVERIFY(waitFor([&] { return w->Sline->Packets.size() == 3; }, 3000));
    QCOMPARE(w->TheLCD->gauges.at(0)->pos, 1);
    QCOMPARE(w->TheLCD->lights.at(0)->pos, 2);
    QCOMPARE(w->Order.size(), 2);
    QCOMPARE(queued().at(0).left(2), QByteArray("wg"));
    QCOMPARE(queued().at(1).left(2), QByteArray("wl"));
    QCOMPARE(queued().at(2), TotalsPacket::Build(1, 0, 0, 1, 0));
}

// The read and write batches as queued, without a unit: the write batch's own
// requests in their places, the tables' requests between them.
void DeviceDispatcherTest::readAndWriteBatches()
{
    w->ReadBtn->setEnabled(true);
    w->ReadBtn->click();
    QCOMPARE(queued(), (QList<QByteArray>{"sl", "rg", "rb", "rx", "rt", "rl", "ra", "ri", "rf", "ro", "rz", "sr"}));
    w->Sline->Packets.clear();

    w->ListSel(w->Sys, 1);
    w->demon->setChecked(false);
    w->invert->setChecked(true);
    w->daisy->setChecked(false);
    w->odo->setChecked(true);
    w->ListSel(w->maps, 2);
    w->ListSel(w->vact, 3);
    w->ListSel(w->prest, 0);
    w->usecelsius->setChecked(false);
    w->usekph->setChecked(true);
    w->ListSel(w->afrlist, 1);
    w->WList->SetCell(0, 0, QStringLiteral("0.45"));
    w->WList->SetCell(1, 0, QStringLiteral("9"));  // beyond 5 V: clamped, never wrapped
    w->WList->SetCell(0, 1, QStringLiteral("14.7"));
    w->WList->SetCell(1, 1, QStringLiteral("abc"));
    w->ltps->setText(QStringLiteral("-1"));
    w->utps->setText(QStringLiteral("4.50"));
    w->baseodo->setText(QStringLiteral("12345.6"));
    w->WriteBtn->setEnabled(true);
    w->WriteBtn->click();
    const QList<QByteArray> batch = queued();
    QVERIFY(batch.size() >= 10);
    QCOMPARE(batch.first(), QByteArray("sl"));
    QCOMPARE(batch.at(1), QByteArray("wi") + hex("02 12 03 04 01 00 01 02 17 FF 93 00 93 00 E6") + "O");
    const qsizetype wo = batch.indexOf(QByteArray("wo") + hex("01 02 0D 80"));
    QVERIFY(wo >= 2);
    for (qsizetype i = 2; i < wo; ++i)
        QCOMPARE(batch.at(i).left(1), QByteArray("a"));
    QCOMPARE(batch.size(), wo + 1 + 5 + 2);
    for (int n = 1; n <= 5; ++n) {
        QCOMPARE(batch.at(wo + n).left(2), QByteArray("wz"));
        QCOMPARE(int(batch.at(wo + n).at(2)), n);
    }
    QCOMPARE(batch.at(batch.size() - 2), QByteArray("ss"));
    QCOMPARE(batch.last(), QByteArray("sr"));
    for (const auto &p : w->Sline->Packets)
        QCOMPARE(p->Type, int(AckO));
}

void DeviceDispatcherTest::upperCaseRepliesReachTheirHandlers_data()
{
    QTest::addColumn<QByteArray>("letter");
    QTest::addColumn<QByteArray>("response");
    const auto oneObject = [](ObjKind kind) {
        QByteArray record(ObjectRecord::Size(kind), '\0');
        record[0] = 1;
        return hex("01") + record;
    };
    QByteArray sensors(180, '\0');
    sensors[0] = char(23);  // O2 point 1: 0.45 V
    QByteArray analog(230, '\0');
    analog[0] = char(128);  // AN1 point 1: 2.5 V
    QTest::newRow("f") << QByteArray("f") << hex("07");
    QTest::newRow("g") << QByteArray("g") << oneObject(ObjKind::Gauge);
    QTest::newRow("b") << QByteArray("b") << oneObject(ObjKind::Bar);
    QTest::newRow("x") << QByteArray("x") << oneObject(ObjKind::Graph);
    QTest::newRow("t") << QByteArray("t") << oneObject(ObjKind::Txt);
    QTest::newRow("l") << QByteArray("l") << oneObject(ObjKind::Light);
    QTest::newRow("i") << QByteArray("i") << settingsBytes(4, 31, 2);
    QTest::newRow("o") << QByteArray("o") << hex("00 0C 0D 80 00 7B 11 D7");
    QTest::newRow("a") << QByteArray("a") << sensors;
    QTest::newRow("z") << QByteArray("z") << analog;
}

// Reply letters are routed ignoring case: the letter as received in upper case
// does what the lower-case letter does, in a window of its own.
void DeviceDispatcherTest::upperCaseRepliesReachTheirHandlers()
{
    QFETCH(QByteArray, letter);
    QFETCH(QByteArray, response);
    w->BL->setValue(3);
    const QStringList before = filled();
    dispatch(ReadBack, letter.toUpper(), response);
    const QStringList upper = filled();

    WindowFixture::Close();
    openWindow();
    w->BL->setValue(3);
    QCOMPARE(filled(), before);
    dispatch(ReadBack, letter, response);
    const QStringList lower = filled();
    QVERIFY2(lower != before, "the reply changes nothing to compare");
    QCOMPARE(upper, lower);
}

QTEST_MAIN(DeviceDispatcherTest)
#include "tst_device_dispatcher.moc"
