#pragma once
#include "display/DisplayObject.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// A layout file: the objects of one page in drawing order. Three header bytes
// (version, askErase, count), then count records, each a kind byte and the
// kind's fields in the file's own order. Words are unsigned, high byte first.
// The built-in templates are images of the same format.
struct LayoutFile
{
    static constexpr int kVersion = 2;

    int version = kVersion;
    int askErase = 1;
    // One entry per record, in file order. An unknown kind byte is a one-byte
    // record and stands here as nullptr. Objects carry the stored fields and the
    // loader's presets (col 1 for gauges, bars and graphs; style 2 for texts);
    // page is the value saved, which the loader replaces.
    QList<DisplayObjectPtr> records;

    // Reads and checks the whole image. Returns nothing, with a reason in *error,
    // when the data ends before the header or before count records are whole.
    // Bytes after the last record are ignored.
    static std::optional<LayoutFile> Read(const QByteArray &data, QString *error = nullptr);

    // The image of the given objects, in their order, askErase 1. Entries that
    // are null are skipped; count is the number of records written (at most 255).
    static QByteArray Write(const QList<DisplayObjectPtr> &objects);

    // Copies what a record stores from `from` onto `to` (same kind): every stored
    // field but page, and the loader's presets. Fields the file does not hold
    // (val, a gauge's fill, pos, editor state) keep `to`'s values.
    static void ApplyStoredFields(const DisplayObject &from, DisplayObject &to);
};
