/*
 * Turns a well number into what its drag needs, with KindOfWell as the single lookup that both the
 * picture and the payload go through. A number that is no well becomes None there and comes out as
 * a null picture or a null payload. RunDrag then hands the finished drag to the platform, or to a
 * runner kept in one slot shared by the whole process.
 */
#include "ui/panels/Palette.h"

#include "app/Resources.h"
#include "app/Spec.h"

#include <QDrag>
#include <QMimeData>

namespace {
// Returned by reference so that setting, resetting and running all work on the same slot. While it
// is empty, the platform's loop runs.
std::function<Qt::DropAction(QDrag &)> &dragRunner()
{
    static std::function<Qt::DropAction(QDrag &)> runner;
    return runner;
}
} // namespace

namespace Palette {

ObjKind KindOfWell(int well)
{
    switch (well) {
    case 1: return ObjKind::Gauge;
    case 2: return ObjKind::Txt;
    case 3: return ObjKind::Bar;
    case 4: return ObjKind::Light;
    case 5: return ObjKind::Graph;
    default: return ObjKind::None;
    }
}

QByteArray ItemName(ObjKind kind)
{
    switch (kind) {
    case ObjKind::Gauge: return QByteArrayLiteral("Gauge");
    // The unit's word for the kind, not the record's name.
    case ObjKind::Txt: return QByteArrayLiteral("Text");
    case ObjKind::Bar: return QByteArrayLiteral("Bar");
    case ObjKind::Light: return QByteArrayLiteral("Light");
    case ObjKind::Graph: return QByteArrayLiteral("Graph");
    case ObjKind::None: break;
    }
    return {};
}

QImage Picture(int well)
{
    QImage picture;
    switch (KindOfWell(well)) {
    case ObjKind::Gauge: picture = Resources::gauge64(); break;
    case ObjKind::Txt: picture = Resources::text64(); break;
    case ObjKind::Bar: picture = Resources::bar64(); break;
    case ObjKind::Light: picture = Resources::light64(); break;
    case ObjKind::Graph: picture = Resources::graph64(); break;
    case ObjKind::None: return {};
    }
    return Spec::MakePicWithMask(picture);
}

QMimeData *DragData(int well)
{
    const QByteArray name = ItemName(KindOfWell(well));
    // Tested before the allocation: wells 0 and 6, for example, give None, hence an empty name,
    // and no payload is created.
    if (name.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setData(kItemType, name);
    return data;
}

// The drag must be created with new and not deleted by the caller, since its deletion is scheduled
// on either path.
Qt::DropAction RunDrag(QDrag &drag)
{
    if (const auto &runner = dragRunner()) {
        const Qt::DropAction done = runner(drag);
        // As the platform's drag loop does with its drag object.
        drag.deleteLater();
        return done;
    }
    return drag.exec(Qt::CopyAction);
}

} // namespace Palette

namespace PaletteForTests {
void SetDragRunner(std::function<Qt::DropAction(QDrag &drag)> runner)
{
    dragRunner() = std::move(runner);
}
void Reset()
{
    dragRunner() = nullptr;
}
} // namespace PaletteForTests
