#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

// The program's own pictures and texts, read from its Qt resources on first use
// and kept for the run. A missing picture is asked for again at the next use; a
// missing text reads as empty and is not asked for again.
namespace Resources {

// Pictures: toolbars, the object palette and the read/write buttons.
QImage layout();
QImage sens();
QImage graph64();
QImage text64();
QImage light64();
QImage bar64();
QImage gauge64();
QImage read32();
QImage com();
QImage settings();
QImage save();
QImage revert();
QImage clearpage();
QImage clearall();
QImage save32();

// Texts: the firmware image built into the program (empty without one), the 21
// layout templates (bytes of a layout file each) and the version history.
QByteArray QDTOUC1();
QByteArray BarGraphGear();
QByteArray BarGraphTPS();
QByteArray BarTachTo10();
QByteArray BarTachTo9();
QByteArray BarTachTo95();
QByteArray BasicAF();
QByteArray BottomCut2BarBoost();
QByteArray GearInCircleLG();
QByteArray GearInCircleM();
QByteArray SliverECTReverse();
QByteArray SliverIATReverse();
QByteArray SpeedoTo160();
QByteArray SpeedoTo180();
QByteArray TopHalfECTLines();
QByteArray TopHalfIATLines();
QByteArray TopHalfSweepingAF();
QByteArray TopHalfTachTo10();
QByteArray TopHalfTachTo10LG();
QByteArray TopHalfTachTo9();
QByteArray TopHalfTachTo9LG();
QByteArray TPSSliceLines();
QByteArray Verslist();

// Resource paths: ":/pictures/<name>.png", ":/templates/<name>.kv7",
// ":/text/Verslist.txt", ":/firmware/QDTOUC1.bin".
QString PicturePath(const char *name);
QString TextPath(const char *name);

// Releases every cached value at the end of the run: the firmware image, the
// pictures, then the texts. Loaded texts stay loaded (and now empty).
void ReleaseAll();

} // namespace Resources

namespace ResourcesForTests {
// Replace how a resource is read (path -> contents; std::nullopt or a null image
// for a missing one). Both calls also empty every cache.
void SetTextReader(std::function<std::optional<QByteArray>(const QString &path)> reader);
void SetPictureReader(std::function<QImage(const QString &path)> reader);
// Back to the real resources, caches emptied.
void Reset();
}
