#pragma once

// Everything the simulated KV7 unit remembers: its layout, settings, calibration
// tables, odometer, back-light, firmware image and mode. Plain data; the request
// handling lives in UnitLogic, the serial side in SimUnit.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kv7sim {

// Record sizes of the five object kinds on the wire (object number included).
enum class ObjectKind { Gauge, Text, Bar, Light, Graph };
int recordSize(ObjectKind kind);

// The objects of one kind as the unit holds them. An object write stores its
// record (as written, object number first) at slot number - 1; the totals packet
// sets `count`, which is how many records a read-back returns.
struct KindStore {
    QList<QByteArray> records; // slot i holds object number i + 1 (empty: never written)
    int count = 0;

    // The `count` records a read-back returns; slots never written come back as a
    // record of zeros carrying their object number.
    QList<QByteArray> counted(int size) const;
    bool operator==(const KindStore &) const = default;
};

struct Layout {
    KindStore gauges, texts, bars, lights, graphs;
    KindStore &of(ObjectKind kind);
    const KindStore &of(ObjectKind kind) const;
    bool operator==(const Layout &) const = default;
};

struct UnitState {
    static constexpr int SettingsSize = 15;      // SettingsRecord
    static constexpr int SensorTablesSize = 180; // four tables of 15 points x 3 bytes
    static constexpr int AnalogTableSize = 46;   // one analog table with its decimals flag
    static constexpr int AnalogTablesSize = 5 * AnalogTableSize;
    static constexpr int MaxFirmwareSize = 131072;

    int revision = 12;            // revision byte of the identification reply
    int revisionAfterUpload = 12; // a completed firmware upload raises the revision to this
    bool programmingMode = false; // answers "22" and takes only firmware requests

    Layout layout;      // what the unit shows now
    // What "sg" stored. Leaving programming mode (a restart of the unit) reloads
    // it; while nothing was stored the unit keeps its layout.
    std::optional<Layout> savedLayout;

    QByteArray settings;     // 15 bytes
    QByteArray sensorTables; // 180 bytes: O2, ELD, EGR lift, B6
    QByteArray analogTables; // 230 bytes: AN1..AN5
    quint32 baseOdometerTenths = 0;
    quint32 accumulatedOdometerTenths = 0;
    int backLight = 10;

    QByteArray firmware;        // the last image whose upload ended with "E"
    // The image a complete upload delivers, when known (--firmware-image): an "E"
    // after anything else, a prefix included, ends an incomplete upload. Empty:
    // any upload without a gap or a refused block counts as complete. The test's
    // knowledge, not the unit's, so it is not part of the saved state.
    QByteArray expectedFirmware;
    int firmwareUploads = 0;    // completed uploads
    QByteArray uploadBuffer;    // image being received ("e" .. "E")
    int uploadAddress = 0;      // byte offset set by "A"
    bool uploadOpen = false;
    bool uploadGap = false;       // a block landed beyond the bytes received so far
    bool uploadRefused = false;   // a request of this upload went unanswered (stopAckFromBlock)
    int incompleteUploadEnds = 0; // "E" ended an upload that had a gap, a refused block or the wrong image
    // Fault: the loader answers no "A" or "B" of this block (from 0) or later, for
    // one upload; a new "e" after a refusal answers everything again. -1: off.
    int stopAckFromBlock = -1;

    bool inBracket = false;     // between "sl" and "sr"
    int layoutSaves = 0;        // "sg" received
    int settingsSaves = 0;      // "ss" received
    QList<QByteArray> menuKeys; // "<<", ">>", "++", "--", "==" in the order pressed

    UnitState();

    // The records a read-back of this kind returns now, object number first.
    QList<QByteArray> objects(ObjectKind kind) const { return layout.of(kind).counted(recordSize(kind)); }

    // JSON with base64 bytes. load leaves the state untouched and returns false,
    // with a reason in *error, when the file is unreadable or malformed.
    bool load(const QString &file, QString *error = nullptr);
    bool save(const QString &file, QString *error = nullptr) const;
    QByteArray toJson() const;
    bool fromJson(const QByteArray &json, QString *error = nullptr);
};

} // namespace kv7sim
