// A template whose erase the user confirmed, with the unit's layout read back
// while the erase pauses: the read put the unit's page back on the canvas, so
// the template stops there rather than land on top of it. A link that only
// closes meanwhile reads nothing: the template comes onto the canvas all the same.
#include "ui/LayoutWindowFixture.h"

#include "app/Resources.h"
#include "transfer/LayoutFile.h"

#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <utility>

namespace {
// What happens while the erase pauses.
enum class During { Read, Replug, Unplug };

// Objects of each kind: gauges, texts, bars, lights, graphs.
QList<qsizetype> kindCounts(const QByteArray &image)
{
    QList<qsizetype> counts(5, 0);
    const std::optional<LayoutFile> file = LayoutFile::Read(image);
    for (const DisplayObjectPtr &record : file->records) {
        if (record)
            ++counts[static_cast<int>(record->Kind()) - 1];
    }
    return counts;
}

QList<qsizetype> kindCounts(const LCD &lcd)
{
    return {lcd.gauges.size(), lcd.txts.size(), lcd.bars.size(), lcd.lights.size(), lcd.Graphs.size()};
}

const QString kRefused = QStringLiteral("This layout could not be loaded");
} // namespace
Q_DECLARE_METATYPE(During)

class EraseAcrossReadTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(f.open());
        // Every erase question is answered Yes; the work set for the erase runs
        // from the event loop, which first turns in the erase's pause.
        ConfirmWin::SetAnswerForTests([this](const QString &) {
            if (duringErase)
                Waits::Defer(std::exchange(duringErase, {}));
            return true;
        });
        QVERIFY(f.connectToSim());
        // The page shown holds the first template, on the unit as on the canvas.
        f.window->LoadFile(Resources::BarTachTo9());
        QVERIFY(f.waitIdle());
        QCOMPARE(kindCounts(*f.window->TheLCD), kindCounts(Resources::BarTachTo9()));
        f.messages.clear();
    }
    void cleanup() { f.close(); }

    void secondTemplateAfterTheErase_data()
    {
        QTest::addColumn<During>("during");
        QTest::addColumn<bool>("stops");
        QTest::newRow("Read, begun and over") << During::Read << true;
        QTest::newRow("unplugged, plugged back and read") << During::Replug << true;
        QTest::newRow("unplugged, nothing read") << During::Unplug << false;
    }
    void secondTemplateAfterTheErase()
    {
        QFETCH(During, during);
        QFETCH(bool, stops);
        VOZErod *w = f.window;
        const kv7sim::Layout unitBefore = f.sim->state().layout;
        const auto readsOfTables = [this] { return f.requests().count(QByteArray("rz")); };
        const qsizetype readsBefore = readsOfTables();
        bool inThePause = false;
        bool readOver = false;
        duringErase = [&] {
            // The page is emptied and held, its counts not yet sent.
            inThePause = w->Order.isEmpty() && !w->Page->isEnabled();
            if (during == During::Read) {
                w->ReadBtn->click();
            } else {
                f.sim->unplug();
                if (!f.waitFor([w] { return !w->Sline->Opened; }) || during == During::Unplug)
                    return;
                // Plugged back in and found again: identified, then read back.
                if (!f.sim->start(f.dir.path()))
                    return;
                w->ConButton_Action();
            }
            // The whole read, to its last reply, and the rebuild after it.
            readOver = f.waitFor(
                [&] {
                    return readsOfTables() > readsBefore && !w->LayoutBeingRead() && w->Sline->Packets.isEmpty()
                           && !w->Sline->CurrentPacket;
                },
                20000);
        };
        w->LoadFile(Resources::GearInCircleM());
        QVERIFY(inThePause);
        QCOMPARE(readOver, during != During::Unplug);
        QVERIFY(f.waitIdle());

        // Nothing of the second template reached the unit.
        QVERIFY(f.sim->state().layout == unitBefore);
        const bool refused = std::any_of(f.messages.cbegin(), f.messages.cend(),
                                         [](const QString &m) { return m.startsWith(kRefused); });
        QCOMPARE(refused, stops);
        // Stopped, the page shows what the read brought back: the first template
        // alone. Otherwise the erased page holds the second template alone.
        const QByteArray shown = stops ? Resources::BarTachTo9() : Resources::GearInCircleM();
        QCOMPARE(kindCounts(*w->TheLCD), kindCounts(shown));
        QCOMPARE(w->Order.size(), LayoutFile::Read(shown)->records.size());
    }

private:
    LayoutWindowFixture f;
    std::function<void()> duringErase;
};

QTEST_MAIN(EraseAcrossReadTest)
#include "tst_EraseAcrossRead.moc"
