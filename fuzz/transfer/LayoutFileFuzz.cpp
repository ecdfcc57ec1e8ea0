// Fuzz target for the layout-file reader: arbitrary bytes as a file or template.
// Reading never crashes or reads past the data. When the reader accepts, writing
// the records it read and reading that again gives the same records in the same
// order, and writing those again gives identical bytes. (The file itself need not
// come back byte for byte: other versions, unknown kind bytes and bytes after the
// last record are accepted and not kept.)
#include "display/DisplayObjects.h"
#include "transfer/LayoutFile.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Every field a record stores, page included, in one list per object.
QList<int> storedFields(const DisplayObject &obj)
{
    if (auto g = dynamic_cast<const Gauge *>(&obj))
        return {1, g->x, g->y, g->radius, g->segments, g->segstart, g->segend, g->min, g->max, g->warn,
                g->style, g->istyle, g->nstyle, g->type, g->page, g->set, g->col};
    if (auto t = dynamic_cast<const Txt *>(&obj)) {
        QList<int> out{2, t->x, t->y, t->font, t->ori, t->type, t->warn, t->page, t->set, t->style,
                       int(t->text.size())};
        for (char c : t->text)
            out.append(static_cast<unsigned char>(c));
        return out;
    }
    // Graph before Bar, should one ever derive from the other.
    if (auto g = dynamic_cast<const Graph *>(&obj))
        return {5, g->x, g->y, g->width, g->height, g->min, g->max, g->warn, g->type, g->page, g->set, g->col};
    if (auto b = dynamic_cast<const Bar *>(&obj))
        return {3, b->x, b->y, b->width, b->height, b->min, b->max, b->warn, b->type, b->page, b->set, b->col};
    if (auto l = dynamic_cast<const Light *>(&obj))
        return {4, l->x, l->y, l->radius, l->txt, l->type, l->page};
    std::abort();  // the reader made an object of no known kind
}

QList<QList<int>> known(const QList<DisplayObjectPtr> &records)
{
    QList<QList<int>> out;
    for (const DisplayObjectPtr &obj : records)
        if (obj)
            out.append(storedFields(*obj));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A copy that holds exactly the bytes, so the sanitizer sees any read past them.
    const QByteArray image(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const std::optional<LayoutFile> first = LayoutFile::Read(image, &error);
    if (!first) {
        if (error.isEmpty())
            std::abort();  // a refusal always says why
        return 0;
    }
    if (first->records.size() != qsizetype(size >= 3 ? data[2] : 0))
        std::abort();  // one entry per record counted in the header

    const QByteArray written = LayoutFile::Write(first->records);
    const std::optional<LayoutFile> second = LayoutFile::Read(written);
    if (!second)
        std::abort();
    if (second->version != LayoutFile::kVersion || second->askErase != 1)
        std::abort();
    for (const DisplayObjectPtr &obj : second->records)
        if (!obj)
            std::abort();  // only known kinds are written
    if (known(second->records) != known(first->records))
        std::abort();
    if (LayoutFile::Write(second->records) != written)
        std::abort();
    return 0;
}
