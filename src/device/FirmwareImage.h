#pragma once
#include <QByteArray>

#include <functional>
#include <optional>

// The firmware image the program carries for the unit (QDTOUC1) and how an
// upload cuts it into blocks. The image's bytes are sent as they are; nothing
// here looks inside them.
namespace FirmwareImage {

constexpr int BlockSize = 256;
// A block's address goes out as a two-byte number of half its byte offset, so the
// unit's loader reaches 512 blocks and no further.
constexpr int MaxSize = 131072;

// The built-in image: read once, as raw bytes, from the program's resources and
// kept for the run. std::nullopt when the build carries no image.
std::optional<QByteArray> QDTOUC1();

// Where the image comes from. The default reads the program's resource; tests
// hand in images of their own. Setting a source forgets the kept image.
using Source = std::function<std::optional<QByteArray>()>;
void SetSource(Source source);
void ResetSource();

// Why an image cannot be uploaded.
enum class Problem {
    None,
    Missing,   // the build carries no image
    Empty,
    TooLarge,  // more than MaxSize bytes
};
Problem Check(const std::optional<QByteArray> &image);

// Number of blocks of an image of `size` bytes: size / 256 rounded up.
int BlockCount(qsizetype size);
// Block k (from 0): 256 bytes from offset 256 k, the last block what remains.
QByteArray Block(const QByteArray &image, int k);

} // namespace FirmwareImage
