// The object palette: each well shows its kind's picture with a transparent
// background, a press and a drag start one drag that carries the kind's name
// under "item", and dropping it on the canvas creates that kind at the point.
#include "LayoutWindowFixture.h"

#include "app/Resources.h"
#include "transfer/ObjectPacket.h"
#include "ui/panels/FormControls.h"
#include "ui/panels/Palette.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QStackedWidget>
#include <QTest>

namespace {
using kv7sim::ObjectKind;

ImageWell *well(VOZErod *w, int number)
{
    ImageWell *wells[] = {w->ImageWell1, w->ImageWell2, w->ImageWell3, w->ImageWell4, w->ImageWell5};
    return wells[number - 1];
}

void moveWithButton(QWidget *target, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}
} // namespace

class ObjectPaletteTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(f.open());
        f.window->Pages->setCurrentIndex(1);
    }
    void cleanup()
    {
        PaletteForTests::Reset();
        f.close();
    }

    void payloadPerWell_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<int>("kind");
        QTest::newRow("well 1") << 1 << QByteArray("Gauge") << int(ObjKind::Gauge);
        QTest::newRow("well 2") << 2 << QByteArray("Text") << int(ObjKind::Txt);
        QTest::newRow("well 3") << 3 << QByteArray("Bar") << int(ObjKind::Bar);
        QTest::newRow("well 4") << 4 << QByteArray("Light") << int(ObjKind::Light);
        QTest::newRow("well 5") << 5 << QByteArray("Graph") << int(ObjKind::Graph);
    }
    void payloadPerWell()
    {
        QFETCH(int, number);
        QFETCH(QByteArray, item);
        QFETCH(int, kind);
        QCOMPARE(int(Palette::KindOfWell(number)), kind);
        std::unique_ptr<QMimeData> data(Palette::DragData(number));
        QVERIFY(data);
        // The kind's name under the private type, and nothing else.
        QCOMPARE(data->formats(), QStringList{QStringLiteral("item")});
        QCOMPARE(data->data(QStringLiteral("item")), item);
        QVERIFY(!data->hasText() && !data->hasUrls() && !data->hasImage());
        QCOMPARE(int(LayoutEditor::PaletteKind(item)), kind);
    }

    void noWellNoPayload()
    {
        QVERIFY(!Palette::DragData(0));
        QVERIFY(!Palette::DragData(6));
        QCOMPARE(Palette::KindOfWell(6), ObjKind::None);
    }

    void wellsShowTheirPicturesMasked_data() { payloadPerWell_data(); }
    void wellsShowTheirPicturesMasked()
    {
        QFETCH(int, number);
        const QImage shown = well(f.window, number)->image();
        QCOMPARE(shown.size(), QSize(64, 64));
        QVERIFY(shown.hasAlphaChannel());
        // The white background lets the well show through; the drawing does not.
        QCOMPARE(qAlpha(shown.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(shown.pixel(63, 63)), 0);
        int opaque = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                opaque += qAlpha(shown.pixel(x, y)) == 255;
        QVERIFY(opaque > 50);
        QCOMPARE(shown, Palette::Picture(number));
    }

    // The whole road: a press on the well, moves with the button held, the drag
    // dropped on the canvas at a point; the object is made there and reaches the unit.
    void dragFromWellCreatesThatKindAtTheDrop_data() { payloadPerWell_data(); }
    void dragFromWellCreatesThatKindAtTheDrop()
    {
        QFETCH(int, number);
        QFETCH(QByteArray, item);
        QFETCH(int, kind);
        QVERIFY(f.connectToSim());
        f.window->Pages->setCurrentIndex(1);
        f.choosePage(1);

        int drags = 0;
        QByteArray carried;
        PaletteForTests::SetDragRunner([&](QDrag &drag) {
            ++drags;
            carried = drag.mimeData()->data(QStringLiteral("item"));
            // Released over the canvas at screen (90, 60): device point (30, 20).
            QDropEvent drop(QPointF(90, 60), Qt::CopyAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
            f.window->Editor->drop(drop);
            return Qt::CopyAction;
        });
        ImageWell *source = well(f.window, number);
        QTest::mousePress(source, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        for (int step = 1; step <= 4; ++step)
            moveWithButton(source, QPoint(20 + 5 * step, 20));
        QTest::mouseRelease(source, Qt::LeftButton, Qt::NoModifier, QPoint(40, 20));
        // One drag for one press, whatever the moves.
        QCOMPARE(drags, 1);
        QCOMPARE(carried, item);

        QVERIFY(f.waitFor([this] { return f.window->Order.size() == 1; }));
        QVERIFY(f.waitIdle());
        const DisplayObjectPtr made = f.window->Order.first();
        QCOMPARE(int(made->Kind()), kind);
        QCOMPARE(made->page, 3);
        QCOMPARE(made->pos, 1);
        const auto *g = dynamic_cast<const Gauge *>(made.get());
        const auto *t = dynamic_cast<const Txt *>(made.get());
        const auto *b = dynamic_cast<const Bar *>(made.get());
        const auto *l = dynamic_cast<const Light *>(made.get());
        const auto *x = dynamic_cast<const Graph *>(made.get());
        const QPoint at = g ? QPoint(g->x, g->y)
                          : t ? QPoint(t->x, t->y)
                          : b ? QPoint(b->x, b->y)
                          : l ? QPoint(l->x, l->y)
                              : QPoint(x->x, x->y);
        QCOMPARE(at, QPoint(30, 20));
        // The unit holds it too.
        const ObjectKind unitKinds[] = {ObjectKind::Gauge, ObjectKind::Text, ObjectKind::Bar, ObjectKind::Light,
                                        ObjectKind::Graph};
        const QList<QByteArray> held = f.sim->state().objects(unitKinds[kind - 1]);
        QCOMPARE(held.size(), 1);
        const DisplayObjectPtr onUnit = ObjectRecord::Read(ObjKind(kind), held.first());
        QVERIFY(onUnit);
        QCOMPARE(onUnit->page, 3);

        // A new press starts a new drag (released outside the canvas this time).
        PaletteForTests::SetDragRunner([&](QDrag &) {
            ++drags;
            return Qt::IgnoreAction;
        });
        QTest::mousePress(source, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        moveWithButton(source, QPoint(30, 20));
        moveWithButton(source, QPoint(35, 20));
        QCOMPARE(drags, 2);
        QVERIFY(f.settle());
        QCOMPARE(f.window->Order.size(), 1);
        QVERIFY(f.messages.isEmpty());
    }

private:
    LayoutWindowFixture f;
};

QTEST_MAIN(ObjectPaletteTest)
#include "tst_object_palette.moc"
