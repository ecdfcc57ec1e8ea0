// Object senders, totals, the whole-layout re-send, the drawing order and page
// clearing, as they reach the link's queue.
#include "TransferFixture.h"

#include "app/Waits.h"
#include "transfer/ObjectPacket.h"

#include <QTest>
#include <QTimer>

// The link stays closed, so packets pile up and the queue is a full record of what was sent and in
// which order.
class LayoutSendingTest : public QObject
{
    Q_OBJECT
private slots:
    void objectNumberIsPlaceInKindList()
    {
        TransferFixture f;
        f.add(f.lcd.gauges, 4, 1);
        f.add(f.lcd.gauges, 5, 1);
        auto third = f.add(f.lcd.gauges, 6, 2);
        // These values can be found again in the packet: x 10 as 0A, y and radius 20 as 14, page 6
        // and pos 2 as 06 02. The number after the letters is 03, the place among the gauges of
        // all pages, although this one is alone on page 6.
        third->x = 10; third->y = 20; third->radius = 20; third->max = 1; third->col = 1;
        QVERIFY(f.transfer.Send(third.get()));
        QCOMPARE(f.queued(),
                 QList<QByteArray>{QByteArray::fromHex("7767 03 0A 14 14 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 "
                                                      "01 06 02 00 00 4F")});
    }

    void detachedObjectSendsNothing()
    {
        TransferFixture f;
        f.link.AddPacket(AckO, "sl");
        // In no list of the canvas, so it has no number to be sent under. The send reports false
        // and leaves the queue as it was, and a null object is treated the same way.
        Light detached;
        QVERIFY(!f.transfer.Send(&detached));
        QVERIFY(!f.transfer.Send(nullptr));
        QCOMPARE(f.queued(), QList<QByteArray>{"sl"});
    }

    void liveEditsReplaceTheWaitingWrite()
    {
        TransferFixture f;
        auto g = f.add(f.lcd.gauges, 2, 1);
        auto l = f.add(f.lcd.lights, 2, 2);
        f.link.AddPacket(AckO, "sl");
        f.transfer.Send(g.get());
        f.transfer.Send(l.get());
        g->x = 77;
        // The gauge is already waiting, so its packet is replaced where it stands: the queue holds
        // three packets, not four, and the gauge with the new x 77 (4D) still goes ahead of the
        // light.
        f.transfer.Send(g.get());
        const auto q = f.queued();
        QCOMPARE(q.size(), 3);
        QCOMPARE(q[1].left(4), QByteArray::fromHex("7767 01 4D"));
        QCOMPARE(q[2].left(3), QByteArray("wl\x01"));
    }

    void totalsCountEveryPage()
    {
        TransferFixture f;
        // With an empty canvas this puts five zero counts in the queue. They are still there after
        // the second call: totals are added, not replaced.
        f.transfer.UpdateTotals();
        for (int i = 0; i < 3; ++i)
            f.add(f.lcd.gauges, 2 + i, 1);
        f.add(f.lcd.txts, 5, 1);
        f.add(f.lcd.lights, 2, 2);
        f.add(f.lcd.lights, 6, 1);
        f.add(f.lcd.Graphs, 3, 2);
        // The page on screen holds no objects, yet the counts come out as 3 gauges, 1 text, 0
        // bars, 2 lights and 1 graph, since they cover the whole canvas.
        f.page = 4;
        f.transfer.UpdateTotals();
        QCOMPARE(f.queued(), (QList<QByteArray>{QByteArray::fromHex("7773 0000000000 4F"),
                                                QByteArray::fromHex("7773 0301000201 4F")}));
    }

    void totalsWaitFiveTicks()
    {
        TransferFixture f;
        const qint64 start = Clock::Ticks();
        f.transfer.UpdateTotals();
        // Two readings alone are one tick apart in the fixture; the rest of the difference has to
        // come from readings made while the call waits.
        QVERIFY(Clock::Ticks() - start >= LayoutTransfer::kTotalsPauseTicks);
        QCOMPARE(f.queued().size(), 1);
    }

    void totalsInsideAReplyRunLater()
    {
        TransferFixture f;
        {
            // While this scope lives, the code counts as running inside a reply. The totals may
            // not pause there, so the call returns at once and leaves the count to the event loop.
            Waits::ParserScope parser;
            f.transfer.UpdateTotals();
            QVERIFY(f.queued().isEmpty());
        }
        // Waiting turns the event loop, which is where the postponed count gets its chance.
        QVERIFY(Waits::WaitUntil([&] { return !f.queued().isEmpty(); }));
        QCOMPARE(f.queued(), QList<QByteArray>{totals(0, 0, 0, 0, 0)});
    }

    // A unit identifying itself, a read-back begun or the link closed while the
    // totals pause: the lists are not the ones the change counted on, and the
    // unit keeps its own totals. So does a count asked for while the lists are
    // being read back.
    void totalsCountNothingAfterABreak_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("break during the pause") << "pause";
        QTest::newRow("break before a deferred count runs") << "deferred";
        QTest::newRow("read-back under way") << "reading";
        QTest::newRow("no break") << "none";
    }
    void totalsCountNothingAfterABreak()
    {
        QFETCH(QString, when);
        TransferFixture f;
        f.add(f.lcd.gauges, 2, 1);
        f.transfer.layoutBeingRead = [&when] { return when == QLatin1String("reading"); };
        if (when == QLatin1String("deferred")) {
            {
                // The scope ends before the break but the event loop has not turned yet, so the
                // count is still pending when BreakOff runs and has to notice the break by itself.
                Waits::ParserScope parser;
                f.transfer.UpdateTotals();
            }
            f.transfer.BreakOff();
        } else {
            // A timer of zero fires when the event loop next turns, and that is inside the pause
            // of the UpdateTotals call below.
            if (when == QLatin1String("pause"))
                QTimer::singleShot(0, [&f] { f.transfer.BreakOff(); });
            f.transfer.UpdateTotals();
        }
        // Long enough for a deferred count to run.
        const qint64 start = Clock::Ticks();
        // Twice the pause is waited out, so an empty queue means the count was given up and not
        // merely late.
        QVERIFY(Waits::WaitUntil([&] { return Clock::Ticks() > start + 2 * LayoutTransfer::kTotalsPauseTicks; }));
        if (when == QLatin1String("none"))
            QCOMPARE(f.queued(), QList<QByteArray>{totals(1, 0, 0, 0, 0)});
        else
            QVERIFY(f.queued().isEmpty());
        // Abandoned or finished, the change must be closed again; one left open would look like
        // work still under way.
        QVERIFY(!f.transfer.ChangeUnderWay());
    }

    // The objects and totals still waiting when a unit identifies itself go;
    // every other request stays, in its order.
    void waitingWritesDropped()
    {
        TransferFixture f;
        auto g = f.add(f.lcd.gauges, 2, 1);
        auto l = f.add(f.lcd.lights, 2, 2);
        // A settings write also begins with w and ends in O, just as objects and totals do.
        // Keeping it shows that the packets to drop are picked by more than their first letter.
        const QByteArray settings = QByteArrayLiteral("wi") + QByteArray(15, '\0') + 'O';
        f.link.AddPacket(AckO, "sl");
        f.transfer.Send(g.get());
        f.link.AddPacket(AckO, totals(1, 0, 0, 1, 0));
        f.link.AddPacket(AckO, "sr");
        f.link.AddPacket(ReadBack, "rg");
        f.link.AddPacket(AckO, settings);
        f.transfer.Send(l.get());
        f.link.AddPacket(AckO, "sg");
        f.transfer.DropWaitingWrites();
        // The bracket packets stay even though what stood between them is gone, and the rest keep
        // their order.
        QCOMPARE(f.queued(), (QList<QByteArray>{"sl", "sr", "rg", settings, "sg"}));
    }

    void sendAllOrder()
    {
        TransferFixture f;
        // Filled in a different order from the one expected below and spread over two pages, so
        // the result can come neither from the order of adding nor from the page.
        f.add(f.lcd.lights, 2, 4);
        f.add(f.lcd.bars, 3, 1);
        f.add(f.lcd.Graphs, 2, 3);
        f.add(f.lcd.gauges, 2, 1);
        f.transfer.SendAll();
        QList<QByteArray> letters;
        for (const auto &p : f.queued())
            letters.append(p.left(2));
        // Objects go out kind by kind, gauges, graphs, bars, then lights, and the totals follow
        // the last of them.
        QCOMPARE(letters, (QList<QByteArray>{"wg", "wx", "wb", "wl", "ws"}));
        QVERIFY(!Spec::WaitR);
    }

    void drawingOrder_data()
    {
        // Objects: kind letter, page and pos; expected: the order as indexes into
        // the objects, the pos values afterwards, and whether a re-send follows.
        QTest::addColumn<QByteArray>("kinds");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<QList<int>>("expectedOrder");
        QTest::addColumn<QList<int>>("expectedPos");
        QTest::addColumn<bool>("resent");
        // Positions 2, 1, 3 are already a full run from 1, so the order is merely sorted to
        // objects 1, 0, 2 and nothing is sent.
        QTest::newRow("already numbered") << QByteArray("gtb") << QList<int>{2, 2, 2} << QList<int>{2, 1, 3}
                                          << QList<int>{1, 0, 2} << QList<int>{2, 1, 3} << false;
        // Positions 5, 9, 7 sort to objects 0, 2, 1 and are closed up to 1, 2, 3, which gives 1,
        // 3, 2 when listed by object. The unit now holds old numbers, hence the re-send.
        QTest::newRow("gaps") << QByteArray("gtb") << QList<int>{2, 2, 2} << QList<int>{5, 9, 7}
                              << QList<int>{0, 2, 1} << QList<int>{1, 3, 2} << true;
        QTest::newRow("tie: gauge before light") << QByteArray("lg") << QList<int>{2, 2} << QList<int>{1, 1}
                                                 << QList<int>{1, 0} << QList<int>{2, 1} << true;
        // Objects 1 and 3 share pos 3 on page 2 and keep their list order, becoming 1 and 2. The
        // tie on page 3 is left alone, as that page is not on screen.
        QTest::newRow("tie within a kind") << QByteArray("gggg") << QList<int>{3, 2, 3, 2}
                                           << QList<int>{1, 3, 1, 3} << QList<int>{1, 3}
                                           << QList<int>{1, 1, 1, 2} << true;
        QTest::newRow("pos 0") << QByteArray("b") << QList<int>{2} << QList<int>{0} << QList<int>{0}
                               << QList<int>{1} << true;
        // An object with pos 81 neither enters the order nor gets a new number. The text alone
        // already has pos 1, so no re-send is due.
        QTest::newRow("pos past 80 left out") << QByteArray("gt") << QList<int>{2, 2} << QList<int>{81, 1}
                                              << QList<int>{1} << QList<int>{81, 1} << false;
        QTest::newRow("other pages untouched") << QByteArray("gx") << QList<int>{3, 6} << QList<int>{7, 0}
                                               << QList<int>{} << QList<int>{7, 0} << false;
    }
    void drawingOrder()
    {
        QFETCH(QByteArray, kinds);
        QFETCH(QList<int>, pages);
        QFETCH(QList<int>, positions);
        QFETCH(QList<int>, expectedOrder);
        QFETCH(QList<int>, expectedPos);
        QFETCH(bool, resent);
        TransferFixture f;
        QList<DisplayObjectPtr> objects;
        for (int i = 0; i < kinds.size(); ++i) {
            switch (kinds[i]) {
            case 'g': objects.append(f.add(f.lcd.gauges, pages[i], positions[i])); break;
            case 't': objects.append(f.add(f.lcd.txts, pages[i], positions[i])); break;
            case 'b': objects.append(f.add(f.lcd.bars, pages[i], positions[i])); break;
            case 'l': objects.append(f.add(f.lcd.lights, pages[i], positions[i])); break;
            case 'x': objects.append(f.add(f.lcd.Graphs, pages[i], positions[i])); break;
            }
        }
        // The return value tells whether numbers had to change, which is also when the layout is
        // sent again.
        QCOMPARE(f.transfer.AddObjects(), resent);
        QList<DisplayObjectPtr> expected;
        for (int i : expectedOrder)
            expected.append(objects[i]);
        QCOMPARE(f.order, expected);
        for (int i = 0; i < objects.size(); ++i)
            QCOMPARE(objects[i]->pos, expectedPos[i]);
        // A re-send is every object of every page, then the totals, unbracketed.
        QCOMPARE(f.queued().size(), resent ? objects.size() + 1 : 0);
        if (resent)
            QCOMPARE(f.queued().last().left(2), QByteArray("ws"));
    }

    void clearPage_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::newRow("link closed") << false;
        QTest::newRow("unit connected") << true;
    }
    void clearPage()
    {
        QFETCH(bool, connected);
        TransferFixture f;
        Spec::LinkConnected = [connected] { return connected; };
        auto otherText = f.add(f.lcd.txts, 3, 1);
        auto g = f.add(f.lcd.gauges, 2, 1);
        auto t = f.add(f.lcd.txts, 2, 2);
        auto otherLight = f.add(f.lcd.lights, 3, 2);
        // Removing the page's text then moves the other page's text from number 2 to number 1, so
        // the unit has to be sent that object under its new number.
        std::swap(f.lcd.txts[0], f.lcd.txts[1]); // the page's text stands first in its list
        f.order = {g, t};
        g->Selected = true;
        f.lcd.SelObj = {g};
        int panelEmptied = 0;
        f.transfer.emptyPanel = [&] { ++panelEmptied; };

        f.transfer.ClearPage(true);

        const auto q = f.queued();
        QCOMPARE(q.size(), 6);
        QCOMPARE(q[0], QByteArray("sl"));
        // Only survivors are written, under their new numbers: the text of page 3, then its light.
        // No gauge is left, so none is sent, and the removed objects vanish on the unit through
        // the lower totals.
        QCOMPARE(q[1].left(3), QByteArray("wt\x01"));
        QCOMPARE(q[2].left(3), QByteArray("wl\x01"));
        QCOMPARE(q[3], totals(0, 1, 0, 1, 0));
        QCOMPARE(q[4], totals(0, 1, 0, 1, 0));
        QCOMPARE(q[5], QByteArray("sr"));
        QVERIFY(f.order.isEmpty());
        QVERIFY(f.lcd.SelObj.isEmpty());
        // The test still holds the gauge after it has left the canvas, and its selection mark must
        // be gone as well.
        QVERIFY(!g->Selected);
        QCOMPARE(panelEmptied, 1);
        QCOMPARE(f.lcd.gauges.size(), 0);
        QCOMPARE(f.lcd.txts, QList<std::shared_ptr<Txt>>{otherText});
        // Only the number within the kind changes; the pos on page 3 is not closed up or touched.
        QCOMPARE(otherText->pos, 1);
        QCOMPARE(otherLight->pos, 2);
        // The same packets are queued either way; only the busy flag depends on a unit being
        // connected.
        QCOMPARE(Spec::WaitR, connected);
    }

    // The page's second count belongs to the page it emptied: after a break
    // during the first pause neither is taken; the bracket still closes.
    void clearPageCountsNothingAfterABreak()
    {
        TransferFixture f;
        Spec::LinkConnected = [] { return true; };
        auto g = f.add(f.lcd.gauges, 2, 1);
        auto other = f.add(f.lcd.gauges, 3, 1);
        f.order = {g};
        // The event loop first turns in the pause before the first count, so the break arrives
        // after the remaining gauge was queued and before either of the two totals.
        QTimer::singleShot(0, [&f] { f.transfer.BreakOff(); });
        f.transfer.ClearPage(true);
        QCOMPARE(f.queued(), (QList<QByteArray>{"sl", ObjectPacket::For(*other, 1), "sr"}));
        QCOMPARE(f.lcd.gauges, QList<std::shared_ptr<Gauge>>{other});
    }

    void clearEmptyPage()
    {
        TransferFixture f;
        // Nothing to remove and nothing to renumber, yet the bracket and both totals still go out.
        f.transfer.ClearPage(true);
        QCOMPARE(f.queued(), (QList<QByteArray>{"sl", totals(0, 0, 0, 0, 0), totals(0, 0, 0, 0, 0), "sr"}));
    }

    void clearPageWithoutSending()
    {
        TransferFixture f;
        auto b = f.add(f.lcd.bars, 2, 1);
        f.order = {b};
        // With false only the canvas and the order are emptied; not even the bracket is queued.
        f.transfer.ClearPage(false);
        QVERIFY(f.queued().isEmpty());
        QVERIFY(f.order.isEmpty());
        QVERIFY(f.lcd.bars.isEmpty());
    }
};

QTEST_MAIN(LayoutSendingTest)
#include "tst_LayoutSending.moc"
