#include "device/FirmwareImage.h"

#include "app/Resources.h"

#include <QFile>

namespace {
const QString kResourcePath = QStringLiteral(":/firmware/QDTOUC1.bin");

std::optional<QByteArray> builtIn()
{
    // An image that was built in but is empty is still there (and refused as
    // empty); only a build without one has no resource at all.
    if (!QFile::exists(kResourcePath))
        return std::nullopt;
    return Resources::QDTOUC1();
}

struct Store
{
    FirmwareImage::Source source;
    bool loaded = false;
    std::optional<QByteArray> image;
};

Store &store()
{
    static Store s;
    return s;
}
} // namespace

namespace FirmwareImage {

std::optional<QByteArray> QDTOUC1()
{
    Store &s = store();
    if (!s.loaded) {
        s.image = s.source ? s.source() : builtIn();
        s.loaded = true;
    }
    return s.image;
}

void SetSource(Source source)
{
    store() = Store{std::move(source), false, std::nullopt};
}

void ResetSource()
{
    SetSource(nullptr);
}

Problem Check(const std::optional<QByteArray> &image)
{
    if (!image)
        return Problem::Missing;
    if (image->isEmpty())
        return Problem::Empty;
    if (image->size() > MaxSize)
        return Problem::TooLarge;
    return Problem::None;
}

int BlockCount(qsizetype size)
{
    return size <= 0 ? 0 : int((size + BlockSize - 1) / BlockSize);
}

QByteArray Block(const QByteArray &image, int k)
{
    if (k < 0)
        return QByteArray();
    return image.mid(qsizetype(k) * BlockSize, BlockSize);
}

} // namespace FirmwareImage
