/*
 * Serves named pictures and texts from two caches keyed by resource path. Each public accessor
 * passes a fixed name or path to picture() or text(), which look in the one shared Store and go to
 * readPicture() or readText() on a miss. Those two ask a replacement reader if one is set, and the
 * Qt resources otherwise. Replacing a reader has to empty the caches as well, since a cached entry
 * is returned without asking any reader.
 */
#include "app/Resources.h"

#include <QFile>
#include <QHash>

namespace {

struct TextSlot
{
    // Tells a text that was read and came out empty from one not read yet; the value alone looks
    // the same in both cases.
    bool loaded = false;
    QByteArray value;
};

struct Store
{
    QHash<QString, QImage> pictures;   // only pictures that were found
    QHash<QString, TextSlot> texts;
    std::function<std::optional<QByteArray>(const QString &)> textReader;
    std::function<QImage(const QString &)> pictureReader;
};

Store &store()
{
    static Store s;
    return s;
}

std::optional<QByteArray> readText(const QString &path)
{
    // A replacement reader answers alone: when it returns std::nullopt, the real file is not
    // tried.
    if (store().textReader)
        return store().textReader(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QImage readPicture(const QString &path)
{
    if (store().pictureReader)
        return store().pictureReader(path);
    return QImage(path);
}

QImage picture(const char *name)
{
    const QString path = Resources::PicturePath(name);
    auto it = store().pictures.constFind(path);
    if (it != store().pictures.constEnd())
        return *it;
    QImage pic = readPicture(path);
    // Storing a null image would make the lookup above succeed from then on and stop the retry.
    if (!pic.isNull())
        store().pictures.insert(path, pic);
    return pic;
}

QByteArray text(const QString &path)
{
    // Creates an unloaded slot on first request. The reference stays in use across readText(), so
    // a replacement reader must not request or clear texts itself.
    TextSlot &slot = store().texts[path];
    if (!slot.loaded) {
        slot.value = readText(path).value_or(QByteArray());
        slot.loaded = true;
    }
    return slot.value;
}

QByteArray templateText(const char *name)
{
    return text(Resources::TextPath(name));
}

} // namespace

namespace Resources {

QString PicturePath(const char *name)
{
    return QStringLiteral(":/pictures/%1.png").arg(QLatin1String(name));
}

QString TextPath(const char *name)
{
    return QStringLiteral(":/templates/%1.kv7").arg(QLatin1String(name));
}

QImage layout() { return picture("layout"); }
QImage sens() { return picture("sens"); }
QImage graph64() { return picture("graph64"); }
QImage text64() { return picture("text64"); }
QImage light64() { return picture("light64"); }
QImage bar64() { return picture("bar64"); }
QImage gauge64() { return picture("gauge64"); }
QImage read32() { return picture("read32"); }
QImage com() { return picture("com"); }
QImage settings() { return picture("settings"); }
QImage save() { return picture("save"); }
QImage revert() { return picture("revert"); }
QImage clearpage() { return picture("clearpage"); }
QImage clearall() { return picture("clearall"); }
QImage save32() { return picture("save32"); }

// Goes to text() directly, because templateText() would put the name under :/templates/ with the
// .kv7 ending.
QByteArray QDTOUC1() { return text(QStringLiteral(":/firmware/QDTOUC1.bin")); }
QByteArray BarGraphGear() { return templateText("BarGraphGear"); }
QByteArray BarGraphTPS() { return templateText("BarGraphTPS"); }
QByteArray BarTachTo10() { return templateText("BarTachTo10"); }
QByteArray BarTachTo9() { return templateText("BarTachTo9"); }
QByteArray BarTachTo95() { return templateText("BarTachTo95"); }
QByteArray BasicAF() { return templateText("BasicAF"); }
QByteArray BottomCut2BarBoost() { return templateText("BottomCut2BarBoost"); }
QByteArray GearInCircleLG() { return templateText("GearInCircleLG"); }
QByteArray GearInCircleM() { return templateText("GearInCircleM"); }
QByteArray SliverECTReverse() { return templateText("SliverECTReverse"); }
QByteArray SliverIATReverse() { return templateText("SliverIATReverse"); }
QByteArray SpeedoTo160() { return templateText("SpeedoTo160"); }
QByteArray SpeedoTo180() { return templateText("SpeedoTo180"); }
QByteArray TopHalfECTLines() { return templateText("TopHalfECTLines"); }
QByteArray TopHalfIATLines() { return templateText("TopHalfIATLines"); }
QByteArray TopHalfSweepingAF() { return templateText("TopHalfSweepingAF"); }
QByteArray TopHalfTachTo10() { return templateText("TopHalfTachTo10"); }
QByteArray TopHalfTachTo10LG() { return templateText("TopHalfTachTo10LG"); }
QByteArray TopHalfTachTo9() { return templateText("TopHalfTachTo9"); }
QByteArray TopHalfTachTo9LG() { return templateText("TopHalfTachTo9LG"); }
QByteArray TPSSliceLines() { return templateText("TPSSliceLines"); }
QByteArray Verslist() { return text(QStringLiteral(":/text/Verslist.txt")); }

void ReleaseAll()
{
    Store &s = store();
    // Dropping the entries means a picture requested after this is read again, unlike a text,
    // whose slot survives with its loaded flag set.
    s.pictures.clear();
    // Iterates by reference so that the stored values are emptied, not copies of them.
    for (TextSlot &slot : s.texts)
        slot.value.clear();
}

} // namespace Resources

namespace ResourcesForTests {

void SetTextReader(std::function<std::optional<QByteArray>(const QString &)> reader)
{
    store().pictures.clear();
    store().texts.clear();
    store().textReader = std::move(reader);
}

void SetPictureReader(std::function<QImage(const QString &)> reader)
{
    store().pictures.clear();
    store().texts.clear();
    store().pictureReader = std::move(reader);
}

void Reset()
{
    // Removes the text slots themselves, so their loaded flags go too and each text is read
    // afresh, which ReleaseAll() does not bring about.
    store().pictures.clear();
    store().texts.clear();
    store().textReader = nullptr;
    store().pictureReader = nullptr;
}

} // namespace ResourcesForTests
