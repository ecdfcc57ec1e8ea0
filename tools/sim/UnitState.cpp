/*
 * Holds the simulated unit's stored data and turns it into JSON text and back, so that a state can
 * be kept in a file. Saving builds one JSON object, with byte arrays as Base64 and each layout as
 * a count and a record list per kind. Loading checks the entries into a separate fresh state and
 * copies that over the current one only when all checks have passed, so a rejected file changes
 * nothing. The record sizes given here serve both the replies to reads and the checks on loading.
 */
#include "sim/UnitState.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <climits>
#include <type_traits>

namespace kv7sim {

int recordSize(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Gauge: return 24;
    case ObjectKind::Text: return 22;
    case ObjectKind::Bar: return 18;
    case ObjectKind::Light: return 9;
    case ObjectKind::Graph: return 18;
    }
    return 0;
}

// Returns exactly count records, each of the given size. Missing, empty or wrongly sized ones
// become zeros with the object's number in the first byte: with a count of 3 and only record 1
// stored, the other two begin with 2 and 3. Stored records past the count are left out.
QList<QByteArray> KindStore::counted(int size) const
{
    QList<QByteArray> out;
    for (int i = 0; i < count; ++i) {
        QByteArray r = i < records.size() ? records.at(i) : QByteArray();
        if (r.size() != size) {
            r = QByteArray(size, '\0');
            r[0] = char((i + 1) & 0xFF);
        }
        out.append(r);
    }
    return out;
}

KindStore &Layout::of(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Gauge: return gauges;
    case ObjectKind::Text: return texts;
    case ObjectKind::Bar: return bars;
    case ObjectKind::Light: return lights;
    case ObjectKind::Graph: return graphs;
    }
    return gauges;
}

const KindStore &Layout::of(ObjectKind kind) const
{
    // The cast is sound because the other overload only picks a member and changes nothing.
    return const_cast<Layout *>(this)->of(kind);
}

// The tables start at full length because requests write into them by offset.
UnitState::UnitState()
    : sensorTables(SensorTablesSize, '\0'), analogTables(AnalogTablesSize, '\0')
{
    // A freshly set-up unit: first ECU system and units, the wideband line from
    // 0 V / 10.0 to 5 V / 20.0, throttle 0.45 V closed and 4.5 V open.
    const unsigned char s[SettingsSize] = {1, 0, 1, 1, 1, 0, 0, 1, 0, 255, 100, 200, 147, 23, 230};
    // The length is passed explicitly because the data contains zero bytes, and the bytes are
    // copied, so the local array may go away.
    settings = QByteArray(reinterpret_cast<const char *>(s), SettingsSize);
}

namespace {
const ObjectKind AllKinds[] = {ObjectKind::Gauge, ObjectKind::Text, ObjectKind::Bar,
                               ObjectKind::Light, ObjectKind::Graph};
const char *kindName(ObjectKind k)
{
    switch (k) {
    case ObjectKind::Gauge: return "gauges";
    case ObjectKind::Text: return "texts";
    case ObjectKind::Bar: return "bars";
    case ObjectKind::Light: return "lights";
    case ObjectKind::Graph: return "graphs";
    }
    return "";
}

QString b64(const QByteArray &b) { return QString::fromLatin1(b.toBase64()); }

// Decoding is strict: one invalid character fails the whole value. *out is written only on
// success.
bool unb64(const QJsonValue &v, QByteArray *out)
{
    if (!v.isString())
        return false;
    auto r = QByteArray::fromBase64Encoding(v.toString().toLatin1(),
                                            QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
        return false;
    *out = *r;
    return true;
}

// The count is saved beside the records because the two may differ in either direction. An empty
// record is written as an empty string, which keeps the later ones at their index.
QJsonObject layoutToJson(const Layout &l)
{
    QJsonObject o;
    for (ObjectKind k : AllKinds) {
        const KindStore &s = l.of(k);
        QJsonArray records;
        for (const QByteArray &r : s.records)
            records.append(b64(r));
        o.insert(kindName(k), QJsonObject{{"count", s.count}, {"records", records}});
    }
    return o;
}

// On failure *l may already hold some kinds, so callers must drop it.
bool layoutFromJson(const QJsonObject &o, Layout *l, QString *why)
{
    for (ObjectKind k : AllKinds) {
        const QJsonObject ko = o.value(kindName(k)).toObject();
        KindStore s;
        // A missing or non-numeric count becomes -1 and is refused, so a layout entry has to name
        // all five kinds.
        s.count = ko.value("count").toInt(-1);
        if (s.count < 0 || s.count > 255) {
            *why = QStringLiteral("bad count of %1").arg(kindName(k));
            return false;
        }
        for (const QJsonValue &v : ko.value("records").toArray()) {
            QByteArray r;
            // Empty records are let through as the gaps left by object numbers never written;
            // others must have the exact size of their kind.
            if (!unb64(v, &r) || (!r.isEmpty() && r.size() != recordSize(k))) {
                *why = QStringLiteral("bad record in %1").arg(kindName(k));
                return false;
            }
            s.records.append(r);
        }
        l->of(k) = s;
    }
    return true;
}
} // namespace

// An upload in progress, the bracket flag, expectedFirmware and stopAckFromBlock are not written,
// so loading puts them back to their defaults.
QByteArray UnitState::toJson() const
{
    QJsonArray keys;
    for (const QByteArray &k : menuKeys)
        keys.append(QString::fromLatin1(k));
    QJsonObject o{
        {"revision", revision},
        {"revisionAfterUpload", revisionAfterUpload},
        {"programmingMode", programmingMode},
        {"layout", layoutToJson(layout)},
        {"settings", b64(settings)},
        {"sensorTables", b64(sensorTables)},
        {"analogTables", b64(analogTables)},
        {"baseOdometerTenths", qint64(baseOdometerTenths)},
        {"accumulatedOdometerTenths", qint64(accumulatedOdometerTenths)},
        {"backLight", backLight},
        {"firmware", b64(firmware)},
        {"firmwareUploads", firmwareUploads},
        {"incompleteUploadEnds", incompleteUploadEnds},
        {"layoutSaves", layoutSaves},
        {"settingsSaves", settingsSaves},
        {"menuKeys", keys},
    };
    // The entry is left out when no layout was stored, and its absence on loading gives the same
    // state again.
    if (savedLayout)
        o.insert("savedLayout", layoutToJson(*savedLayout));
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

bool UnitState::fromJson(const QByteArray &json, QString *error)
{
    QString why;
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("not a state file: %1").arg(pe.errorString());
        return false;
    }
    const QJsonObject o = doc.object();
    UnitState s; // missing entries keep a fresh unit's values
    // A size of -1 accepts any length.
    auto bytes = [&](const char *name, QByteArray *out, int size) {
        if (!o.contains(name))
            return true;
        if (!unb64(o.value(name), out) || (size >= 0 && out->size() != size)) {
            why = QStringLiteral("bad %1").arg(name);
            return false;
        }
        return true;
    };
    auto integer = [&](const char *name, auto *out, qint64 lo, qint64 hi) {
        if (!o.contains(name))
            return true;
        // The fallback lies just below the range, so an entry of the wrong type fails the same
        // test as a number that is too small: with lo 0, a string yields -1.
        const qint64 v = o.value(name).toInteger(lo - 1);
        if (v < lo || v > hi) {
            why = QStringLiteral("bad %1").arg(name);
            return false;
        }
        *out = std::remove_pointer_t<decltype(out)>(v);
        return true;
    };
    // The chain stops at the first bad entry, so the message names that one. The odometer limit is
    // the largest reading that two words can report: 65535 * 10000 + 9999 = 655359999.
    bool ok = integer("revision", &s.revision, 0, 255)
        && integer("revisionAfterUpload", &s.revisionAfterUpload, 0, 255)
        && integer("backLight", &s.backLight, 0, 255)
        && integer("baseOdometerTenths", &s.baseOdometerTenths, 0, 655359999)
        && integer("accumulatedOdometerTenths", &s.accumulatedOdometerTenths, 0, 655359999)
        && integer("firmwareUploads", &s.firmwareUploads, 0, INT_MAX)
        && integer("incompleteUploadEnds", &s.incompleteUploadEnds, 0, INT_MAX)
        && integer("layoutSaves", &s.layoutSaves, 0, INT_MAX)
        && integer("settingsSaves", &s.settingsSaves, 0, INT_MAX)
        && bytes("settings", &s.settings, SettingsSize)
        && bytes("sensorTables", &s.sensorTables, SensorTablesSize)
        && bytes("analogTables", &s.analogTables, AnalogTablesSize)
        && bytes("firmware", &s.firmware, -1);
    // The image has no fixed length, so its upper limit, the same as for uploads, is checked apart
    // from the others.
    if (ok && s.firmware.size() > MaxFirmwareSize) {
        why = QStringLiteral("firmware image too large");
        ok = false;
    }
    if (ok && o.contains("layout"))
        ok = layoutFromJson(o.value("layout").toObject(), &s.layout, &why);
    if (ok && o.contains("savedLayout")) {
        Layout saved;
        ok = layoutFromJson(o.value("savedLayout").toObject(), &saved, &why);
        // This also runs after a failed parse, which does no harm because s is then thrown away.
        s.savedLayout = saved;
    }
    if (!ok) {
        if (error)
            *error = why;
        return false;
    }
    // These last entries cannot fail the load: a mode that is not a boolean counts as false.
    s.programmingMode = o.value("programmingMode").toBool(false);
    for (const QJsonValue &k : o.value("menuKeys").toArray())
        s.menuKeys.append(k.toString().toLatin1());
    *this = s;
    return true;
}

// The state stays as it was if the file cannot be opened or is refused. The error pointer may be
// null.
bool UnitState::load(const QString &file, QString *error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return fromJson(f.readAll(), error);
}

bool UnitState::save(const QString &file, QString *error) const
{
    QSaveFile f(file);
    // The tests run in this order so that commit() comes only after a full write. Until then the
    // data sits in a temporary file, and a failed save leaves an existing file untouched.
    if (!f.open(QIODevice::WriteOnly) || f.write(toJson()) < 0 || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace kv7sim
